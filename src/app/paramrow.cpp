#include "app/paramrow.h"

#include <climits>
#include <cmath>
#include <cstring>
#include <string>
#include <utility>
#include <cstdlib>

#include <wx/menu.h>
#include <wx/window.h>

#include "app/dlgcolour.h"
#include "core/list.h"
#include "core/strwc.h"
#include "model/fmtinput.h"
#include "model/fmtvalue.h"
#include "platform/strtab.h"
#include "ui2/dlgfolder.h"
#include "ui2/uitext.h"

namespace {

constexpr int kTextCapacity = 1024;

const ParamDesc* param(const ParamPageState* p, int i) { return &p->list->params[i]; }

// The parameter and the slot (0..2) of a control id; 0 when no row holds it.
int param_of(const ParamPageState* p, int id, int* slot)
{
    for (int i = 1; i <= p->list->count; ++i)
        for (int k = 0; k < 3; ++k)
            if (p->ids[i][k] == id) {
                *slot = k;
                return i;
            }
    return 0;
}

// A decimal integer after blanks and a sign, clamped to the int range; false when no
// digit is there.
bool leading_int(const char16_t* text, int* value)
{
    if (!text) return false;
    while (*text == u' ' || *text == u'\t') ++text;
    const bool negative = *text == u'-';
    if (*text == u'+' || *text == u'-') ++text;
    if (*text < u'0' || *text > u'9') return false;
    long long v = 0;
    for (; *text >= u'0' && *text <= u'9'; ++text)
        if (v <= INT_MAX) v = v * 10 + (*text - u'0');
    v = negative ? -v : v;
    *value = int(v > INT_MAX ? INT_MAX : (v < INT_MIN ? INT_MIN : v));
    return true;
}

int option_of_value(const ParamDesc* d, int64_t value)
{
    for (int k = 1; k <= d->option_count; ++k)
        if (d->options[k].value == value) return k;
    return 0;
}

int getter_int(const ParamPageState* p, int i)
{
    int v = 0;
    param_get_int(p->model, p->list, i, &v);
    return v;
}

double getter_double(const ParamPageState* p, int i)
{
    double v = 0;
    param_get_double(p->model, p->list, i, &v);
    return v;
}

// The text a length row shows for its value.
const char16_t* length_text(const ParamPageState* p, int kind, double value)
{
    if (kind == PARAM_LENGTH_PROJECT) return fmt_length_text_project(p->model, value);
    if (kind == PARAM_LENGTH_4DEC) return fmt_length_text_plain(p->model, value, 4);
    return fmt_length_text_2dec(p->model, value);
}

void slider_range(ControlList* c, const ParamDesc* d, int id)
{
    const bool own = d->minimum != d->maximum;
    ui2_control_range_set(c, id, own ? d->minimum * 10000 : 0, own ? d->maximum * 10000 : 10000);
}

void refresh_others(ControlList* c, ParamPageState* p, int changed)
{
    if (!param(p, changed)->refresh_others) return;
    int first = 0, last = -1;
    param_section_range(p, p->current, &first, &last);
    for (int i = first; i <= last; ++i)
        if (i != changed) param_row_refresh(c, p, i);
    param_rows_enable(c, p);
}

// A changed value: written when it reads, then the others follow the refresh flag.
int after_set(ControlList* c, ParamPageState* p, int i, int result)
{
    if (result >= 0) refresh_others(c, p, i);
    return 0;
}

int length_typed(ControlList* c, ParamPageState* p, int i, const char16_t* text, int slider_id)
{
    const int kind = param(p, i)->kind;
    double value = 0;
    const int unit_kind = kind == PARAM_LENGTH_PROJECT ? 1 : 0;
    if (fmt_value_parse_or_default(p->model, 0, &value, text, unit_kind, nullptr) != 0) return 0;
    const int r = param_set_double(p->model, p->list, i, value);
    if (r >= 0 && slider_id) ui2_control_sel_set(c, slider_id, int(std::lround(value * 10000)));
    return after_set(c, p, i, r);
}

int folder_browse(ControlList* c, ParamPageState* p, int i)
{
    char16_t folder[kTextCapacity];
    param_get_text(p->model, p->list, i, folder, kTextCapacity);
    const ParamDesc* d = param(p, i);
    const std::u16string title = d->label_id ? strtab_load(d->label_id) : std::u16string(d->label ? d->label : u"");
    if (dlg_folder_browse(folder, kTextCapacity, title.c_str()) != 0) return 0;
    const int r = param_set_text(p->model, p->list, i, folder);
    if (r >= 0) ui2_control_text_set(c, p->ids[i][2], folder);
    return after_set(c, p, i, r);
}

int swatch_repaint(const double rgb[3], double, void* user)
{
    auto* at = static_cast<std::pair<ControlList*, int>*>(user);
    return ui2_control_color_set(at->first, at->second, rgb[0], rgb[1], rgb[2]);
}

// The colour dialog starts at the swatch's colour; the swatch follows every change, the
// colour is not stored.
int colour_choose(ControlList* c, ParamPageState* p, int i, int id)
{
    double rgb[3] = {0, 0, 0};
    param_get_colour(p->model, p->list, i, rgb);
    std::pair<ControlList*, int> at(c, id);
    dlg_colour_run(nullptr, swatch_repaint, &at, rgb, 0, 0, ui2_controls_hwnd_get(c));
    return after_set(c, p, i, 0);
}

int menu_choose(ControlList* c, ParamPageState* p, int i, int id)
{
    const ParamDesc* d = param(p, i);
    wxWindow* button = ui2_control_hwnd_get(c, id);
    if (!button) return 0;
    wxMenu menu;
    for (int k = 1; k <= d->option_count; ++k) {
        if (d->options[k].string_id == 0)
            menu.AppendSeparator();
        else
            menu.Append(k, ui2_wx_text(strtab_load(d->options[k].string_id)));
    }
    const int chosen = button->GetPopupMenuSelectionFromUser(menu, wxPoint(0, button->GetSize().y));
    if (chosen < 1 || chosen > d->option_count) return 0;
    const int r = param_set_int(p->model, p->list, i, int(d->options[chosen].value));
    if (r >= 0) ui2_control_text_set_strid(c, id, d->options[chosen].string_id);
    return after_set(c, p, i, r);
}

// The row a callback is about: its page, parameter and the slot of the control.
struct RowOf {
    ParamPageState* p;
    int i = 0, slot = 0;
    const ParamDesc* d = nullptr;
    RowOf(void* user, int id) : p(static_cast<ParamPageState*>(user))
    {
        i = param_of(p, id, &slot);
        if (i) d = param(p, i);
    }
};

int on_change(ControlList* c, int id, const ControlEvent* e, void* user)
{
    const RowOf row(user, id);
    if (!row.d) return 0;
    ParamPageState* p = row.p;
    const int i = row.i, slot = row.slot;
    const ParamDesc* d = row.d;
    switch (d->kind) {
    case PARAM_CHOICE:
        if (e->index < 1 || e->index > d->option_count) return 0;
        return after_set(c, p, i, param_set_int(p->model, p->list, i, int(d->options[e->index].value)));
    case PARAM_NUMBER: {
        int v = 0;
        if (!leading_int(e->text, &v)) return 0;
        return after_set(c, p, i, param_set_int(p->model, p->list, i, v));
    }
    case PARAM_LENGTH_2DEC:
    case PARAM_LENGTH_PROJECT:
    case PARAM_LENGTH_4DEC: return length_typed(c, p, i, e->text, 0);
    case PARAM_SLIDER: {
        if (slot == 2) return length_typed(c, p, i, e->text, p->ids[i][1]);
        const double value = e->number[0] / 10000.0;
        const int r = param_set_double(p->model, p->list, i, value);
        if (r >= 0) ui2_control_text_set(c, p->ids[i][2], fmt_length_text_2dec(p->model, value));
        return after_set(c, p, i, r);
    }
    case PARAM_TEXT: return after_set(c, p, i, param_set_text(p->model, p->list, i, e->text ? e->text : u""));
    case PARAM_PEN:
        if (e->index < 1 || e->index > 128) return 0;
        return after_set(c, p, i, param_set_int(p->model, p->list, i, e->index));
    case PARAM_GROUPED_INT:
        return after_set(c, p, i, param_set_int(p->model, p->list, i, fmt_int_parse_grouped(p->model, e->text)));
    default: return 0;
    }
}

int on_click(ControlList* c, int id, const ControlEvent* e, void* user)
{
    const RowOf row(user, id);
    if (!row.d) return 0;
    ParamPageState* p = row.p;
    const int i = row.i;
    const ParamDesc* d = row.d;
    switch (d->kind) {
    case PARAM_CHECK: return after_set(c, p, i, param_set_int(p->model, p->list, i, e->state));
    case PARAM_RADIO: return after_set(c, p, i, param_set_int(p->model, p->list, i, d->own_value));
    case PARAM_FOLDER: return folder_browse(c, p, i);
    case PARAM_COLOUR: return colour_choose(c, p, i, id);
    case PARAM_MENU: return menu_choose(c, p, i, id);
    case PARAM_BUTTON: return after_set(c, p, i, 0);
    default: return 0;
    }
}

struct RowAdder {
    ControlList* c;
    ParamPageState* p;
    int i;
    IntList* order;
    int slot = 0;

