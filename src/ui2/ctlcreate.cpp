/*
 * Creates the toolkit windows behind one control description and destroys them again.
 * ctl_windows_create picks a creation function by the control's kind, adds a second window for the
 * kinds that need one, sets the starting state and binds the events last. Both windows are kept in
 * the description, where ctl_windows_destroy finds them. Most windows start parked outside the
 * owner's visible area, to be placed later.
 */
#include "ui2/ctlcreate.h"

#include <climits>

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/combobox.h>
#include <wx/listbox.h>
#include <wx/radiobut.h>
#include <wx/slider.h>
#include <wx/spinctrl.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/tglbtn.h>

#include "model/model.h"
#include "ui2/autosearch.h"
#include "ui2/colorpick.h"
#include "ui2/ctldrawn.h"
#include "ui2/curveedit.h"
#include "ui2/filelist.h"
#include "ui2/graycombo.h"
#include "ui2/orientctl.h"
#include "ui2/ownercombo.h"
#include "ui2/preview.h"
#include "ui2/scrollarea.h"
#include "ui2/uidraw.h"
#include "ui2/uitext.h"
#include "ui2/uiwindow.h"

namespace {

// A window 100 wide at x = -100 ends at the owner's left edge, so nothing of it shows before it is
// placed.
const wxPoint kParked(-100, 0);
const wxSize kParkedSize(100, 100);

// Any value other than 1 and 2 means left. edit_align maps the same values to the text field's own
// style bits, which must not be mixed with these.
long static_align(int value)
{
    if (value == 1) return wxALIGN_CENTRE_HORIZONTAL;
    if (value == 2) return wxALIGN_RIGHT;
    return wxALIGN_LEFT;
}

// Windows are made at their natural size and parked afterwards: a size given at
// creation becomes the window's least and best size, and a relayout would keep a
// one-line control 100 pixels tall.
template <class W>
W* parked(W* window)
{
    window->SetSize(wxRect(kParked, kParkedSize));
    return window;
}

long edit_align(int value)
{
    if (value == 1) return wxTE_CENTRE;
    if (value == 2) return wxTE_RIGHT;
    return wxTE_LEFT;
}

// What value means depends on the kind: a starting choice of 0 to 2 for the orientation control,
// with anything else taken as 0, and the alignment for static texts.
wxWindow* label_create(wxWindow* owner, const ControlDesc* d, const wxString& text)
{
    if (d->kind == CTL_ORIENTATION) {
        return parked(new COrientationCtrl(owner, wxID_ANY, d->value >= 0 && d->value <= 2 ? d->value : 0));
    }
    if (d->kind == CTL_CURVE_EDITOR) return new Ui2CurveEditor(owner);
    if (d->kind == CTL_PREVIEW) return new Ui2Preview(owner);
    // Without wxST_NO_AUTORESIZE a new text would resize the label and undo the size it was given.
    const long style = static_align(d->value) | wxST_NO_AUTORESIZE;
    if (d->kind == CTL_BOLD_LABEL) {
        auto* bold = parked(new Ui2KeepBold<wxStaticText>(owner, wxID_ANY, text, kParked, wxDefaultSize, style));
        ui2_control_bold_font_set(bold);
        return bold;
    }
    return parked(new wxStaticText(owner, wxID_ANY, text, kParked, wxDefaultSize, style));
}

wxWindow* edit_create(wxWindow* owner, const ControlDesc* d, const char16_t* text)
{
    if (d->kind == CTL_NUMBER_EDIT) {
        const int v = ctl_number_text_value(text);
        // The range is 1 to 100, widened to take in the starting value, which the control would
        // otherwise limit: "250" gives 1 to 250, "-5" gives -5 to 100, and an empty text starts at
        // 1.
        return parked(new wxSpinCtrl(owner, wxID_ANY, wxString::Format("%d", v), kParked, wxDefaultSize,
                                     wxSP_ARROW_KEYS | edit_align(d->value), v < 1 ? v : 1, v > 100 ? v : 100, v));
    }
    long style = edit_align(d->value);
    if (d->kind == CTL_EDIT_READONLY || d->kind == CTL_EDIT_MULTI_READONLY) style |= wxTE_READONLY;
    if (d->kind == CTL_EDIT_MULTI || d->kind == CTL_EDIT_MULTI_READONLY) style |= wxTE_MULTILINE;
    // Only the editable multi-line field asks for Enter as an event of its own.
    if (d->kind == CTL_EDIT_MULTI) style |= wxTE_PROCESS_ENTER;
    return parked(new wxTextCtrl(owner, wxID_ANY, ui2_wx_text(text), kParked, wxDefaultSize, style));
}

wxWindow* combo_create(wxWindow* owner, const ControlDesc* d, const char16_t* text)
{
    switch (d->kind) {
    case CTL_DROP_LIST: return parked(new wxChoice(owner, wxID_ANY, kParked, wxDefaultSize));
    case CTL_PEN_COMBO:
    case CTL_PEN_COMBO2: {
        auto* pens = new CPenComboBox_omd(owner, d->kind == CTL_PEN_COMBO2, 0);
        pens->DocumentAttach(model_static());
        return parked(pens);
    }
    case CTL_LINETYPE_COMBO: {
        auto* linetypes = new CLinetypeCombo(owner, model_static());
        linetype_combo_fill(linetypes);
        return parked(linetypes);
    }
    case CTL_LAYER_COMBO: {
        auto* layers = new CLayerComboBox(owner, 0);
        layers->Fill(model_static());
        return parked(layers);
    }
    case CTL_FILE_LIST: {
        auto* files = parked(new wxChoice(owner, wxID_ANY, kParked, wxDefaultSize, 0, nullptr, wxCB_SORT));
        // A list that cannot be set up is destroyed here, as the caller gets only null and could
        // not do it; ctl_windows_create then returns -1.
        if (ui2_file_list_install(files) < 0) {
            files->Destroy();
            return nullptr;
        }
        return files;
    }
    case CTL_SEARCH_COMBO: return parked(new CComboBoxAutoSearch(owner, ui2_wx_text(text)));
    case CTL_INPUT_COMBO: {
        // The input area's field: typed into, painted in the program's theme.
        auto* field = new CInputAreaComboBox(owner, wxID_ANY, kParked, wxDefaultSize, 0);
        // ChangeValue sets the text without sending a text event, which SetValue would do.
        field->ChangeValue(ui2_wx_text(text));
        return parked(field);
    }
    default: return parked(new wxComboBox(owner, wxID_ANY, ui2_wx_text(text), kParked, wxDefaultSize));
    }
}

wxWindow* button_create(wxWindow* owner, const ControlDesc* d, const wxString& text)
{
    switch (d->kind) {
    case CTL_CHECK3: return new wxCheckBox(owner, wxID_ANY, text, kParked, wxDefaultSize, wxCHK_3STATE);
    case CTL_COLLAPSIBLE: return new Ui2Expander(owner, text);
    case CTL_TOGGLE3: return new Ui2Toggle3(owner, text);
    case CTL_COLOUR_BUTTON: return new Ui2ColourButton(owner, text);
    case CTL_RADIO_TOGGLE_FIRST:
    case CTL_RADIO_TOGGLE: return new wxToggleButton(owner, wxID_ANY, text, kParked, wxDefaultSize);
    // Each radio is a group of its own: the list's walk keeps one of a group checked.
    case CTL_RADIO_FIRST:
    case CTL_RADIO: return new wxRadioButton(owner, wxID_ANY, text, kParked, wxDefaultSize, wxRB_GROUP);
    case CTL_GROUP_BOX: return parked(new wxStaticBox(owner, wxID_ANY, text, kParked, wxDefaultSize));
    default: break;
    }
    // The window id follows the control's id, while the default words below follow its kind. A
    // CTL_OK control with another id therefore gets the word but not the toolkit's OK behaviour.
    wxWindowID wid = wxID_ANY;
    if (d->id == 1) wid = wxID_OK;
    if (d->id == 2) wid = wxID_CANCEL;
    // Without a text of their own the two take the program's words, not the toolkit's.
    wxString label = text;
    if (label.empty() && d->kind == CTL_OK) label = ui2_wx_string(24035);
    if (label.empty() && d->kind == CTL_CANCEL) label = ui2_wx_string(24036);
    auto* button = new wxButton(owner, wid, label, kParked, wxDefaultSize);
    // Makes Enter in the dialog press this button.
    if (d->id == 1) button->SetDefault();
    return button;
}

wxWindow* direct_create(wxWindow* owner, const ControlDesc* d)
{
    switch (d->kind) {
    case CTL_LIST_BOX: return parked(new wxListBox(owner, wxID_ANY, kParked, wxDefaultSize));
    case CTL_TRACKBAR:
        return parked(new wxSlider(owner, wxID_ANY, 0, 0, 100, kParked, wxDefaultSize, wxSL_HORIZONTAL));
    case CTL_SCROLL_AREA: return new Ui2ScrollArea(owner);
    default: return new Ui2ColorPicker(owner, 0);  // the ring of the colour picker pair
    }
}

// The range tests rely on the order of the kind constants: a kind added between CTL_EDIT and
// CTL_NUMBER_EDIT is created as a text field. Kinds that match no test go to button_create, where
// those without a case of their own become push buttons, so a new kind needs an entry here.
wxWindow* main_window_create(wxWindow* owner, const ControlDesc* d, const char16_t* text)
{
    const wxString label = ui2_wx_text(text);
    const int k = d->kind;
    if (k == CTL_LABEL || k == CTL_TEXT || k == CTL_BOLD_LABEL || k == CTL_PREVIEW || k == CTL_CURVE_EDITOR ||
        k == CTL_ORIENTATION)
        return label_create(owner, d, label);
    if (k >= CTL_EDIT && k <= CTL_NUMBER_EDIT) return edit_create(owner, d, text);
    if (k == CTL_DROP_LIST || k == CTL_COMBO || k == CTL_FILE_LIST || k == CTL_INPUT_COMBO ||
        k == CTL_SEARCH_COMBO || (k >= CTL_PEN_COMBO && k <= CTL_LAYER_COMBO))
        return combo_create(owner, d, text);
    if (k == CTL_SCROLL_AREA || k == CTL_LIST_BOX || k == CTL_COLOUR_PICKER || k == CTL_TRACKBAR)
        return direct_create(owner, d);
    return button_create(owner, d, label);
}

// Controls whose value the mouse wheel would change.
bool wheel_value_kind(int k)
{
    // Another test by order: it takes in all that lies from CTL_PEN_COMBO to CTL_FILE_LIST.
    return k == CTL_NUMBER_EDIT || k == CTL_TRACKBAR || k == CTL_DROP_LIST || k == CTL_COMBO ||
           (k >= CTL_PEN_COMBO && k <= CTL_FILE_LIST);
}

// Kinds below CTL_GROUP_BOX and the group end and placeholder kinds exist only in the list;
// creating them succeeds without a window.
bool has_window(int kind)
{
    return !(kind < CTL_GROUP_BOX || kind == CTL_GROUP_END || kind == CTL_TALL_PLACEHOLDER ||
             kind == CTL_COMBO_PLACEHOLDER);
}

}  // namespace

