/*
 * Implements the owner-drawn buttons of the header bars, their common base bar, and the model and
 * plot bars built on it. A mouse release or the space key ends in Click, which sends a button
 * event carrying the command number; the event climbs to the bar, which handles it or skips it on
 * to the frame. Layout runs from the labels: the widest text gives the number of buttons per row,
 * the derived bar hides what does not fit, and hidden buttons are offered in a menu behind an
 * extra button. The plot bar also compares its sheet buttons with the model on idle turns, so
 * sheet changes made elsewhere show up without a notification.
 */
#include "ui2/headerwx.h"

#include <algorithm>
#include <vector>

#include <wx/control.h>
#include <wx/dcbuffer.h>
#include <wx/menu.h>
#include <wx/tooltip.h>
#include <wx/utils.h>

#include "album/albumsheet.h"
#include "album/albumtables.h"
#include "ui2/cmdarg.h"
#include "ui2/cmdraise.h"
#include "ui2/cmdui.h"
#include "ui2/framecmd.h"
#include "core/enc.h"
#include "core/str.h"
#include "platform/strtab.h"
#include "plotgl/plotview.h"
#include "ui2/uicmdid.h"
#include "ui2/uidraw.h"
#include "ui2/uitext.h"

namespace {


enum : int { CMD_PLOT_ZOOM = 42146, CMD_PRINT = 40730, CMD_SHOW_SHEET = 40725 };

}  // namespace

// ---- Button ----

// The button carries its command's toolkit id, so that the frame's command UI gives it
// its text (a display switch shows its state mark).
Ui2HeaderButton::Ui2HeaderButton(wxWindow* parent, int command, const wxString& label)
    : wxWindow(parent, ui2_wx_id(command) > 0 ? ui2_wx_id(command) : wxID_ANY, wxDefaultPosition, wxDefaultSize, wxWANTS_CHARS | wxFULL_REPAINT_ON_RESIZE),
      command_(command)
{
    SetLabel(label);
    // wxAutoBufferedPaintDC in OnPaint needs this style; it also keeps the toolkit from erasing
    // the background first, which would flicker.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    Bind(wxEVT_PAINT, &Ui2HeaderButton::OnPaint, this);
    Bind(wxEVT_ENTER_WINDOW, &Ui2HeaderButton::OnMouse, this);
    Bind(wxEVT_LEAVE_WINDOW, &Ui2HeaderButton::OnMouse, this);
    Bind(wxEVT_LEFT_DOWN, &Ui2HeaderButton::OnMouse, this);
    Bind(wxEVT_LEFT_UP, &Ui2HeaderButton::OnMouse, this);
    // The toolkit expects a window that captures the mouse to handle the loss. The press is
    // dropped here without a click, since the release may never arrive.
    Bind(wxEVT_MOUSE_CAPTURE_LOST, [this](wxMouseCaptureLostEvent&) {
        pressed_ = false;
        Refresh(false);
    });
    Bind(wxEVT_KEY_DOWN, &Ui2HeaderButton::OnKey, this);
    // The pointer that leaves while the menu or the dialog a click opened holds it (a
    // grab) is not reported to the button: drawn under the pointer, it looks for itself.
    Bind(wxEVT_IDLE, [this](wxIdleEvent& event) {
        event.Skip();
        if (hot_ && !GetScreenRect().Contains(wxGetMousePosition())) {
            hot_ = false;
            Refresh(false);
        }
    });
    ui2_refresh_on_focus(this);
}

int Ui2HeaderButton::state() const
{
    // The flags are independent and combine: a focused button held down under the pointer passes
    // all three to the drawing.
    return (hot_ ? UI2_IMG_HOT : 0) | (pressed_ ? UI2_IMG_PRESSED : 0) | (HasFocus() ? UI2_IMG_FOCUSED : 0);
}