    int add(int kind, int first, int last, const char16_t* text)
    {
        int id = 0;
        // The row's layout flag goes to every control of the row.
        int r = ui2_controls_add(c, kind, first, last, text, &id, 0, p->list->params[i].layout_flag);
        if (r < 0) return r;
        if (slot < 3) p->ids[i][slot++] = id;
        r = list_int_append(id, order);
        return r < 0 ? r : id;
    }
};

const char16_t* label_of(const ParamDesc* d, std::u16string* keep)
{
    if (!d->label_id) return d->label ? d->label : u"";
    *keep = strtab_load(d->label_id);
    return keep->c_str();
}

int editor_kind(int kind)
{
    switch (kind) {
    case PARAM_CHOICE: return CTL_DROP_LIST;
    case PARAM_NUMBER: return CTL_NUMBER_EDIT;
    case PARAM_SLIDER: return CTL_TRACKBAR;
    case PARAM_FOLDER: return CTL_PUSH;
    case PARAM_COLOUR: return CTL_COLOUR_BUTTON;
    case PARAM_MENU: return CTL_PUSH;
    case PARAM_PEN: return CTL_PEN_COMBO;
    default: return CTL_EDIT;
    }
}

int callbacks_set(ControlList* c, ParamPageState* p, int i)
{
    for (int k = 0; k < 3; ++k) {
        const int id = p->ids[i][k];
        if (!id) continue;
        const int kind = ui2_control_kind_get(c, id);
        if (kind == CTL_LABEL || kind == CTL_BOLD_LABEL || kind == CTL_SPACER || kind == CTL_EDIT_READONLY) continue;
        const bool clicks = kind == CTL_CHECK3 || kind == CTL_RADIO || kind == CTL_RADIO_FIRST || kind == CTL_PUSH ||
                            kind == CTL_COLOUR_BUTTON;
        const int r = clicks ? ui2_control_on_click_set(c, id, on_click, p) : ui2_control_on_change_set(c, id, on_change, p);
        if (r < 0) return r;
    }
    return 0;
}

}  // namespace

