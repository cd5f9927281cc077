// The scroll area of a control list (kind 6): a bordered child window with a vertical
// scroll bar that scrolls the controls of its group by moving them. Its range and page
// are set by the list's placement; the position is the area's own and survives it.
#pragma once
#include <wx/window.h>

struct ControlList;

class Ui2ScrollArea : public wxWindow {
public:
    explicit Ui2ScrollArea(wxWindow* parent);

    // Clamps to 0..RangeEnd(); moves every child by the change and returns the new
    // position (the old one when nothing changed).
    int ScrollTo(int position);
    int position() const { return position_; }
    // The largest position: range - page, 0 without a range.
    int RangeEnd() const;
    // One line: 17 dialog units of the top-level window, vertically.
    int LineHeight() const;
    // New range and page from a relayout: the position is kept, clamped to the new end,
    // and the bar shows it.
    void RangeSet(int page, int range);

private:
    void OnScroll(wxScrollWinEvent& event);
    void OnWheel(wxMouseEvent& event);

    int position_ = 0;
};

// The new position after a wheel turn: lines per notch and rotation as the toolkit
// reports them (delta per notch given); a page-wise setting moves one page, up for a
// positive rotation.
int ui2_scroll_wheel_target(int position, int rotation, int delta, int lines, int page_mode, int line, int page);

// Scrolls the list's scroll area to (range end x fraction + 0.5), truncated: 0, -8003
// without the control, 1 for other kinds, -1 without a window.
int ui2_control_scroll_fraction_set(ControlList* list, int id, double fraction);