void Ui2HeaderButton::DoUpdateWindowUI(wxUpdateUIEvent& event)
{
    // The base applies the enabled and shown states but leaves a plain window's text alone, so the
    // text is taken over below. An unchanged text returns early, which spares a repaint on every
    // idle turn.
    wxWindow::DoUpdateWindowUI(event);
    if (!event.GetSetText() || event.GetText() == GetLabel()) return;
    SetLabel(event.GetText());
    Refresh(false);
}

void Ui2HeaderButton::OnPaint(wxPaintEvent&)
{
    wxAutoBufferedPaintDC dc(this);
    Draw(dc);
}

// Paints the button and returns the text as it was drawn. The drawn text is compared with the
// label without its mnemonic marks; if they differ, the label was cut and goes on top of the tip.
// A label "&Print" drawn shorter than "Print", with the tip "Print the plot", gives the two lines
// "Print" and "Print the plot"; with an empty tip or one equal to the label, it gives "Print"
// alone.
wxString Ui2HeaderButton::Draw(wxDC& dc)
{
    dc.SetBackground(wxBrush(ui2_wx_color(ui2_theme_panel_bg())));
    dc.Clear();
    wxString shown;
    ui2_button_custom_draw(dc, this, command_, state(), 0, &shown);
    // A cut label is read whole in the tooltip.
    const wxString whole = wxControl::RemoveMnemonics(GetLabel());
    wxString tip = tip_;
    if (shown != whole) tip = tip.empty() || tip == whole ? whole : whole + "\n" + tip;
    // Draw runs at every paint, so the tooltip is set only when its text changes.
    if (tip != tip_shown_) TipShow(tip);
    return shown;
}

// Keeps the command's own tip apart from the one displayed, so that Draw can add the whole label
// when it is cut and drop it again when there is room.
void Ui2HeaderButton::TipSet(const wxString& tip)
{
    tip_ = tip;
    TipShow(tip);
}

void Ui2HeaderButton::TipShow(const wxString& tip)
{
    tip_shown_ = tip;
    if (tip.empty()) UnsetToolTip();
    else SetToolTip(tip);
}

void Ui2HeaderButton::OnMouse(wxMouseEvent& event)
{
    const wxEventType type = event.GetEventType();
    if (type == wxEVT_ENTER_WINDOW) {
        hot_ = true;
    } else if (type == wxEVT_LEAVE_WINDOW) {
        hot_ = false;
    } else if (type == wxEVT_LEFT_DOWN) {
        pressed_ = true;
        if (!HasCapture()) CaptureMouse();
    } else if (type == wxEVT_LEFT_UP && pressed_) {
        // The press is ended and the capture released before Click, because the click may open a
        // menu or dialog that needs the mouse itself. A release outside the button ends the press
        // without a click.
        pressed_ = false;
        if (HasCapture()) ReleaseMouse();
        if (wxRect(GetClientSize()).Contains(event.GetPosition())) Click();
    }
    Refresh(false);
    event.Skip();
}

void Ui2HeaderButton::OnKey(wxKeyEvent& event)
{
    const int key = event.GetKeyCode();
    if (key == WXK_SPACE) Click();
    else event.Skip();
}

void Ui2HeaderButton::Click()
{
    // The event carries the command number, not the window's own id, which can be wxID_ANY's
    // choice. Handlers can therefore compare GetId with the button ids directly.
    wxCommandEvent click(wxEVT_BUTTON, command_);
    click.SetEventObject(this);
    ProcessWindowEvent(click);
}

// ---- Base bar ----

int ui2_dlu12_height(wxWindow* window) { return window->ConvertDialogToPixels(wxSize(0, 12)).y; }