int param_row_build(ControlList* c, ParamPageState* p, int i, int c1, int c2, IntList* order)
{
    const ParamDesc* d = param(p, i);
    RowAdder row{c, p, i, order};
    std::u16string keep;
    const char16_t* label = label_of(d, &keep);
    int r = 0;
    switch (d->kind) {
    case PARAM_EMPTY: r = row.add(CTL_SPACER, c1, c1, nullptr); break;
    case PARAM_CAPTION: r = row.add(CTL_BOLD_LABEL, c1, p->popup ? 5 : 3, label); break;
    case PARAM_CHECK: r = row.add(CTL_CHECK3, c1, c2, label); break;
    case PARAM_RADIO: {
        const ParamDesc* before = i > 1 ? param(p, i - 1) : nullptr;
        const bool further = before && before->kind == PARAM_RADIO && before->getter_type == d->getter_type &&
                             std::memcmp(&before->getter, &d->getter, sizeof d->getter) == 0;
        r = row.add(further ? CTL_RADIO : CTL_RADIO_FIRST, c1, c2, label);
        break;
    }
    case PARAM_BUTTON: r = row.add(CTL_PUSH, c1, c2, label); break;
    case PARAM_LENGTH_2DEC:
    case PARAM_LENGTH_PROJECT:
    case PARAM_LENGTH_4DEC:
    case PARAM_TEXT:
    case PARAM_GROUPED_INT:
    case PARAM_CHOICE:
    case PARAM_NUMBER:
    case PARAM_SLIDER:
    case PARAM_FOLDER:
    case PARAM_COLOUR:
    case PARAM_MENU:
    case PARAM_PEN:
        if ((r = row.add(CTL_LABEL, c1, c1, label)) < 0) break;
        r = row.add(editor_kind(d->kind), c2, c2, d->kind == PARAM_FOLDER ? strtab_load(23567) : nullptr);
        if (r >= 0 && d->kind == PARAM_SLIDER) r = row.add(CTL_EDIT, c2, c2, nullptr);
        if (r >= 0 && d->kind == PARAM_FOLDER) r = row.add(CTL_EDIT_READONLY, c2, c2, nullptr);
        break;
    default: return 0;
    }
    if (r < 0) return r;
    if (d->kind == PARAM_CHOICE)
        for (int k = 1; k <= d->option_count; ++k) ui2_control_item_insert_strid(c, p->ids[i][1], d->options[k].string_id, 0);
    if (d->kind == PARAM_NUMBER)
        ui2_control_range_set(c, p->ids[i][1], d->minimum != d->maximum ? d->minimum : 1,
                              d->minimum != d->maximum ? d->maximum : 100);
    if (d->kind == PARAM_SLIDER) slider_range(c, d, p->ids[i][1]);
    param_row_refresh(c, p, i);
    return callbacks_set(c, p, i);
}

