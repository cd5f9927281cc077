// The orientation control: picks one of nine reference positions of a rectangle
// (corners, edge midpoints, centre) on a 3 x 3 grid; cell = column + 3 x row, row 0 at
// the top. The decisions are plain functions; orientctl.h holds the window.
#pragma once

struct OrientRect {
    int left, top, right, bottom;
};

enum : int { ORIENT_ALIGN_LEFT = 0, ORIENT_ALIGN_CENTER = 1, ORIENT_ALIGN_RIGHT = 2 };
enum : int { ORIENT_MSG_SET = 0x8024 };  // private message: wParam is a cell

// The grid square in the client rectangle: side = the height (at least 1, at most the
// width), placed by the alignment and centred vertically.
OrientRect orient_grid_square(const OrientRect& client, int align);
// The cell under (x, y); -1 when the point lies outside the square.
int orient_hit_cell(const OrientRect& square, int x, int y);
// The cell after an arrow key (dx, dy of -1, 0, 1), clamped at the grid's edges.
int orient_cell_moved(int cell, int dx, int dy);
// Pen width of the grid at the DPI: 1, 2, 3 at 96, 144, 192.
int orient_pen_width(int dpi);

// The picture of the grid: nine cell outlines (shrunk by a sixth of a cell) and the
// eight connectors between the outer cells.
struct OrientLine {
    int x0, y0, x1, y1;
};
struct OrientPicture {
    OrientRect cells[9];
    OrientLine connectors[8];
    int connector_count;
};
void orient_picture(const OrientRect& square, int pen_width, OrientPicture* out);

// The selection with its notification target.
struct OrientState {
    int cell;  // 0..8; 4 when new
    void (*notify)(void* target, int cell);
    void* target;
};
// Clamps the cell to 0..8; 1 when it changed (then notified when asked), else 0.
int orient_set(OrientState* state, int cell, int notify);