// Reads an optional sign and the digits after it, ignoring what follows: "12abc" gives 12. Null,
// or a text with no digit at that place, such as "-" or " 5", gives 1.
int ctl_number_text_value(const char16_t* text)
{
    if (!text) return 1;
    const char16_t* p = text;
    int sign = 1;
    if (*p == u'+' || *p == u'-') sign = *p++ == u'-' ? -1 : 1;
    if (*p < u'0' || *p > u'9') return 1;
    long long v = 0;
    // Stops adding digits once the value reaches INT_MAX but still walks over them, so a long
    // number cannot overflow the 64-bit value.
    for (; *p >= u'0' && *p <= u'9'; ++p)
        if (v < INT_MAX) v = v * 10 + (*p - u'0');
    v *= sign;
    // The limits are symmetric: "-9999999999" gives -2147483647, not INT_MIN.
    return v > INT_MAX ? INT_MAX : (v < -INT_MAX ? -INT_MAX : int(v));
}

// Returns 1 when the list has no owner window yet, 0 when the control is made or needs no window,
// and -1 on failure.
int ctl_windows_create(ControlList* list, ControlDesc* d, const char16_t* text)
{
    if (!list->owner) return 1;
    if (!has_window(d->kind)) return 0;
    // Raised while the windows are made and given their first values. Every path from here must
    // reach the matching decrement, so do not return in between.
    ++list->suppress;
    d->window = main_window_create(list->owner, d, text);
    if (d->window && d->kind == CTL_COLLAPSIBLE)
        d->companion = parked(new wxStaticBox(list->owner, wxID_ANY, wxString(), kParked, wxDefaultSize));
    if (d->window && d->kind == CTL_COLOUR_PICKER) {
        auto* square = new Ui2ColorPicker(list->owner, 1);
        // Pairing places the square inside the ring and links the two states, so it needs both
        // windows.
        static_cast<Ui2ColorPicker*>(d->window)->Pair(square);
        d->companion = square;
    }
    // The toolkit cannot uncheck a radio button itself: a hidden second button of its
    // group takes the check instead.
    if (d->window && (d->kind == CTL_RADIO_FIRST || d->kind == CTL_RADIO)) {
        // Has no wxRB_GROUP, so it joins the group opened by the radio button made just before.
        // Another radio button created in between would take it into the wrong group.
        d->companion = new wxRadioButton(list->owner, wxID_ANY, wxString(), kParked, wxSize(1, 1));
        d->companion->Hide();
        // Checking the hidden button leaves the visible one unchecked. For the first radio of a
        // set, the check moves back to the visible button below.
        static_cast<wxRadioButton*>(d->companion)->SetValue(true);
    }
    const bool paired = d->kind == CTL_COLLAPSIBLE || d->kind == CTL_COLOUR_PICKER || d->kind == CTL_RADIO_FIRST ||
                        d->kind == CTL_RADIO;
    // Kinds that work with two windows count as made only when both exist.
    const bool made = d->window && (d->companion || !paired);
    if (made) {
        if (d->kind == CTL_RADIO_FIRST) static_cast<wxRadioButton*>(d->window)->SetValue(true);
        // Keeps the description in step with the button just checked.
        if (d->kind == CTL_RADIO_FIRST) d->check = 1;
        if (d->kind == CTL_COLLAPSIBLE) d->companion->Hide();
        if (list->subclass_flags && wheel_value_kind(d->kind)) ui2_control_subclass(d->window, list->subclass_flags);
        // Bound after the starting values are set, and only for a complete control.
        ctl_events_bind(list, d);
    }
    --list->suppress;
    return made ? 0 : -1;
}

// Works for controls with one window, two or none. Clearing the pointers makes a second call
// harmless and lets the description be used for creation again.
void ctl_windows_destroy(ControlDesc* d)
{
    if (d->companion) d->companion->Destroy();
    if (d->window) d->window->Destroy();
    d->companion = nullptr;
    d->window = nullptr;
}