Ui2KopfBarBase::Ui2KopfBarBase(wxWindow* parent, int id)
    : wxPanel(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL | wxFULL_REPAINT_ON_RESIZE), bar_id_(id)
{
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    bold_font_ = GetFont().Bold();
    // Takes a reference on the theme images for this DPI; the destructor gives it back.
    RegisterDpi(ui2_window_dpi_get(this));
    SetMinSize(wxSize(-1, ui2_dlu12_height(this)));
    Bind(wxEVT_SIZE, &Ui2KopfBarBase::OnSize, this);
    Bind(wxEVT_PAINT, &Ui2KopfBarBase::OnPaint, this);
}

// Creates the buttons as children of the bar, which owns them. Their order in defs is also their
// order on screen, as LayoutButtons walks the children. Labels stay empty until the derived bar's
// Relabel.
void Ui2KopfBarBase::ButtonsCreate(const HeaderButtonDef* defs, int count)
{
    for (int i = 0; i < count; ++i) new Ui2HeaderButton(this, defs[i].id, wxString());
    // The overflow button has command 0 and is told apart by its pointer; the searches for command
    // buttons leave it out.
    more_ = new Ui2HeaderButton(this, 0, wxString::FromUTF8("\xc2\xbb"));
    more_->Hide();
    Bind(wxEVT_BUTTON, [this](wxCommandEvent& event) {
        if (event.GetEventObject() == more_) OverflowMenu();
        else event.Skip();
    });
}

// IsShown reads the button's own flag, not the bar's, so the list holds just the buttons the
// layout gave up, even while the bar itself is hidden.
std::vector<int> Ui2KopfBarBase::OverflowCommands() const
{
    std::vector<int> hidden;
    for (wxWindow* child : GetChildren())
        if (auto* b = dynamic_cast<Ui2HeaderButton*>(child); b && b != more_ && !b->IsShown()) hidden.push_back(b->command());
    return hidden;
}

void Ui2KopfBarBase::OverflowMenu()
{
    const std::vector<int> hidden = OverflowCommands();
    wxMenu menu;
    for (size_t i = 0; i < hidden.size(); ++i) {
        Ui2HeaderButton* b = Button(hidden[i]);
        // A hidden button misses the idle turns' update: its switch mark is asked now.
        b->UpdateWindowUI();
        // Menu ids are positions counted from 1, not command numbers: with two hidden buttons the
        // second entry has id 2 and leads back to hidden[1]. A dismissed menu returns a negative
        // id, which the range check below rejects.
        menu.Append(int(i) + 1, b->GetLabel());
    }
    if (hidden.empty()) return;
    const int chosen = GetPopupMenuSelectionFromUser(menu, more_->GetRect().GetBottomLeft());
    if (chosen >= 1 && chosen <= int(hidden.size())) Button(hidden[size_t(chosen) - 1])->Click();
}

void Ui2KopfBarBase::TipsSet()
{
    for (wxWindow* child : GetChildren()) {
        auto* b = dynamic_cast<Ui2HeaderButton*>(child);
        if (!b) continue;
        char16_t tip[256];
        // Any result but 0 gives an empty tip, and the buffer, which is not initialised, is then
        // not read.
        b->TipSet(ui2_command_tooltip_string(b->command(), tip, 256) == 0 ? ui2_wx_text(tip) : wxString());
    }
}

// Null when the bar has no button for the command, so callers that pass ids from outside must
// check.
Ui2HeaderButton* Ui2KopfBarBase::Button(int command) const
{
    for (wxWindow* child : GetChildren())
        if (auto* b = dynamic_cast<Ui2HeaderButton*>(child); b && b != more_ && b->command() == command) return b;
    return nullptr;
}

Ui2KopfBarBase::~Ui2KopfBarBase()
{
    if (registered_dpi_) ui2_theme_images_release(1, registered_dpi_);
}

void Ui2KopfBarBase::RegisterDpi(int dpi)
{
    // The new set is acquired before the old one is released. If that fails, the bar keeps the old
    // set and its DPI, so the release stays paired with what was acquired.
    if (dpi == registered_dpi_ || ui2_theme_images_acquire(1, dpi) < 0) return;
    if (registered_dpi_) ui2_theme_images_release(1, registered_dpi_);
    registered_dpi_ = dpi;
}

