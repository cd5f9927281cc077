#include "ui2/ctldrawn.h"

#include <algorithm>

#include <wx/dcbuffer.h>
#include <wx/dcmemory.h>
#include <wx/renderer.h>
#include <wx/settings.h>

#include "ui2/uidraw.h"

Ui2DrawnButton::Ui2DrawnButton(wxWindow* parent, const wxString& label)
    : wxControl(parent, wxID_ANY, wxPoint(-100, 0), wxDefaultSize, wxBORDER_NONE | wxWANTS_CHARS)
{
    SetLabel(label);
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    Bind(wxEVT_PAINT, &Ui2DrawnButton::OnPaint, this);
    for (auto type : {wxEVT_LEFT_DOWN, wxEVT_LEFT_UP, wxEVT_LEFT_DCLICK, wxEVT_ENTER_WINDOW, wxEVT_LEAVE_WINDOW})
        Bind(type, &Ui2DrawnButton::OnMouse, this);
    Bind(wxEVT_KEY_DOWN, &Ui2DrawnButton::OnKey, this);
    Bind(wxEVT_SET_FOCUS, [this](wxFocusEvent& e) { Refresh(), e.Skip(); });
    Bind(wxEVT_KILL_FOCUS, [this](wxFocusEvent& e) { Refresh(), e.Skip(); });
}

wxBitmap Ui2DrawnButton::Render() const
{
    const wxSize size = GetClientSize();
    wxBitmap bitmap(std::max(size.x, 1), std::max(size.y, 1), 24);
    wxMemoryDC dc(bitmap);
    dc.SetFont(GetFont());
    dc.SetBackground(wxBrush(GetParent()->GetBackgroundColour()));
    dc.Clear();
    Draw(dc, wxRect(wxPoint(0, 0), size));
    dc.SelectObject(wxNullBitmap);
    return bitmap;
}

void Ui2DrawnButton::OnPaint(wxPaintEvent&)
{
    wxPaintDC dc(this);
    dc.DrawBitmap(Render(), 0, 0);
}

void Ui2DrawnButton::OnMouse(wxMouseEvent& event)
{
    event.Skip();
    const wxEventType type = event.GetEventType();
    if (type == wxEVT_ENTER_WINDOW || type == wxEVT_LEAVE_WINDOW) {
        hot_ = type == wxEVT_ENTER_WINDOW;
        if (!hot_ && pressed_ && HasCapture()) ReleaseMouse();
        pressed_ = pressed_ && hot_;
    } else if (type == wxEVT_LEFT_DOWN || type == wxEVT_LEFT_DCLICK) {
        pressed_ = true;
        if (AcceptsFocus()) SetFocus();
    } else if (pressed_) {
        // A release over the control completes the click; elsewhere it is dropped.
        pressed_ = false;
        Refresh();
        if (wxRect(GetClientSize()).Contains(event.GetPosition())) Clicked();
        return;
    }
    Refresh();
}

// The size of a push button around the label.
wxSize Ui2DrawnButton::DoGetBestSize() const
{
    const wxSize text = GetTextExtent(GetLabel().empty() ? wxString("0") : GetLabel());
    return wxSize(text.x + 2 * text.y, text.y * 3 / 2 + 4);
}

void Ui2DrawnButton::StateSet(int state)
{
    state_ = state;
    Refresh();
}

void Ui2DrawnButton::Clicked()
{
    wxCommandEvent event(wxEVT_CHECKBOX, GetId());
    event.SetEventObject(this);
    event.SetInt(state_ == 1 ? 0 : 1);
    ProcessWindowEvent(event);
}

int Ui2DrawnButton::PushFlags() const
{
    int flags = hot_ ? int(wxCONTROL_CURRENT) : 0;
    if (pressed_) flags |= wxCONTROL_PRESSED;
    if (!IsEnabled()) flags |= wxCONTROL_DISABLED;
    return flags;
}

void Ui2DrawnButton::OnKey(wxKeyEvent& event)
{
    if (event.GetKeyCode() == WXK_SPACE && !event.HasAnyModifiers())
        Clicked();
    else
        event.Skip();
}

// ---- Colour button ----

