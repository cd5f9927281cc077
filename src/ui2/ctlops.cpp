// Operations on the controls of a list by id: values, items, texts, ranges,
// visibility, focus and the settings that steer the layout.
#include "core/colour.h"
#include "ui2/ctllist.h"

#include <wx/choice.h>
#include <wx/combobox.h>
#include <wx/listbox.h>
#include <wx/odcombo.h>
#include <wx/slider.h>
#include <wx/spinctrl.h>
#include <wx/textctrl.h>

#include "model/modelarr.h"
#include "platform/strtab.h"
#include "ui2/ctlcreate.h"
#include "ui2/ownercombo.h"
#include "ui2/colorpick.h"
#include "ui2/ctldrawn.h"
#include "ui2/orientctl.h"
#include "ui2/uitext.h"

namespace {

// Raises the suppression for the life of the guard.
struct Quiet {
    // A count instead of a flag lets guards nest: the inner one ending does not lift the outer
    // one. The list must not be null, which callers ensure by finding the control first.
    explicit Quiet(ControlList* l) : list(l) { ++list->suppress; }
    ~Quiet() { --list->suppress; }
    // A copy would lower the count a second time when destroyed.
    Quiet(const Quiet&) = delete;
    Quiet& operator=(const Quiet&) = delete;
    ControlList* list;
};

bool list_kind(int k)
{
    // The range test relies on the pen, line-type and layer combos having consecutive kind
    // numbers, 36 to 39.
    return k == CTL_DROP_LIST || k == CTL_COMBO || k == CTL_SEARCH_COMBO || k == CTL_INPUT_COMBO ||
           (k >= CTL_PEN_COMBO && k <= CTL_LAYER_COMBO);
}

// The item container of the combo kinds with items, or of the list box.
wxItemContainer* items_of(const ControlDesc* d)
{
    // Before the windows exist there is no container, so callers treat the control like a kind
    // without items.
    if (!d->window || !(list_kind(d->kind) || d->kind == CTL_LIST_BOX)) return nullptr;
    return dynamic_cast<wxItemContainer*>(d->window);
}

// The lists whose items the callers fill and read: not the pen, line-type and layer
// combos, which fill themselves.
wxItemContainer* own_items_of(const ControlDesc* d)
{
    return d->kind >= CTL_PEN_COMBO && d->kind <= CTL_LAYER_COMBO ? nullptr : items_of(d);
}

int select_index(wxWindow* w, int index)
{
    // Takes a 0-based index or wxNOT_FOUND for no selection, and returns 1 when the window is none
    // of these classes.
    if (auto* c = dynamic_cast<wxChoice*>(w)) c->SetSelection(index);
    else if (auto* b = dynamic_cast<wxComboBox*>(w)) b->SetSelection(index);
    else if (auto* l = dynamic_cast<wxListBox*>(w)) l->SetSelection(index);
    else if (auto* o = dynamic_cast<wxOwnerDrawnComboBox*>(w)) o->SetSelection(index);
    else return 1;
    return 0;
}

int round_half_up(double v) { return int(v + 0.5); }

ControlColumn* column_get(ControlList* list, int column, int* status)
{
    *status = 1;
    // Fills status for the setters to return: 1 for a null list or a column outside 1..255, the
    // negative resize code on failure, 0 on success. The pointer holds only until the records grow
    // again.
    if (!list || column < 1 || column > 255) return nullptr;
    // Setting column 6 when 3 exist grows the records to 6. col_count follows only after the
    // resize succeeded, so it never counts records that were not allocated.
    if (column > list->col_count) {
        *status = model_array_resize_elem(reinterpret_cast<void**>(&list->columns), &list->col_last, column,
                                          sizeof(ControlColumn), false);
        if (*status < 0) return nullptr;
        list->col_count = column;
    }
    *status = 0;
    return &list->columns[column];
}

bool is_label(int k) { return k == CTL_LABEL || k == CTL_TEXT || k == CTL_BOLD_LABEL; }

}  // namespace

int ui2_control_check_get(ControlList* list, int id, int* state)
{
    const ControlDesc* d = ui2_control_find(list, id);
    if (!d) return -8003;
    const bool checkable = d->kind == CTL_COLLAPSIBLE || d->kind == CTL_CHECK3 || d->kind == CTL_TOGGLE3;
    // The state comes from the descriptor, so it can be read without a window.
    if (state) *state = checkable ? d->check : 0;
    return 0;
}

