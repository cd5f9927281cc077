// The parameter page as a dialog or popup on the auto-dialog engine: the frame of
// section list, scrolling rows and buttons, and the rows of one section at a time.
#include "app/parampage.h"

#include "app/paramrow.h"
#include "core/list.h"
#include "core/memheap.h"
#include "platform/strtab.h"
#include "ui2/autodlg.h"
#include "ui2/scrollarea.h"

namespace {

void rows_remove(ControlList* c, ParamPageState* p)
{
    for (int i = p->list->count; i >= 1; --i)
        for (int k = 2; k >= 0; --k)
            if (p->ids[i][k]) {
                ui2_control_remove(c, p->ids[i][k]);
                p->ids[i][k] = 0;
            }
}

int order_append(IntList* order, int id) { return id ? list_int_append(id, order) : 0; }

int rows_build(ControlList* c, ParamPageState* p, IntList* order)
{
    int first = 0, last = -1, counter = 0;
    param_section_range(p, p->current, &first, &last);
    for (int i = first; i <= last; ++i) {
        const int kind = p->list->params[i].kind;
        // The popup fills two pairs of columns by turns; a caption starts a line.
        if (p->popup && kind == PARAM_CAPTION) counter = 0;
        const int c1 = 2 + (p->popup ? 2 * counter : 0);
        const int r = param_row_build(c, p, i, c1, c1 + 1, order);
        if (r < 0) return r;
        if (p->popup) counter = kind == PARAM_CAPTION ? 0 : 1 - counter;
    }
    return 0;
}

int param_page_section_show(ControlList* c, ParamPageState* p, int n)
{
    rows_remove(c, p);
    if (p->id_scroll) ui2_control_scroll_fraction_set(c, p->id_scroll, 0);
    IntList order{};
    int r = order_append(&order, p->id_sections);
    if (r >= 0) r = order_append(&order, p->id_scroll);
    p->current = n >= 1 && n <= p->section_count ? n : 0;
    if (r >= 0) r = rows_build(c, p, &order);
    for (int id : {p->id_scroll_end, p->id_spacer, p->id_reset, p->id_close})
        if (r >= 0) r = order_append(&order, id);
    if (r >= 0) {
        param_rows_enable(c, p);
        r = ui2_controls_order_set(c, &order);
    }
    list_int_free(&order);
    return r < 0 ? r : 0;
}

int on_section(ControlList* c, int, const ControlEvent* e, void* user)
{
    return param_page_section_show(c, static_cast<ParamPageState*>(user), e->index);
}

int on_reset(ControlList* c, int, const ControlEvent*, void* user)
{
    auto* p = static_cast<ParamPageState*>(user);
    if (p->list->reset) p->list->reset(p->model);
    int first = 0, last = -1;
    param_section_range(p, p->current, &first, &last);
    for (int i = first; i <= last; ++i) param_row_refresh(c, p, i);
    param_rows_enable(c, p);
    return 0;
}

int frame_build(ControlList* c, ParamPageState* p)
{
    int r = ui2_controls_add(c, CTL_LIST_BOX, 1, 1, nullptr, &p->id_sections, 0, 0);
    if (r >= 0) r = ui2_controls_add(c, CTL_SCROLL_AREA, 2, 3, nullptr, &p->id_scroll, 0, 0);
    if (r >= 0) r = ui2_controls_add(c, CTL_GROUP_END, 2, 3, nullptr, &p->id_scroll_end, 0, 0);
    if (r >= 0) r = ui2_controls_add(c, CTL_ROW_BREAK, 1, 3, nullptr, &p->id_spacer, 0, 0);
    if (r >= 0 && p->list->reset) r = ui2_controls_add_strid(c, CTL_PUSH, 1, 1, 10661, &p->id_reset, 0, 0);
    if (r >= 0) r = ui2_controls_add_strid(c, CTL_OK, 3, 3, 22029, &p->id_close, 0, 0);
    for (int s = 1; s <= p->section_count && r >= 0; ++s) {
        const ParamDesc* d = &p->list->params[p->sections[s]];
        r = d->label_id ? ui2_control_item_insert_strid(c, p->id_sections, d->label_id, 0)
                        : ui2_control_item_insert(c, p->id_sections, d->label ? d->label : u"", 0);
    }
    if (r >= 0) r = ui2_control_on_change_set(c, p->id_sections, on_section, p);
    if (r >= 0 && p->id_reset) r = ui2_control_on_click_set(c, p->id_reset, on_reset, p);
    const double widths[3] = {72, 128, 72};
    for (int col = 1; col <= 3 && r >= 0; ++col) r = ui2_controls_column_min_width_set(c, col, widths[col - 1]);
    return r;
}

int columns_pair(ControlList* c)
{
    const int first = ui2_controls_group_new(c), second = ui2_controls_group_new(c);
    int r = ui2_controls_column_group_set(c, 2, first);
    if (r >= 0) r = ui2_controls_column_group_set(c, 4, first);
    if (r >= 0) r = ui2_controls_column_group_set(c, 3, second);
    if (r >= 0) r = ui2_controls_column_group_set(c, 5, second);
    return r;
}

int param_page_build(ControlList* c, int, const ControlEvent*, void* user)
{
    auto* p = static_cast<ParamPageState*>(user);
    ui2_controls_title_set(c, p->list->title ? p->list->title : u"");
    const int r = p->popup ? columns_pair(c) : frame_build(c, p);
    if (r < 0) return r;
    return param_page_section_show(c, p, 1);
}

}  // namespace

int param_page_run(ProjectModel* model, ParamList* list, int popup)
{
    if (!list) return -8003;
    ParamPageState p{};
    p.model = model;
    p.popup = popup;
    p.list = list;
    for (int i = 1; i <= list->count; ++i) p.section_count += list->params[i].kind == PARAM_SECTION;
    p.ids = static_cast<int(*)[3]>(mem_heap_calloc(size_t(list->count) + 1, sizeof(int[3])));
    p.sections = static_cast<int*>(mem_heap_calloc(size_t(p.section_count) + 1, sizeof(int)));
    int r = -8001;
    if (p.ids && p.sections) {
        for (int i = 1, s = 0; i <= list->count; ++i)
            if (list->params[i].kind == PARAM_SECTION) p.sections[++s] = i;
        r = ui2_auto_dialog_run_ex(param_page_build, &p, nullptr, popup);
    }
    mem_heap_free(p.ids);
    mem_heap_free(p.sections);
    return r;
}

int settings_page_cmd(ProjectModel* model)
{
    ParamList list{};
    if (param_list_title_set(&list, strtab_load(22273)) == 0) param_page_run(model, &list, 1);
    param_list_free(&list);
    return 0;
}