// Does not take the bold font from an earlier button: call ui2_header_bar_bold_clear first, or
// that button stays bold while its id is forgotten. An id of 0 or one without a button changes
// nothing.
void ui2_header_bar_bold_set(Ui2KopfBarBase* bar, int id)
{
    wxWindow* button = bar && id ? bar->Button(id) : nullptr;
    if (!button || !bar->bold_font_.IsOk()) return;
    button->SetFont(bar->bold_font_);
    button->Refresh(false);
    bar->bold_id_ = id;
}

// Returns the id that was bold, 0 for none, so that a caller can put it back afterwards as
// DpiChanged does.
int ui2_header_bar_bold_clear(Ui2KopfBarBase* bar)
{
    if (!bar) return 0;
    const int id = bar->bold_id_;
    if (wxWindow* button = id ? bar->Button(id) : nullptr) {
        button->SetFont(bar->GetFont());
        button->Refresh(false);
    }
    bar->bold_id_ = 0;
    return id;
}

// Hidden buttons are measured too; otherwise hiding a wide one would shrink the common width and
// could bring it straight back at the next layout.
void Ui2KopfBarBase::MeasureButtons()
{
    wxClientDC dc(this);
    int widest = 0;
    const auto measure = [&dc, &widest](wxString text) {
        text.Replace("&", "");
        widest = std::max(widest, dc.GetTextExtent(text).x);
    };
    for (wxWindow* child : GetChildren()) {
        auto* b = dynamic_cast<Ui2HeaderButton*>(child);
        if (!b || b == more_) continue;
        dc.SetFont(b->GetFont());
        measure(b->GetLabel());
        // A switch's text carries its state mark, set on idle turns: both marks are
        // measured, so that the bar's layout is the same before and after they come and
        // whatever the switch's state.
        if (const int mark = ui2_cmd_ui_mark_string(b->command()))
            for (int on = 0; on <= 1; ++on) measure(ui2_wx_text(str_label_with_mark(strtab_load(mark), u" ", on)));
    }
    button_width_ = ui2_header_button_width(widest);
}

// The order matters: the measured width gives the count per row, the count decides which buttons
// show, and only then is it known whether the overflow button is needed and how much width is
// left. In a client area 800 wide, a button width of 120 gives a count of 6.
void Ui2KopfBarBase::LayoutButtons()
{
    const wxSize size = GetClientSize();
    MeasureButtons();
    if (button_width_ > 0) OnButtonsPerRow(size.x / button_width_);
    // The buttons given up stay in reach through the square button at the right end.
    const bool overflow = more_ && !OverflowCommands().empty();
    // Square, but never more than half the bar: a bar 24 high and 300 wide gives 24, one only 30
    // wide gives 15.
    const int more_width = overflow ? std::min(size.y, size.x / 2) : 0;
    if (more_) {
        more_->Show(overflow);
        if (overflow) more_->SetSize(size.x - more_width, 0, more_width, size.y);
    }
    std::vector<wxWindow*> shown;
    for (wxWindow* child : GetChildren())
        if (child != more_ && child->IsShown()) shown.push_back(child);
    if (shown.empty()) return;
    std::vector<int> x(shown.size()), w(shown.size());
    ui2_header_slots(size.x - more_width, int(shown.size()), x.data(), w.data());
    for (size_t i = 0; i < shown.size(); ++i) shown[i]->SetSize(x[i], 0, w[i], size.y);
}

void Ui2KopfBarBase::OnSize(wxSizeEvent&) { LayoutButtons(); }

void Ui2KopfBarBase::OnPaint(wxPaintEvent&)
{
    wxAutoBufferedPaintDC dc(this);
    dc.SetBackground(wxBrush(ui2_wx_color(ui2_theme_panel_bg())));
    dc.Clear();
}

