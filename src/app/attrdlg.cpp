/*
 * Shows the attributes of one or more objects as a read-only list whose rows the user can reorder.
 * dlg_attributes_run copies the object numbers into an AttrDialogState, builds the rows and their
 * sort records, and hands the state to the dialog runner with dlg_attributes_build as the callback
 * that creates the controls. That state is shared by the builder, the sort button and the sort
 * callback, and it is released when the runner returns. The integer lists used here count from 1,
 * while the rows and sort records count from 0.
 */
#include "app/attrdlg.h"

#include "album/tablecell.h"
#include "app/sortdlg.h"
#include "attributes/attraccess.h"
#include "attributes/attrreg.h"
#include "core/list.h"
#include "core/memheap.h"
#include "core/str.h"
#include "core/strwc.h"
#include "attributes/variant.h"
#include "interaction/viewredraw.h"
#include "model/options.h"
#include "platform/strtab.h"
#include "ui2/autodlg.h"
#include "ui2/ctllist.h"
#include "ui2/ownercombo.h"
#include "ui2/scrollarea.h"

#include <wx/choice.h>

#include <algorithm>
#include <vector>

namespace {

// The rows start with these attributes, in this order, where they apply.
const int kLeadingIds[] = {3,    9,   10,   58,   62,   63,   1064, 46, 8,  43, 74, 2,  4,
                           1011, 127, 128,  45,   60,   14,   67,   1015, 4015, 65, 66, 1035, 61,
                           126,  69,  124,  125,  51,   52,   53,   54,   55,   56, 70};
// The attributes that dlg_attributes_row_add treats specially; other rows show their text in a
// plain read-only field.
constexpr int kPenId = 62, kLineTypeId = 63, kGroupPathId = 74, kCoreHatchId = 67;
constexpr int kValueSize = 256;

// One attribute with its two controls. The control ids are 0 until dlg_attributes_row_add fills
// them, and sorting later moves the controls by these ids.
struct AttrDialogRow {
    int attr_id;
    int value_id;
    int label_id;
};

// Lives on the stack of dlg_attributes_run, which also frees objects and sort_items. The list
// pointer is set when the dialog is built, because the sort callback is not given the control
// list.
struct AttrDialogState {
    ProjectModel* model;
    std::vector<AttrDialogRow> rows;
    IntList objects;
    int mode;
    int kind;
    int scroll_id;
    int scroll_end_id;
    int changed;
    int button_id;
    SortItem* sort_items;
    int sort_count;
    ControlList* list;
};

// A value as text the way the parts lists write it: by the registry's value type and
// decimals of the attribute, lengths in the project's unit notation.
void value_text(ProjectModel* model, int kind, int index, int id, char16_t* out, int size)
{
    // The output is emptied first, so an attribute that cannot be read or formatted shows as an
    // empty text.
    out[0] = 0;
    Variant v{};
    if (model_entity_attr_get(model, kind, index, id, &v, 0) >= 0 &&
        table_cell_format_attr_value(model, &v, id, out, size) >= 0 && (v.flags & VARIANT_TEXT) && v.text &&
        v.text != out)
        str_copy_bounded(out, v.text, size_t(size));
    mem_variant_free(&v, nullptr);
}

bool contains(const IntList& list, int value) { return list_int_find(value, &list) > 0; }

// The entry a pen or line-type row selects: the value as an integer, 0 for a negative
// one or a text that is not a number ("<Different>").
int combo_entry(const char16_t* text)
{
    // "7.9" gives 7, while "0", "-3" and "300" give 0; end stays at the start of the text when no
    // number was found.
    const char16_t* end = text;
    const double v = wc_to_double(text, &end);
    return end != text && v > 0 && v < 256 ? int(v) : 0;
}

// Pen and line-type rows show their number selected in a disabled combo.
int add_combo_row(ControlList* list, ProjectModel* model, int kind, const char16_t* text, int* id)
{
    // Records whether a pen or line-type combo took the number. If its table is empty, this stays
    // false and the plain numbers below are used instead.
    bool entry_set = false;
    int rc = ui2_controls_add(list, kind, 4, 5, nullptr, id, 0, 0);
    if (rc < 0) return rc;
    const int entry = combo_entry(text);
    wxWindow* w = ui2_control_hwnd_get(list, *id);
    if (auto* pens = dynamic_cast<CPenComboBox_omd*>(w)) {
        pens->DocumentAttach(model);
        if (pens->GetCount() > 0) {
            pens->SelectPen(entry);
            entry_set = true;
        }
    }
    // The line-type list starts at line type 1: line type n is its entry n - 1.
    if (auto* types = dynamic_cast<CLinetypeCombo*>(w); types && types->GetCount() > 0) {
        types->linetype_combo_select(entry);
        entry_set = true;
    }
    // Without a pen or line-type table the row lists plain numbers.
    if (auto* items = dynamic_cast<wxItemContainer*>(w); items && !entry_set) {
        // An entry of 3 fills the list with 0 to 15, an entry of 20 with 0 to 20, so the index
        // equals the number. In a list that already has items, the selection is held to the last
        // one.
        if (items->IsEmpty())
            for (int k = 0; k <= std::max(entry, 15); ++k) items->Append(wxString::Format("%d", k));
        items->SetSelection(std::min(entry, int(items->GetCount()) - 1));
    }
    ui2_control_enable(list, *id, 0);
    return 0;
}

int dlg_attributes_row_add(ControlList* list, AttrDialogState* s, AttrDialogRow* row)
{
    char16_t text[kValueSize];
    const int id = row->attr_id;
    // This text covers all the objects together; the special cases below replace it or pass it to
    // a combo.
    dlg_attributes_value_text(s->model, s->kind, &s->objects, id, text, kValueSize);
    int rc = ui2_controls_add(list, CTL_LABEL, 1, 3, attr_name_get(s->model, id), &row->label_id, 0, 0);
    if (rc < 0) return rc;
    if (id == kPenId) return add_combo_row(list, s->model, CTL_PEN_COMBO, text, &row->value_id);
    if (id == kLineTypeId) return add_combo_row(list, s->model, CTL_LINETYPE_COMBO, text, &row->value_id);
    // The group path row stays empty; the core hatching always shows the first object's.
    if (id == kGroupPathId) text[0] = 0;
    // Overwrites the combined text, so differing core hatchings do not show the text for different
    // values.
    if (id == kCoreHatchId && s->objects.count > 0)
        value_text(s->model, s->kind, s->objects.items[1], id, text, kValueSize);
    return ui2_controls_add(list, CTL_EDIT_READONLY, 4, 5, text, &row->value_id, 0, 0);
}

void dlg_attributes_title_set(ControlList* list, const AttrDialogState* s)
{
    if (s->objects.count < 1) return;
    const int string_id = s->kind == 4 ? 22940 : s->kind == 6 ? 22971 : 22970;
    char16_t title[300];
    wc_format(title, 300, u"%s %d", strtab_load(string_id), s->objects.items[1]);
    ui2_controls_title_set(list, title);
}

// Rearranges the controls to match the order fields, working on a sorted copy so that the caller's
// records stay as they are. With orders 3, 1, 2 for keys 0, 1, 2 the rows appear as 1, 2, 0. The
// start and end of the scroll area must enclose the row ids in the new sequence.
void dlg_attributes_sort_apply(ProjectModel* model, int count, SortItem* items, void* user)
{
    auto* s = static_cast<AttrDialogState*>(user);
    ControlList* list = s->list;
    std::vector<SortItem> sorted(items, items + count);
    std::stable_sort(sorted.begin(), sorted.end(), [](const SortItem& a, const SortItem& b) { return a.order < b.order; });
    IntList ids{};
    list_int_append(s->scroll_id, &ids);
    for (const SortItem& item : sorted) {
        // A key is an index into rows, so records pointing outside them are skipped.
        if (item.key < 0 || size_t(item.key) >= s->rows.size()) continue;
        list_int_append(s->rows[size_t(item.key)].label_id, &ids);
        list_int_append(s->rows[size_t(item.key)].value_id, &ids);
    }
    list_int_append(s->scroll_end_id, &ids);
    ui2_control_scroll_fraction_set(list, s->scroll_id, 0);
    ui2_controls_order_set(list, &ids);
    list_int_free(&ids);
    view_redraw_all(model);
}

// Opens the sort dialog on the live records with dlg_attributes_sort_apply as its callback, so the
// attribute rows can change while it is open. The saved records are what makes a cancelled sort
// reversible.
int dlg_attributes_sort_click(ControlList* list, int, const ControlEvent*, void* user)
{
    auto* s = static_cast<AttrDialogState*>(user);
    if (s->sort_count < 1) return 0;
    auto* saved = static_cast<SortItem*>(mem_heap_calloc(size_t(s->sort_count), sizeof(SortItem)));
    if (!saved) return -8001;
    for (int i = 0; i < s->sort_count; ++i) sort_item_assign(&saved[i], &s->sort_items[i]);
    const int rc = sort_dialog_run(s->model, 0, s->sort_count, s->sort_items, 0, dlg_attributes_sort_apply, nullptr,
                                   nullptr, nullptr, s, ui2_controls_hwnd_get(list));
    // Only 1 keeps the new order. The records are then put in that order themselves, so the next
    // sort starts from it; each key still names its row, since keys do not depend on the record's
    // position.
    if (rc == 1) {
        std::stable_sort(s->sort_items, s->sort_items + s->sort_count,
                         [](const SortItem& a, const SortItem& b) { return a.order < b.order; });
    } else {
        // Restoring the records alone would leave any rearranged controls as they are, so the old
        // order is applied to the dialog as well.
        for (int i = 0; i < s->sort_count; ++i) sort_item_assign(&s->sort_items[i], &saved[i]);
        dlg_attributes_sort_apply(s->model, s->sort_count, s->sort_items, s);
    }
    sort_items_free(s->sort_count, &saved);
    return 0;
}

// The first failure skips the remaining calls and its code is returned.
int dlg_attributes_buttons_add(ControlList* list, AttrDialogState* s)
{
    int rc = ui2_controls_add_strid(list, CTL_PUSH, 1, 1, 22841, &s->button_id, 0, 0);
    if (rc >= 0) rc = ui2_control_on_click_set(list, s->button_id, dlg_attributes_sort_click, s);
    if (rc >= 0) rc = ui2_controls_add_strid(list, CTL_OK, 4, 4, 24035, nullptr, 0, 0);
    if (rc >= 0) rc = ui2_controls_add_strid(list, CTL_CANCEL, 5, 5, 24036, nullptr, 0, 0);
    return rc < 0 ? rc : 0;
}

// Creates the controls in the order the layout needs: the scroll area opens, the rows follow, the
// group end closes it, and the buttons come after it so that they stay outside the scrolled part.
// Column groups and minimum widths are set before the layout is computed. The focus comes last and
// needs the control id that adding the first row has filled in.
int dlg_attributes_build(ControlList* list, int, const ControlEvent*, void* user)
{
    auto* s = static_cast<AttrDialogState*>(user);
    s->list = list;
    dlg_attributes_title_set(list, s);
    int rc = ui2_controls_add(list, CTL_SCROLL_AREA, 1, 5, nullptr, &s->scroll_id, 0, 0);
    if (rc < 0) return rc;
    for (AttrDialogRow& row : s->rows) dlg_attributes_row_add(list, s, &row);
    rc = ui2_controls_add(list, CTL_GROUP_END, 1, 5, nullptr, &s->scroll_end_id, 0, 0);
    if (rc >= 0) rc = dlg_attributes_buttons_add(list, s);
    if (rc < 0) return rc;
    const int group = ui2_controls_group_new(list);
    ui2_controls_column_group_set(list, 4, group);
    ui2_controls_column_group_set(list, 5, group);
    ui2_controls_column_min_width_set(list, 3, 18);
    ui2_controls_column_min_width_set(list, 4, 54);
    ui2_controls_column_min_width_set(list, 5, 54);
    rc = ui2_controls_layout(list);
    if (rc >= 0 && !s->rows.empty()) ui2_control_focus_set(list, s->rows.front().value_id);
    return rc < 0 ? rc : 0;
}

// The rows of the attributes that apply, and one sort record per row: key = row index,
// order and committed = row position.
int dlg_attributes_rows_build(AttrDialogState* s)
{
    IntList ids{};
    int rc = dlg_attributes_row_ids(s->model, s->kind, &ids);
    for (int k = 1; rc >= 0 && k <= ids.count; ++k) s->rows.push_back({ids.items[k], 0, 0});
    list_int_free(&ids);
    const int n = int(s->rows.size());
    // With no rows, sort_count stays 0 and the sort button does nothing.
    if (rc < 0 || n == 0) return rc;
    s->sort_items = static_cast<SortItem*>(mem_heap_calloc(size_t(n), sizeof(SortItem)));
    if (!s->sort_items) return -8001;
    // Set before the texts are copied, so that if a copy fails the cleanup in dlg_attributes_run
    // still covers the whole array; records not reached yet are zero from the calloc.
    s->sort_count = n;
    for (int i = 0; i < n; ++i) {
        SortItem& item = s->sort_items[i];
        item.key = i;
        // Keys count from 0 and orders from 1: the first row gets key 0 and order 1.
        item.order = item.committed = i + 1;
        if (str_set_copy(&item.text, attr_name_get(s->model, s->rows[size_t(i)].attr_id)) < 0) return -8001;
    }
    return 0;
}

// A nonzero first_object goes to the front, and the title and the core hatching row use the object
// there. First object 7 with the list 3, 5 gives 7, 3, 5; a null list leaves just the 7.
// Duplicates are kept.
int objects_copy(AttrDialogState* s, const IntList* objects, int first_object)
{
    if (first_object != 0 && list_int_append(first_object, &s->objects) < 0) return -8001;
    for (int k = 1; objects && k <= objects->count; ++k)
        if (list_int_append(objects->items[k], &s->objects) < 0) return -8001;
    return 0;
}

}  // namespace