int ui2_control_item_data_get(ControlList* list, int id, int index, intptr_t* value)
{
    const ControlDesc* d = ui2_control_find(list, id);
    if (!d) return -8003;
    wxItemContainer* items = own_items_of(d);
    if (!items) return 1;
    // The range is tested before the data type because both cases store 0 but return differently:
    // -8002 for a bad index, 0 for a list whose items carry no data. GetClientData may only be
    // asked of a container holding untyped data.
    if (index < 1 || unsigned(index) > items->GetCount() || !items->HasClientUntypedData()) {
        if (value) *value = 0;
        return index < 1 || unsigned(index) > items->GetCount() ? -8002 : 0;
    }
    if (value) *value = reinterpret_cast<intptr_t>(items->GetClientData(unsigned(index - 1)));
    return 0;
}

int ui2_control_text_set(ControlList* list, int id, const char16_t* text)
{
    ControlDesc* d = ui2_control_find(list, id);
    if (!d) return -8003;
    // Without a window the text is not kept anywhere, though the call still succeeds.
    if (!d->window) return 0;
    Quiet q(list);
    // Without this the next relayout would place the control by the size of its old text.
    d->text_cached = 0;
    const wxString value = ui2_wx_text(text);
    // ChangeValue sends no text event, while the SetValue calls further down can, which is why the
    // guard is raised around the whole chain. Windows that match no class here take the text as
    // their label.
    if (auto* t = dynamic_cast<wxTextCtrl*>(d->window))
        t->ChangeValue(value);
    else if (auto* c = dynamic_cast<wxComboBox*>(d->window))
        c->SetValue(value);
    else if (auto* typed = d->kind == CTL_INPUT_COMBO ? dynamic_cast<wxComboCtrl*>(d->window) : nullptr)
        typed->SetValue(value);
    else if (auto* s = dynamic_cast<wxSpinCtrl*>(d->window))
        s->SetValue(value);
    else
        d->window->SetLabel(value);
    return 0;
}

int ui2_control_text_set_strid(ControlList* list, int id, int string_id)
{
    return ui2_control_text_set(list, id, strtab_load(string_id));
}

int ui2_controls_title_set(ControlList* list, const char16_t* text)
{
    if (!list || !list->owner) return -1;
    list->owner->SetLabel(ui2_wx_text(text));
    return 0;
}

int ui2_control_sel_set(ControlList* list, int id, int value)
{
    ControlDesc* d = ui2_control_find(list, id);
    if (!d) return -8003;
    if (!d->window) return 1;
    // Handled ahead of the guard, so suppress is not raised for a slider.
    if (auto* slider = dynamic_cast<wxSlider*>(d->window)) {
        slider->SetValue(value);
        return 0;
    }
    Quiet q(list);
    if (d->kind == CTL_ORIENTATION) {
        // Callers count orientations from 1, the control from 0. The cast is unchecked and rests
        // on the kind alone.
        static_cast<COrientationCtrl*>(d->window)->SetOrientation(value - 1, false);
        return 0;
    }
    // Pens and line types are chosen by their number, not by position.
    if (auto* pens = dynamic_cast<CPenComboBox_omd*>(d->window)) {
        pens->SelectPen(value);
        return 0;
    }
    if (auto* linetypes = dynamic_cast<CLinetypeCombo*>(d->window)) {
        linetypes->linetype_combo_select(value);
        return 0;
    }
    // The pen and line-type branches must come first, since from here on the value is read as a
    // position.
    auto* items = dynamic_cast<wxItemContainer*>(d->window);
    if (!items || d->kind == CTL_FILE_LIST) return 1;
    // Out of range is no selection, never a toolkit assertion.
    const int index = value >= 1 && unsigned(value) <= items->GetCount() ? value - 1 : wxNOT_FOUND;
    // With three items, value 3 selects index 2, while 0 or 4 clears the selection.
    return select_index(d->window, index);
}

int ui2_control_items_clear(ControlList* list, int id)
{
    ControlDesc* d = ui2_control_find(list, id);
    if (!d) return -8003;
    // Combos that fill themselves yield no container here, so their items cannot be cleared and
    // the result is 1.
    wxItemContainer* items = own_items_of(d);
    if (!items) return 1;
    Quiet q(list);
    items->Clear();
    return 0;
}