void Ui2KopfBarBase::DpiChanged(int dpi)
{
    // The bold button goes back to the normal font while the bold font is remade from the bar's
    // present font, then gets the new one. Measuring comes after that, as it uses each button's
    // own font.
    const int bold = ui2_header_bar_bold_clear(this);
    bold_font_ = GetFont().Bold();
    ui2_header_bar_bold_set(this, bold);
    MeasureButtons();
    RegisterDpi(dpi);
    SetMinSize(wxSize(-1, ui2_dlu12_height(this)));
}

// ---- Model header bar ----

Ui2KopfBar::Ui2KopfBar(wxWindow* parent, int id)
    : Ui2KopfBarBase(parent, id)
{
    const HeaderButtonDef* defs = nullptr;
    const int count = ui2_model_header_buttons(&defs);
    ButtonsCreate(defs, count);
    Relabel();
}

void Ui2KopfBar::Relabel()
{
    const HeaderButtonDef* defs = nullptr;
    const int count = ui2_model_header_buttons(&defs);
    for (int i = 0; i < count; ++i)
        if (wxWindow* b = Button(defs[i].id)) b->SetLabel(ui2_wx_text(strtab_load(defs[i].text_id)));
    // Texts and tips come before the layout, because the button width follows from the new labels.
    TipsSet();
    LayoutButtons();
    Refresh();
}

// Only these two buttons are ever given up here. Once hidden, they are listed by OverflowCommands
// and stay usable from the menu.
void Ui2KopfBar::OnButtonsPerRow(int count)
{
    int shadow = 1, material = 1;
    ui2_model_header_visible(count, &shadow, &material);
    if (wxWindow* b = Button(UI2_BTN_SHADOW)) b->Show(shadow != 0);
    if (wxWindow* b = Button(UI2_BTN_MATERIAL)) b->Show(material != 0);
}

void ui2_model_header_relabel(Ui2KopfBar* bar)
{
    if (bar) bar->Relabel();
}

// ---- Plot header bar ----

Ui2KopfBarPlot::Ui2KopfBarPlot(wxWindow* parent, int id, ProjectModel* model)
    : Ui2KopfBarBase(parent, id), model_(model)
{
    const HeaderButtonDef* defs = nullptr;
    const int count = ui2_plot_header_buttons(&defs);
    ButtonsCreate(defs, count);
    Bind(wxEVT_BUTTON, &Ui2KopfBarPlot::OnCommand, this);
    Relabel();
}

void Ui2KopfBarPlot::Relabel()
{
    const HeaderButtonDef* defs = nullptr;
    const int count = ui2_plot_header_buttons(&defs);
    for (int i = 0; i < count; ++i) {
        wxWindow* b = Button(defs[i].id);
        if (!b) continue;
        // This label is the same in every language. A definition without a text id keeps its
        // label; the sheet buttons get their names from SheetsUpdate below.
        if (defs[i].id == UI2_BTN_ZOOM100) b->SetLabel("100 %");
        else if (defs[i].text_id) b->SetLabel(ui2_wx_text(strtab_load(defs[i].text_id)));
    }
    TipsSet();
    SheetsUpdate();
}

