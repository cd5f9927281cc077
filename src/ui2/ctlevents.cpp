// Control events: the callbacks of each control, what the list does itself before it
// reports (toggling check boxes, one checked radio per group, collapsing groups), and
// the toolkit's notifications turned into events.
#include "ui2/ctllist.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/combobox.h>
#include <wx/listbox.h>
#include <wx/odcombo.h>
#include <wx/radiobut.h>
#include <wx/slider.h>
#include <wx/spinctrl.h>
#include <wx/textctrl.h>
#include <wx/tglbtn.h>

#include "model/modelarr.h"
#include "ui2/ctlcreate.h"
#include "ui2/colorpick.h"
#include "ui2/comboecho.h"
#include "ui2/ctldrawn.h"
#include "ui2/curveedit.h"
#include "ui2/orientctl.h"
#include "ui2/uitext.h"

namespace {

bool in_range(int k, int lo, int hi) { return k >= lo && k <= hi; }

bool accepts_click(int k)
{
    return k == CTL_COLLAPSIBLE || in_range(k, CTL_PUSH, CTL_RADIO_TOGGLE) || k == CTL_COLOUR_BUTTON ||
           k == CTL_PREVIEW || k == CTL_ORIENTATION;
}

bool accepts(int kind, int event_kind)
{
    switch (event_kind) {
    case CTL_EV_CLICK: return accepts_click(kind);
    case CTL_EV_CHANGE:
        return accepts_click(kind) || in_range(kind, CTL_EDIT, CTL_NUMBER_EDIT) ||
               in_range(kind, CTL_DROP_LIST, CTL_COLOUR_PICKER) || in_range(kind, CTL_ICON_BUTTON, CTL_TALL_PLACEHOLDER) ||
               in_range(kind, CTL_CURVE_EDITOR, CTL_COMBO_PLACEHOLDER);
    case CTL_EV_FOCUS: return kind != CTL_GROUP_BOX && !in_range(kind, CTL_LABEL, CTL_BOLD_LABEL);
    case CTL_EV_OTHER: return true;
    default: return false;
    }
}

ControlCallbackEntry* entry_find(ControlDesc* d, int event_kind)
{
    for (int i = 1; i <= d->callbacks.count; ++i)
        if (d->callbacks.entries[i].event_kind == event_kind) return &d->callbacks.entries[i];
    return nullptr;
}

bool radio(int k) { return in_range(k, CTL_RADIO_FIRST, CTL_RADIO_TOGGLE); }
bool radio_first(int k) { return k == CTL_RADIO_FIRST || k == CTL_RADIO_TOGGLE_FIRST; }

void window_check(ControlDesc* d, int state)
{
    if (auto* c = dynamic_cast<wxCheckBox*>(d->window)) {
        if (c->Is3State())
            c->Set3StateValue(state == 1 ? wxCHK_CHECKED : (state == 0 ? wxCHK_UNCHECKED : wxCHK_UNDETERMINED));
        else
            c->SetValue(state != 0);
    } else if (auto* r = dynamic_cast<wxRadioButton*>(d->window)) {
        wxRadioButton* hidden = dynamic_cast<wxRadioButton*>(d->companion);
        if (state != 0 || !hidden)
            r->SetValue(state != 0);
        else
            hidden->SetValue(true);
    } else if (auto* t = dynamic_cast<wxToggleButton*>(d->window)) {
        t->SetValue(state != 0);
    } else if (auto* drawn = dynamic_cast<Ui2DrawnButton*>(d->window)) {
        drawn->StateSet(state);
    }
    d->check = state;
}

void radio_uncheck(ControlDesc* d)
{
    if (d->check) window_check(d, 0);
}

// Index of the control in the id-sorted array.
int index_of(ControlList* list, const ControlDesc* d) { return int(d - list->controls); }

// Unchecks the rest of the group: back to the first radio (unchecked too, it ends the
// walk) from a further one, then forward to the next first radio.
void radio_group_clear(ControlList* list, ControlDesc* d)
{
    const int at = index_of(list, d);
    if (!radio_first(d->kind))
        for (int i = at - 1; i >= 1; --i) {
            ControlDesc* o = &list->controls[i];
            if (!radio(o->kind)) continue;
            radio_uncheck(o);
            if (radio_first(o->kind)) break;
        }
    for (int i = at + 1; i <= list->count; ++i) {
        ControlDesc* o = &list->controls[i];
        if (!radio(o->kind)) continue;
        if (radio_first(o->kind)) break;
        radio_uncheck(o);
    }
}

int check_apply(ControlList* list, ControlDesc* d, int state)
{
    if (d->kind == CTL_CHECK3 || d->kind == CTL_TOGGLE3) {
        window_check(d, state);
        return 0;
    }
    if (radio(d->kind)) {
        if (state != 0 && state != 1) return 1;
        window_check(d, state);
        if (state == 1) radio_group_clear(list, d);
        return 0;
    }
    if (d->kind == CTL_COLLAPSIBLE) {
        window_check(d, state);
        const int collapsed = state == 0;
        if (collapsed == d->collapsed) return 0;
        d->collapsed = collapsed;
        // The relayout compacts the descriptors: d is not used after it.
        const int r = ui2_controls_relayout(list);
        return r < 0 ? r : 0;
    }
    return 0;
}

bool quiet(const ControlList* list) { return list->suppress > 0 || list->building > 0; }

int fire_state(ControlList* list, int id, int event_kind, int state)
{
    ControlEvent event{};
    event.type = 1;
    event.state = state;
    return ui2_control_fire(list, id, event_kind, &event);
}

int fire_text(ControlList* list, int id, const wxString& text, int index, int type)
{
    char16_t buffer[256];
    char16_t* wide = ui2_wide_text_get(text, buffer, 256);
    if (!wide) return 0;
    ControlEvent event{};
    event.type = type;
    event.text = wide;
    event.index = index;
    const int r = ui2_control_fire(list, id, CTL_EV_CHANGE, &event);
    ui2_window_text_free(wide, buffer);
    return r;
}

void on_click(ControlList* list, int id)
{
    ControlDesc* d = ui2_control_find(list, id);
    if (!d || !d->window) return;
    const int k = d->kind;
    if (k == CTL_COLLAPSIBLE || k == CTL_CHECK3 || k == CTL_TOGGLE3) {
        // The toolkit has already flipped the box; the list decides from the state it set.
        const int state = d->check == 1 ? 0 : 1;
        ui2_control_check_set(list, id, state);
        fire_state(list, id, CTL_EV_CLICK, state);
        return;
    }
    if (radio(k)) {
        if (d->check == 1) return window_check(d, 1);
        ui2_control_check_set(list, id, 1);
        fire_state(list, id, CTL_EV_CLICK, 1);
        return;
    }
    ControlEvent event{};
    if (k == CTL_ORIENTATION) {
        event.type = 2;
        event.index = static_cast<COrientationCtrl*>(d->window)->cell() + 1;
    }
    ui2_control_fire(list, id, CTL_EV_CLICK, &event);
}

void on_selection(ControlList* list, int id)
{
    ControlDesc* d = ui2_control_find(list, id);
    if (!d || !d->window) return;
    auto* items = dynamic_cast<wxItemContainer*>(d->window);
    if (!items) return;
    const int sel = dynamic_cast<wxChoice*>(d->window)   ? static_cast<wxChoice*>(d->window)->GetSelection()
                    : dynamic_cast<wxListBox*>(d->window) ? static_cast<wxListBox*>(d->window)->GetSelection()
                    : dynamic_cast<wxComboBox*>(d->window) ? static_cast<wxComboBox*>(d->window)->GetSelection()
                    : dynamic_cast<wxOwnerDrawnComboBox*>(d->window)
                        ? static_cast<wxOwnerDrawnComboBox*>(d->window)->GetSelection()
                        : wxNOT_FOUND;
    if (d->kind == CTL_FILE_LIST) {
        if (sel == wxNOT_FOUND || !items->HasClientUntypedData()) return;
        void* data = items->GetClientData(unsigned(sel));
        if (!data) return;
        ControlEvent event{};
        event.type = 9;
        event.item_data = reinterpret_cast<intptr_t>(data);
        ui2_control_fire(list, id, CTL_EV_CHANGE, &event);
        return;
    }
    if (sel == wxNOT_FOUND) {
        fire_text(list, id, d->window->GetLabel(), 0, 7);
        return;
    }
    fire_text(list, id, items->GetString(unsigned(sel)), sel + 1, 7);
}

void on_combo_typed(ControlList* list, int id)
{
    ControlDesc* d = ui2_control_find(list, id);
    if (!d) return;
    // The toolkit's combo box, or the owner-drawn field of the input area.
    auto* entry = dynamic_cast<wxTextEntry*>(d->window);
    auto* items = dynamic_cast<wxItemContainer*>(d->window);
    if (!entry || !items) return;
    const wxString text = entry->GetValue();
    const int found = items->FindString(text, false);
    fire_text(list, id, text, found == wxNOT_FOUND ? 0 : found + 1, 7);
}

void on_edit(ControlList* list, int id)
{
    ControlDesc* d = ui2_control_find(list, id);
    if (!d || !d->window) return;
    wxString text = d->window->GetLabel();
    if (auto* t = dynamic_cast<wxTextCtrl*>(d->window)) text = t->GetValue();
    if (auto* s = dynamic_cast<wxSpinCtrl*>(d->window)) text = s->GetTextValue();
    fire_text(list, id, text, 0, 6);
}

void on_trackbar(ControlList* list, int id)
{
    ControlDesc* d = ui2_control_find(list, id);
    auto* slider = d ? dynamic_cast<wxSlider*>(d->window) : nullptr;
    if (!slider) return;
    ControlEvent event{};
    event.type = 3;
    event.number[0] = slider->GetValue();
    ui2_control_fire(list, id, CTL_EV_CHANGE, &event);
}

void on_colour(ControlList* list, int id)
{
    ControlDesc* d = ui2_control_find(list, id);
    auto* ring = d ? dynamic_cast<Ui2ColorPicker*>(d->window) : nullptr;
    if (!ring) return;
    ControlEvent event{};
    event.type = 8;
    ui2_color_picker_rgb_get(ring->state(), event.number);
    ui2_control_fire(list, id, CTL_EV_CHANGE, &event);
}

void on_preview_click(ControlList* list, int id, wxMouseEvent& e)
{
    ControlDesc* d = ui2_control_find(list, id);
    if (!d || !d->window) return;
    const wxSize size = d->window->GetClientSize();
    ControlEvent event{};
    event.type = 4;
    event.number[0] = size.x > 0 ? double(e.GetX()) / size.x : 0.0;
    event.number[1] = size.y > 0 ? 1.0 - double(e.GetY()) / size.y : 0.0;
    ui2_control_fire(list, id, CTL_EV_CLICK, &event);
}

// A handler for the control's notification: runs only outside building and quiet
// changes, always passes the event on.
template <class E, class F>
void bind_gated(ControlList* list, wxWindow* w, const wxEventTypeTag<E>& type, int id, F action)
{
    w->Bind(type, [list, id, action](E& e) {
        e.Skip();
        if (!quiet(list)) action(list, id, e);
    });
}

}  // namespace