// Collects the candidates first and filters them by kind afterwards. The leading ids come in their
// fixed order, followed by the registry's ids that are not among them: of the registry ids 1, 2
// and 3, only 1 is added, after 70, because 2 and 3 already lead. Any failure is returned as
// -8001, and out may then hold part of the list.
int dlg_attributes_row_ids(ProjectModel* model, int kind, IntList* out)
{
    out->count = 0;
    IntList all{};
    int rc = 0;
    for (int id : kLeadingIds)
        if (rc >= 0 && !contains(all, id)) rc = list_int_append(id, &all);
    // The registry keeps its descriptors sorted by id.
    for (int i = 1; rc >= 0 && i <= attr_registry_count(); ++i)
        if (!contains(all, attr_registry_id_at(i))) rc = list_int_append(attr_registry_id_at(i), &all);
    for (int k = 1; rc >= 0 && k <= all.count; ++k)
        if (attr_applies_to_kind(model, kind, all.items[k])) rc = list_int_append(all.items[k], out);
    list_int_free(&all);
    return rc < 0 ? -8001 : 0;
}

// Compares each object's text with the first one's and stops at the first difference, replacing
// the output with a common text for differing values. Formatted texts are compared, so values that
// differ only beyond the displayed decimals count as equal. A value that cannot be read is an
// empty text and differs from any other.
void dlg_attributes_value_text(ProjectModel* model, int kind, const IntList* objects, int id, char16_t* out, int size)
{
    out[0] = 0;
    if (!objects || objects->count < 1 || size < 1) return;
    value_text(model, kind, objects->items[1], id, out, size);
    char16_t other[kValueSize];
    for (int k = 2; k <= objects->count; ++k) {
        value_text(model, kind, objects->items[k], id, other, kValueSize);
        if (wc_cmp(out, other) != 0) {
            str_copy_bounded(out, strtab_load(26292), size_t(size));
            return;
        }
    }
}

