// The row layout of a dock bar: the bars it holds keep the rows and places they were
// docked at; when the bar's length runs short they wrap into further lines and come back
// when it grows again. Plain records: the frame's dock manager (dockmgr.h) applies them.
#pragma once

// Rectangles are {left, top, right, bottom} in the dock bar's client coordinates.
// "Along" is x on a horizontal dock bar and y on a vertical one, "across" the other axis.
struct DockLayoutBar {
    int visible;
    int mru[4];   // where the bar was docked last: its row and place follow from this
    int size[2];  // its width and height when docked on this side
    int rect[4];  // where it lies: the layout's answer
};

enum : int { DOCK_LAYOUT_BARS_MAX = 32 };

// The dock bar's list: bars in order, null entries separate rows. Each wrap adds one
// separator, so the list has room for one behind every bar and one at each end.
struct DockLayoutList {
    DockLayoutBar* entries[2 * DOCK_LAYOUT_BARS_MAX + 2];
    int count;
};

struct DockLayoutParams {
    int horizontal;
    int avail;   // the length the bars may fill: inside the insets, plus the extra length
    int frozen;  // the bars stay where they are (while the keyboard menu is open)
    int query;   // a layout query: rows and remembered places are worked out, nothing moves
};

// Lays the list's bars out in rows and returns the dock bar's thickness (across).
// Frozen: the thickness reaches the far edge of the visible bars and nothing changes.
// -8003 for a list with more bars or entries than it has room for (nothing changed).
int ui2_dock_layout(DockLayoutList* list, const DockLayoutParams* params);