int ui2_control_callback_set(ControlList* list, int id, int event_kind, ControlCallback function, void* user)
{
    ControlDesc* d = ui2_control_find(list, id);
    if (!d) return -8010;
    if (ControlCallbackEntry* e = entry_find(d, event_kind)) {
        e->function = function;
        e->user = user;
        return 1;
    }
    if (!accepts(d->kind, event_kind)) return -8004;
    ControlCallbacks* cb = &d->callbacks;
    const int r = model_array_resize_elem(reinterpret_cast<void**>(&cb->entries), &cb->last, cb->count + 1,
                                          sizeof(ControlCallbackEntry), false);
    if (r < 0) return r;
    int i = ++cb->count;
    for (; i > 1 && cb->entries[i - 1].event_kind > event_kind; --i) cb->entries[i] = cb->entries[i - 1];
    cb->entries[i] = ControlCallbackEntry{event_kind, function, user};
    return 0;
}

int ui2_control_on_change_set(ControlList* list, int id, ControlCallback function, void* user)
{
    return ui2_control_callback_set(list, id, CTL_EV_CHANGE, function, user);
}

int ui2_control_on_click_set(ControlList* list, int id, ControlCallback function, void* user)
{
    return ui2_control_callback_set(list, id, CTL_EV_CLICK, function, user);
}