Ui2ColourButton::Ui2ColourButton(wxWindow* parent, const wxString& label) : Ui2DrawnButton(parent, label) {}

void Ui2ColourButton::ColourSet(Ui2Color colour)
{
    colour_ = colour;
    Refresh();
}

void Ui2ColourButton::Draw(wxDC& dc, const wxRect& rect) const
{
    wxRendererNative::Get().DrawPushButton(const_cast<Ui2ColourButton*>(this), dc, rect, PushFlags());
    // The colour fills all inside a one-pixel border, so a swatch reads as its colour.
    const wxRect inner = wxRect(rect).Deflate(1);
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.SetBrush(wxBrush(ui2_wx_color(colour_)));
    dc.DrawRectangle(inner);
    if (!GetLabel().empty()) {
        dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
        dc.SetTextForeground(ui2_wx_color(ui2_text_color_on(colour_)));
        dc.DrawLabel(GetLabel(), inner, wxALIGN_CENTRE);
    }
    if (HasFocus()) wxRendererNative::Get().DrawFocusRect(const_cast<Ui2ColourButton*>(this), dc, wxRect(inner).Deflate(2));
}

void Ui2ColourButton::Clicked()
{
    wxCommandEvent event(wxEVT_BUTTON, GetId());
    event.SetEventObject(this);
    ProcessWindowEvent(event);
}

// ---- Expander ----

Ui2Expander::Ui2Expander(wxWindow* parent, const wxString& label) : Ui2DrawnButton(parent, label) {}

int Ui2Expander::GlyphSide() const
{
    const wxSize check = wxRendererNative::Get().GetCheckBoxSize(const_cast<Ui2Expander*>(this));
    return std::max(check.y, 9);
}

wxSize Ui2Expander::DoGetBestSize() const
{
    const wxSize text = GetTextExtent(GetLabel());
    const int side = GlyphSide(), gap = GetTextExtent("0").x / 2;
    return wxSize(side + gap + text.x + 2, std::max(side, text.y) + 2);
}

void Ui2Expander::Draw(wxDC& dc, const wxRect& rect) const
{
    const int side = GlyphSide(), gap = GetTextExtent("0").x / 2;
    const wxRect glyph(rect.x, rect.y + (rect.height - side) / 2, side, side);
    int flags = state_ ? int(wxCONTROL_EXPANDED) : 0;
    if (hot_) flags |= wxCONTROL_CURRENT;
    wxRendererNative::Get().DrawTreeItemButton(const_cast<Ui2Expander*>(this), dc, glyph, flags);
    const wxRect text(glyph.GetRight() + 1 + gap, rect.y, std::max(rect.width - side - gap, 0), rect.height);
    dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
    dc.SetTextForeground(wxSystemSettings::GetColour(IsEnabled() ? wxSYS_COLOUR_WINDOWTEXT : wxSYS_COLOUR_GRAYTEXT));
    dc.DrawLabel(GetLabel(), text, wxALIGN_LEFT | wxALIGN_CENTRE_VERTICAL);
    if (HasFocus()) wxRendererNative::Get().DrawFocusRect(const_cast<Ui2Expander*>(this), dc, wxRect(text).Inflate(1, 0));
}

// ---- Three-state toggle ----

Ui2Toggle3::Ui2Toggle3(wxWindow* parent, const wxString& label) : Ui2DrawnButton(parent, label) {}

void Ui2Toggle3::Draw(wxDC& dc, const wxRect& rect) const
{
    const int flags = PushFlags() | (state_ ? int(wxCONTROL_PRESSED) : 0);
    wxRendererNative::Get().DrawPushButton(const_cast<Ui2Toggle3*>(this), dc, rect, flags);
    dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
    const bool grey = !IsEnabled() || state_ == 2;
    dc.SetTextForeground(wxSystemSettings::GetColour(grey ? wxSYS_COLOUR_GRAYTEXT : wxSYS_COLOUR_BTNTEXT));
    dc.DrawLabel(GetLabel(), rect, wxALIGN_CENTRE);
    if (HasFocus()) wxRendererNative::Get().DrawFocusRect(const_cast<Ui2Toggle3*>(this), dc, wxRect(rect).Deflate(3));
}
