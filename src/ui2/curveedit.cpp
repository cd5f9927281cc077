/*
 * Shows a curve of fixed points and lets the mouse reshape it. Motion and release during a drag go
 * to SetAt, which maps the pointer to a point and value, stores it, notifies and repaints; OnPaint
 * maps the stored values back to pixels. Both writers of values_ clamp to 0..1, so painting needs
 * no check.
 */
#include "ui2/curveedit.h"

#include <cstdint>
#include <memory>

#include <wx/dcbuffer.h>
#include <wx/graphics.h>
#include <wx/settings.h>

#include "ui2/uitheme.h"

wxDEFINE_EVENT(UI2_EVT_CURVE_CHANGED, wxCommandEvent);

namespace {

double clamp01(double v) { return v > 0 ? (v < 1 ? v : 1) : 0; }  // NaN gives 0

}  // namespace

int ui2_curve_point_at(int x, int y, int w, int h, int* index, double* value)
{
    // The value divides by h - 1, so one row is not enough.
    if (w < 1 || h < 2) return 1;
    // Clamping lets a drag outside the window go on setting edge points. For w = 120, x = 34 gives
    // index 3 and x = 35 gives 4; for h = 101, y = 25 gives 0.75.
    x = x < 0 ? 0 : (x >= w ? w - 1 : x);
    y = y < 0 ? 0 : (y >= h ? h - 1 : y);
    *index = int((int64_t(x) * 12 * 2 + w) / (2 * int64_t(w)));
    if (*index > 12) *index = 12;
    *value = clamp01(1.0 - double(y) / double(h - 1));
    return 0;
}

void ui2_curve_point_pos(int i, double value, int w, int h, int* x, int* y)
{
    *x = ui2_muldiv(w, i, 12);
    *y = h - int(h * value + 0.5);
}

Ui2CurveEditor::Ui2CurveEditor(wxWindow* parent)
    : wxWindow(parent, wxID_ANY, wxPoint(-100, 0), wxSize(100, 100), wxBORDER_SIMPLE)
{
    // wxAutoBufferedPaintDC needs this style set before the first paint.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    Bind(wxEVT_PAINT, &Ui2CurveEditor::OnPaint, this);
    Bind(wxEVT_LEFT_DOWN, [this](wxMouseEvent& e) {
        // A window not on the screen cannot take the pointer (the toolkit asserts).
        if (!HasCapture() && IsShownOnScreen()) CaptureMouse();
        // Kept apart from the capture, which may not have been taken. The press itself changes no
        // value; a click without motion sets its point on release.
        dragging_ = true;
        e.Skip();
    });
    Bind(wxEVT_MOTION, [this](wxMouseEvent& e) {
        if (dragging_) SetAt(e.GetPosition());
    });
    Bind(wxEVT_LEFT_UP, [this](wxMouseEvent& e) {
        if (!dragging_) return;
        SetAt(e.GetPosition());
        dragging_ = false;
        if (HasCapture()) ReleaseMouse();
    });
    // wxWidgets requires a window that captures the mouse to handle this loss. Points already set
    // stay.
    Bind(wxEVT_MOUSE_CAPTURE_LOST, [this](wxMouseCaptureLostEvent&) { dragging_ = false; });
}

void Ui2CurveEditor::ValuesSet(int count, const double* values)
{
    // A wrong count leaves the old curve whole. No change event is sent from here, unlike SetAt.
    if (count != UI2_CURVE_POINTS || !values) return;
    for (int i = 0; i < UI2_CURVE_POINTS; ++i) values_[i] = clamp01(values[i]);
    Refresh();
}

void Ui2CurveEditor::SetAt(const wxPoint& at)
{
    const wxSize size = GetClientSize();
    int index = 0;
    double value = 0;
    if (ui2_curve_point_at(at.x, at.y, size.x, size.y, &index, &value) != 0) return;
    // Stored before the event, whose handlers run inside ProcessWindowEvent and can already read
    // the new value through values().
    values_[index] = value;
    wxCommandEvent changed(UI2_EVT_CURVE_CHANGED, GetId());
    changed.SetEventObject(this);
    changed.SetInt(index);
    ProcessWindowEvent(changed);
    Refresh();
    // Paints at once, so the line keeps up with the pointer during a drag.
    Update();
}

void Ui2CurveEditor::OnPaint(wxPaintEvent&)
{
    wxAutoBufferedPaintDC dc(this);
    dc.SetBackground(wxBrush(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE)));
    dc.Clear();
    const wxSize size = GetClientSize();
    std::unique_ptr<wxGraphicsContext> gc(wxGraphicsContext::Create(dc));
    if (!gc || size.x <= 0 || size.y <= 0) return;
    const double w = 1.0;  // the focus border's width
    const wxColour ink = wxSystemSettings::GetColour(wxSYS_COLOUR_BTNTEXT);
    gc->SetAntialiasMode(wxANTIALIAS_DEFAULT);
    gc->SetPen(gc->CreatePen(wxGraphicsPenInfo(ink).Width(w)));
    gc->SetBrush(wxBrush(ink));
    wxPoint2DDouble points[UI2_CURVE_POINTS];
    for (int i = 0; i < UI2_CURVE_POINTS; ++i) {
        int x = 0, y = 0;
        ui2_curve_point_pos(i, values_[i], size.x, size.y, &x, &y);
        points[i] = wxPoint2DDouble(x, y);
    }
    gc->StrokeLines(UI2_CURVE_POINTS, points);
    for (const wxPoint2DDouble& p : points) gc->DrawEllipse(p.m_x - w, p.m_y - w, 2 * w, 2 * w);
}