int ui2_control_item_insert(ControlList* list, int id, const char16_t* text, int position)
{
    ControlDesc* d = ui2_control_find(list, id);
    if (!d) return -8003;
    wxItemContainer* items = items_of(d);
    if (!items) return 1;
    Quiet q(list);
    const wxString item = ui2_wx_text(text);
    // Appending needs no count: the toolkit returns where the item landed.
    int at = 0;
    // With three items, position 2 inserts at index 1; positions 0 and 4 both append.
    if (position >= 1 && unsigned(position) <= items->GetCount())
        at = items->Insert(item, unsigned(position - 1));
    else
        at = items->Append(item);
    // This also holds for an insert at position 1 of a filled list, which moves the selection to
    // the new item. Other combo kinds keep the selection they had.
    if (at == 0 && (d->kind == CTL_DROP_LIST || d->kind == CTL_LIST_BOX)) select_index(d->window, 0);
    return 0;
}

int ui2_control_item_insert_strid(ControlList* list, int id, int string_id, int position)
{
    return ui2_control_item_insert(list, id, strtab_load(string_id), position);
}

int ui2_control_item_data_set(ControlList* list, int id, int index, intptr_t value)
{
    ControlDesc* d = ui2_control_find(list, id);
    if (!d) return -8003;
    wxItemContainer* items = items_of(d);
    if (!items) return 0;
    if (index < 1 || unsigned(index) > items->GetCount()) return -8002;
    // A container holds either client objects or untyped pointers, never both, so one that already
    // has objects is refused.
    if (items->HasClientObjectData()) return 1;
    // The number itself is stored in the pointer. The container does not own untyped data, so
    // whatever the value refers to must be released by the caller.
    items->SetClientData(unsigned(index - 1), reinterpret_cast<void*>(value));
    return 0;
}

int ui2_control_range_set(ControlList* list, int id, double low, double high)
{
    ControlDesc* d = ui2_control_find(list, id);
    if (!d) return -8003;
    const int lo = round_half_up(low), hi = round_half_up(high);
    // A null window makes both casts null, so the call then returns 0 with no effect. A high end
    // below the low one collapses the range: 10 and 4 give 10 to 10.
    if (auto* spin = dynamic_cast<wxSpinCtrl*>(d->window)) {
        Quiet q(list);
        spin->SetRange(lo, hi >= lo ? hi : lo);
    }
    if (auto* slider = dynamic_cast<wxSlider*>(d->window)) slider->SetRange(lo, hi >= lo ? hi : lo);
    return 0;
}

int ui2_control_color_set(ControlList* list, int id, double red, double green, double blue)
{
    ControlDesc* d = ui2_control_find(list, id);
    if (!d) return -8003;
    // The picker receives the components as doubles, the button as bytes, so only the button loses
    // precision.
    if (auto* ring = dynamic_cast<Ui2ColorPicker*>(d->window)) {
        const double rgb[3] = {red, green, blue};
        ui2_color_picker_rgb_set(ring->state(), rgb);
    } else if (auto* button = dynamic_cast<Ui2ColourButton*>(d->window)) {
        button->ColourSet(ui2_rgb(math_unit_to_byte(red), math_unit_to_byte(green), math_unit_to_byte(blue)));
    }
    // The picker is a pair of windows, and both have to repaint to show the new colour.
    if (d->window) d->window->Refresh();
    if (d->companion) d->companion->Refresh();
    return 0;
}

int ui2_control_cue_set(ControlList* list, int id, const char16_t* text)
{
    ControlDesc* d = ui2_control_find(list, id);
    if (!d) return -8003;
    const int k = d->kind;
    const bool edit = k == CTL_EDIT || k == CTL_EDIT_READONLY || k == CTL_EDIT_MULTI_READONLY || k == CTL_NUMBER_EDIT;
    const bool combo = k == CTL_COMBO || k == CTL_SEARCH_COMBO || k == CTL_INPUT_COMBO;
    if (!edit && !combo) return -8003;
    if (!d->window) return 0;
    Quiet q(list);
    // wxTextEntry is the shared base of text fields and editable combos. A window without it keeps
    // its look and the call still returns 0.
    if (auto* t = dynamic_cast<wxTextEntry*>(d->window)) t->SetHint(ui2_wx_text(text));
    return 0;
}

int ui2_control_hidden_set(ControlList* list, int id, int hidden)
{
    ControlDesc* d = ui2_control_find(list, id);
    if (!d) return -8003;
    // A control shows only when it is not hidden itself and no collapsed group encloses it.
    // Clearing hidden at collapsed_depth 1 therefore records the flag but leaves the windows
    // alone, as was and now are both false.
    const bool was = !d->hidden && d->collapsed_depth == 0;
    d->hidden = hidden != 0;
    const bool now = !d->hidden && d->collapsed_depth == 0;
    if (was == now) return 0;
    // An open drop-down is a window of its own, so it is closed before its combo disappears.
    if (auto* c = dynamic_cast<wxComboBox*>(d->window); c && !now) c->Dismiss();
    if (auto* c = dynamic_cast<wxComboCtrl*>(d->window); c && !now) c->Dismiss();
    if (d->window) d->window->Show(now);
    // The companion of a collapsible group follows only while the group is open; showing it for a
    // closed group would reveal it in the wrong state.
    const bool companion_shows = d->kind == CTL_COLOUR_PICKER || (d->kind == CTL_COLLAPSIBLE && !d->collapsed);
    if (d->companion && companion_shows) d->companion->Show(now);
    return 0;
}