int ui2_control_on_focus_set(ControlList* list, int id, ControlCallback function, void* user)
{
    return ui2_control_callback_set(list, id, CTL_EV_FOCUS, function, user);
}

int ui2_control_fire(ControlList* list, int id, int event_kind, const ControlEvent* event)
{
    ControlDesc* d = ui2_control_find(list, id);
    const ControlCallbackEntry* e = d ? entry_find(d, event_kind) : nullptr;
    if (!e || !e->function) return -8010;
    return e->function(list, id, event, e->user);
}

int ui2_control_check_set(ControlList* list, int id, int state)
{
    ControlDesc* d = ui2_control_find(list, id);
    if (!d) return -8003;
    ++list->suppress;
    const int r = check_apply(list, d, state);
    --list->suppress;
    return r;
}

void ctl_callbacks_free(ControlDesc* d)
{
    model_array_resize_elem(reinterpret_cast<void**>(&d->callbacks.entries), &d->callbacks.last, 0,
                            sizeof(ControlCallbackEntry), false);
    d->callbacks = ControlCallbacks{};
}

void ctl_events_bind(ControlList* list, ControlDesc* d)
{
    wxWindow* w = d->window;
    const int id = d->id;
    auto click = [](ControlList* l, int i, wxEvent&) { on_click(l, i); };
    auto select = [](ControlList* l, int i, wxEvent&) { on_selection(l, i); };
    auto focus = [](ControlList* l, int i, wxFocusEvent& e) {
        fire_state(l, i, CTL_EV_FOCUS, e.GetEventType() == wxEVT_SET_FOCUS ? 1 : 0);
    };
    if (d->kind != CTL_GROUP_BOX && !in_range(d->kind, CTL_LABEL, CTL_BOLD_LABEL)) {
        bind_gated(list, w, wxEVT_SET_FOCUS, id, focus);
        bind_gated(list, w, wxEVT_KILL_FOCUS, id, focus);
    }
    if (dynamic_cast<wxCheckBox*>(w) || (dynamic_cast<Ui2DrawnButton*>(w) && d->kind != CTL_COLOUR_BUTTON))
        bind_gated(list, w, wxEVT_CHECKBOX, id, click);
    if (dynamic_cast<wxRadioButton*>(w)) bind_gated(list, w, wxEVT_RADIOBUTTON, id, click);
    if (dynamic_cast<wxToggleButton*>(w)) bind_gated(list, w, wxEVT_TOGGLEBUTTON, id, click);
    // The OK button's click is its dialog's OK command, which asks the click callback.
    if ((dynamic_cast<wxButton*>(w) && id != 1) || d->kind == CTL_ORIENTATION || d->kind == CTL_COLOUR_BUTTON)
        bind_gated(list, w, wxEVT_BUTTON, id, click);
    if (dynamic_cast<wxChoice*>(w)) bind_gated(list, w, wxEVT_CHOICE, id, select);
    if (dynamic_cast<wxListBox*>(w)) bind_gated(list, w, wxEVT_LISTBOX, id, select);
    // A pick also writes the item into the entry; the selection event reports the pick,
    // so only typed text is reported from the entry.
    auto typed = [](ControlList* l, int i, wxCommandEvent&) {
        ControlDesc* c = ui2_control_find(l, i);
        auto* entry = c ? dynamic_cast<wxTextEntry*>(c->window) : nullptr;
        if (!entry || ui2_combo_text_is_pick(dynamic_cast<wxItemContainerImmutable*>(c->window), entry->GetValue()))
            return;
        on_combo_typed(l, i);
    };
    if (dynamic_cast<wxOwnerDrawnComboBox*>(w)) {
        bind_gated(list, w, wxEVT_COMBOBOX, id, select);
        if (d->kind == CTL_INPUT_COMBO) bind_gated(list, w, wxEVT_TEXT, id, typed);
    }
    if (dynamic_cast<wxComboBox*>(w)) {
        bind_gated(list, w, wxEVT_COMBOBOX, id, select);
        bind_gated(list, w, wxEVT_TEXT, id, typed);
    } else if (dynamic_cast<wxTextCtrl*>(w) || dynamic_cast<wxSpinCtrl*>(w)) {
        bind_gated(list, w, wxEVT_TEXT, id, [](ControlList* l, int i, wxCommandEvent&) { on_edit(l, i); });
    }
    if (d->kind == CTL_COLOUR_PICKER)
        for (wxWindow* picker : {d->window, d->companion})
            bind_gated(list, picker, UI2_EVT_COLOR_PICKED, id, [](ControlList* l, int i, wxCommandEvent&) { on_colour(l, i); });
    if (d->kind == CTL_PREVIEW)
        bind_gated(list, w, wxEVT_LEFT_DOWN, id, [](ControlList* l, int i, wxMouseEvent& e) { on_preview_click(l, i, e); });
    if (auto* curve = dynamic_cast<Ui2CurveEditor*>(w))
        bind_gated(list, w, UI2_EVT_CURVE_CHANGED, id, [curve](ControlList* l, int i, wxCommandEvent&) {
            ControlEvent event{};
            event.type = 5;
            event.count = UI2_CURVE_POINTS;
            event.pointer = const_cast<double*>(curve->values());
            ui2_control_fire(l, i, CTL_EV_CHANGE, &event);
        });
    // The trackbar reports while the dialog builds and during quiet changes too.
    if (auto* slider = dynamic_cast<wxSlider*>(w))
        slider->Bind(wxEVT_SLIDER, [list, id](wxCommandEvent& e) {
            e.Skip();
            on_trackbar(list, id);
        });
}
