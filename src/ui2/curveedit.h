// The curve editor of a control list (kind 35): thirteen values 0..1 drawn as a line
// through points spread over the width; dragging with the left button sets the point
// under the pointer and tells the parent (UI2_EVT_CURVE_CHANGED).
#pragma once
#include <wx/event.h>
#include <wx/window.h>

wxDECLARE_EVENT(UI2_EVT_CURVE_CHANGED, wxCommandEvent);

enum : int { UI2_CURVE_POINTS = 13 };

// The point a pointer position sets in a client area of w x h: x and y clamped to it,
// index (x * 12 / w, rounded) and value 1 - y / (h - 1), clamped to 0..1. 0, or 1 with
// nothing set for an area under 1 pixel wide or under 2 high (no line to map y onto).
int ui2_curve_point_at(int x, int y, int w, int h, int* index, double* value);
// Where point i (0..12) of the given value is drawn in a client area of w x h: x is
// w * i / 12 rounded, y is h less h * value rounded.
void ui2_curve_point_pos(int i, double value, int w, int h, int* x, int* y);

class Ui2CurveEditor : public wxWindow {
public:
    explicit Ui2CurveEditor(wxWindow* parent);
    // Takes count (13, else nothing) values, each clamped to 0..1.
    void ValuesSet(int count, const double* values);
    const double* values() const { return values_; }

private:
    void OnPaint(wxPaintEvent& event);
    void SetAt(const wxPoint& at);

    bool dragging_ = false;
    double values_[UI2_CURVE_POINTS] = {};
};
