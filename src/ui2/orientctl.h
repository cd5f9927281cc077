// The orientation control's window: paints the 3 x 3 grid, takes clicks and arrow keys,
// and tells its parent about every change with a button event of its id.
#pragma once
#include <wx/window.h>

#include "ui2/orient.h"

class COrientationCtrl : public wxWindow {
public:
    // align: ORIENT_ALIGN_* of the grid square within a wider control.
    COrientationCtrl(wxWindow* parent, int id, int align = ORIENT_ALIGN_LEFT);
    bool AcceptsFocus() const override { return true; }
    int cell() const { return state_.cell; }
    // Sets the cell (clamped to 0..8); notifies the parent when asked and it changed.
    void SetOrientation(int cell, bool notify);
    // The private messages of the control (ORIENT_MSG_SET); 1 when handled.
    int HandleMessage(int message, long wparam);
    // What the control draws at its current size and DPI.
    void Picture(OrientRect* square, OrientPicture* picture, int* pen_width) const;

private:
    void OnPaint(wxPaintEvent& event);
    void OnLeftDown(wxMouseEvent& event);
    void OnKeyDown(wxKeyEvent& event);
    void Notify();
    static void notify_parent(void* self, int cell);
    OrientState state_{4, notify_parent, nullptr};
    int align_;
};