int dlg_attributes_run(ProjectModel* model, const IntList* objects, int kind, int mode, int* changed,
                       int first_object, wxWindow* parent)
{
    AttrDialogState s{};
    s.model = model;
    s.kind = kind;
    s.mode = mode;
    // Each step runs only if the one before succeeded, but the frees below are reached either way.
    // They rely on the state starting zeroed, since a failed copy leaves sort_items null and
    // sort_count 0.
    int rc = objects_copy(&s, objects, first_object);
    if (rc >= 0) rc = dlg_attributes_rows_build(&s);
    if (rc >= 0) rc = ui2_auto_dialog_run(dlg_attributes_build, &s, parent);
    list_int_free(&s.objects);
    sort_items_free(s.sort_count, &s.sort_items);
    if (changed) *changed = s.changed;
    return rc;
}

int dlg_attributes_show(ProjectModel* model, const IntList* objects, int kind, int mode, int* changed,
                        int first_object, ControlList* owner)
{
    return dlg_attributes_run(model, objects, kind, mode, changed, first_object, ui2_controls_hwnd_get(owner));
}

int attr_dialog_objects_edit(ProjectModel* model, const IntList* objects, int kind, int mode)
{
    // An empty selection ends here with -3, before a dialog opens or the views are redrawn.
    if (!objects || objects->count < 1) return -3;
    const int rc = dlg_attributes_show(model, objects, kind, 1, nullptr, 0, nullptr);
    view_redraw_all(model);
    (void)mode;  // the viewer only shows values
    return rc;
}
