#include "ui2/autostyled.h"

#include <wx/dcbuffer.h>
#include <wx/stattext.h>

#include "ui2/uidraw.h"

Ui2StyledAutoDlg::Ui2StyledAutoDlg(wxWindow* parent, const wxString& name)
    : wxPanel(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL | wxCLIP_CHILDREN, name)
{
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    SetForegroundColour(TextColour());
    DpiChanged(ui2_window_dpi_get(this));
    Bind(wxEVT_PAINT, &Ui2StyledAutoDlg::OnPaint, this);
    Bind(wxEVT_SIZE, &Ui2StyledAutoDlg::OnSize, this);
    for (auto type : {wxEVT_LEFT_DOWN, wxEVT_LEFT_UP, wxEVT_LEFT_DCLICK, wxEVT_MIDDLE_DOWN, wxEVT_MIDDLE_UP,
                      wxEVT_RIGHT_DOWN, wxEVT_RIGHT_UP, wxEVT_MOTION, wxEVT_MOUSEWHEEL})
        Bind(type, &Ui2StyledAutoDlg::OnBackgroundMouse, this);
}

Ui2StyledAutoDlg::~Ui2StyledAutoDlg() { ImagesRelease(dpi_); }

void Ui2StyledAutoDlg::DpiChanged(int dpi)
{
    if (dpi > 0 && dpi != dpi_ && ui2_theme_images_acquire(3, dpi) > 0) {
        if (ui2_theme_images_acquire(5, dpi) > 0) {
            ImagesRelease(dpi_);
            dpi_ = dpi;
        } else {
            ui2_theme_images_release(3, dpi);
        }
    }
    if (!paint_suspended_) Refresh(false);
}

void Ui2StyledAutoDlg::ImagesRelease(int dpi)
{
    if (dpi <= 0) return;
    ui2_theme_images_release(3, dpi);
    ui2_theme_images_release(5, dpi);
}

void Ui2StyledAutoDlg::PaintResume()
{
    paint_suspended_ = 0;
    size_ = GetClientSize();
    Refresh(false);
}

void Ui2StyledAutoDlg::OnSize(wxSizeEvent& event)
{
    event.Skip();
    if (paint_suspended_) return;
    size_ = GetClientSize();
    if (IsShown()) Refresh(false);
}

wxColour Ui2StyledAutoDlg::TextColour()
{
    return ui2_wx_color(ui2_color_readable(ui2_theme_panel_text(), ui2_theme_panel_bg()));
}

void Ui2StyledAutoDlg::TextColourApply()
{
    const wxColour text = TextColour();
    if (text == GetForegroundColour()) return;
    SetForegroundColour(text);
    for (wxWindow* child : GetChildren())
        if (dynamic_cast<wxStaticText*>(child)) {
            child->SetForegroundColour(text);
            child->Refresh();
        }
}

void Ui2StyledAutoDlg::OnPaint(wxPaintEvent&)
{
    wxAutoBufferedPaintDC dc(this);
    // Before the content exists there is nothing to show: the toolkit's paint is taken
    // and nothing drawn.
    if (paint_suspended_) return;
    ++repaints_;
    TextColourApply();
    PaintPanel(dc);
}

void Ui2StyledAutoDlg::PaintPanel(wxDC& dc)
{
    wxRect rect(GetClientSize());
    // The pane behind has no colour of its own: fill, then lay the panel picture over it.
    dc.SetBrush(wxBrush(ui2_wx_color(ui2_theme_panel_bg())));
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.DrawRectangle(rect);
    if (dpi_) ui2_theme_image_draw(dc, &rect, ui2_theme_image_get(3, dpi_, 0));
}

// The panel's background is no target of its own: X has no click-through child windows,
// so the mouse goes on to the window below, in that window's coordinates.
void Ui2StyledAutoDlg::OnBackgroundMouse(wxMouseEvent& event)
{
    wxPoint at = event.GetPosition() + GetPosition();
    wxWindow* target = nullptr;
    // The innermost shown window under the point, the panel and its controls aside.
    for (wxWindow* parent = GetParent(); parent;) {
        wxWindow* hit = nullptr;
        for (wxWindow* child : parent->GetChildren())
            if (child != this && !child->IsTopLevel() && child->IsShown() && child->GetRect().Contains(at))
                hit = child;  // later siblings lie on top
        if (!hit) break;
        at -= hit->GetPosition();
        target = parent = hit;
    }
    if (!target) {
        event.Skip();
        return;
    }
    wxMouseEvent passed(event);
    passed.SetEventObject(target);
    passed.SetId(target->GetId());
    passed.SetPosition(at);
    target->GetEventHandler()->ProcessEvent(passed);
}
