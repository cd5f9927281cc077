/*
 * Turns clicks and arrow keys into a cell and reports changes to the parent. Input goes through
 * SetOrientation to orient_set, which stores the cell and calls back through notify_parent before
 * the repaint is requested. Painting and hit testing both take their geometry from Picture, so
 * they agree at the current size and DPI.
 */
#include "ui2/orientctl.h"

#include <wx/dcclient.h>
#include <wx/settings.h>

#include "ui2/uidraw.h"

COrientationCtrl::COrientationCtrl(wxWindow* parent, int id, int align)
    : wxWindow(parent, id, wxDefaultPosition, wxDefaultSize, wxWANTS_CHARS | wxFULL_REPAINT_ON_RESIZE), align_(align)
{
    // The callback casts this target back to the control, so it must be set before the first
    // change is notified.
    state_.target = this;
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    Bind(wxEVT_PAINT, &COrientationCtrl::OnPaint, this);
    Bind(wxEVT_LEFT_DOWN, &COrientationCtrl::OnLeftDown, this);
    Bind(wxEVT_KEY_DOWN, &COrientationCtrl::OnKeyDown, this);
    ui2_refresh_on_focus(this);
}

// The cell argument is not needed, because orient_set has already stored it in state_ when this
// runs.
void COrientationCtrl::notify_parent(void* self, int) { static_cast<COrientationCtrl*>(self)->Notify(); }

void COrientationCtrl::Notify()
{
    wxCommandEvent event(wxEVT_BUTTON, GetId());
    event.SetEventObject(this);
    event.SetInt(state_.cell);
    ProcessWindowEvent(event);
}

void COrientationCtrl::SetOrientation(int cell, bool notify)
{
    if (orient_set(&state_, cell, notify ? 1 : 0)) Refresh(false);
}

int COrientationCtrl::HandleMessage(int message, long wparam)
{
    if (message != ORIENT_MSG_SET) return 0;
    SetOrientation(int(wparam), true);
    return 1;
}

void COrientationCtrl::Picture(OrientRect* square, OrientPicture* picture, int* pen_width) const
{
    const wxSize size = GetClientSize();
    *square = orient_grid_square({0, 0, size.x, size.y}, align_);
    *pen_width = orient_pen_width(ui2_window_dpi_get(this));
    orient_picture(*square, *pen_width, picture);
}

void COrientationCtrl::OnPaint(wxPaintEvent&)
{
    wxPaintDC dc(this);
    dc.SetBackground(wxBrush(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE)));
    // With the paint background style the system erases nothing, so the whole client area is
    // cleared here.
    dc.Clear();
    OrientRect square;
    OrientPicture picture;
    int width = 1;
    Picture(&square, &picture, &width);
    const wxColour ink = wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOWTEXT);
    wxPen pen(ink, width);
    // Butt caps end the connectors at their coordinates; the default round caps would run into the
    // cells.
    pen.SetCap(wxCAP_BUTT);
    dc.SetPen(pen);
    for (int i = 0; i < 9; ++i) {
        const OrientRect& c = picture.cells[i];
        dc.SetBrush(i == state_.cell ? wxBrush(ink) : *wxTRANSPARENT_BRUSH);
        dc.DrawRectangle(c.left, c.top, c.right - c.left, c.bottom - c.top);
    }
    for (int i = 0; i < picture.connector_count; ++i) {
        const OrientLine& l = picture.connectors[i];
        dc.DrawLine(l.x0, l.y0, l.x1, l.y1);
    }
}

void COrientationCtrl::OnLeftDown(wxMouseEvent& event)
{
    SetFocus();
    OrientRect square;
    OrientPicture picture;
    int width = 1;
    Picture(&square, &picture, &width);
    const int cell = orient_hit_cell(square, event.GetX(), event.GetY());
    // A click beside the square takes the focus but leaves the cell as it is.
    if (cell >= 0) SetOrientation(cell, true);
}

void COrientationCtrl::OnKeyDown(wxKeyEvent& event)
{
    switch (event.GetKeyCode()) {
    // Space reports the current cell again, although nothing changed.
    case WXK_SPACE: Notify(); break;
    case WXK_LEFT: SetOrientation(orient_cell_moved(state_.cell, -1, 0), true); break;
    case WXK_RIGHT: SetOrientation(orient_cell_moved(state_.cell, 1, 0), true); break;
    case WXK_UP: SetOrientation(orient_cell_moved(state_.cell, 0, -1), true); break;
    case WXK_DOWN: SetOrientation(orient_cell_moved(state_.cell, 0, 1), true); break;
    default: event.Skip();
    }
}