// Matches the sheet buttons to the model: the plan says which sheet each slot shows, which button
// is bold and where the focus goes. The first sheet shown is kept between calls and fed into the
// next plan.
void Ui2KopfBarPlot::SheetsUpdate()
{
    const int count = sheet_count(model_);
    const int current = plot_display_sheet_index(model_);
    wxWindow* focus = wxWindow::FindFocus();
    // Only a button directly in this bar counts as focused; with the focus elsewhere the plan is
    // given 0.
    auto* focused = focus && focus->GetParent() == this ? dynamic_cast<Ui2HeaderButton*>(focus) : nullptr;
    const int focused_id = focused ? focused->command() : 0;
    PlotHeaderPlan plan;
    ui2_plot_header_plan(current, count, focused_id, first_sheet_, &plan);
    first_sheet_ = plan.first;
    // Called on idle turns: a button is touched only when its text or font changes.
    bold_id_ = 0;
    for (int i = 0; i < UI2_SHEET_BUTTONS; ++i) {
        wxWindow* b = Button(UI2_BTN_SHEET_FIRST + i);
        if (!b) continue;
        // A slot without a sheet keeps this empty name, so its button goes blank.
        char16_t name[257] = {};
        if (plan.sheet[i]) sheet_name_copy(model_, plan.sheet[i], name, 257);
        const wxString label = ui2_wx_text(name);
        const bool bold = UI2_BTN_SHEET_FIRST + i == plan.bold_id && bold_font_.IsOk();
        if (bold) bold_id_ = plan.bold_id;
        const wxFont font = bold ? bold_font_ : GetFont();
        if (b->GetLabel() == label && b->GetFont() == font) continue;
        b->SetLabel(label);
        b->SetFont(font);
        b->Refresh(false);
    }
    if (plan.focus_id)
        if (wxWindow* b = Button(plan.focus_id)) b->SetFocus();
}

void Ui2KopfBarPlot::UpdateWindowUI(long flags)
{
    Ui2KopfBarBase::UpdateWindowUI(flags);
    // A hidden bar skips the comparison with the model and catches up on the first update after it
    // is shown.
    if (IsShown()) SheetsUpdate();
}

void Ui2KopfBarPlot::OnCommand(wxCommandEvent& event)
{
    const int id = event.GetId();
    if (const double percent = ui2_plot_header_zoom_preset(id); percent > 0) {
        cmd_raise(model_, CMD_PLOT_ZOOM, cmd_arg_make_double(percent));
    } else if (id == UI2_BTN_PRINT) {
        cmd_raise(model_, CMD_PRINT, nullptr);
    } else if (id >= UI2_BTN_SHEET_FIRST && id < UI2_BTN_SHEET_FIRST + 10) {
        // The button's place is turned into a sheet number through the first sheet shown. A result
        // of 0 means there is no sheet behind the button, and the click does nothing.
        if (const int sheet = ui2_plot_header_sheet_of(first_sheet_, id, sheet_count(model_))) {
            // The sheet is made current before the command is raised, as the command carries no
            // sheet number here.
            sheet_make_current(model_, sheet);
            cmd_raise(model_, CMD_SHOW_SHEET, nullptr);
        }
    } else if (id == UI2_BTN_CHANGE) {
        ChangeMenu();
    } else {
        // This handler was bound after the one in ButtonsCreate and so runs first. Without the
        // skip, the overflow button's click would not reach that handler and its menu would not
        // open.
        event.Skip();
    }
}

// Lists all sheets with the displayed one checked. Menu ids are the sheet numbers themselves, from
// 1 to count, so the choice needs no conversion; dismissing the menu gives a negative id and
// changes nothing.
void Ui2KopfBarPlot::ChangeMenu()
{
    const int count = sheet_count(model_);
    const int shown = plot_display_sheet_index(model_);
    wxMenu menu;
    for (int s = 1; s <= count; ++s) {
        char16_t name[257] = {};
        sheet_name_copy(model_, s, name, 257);
        menu.AppendCheckItem(s, ui2_wx_text(name));
        if (s == shown) menu.Check(s, true);
    }
    wxWindow* button = Button(UI2_BTN_CHANGE);
    if (!button || count <= 0) return;
    const wxRect r = button->GetRect();
    const int chosen = GetPopupMenuSelectionFromUser(menu, r.GetBottomLeft());
    if (chosen < 1 || chosen > count) return;
    sheet_make_current(model_, chosen);
    cmd_raise(model_, CMD_SHOW_SHEET, cmd_arg_make_int(chosen));
}

void ui2_plot_header_relabel(Ui2KopfBarPlot* bar)
{
    if (bar) bar->Relabel();
}