void param_row_refresh(ControlList* c, ParamPageState* p, int i)
{
    const ParamDesc* d = param(p, i);
    const int* ids = p->ids[i];
    char16_t text[kTextCapacity];
    switch (d->kind) {
    case PARAM_CHECK: ui2_control_check_set(c, ids[0], getter_int(p, i)); return;
    case PARAM_RADIO: ui2_control_check_set(c, ids[0], getter_int(p, i) == d->own_value ? 1 : 0); return;
    case PARAM_CHOICE: ui2_control_sel_set(c, ids[1], option_of_value(d, getter_int(p, i))); return;
    case PARAM_NUMBER:
        wc_format(text, kTextCapacity, u"%d", getter_int(p, i));
        ui2_control_text_set(c, ids[1], text);
        return;
    case PARAM_LENGTH_2DEC:
    case PARAM_LENGTH_PROJECT:
    case PARAM_LENGTH_4DEC: ui2_control_text_set(c, ids[1], length_text(p, d->kind, getter_double(p, i))); return;
    case PARAM_SLIDER: {
        const double value = getter_double(p, i);
        ui2_control_sel_set(c, ids[1], int(std::lround(value * 10000)));
        ui2_control_text_set(c, ids[2], fmt_length_text_2dec(p->model, value));
        return;
    }
    case PARAM_FOLDER:
    case PARAM_TEXT:
        param_get_text(p->model, p->list, i, text, kTextCapacity);
        ui2_control_text_set(c, ids[d->kind == PARAM_FOLDER ? 2 : 1], text);
        return;
    case PARAM_COLOUR: {
        double rgb[3] = {0, 0, 0};
        param_get_colour(p->model, p->list, i, rgb);
        ui2_control_color_set(c, ids[1], rgb[0], rgb[1], rgb[2]);
        return;
    }
    case PARAM_MENU: {
        const int k = option_of_value(d, getter_int(p, i));
        ui2_control_text_set(c, ids[1], k ? strtab_load(d->options[k].string_id) : u"");
        return;
    }
    case PARAM_PEN: ui2_control_sel_set(c, ids[1], getter_int(p, i)); return;
    case PARAM_GROUPED_INT:
        ui2_control_text_set(c, ids[1], fmt_int_grouped(p->model, getter_int(p, i), text, kTextCapacity));
        return;
    default: return;
    }
}

void param_section_range(const ParamPageState* p, int section, int* first, int* last)
{
    *first = 1, *last = 0;
    if (section < 1 || section > p->section_count) return;
    *first = p->sections[section] + 1;
    *last = section < p->section_count ? p->sections[section + 1] - 1 : p->list->count;
}

void param_rows_enable(ControlList* c, ParamPageState* p)
{
    int first = 0, last = -1;
    param_section_range(p, p->current, &first, &last);
    for (int i = first; i <= last; ++i) {
        const int on = param_enabled_get(p->model, p->list, i) != 0;
        for (int k = 0; k < 3; ++k)
            if (p->ids[i][k]) ui2_control_enable(c, p->ids[i][k], on);
    }
}