int ui2_control_enable(ControlList* list, int id, int enable)
{
    ControlDesc* d = ui2_control_find(list, id);
    if (!d) return -8003;
    if (d->window) d->window->Enable(enable != 0);
    return 0;
}

int ui2_control_focus_set(ControlList* list, int id)
{
    ControlDesc* d = ui2_control_find(list, id);
    if (!d || !d->window) return -8003;
    d->window->SetFocus();
    return 0;
}

namespace {

bool focus_within(const ControlDesc* d)
{
    // Walks from the focused window up through its parents, so focus on an inner part of the
    // control counts as well. With no focused window the loop does not run.
    for (wxWindow* w = wxWindow::FindFocus(); w; w = w->GetParent())
        if (w == d->window || w == d->companion) return true;
    return false;
}

}  // namespace

int ui2_control_focus_leave(ControlList* list, int id)
{
    ControlDesc* d = ui2_control_find(list, id);
    if (!d || !d->window) return -8003;
    // Focus that is already elsewhere is not disturbed.
    if (!focus_within(d)) return 0;
    // The top-level window first; when the toolkit hands the focus straight back to a
    // child, the next control in tab order takes it.
    if (wxWindow* top = wxGetTopLevelParent(d->window)) top->SetFocus();
    // Focus is looked up afresh after each attempt, because asking for a move does not prove it
    // happened.
    if (focus_within(d)) d->window->Navigate(wxNavigationKeyEvent::IsForward);
    return focus_within(d) ? -1 : 0;
}

int ui2_controls_width_set(ControlList* list, int pixels)
{
    if (!list) return -8003;
    // Only records the width; no relayout runs here.
    list->requested_w = pixels > 0 ? pixels : 0;
    return 0;
}

int ui2_controls_column_weight_set(ControlList* list, int column, int weight)
{
    int r = 0;
    // column_get has set r before the pointer is tested, so a refused column skips the store and
    // its code is returned.
    if (ControlColumn* c = column_get(list, column, &r)) c->weight = weight > 0 ? weight : 0;
    return r;
}

int ui2_controls_column_min_width_set(ControlList* list, int column, double units)
{
    int r = 0;
    // NaN and negative widths store 0.
    if (ControlColumn* c = column_get(list, column, &r)) c->min_width = units > 0 ? units : 0.0;
    return r;
}

int ui2_controls_column_group_set(ControlList* list, int column, int group)
{
    int r = 0;
    // Stored unchecked; columns sharing a number from ui2_controls_group_new form one equal-width
    // group.
    if (ControlColumn* c = column_get(list, column, &r)) c->equal_group = group;
    return r;
}

int ui2_controls_group_new(ControlList* list) { return list ? ++list->group_counter : -8003; }

int ui2_control_tight_below_set(ControlList* list, int id, int flag)
{
    ControlDesc* d = ui2_control_find(list, id);
    if (!d) return -8003;
    if (d->kind == CTL_GROUP_BOX || d->kind == CTL_COLLAPSIBLE || d->kind == CTL_GROUP_END) return 1;
    // A set flag gives labels class 1 and other controls class 2, so a label and an edit field get
    // different close spacings.
    d->vclass = !flag ? 0 : (is_label(d->kind) ? 1 : 2);
    return 0;
}

int ui2_control_tight_after_set(ControlList* list, int id, int flag)
{
    ControlDesc* d = ui2_control_find(list, id);
    if (!d) return -8003;
    const int k = d->kind;
    if (k == CTL_GROUP_BOX || k == CTL_COLLAPSIBLE || k == CTL_SCROLL_AREA || k == CTL_GROUP_END) return 1;
    // Check boxes and the two plain radio kinds count with the labels here, unlike in
    // ui2_control_tight_below_set: a check box gets hclass 1 but vclass 2.
    const bool near = is_label(k) || k == CTL_CHECK3 || k == CTL_RADIO_FIRST || k == CTL_RADIO;
    d->hclass = !flag ? 0 : (near ? 1 : 2);
    return 0;
}
