/*
 * Does the control's arithmetic without a window: the square is placed in the client area first,
 * and hit testing and the picture then divide that same square into thirds, so clicks match what
 * is drawn.
 */
#include "ui2/orient.h"

#include <algorithm>

OrientRect orient_grid_square(const OrientRect& client, int align)
{
    const int width = client.right - client.left, height = client.bottom - client.top;
    // A client 100 wide and 40 high gives a side of 40, and centring puts left at 30.
    const int side = std::min(std::max(height, 1), width);
    OrientRect r{};
    r.left = align == ORIENT_ALIGN_CENTER  ? client.left + (width - side) / 2
             : align == ORIENT_ALIGN_RIGHT ? client.right - side
                                           : client.left;
    r.top = client.top + (height - side) / 2;
    r.right = r.left + side;
    r.bottom = r.top + side;
    return r;
}

int orient_hit_cell(const OrientRect& s, int x, int y)
{
    if (x < s.left || x >= s.right || y < s.top || y >= s.bottom) return -1;
    const int cw = std::max(1, (s.right - s.left) / 3), ch = std::max(1, (s.bottom - s.top) / 3);
    // Thirds are rounded down: a side of 40 has cells of 13, so x = 39 divides to 3 and is clamped
    // to column 2.
    const int col = std::clamp((x - s.left) / cw, 0, 2), row = std::clamp((y - s.top) / ch, 0, 2);
    return col + 3 * row;
}

int orient_cell_moved(int cell, int dx, int dy)
{
    // Column and row are clamped separately, so a step right from cell 5 stays at 5 instead of
    // wrapping to 6.
    const int col = std::clamp(cell % 3 + dx, 0, 2), row = std::clamp(cell / 3 + dy, 0, 2);
    return col + 3 * row;
}

int orient_pen_width(int dpi) { return int(dpi * 1.5 / 96); }

void orient_picture(const OrientRect& s, int pen_width, OrientPicture* out)
{
    const int cw = std::max(1, (s.right - s.left) / 3), ch = std::max(1, (s.bottom - s.top) / 3);
    const int sx = cw / 6, sy = ch / 6;
    auto shrunk = [&](int r, int c) {
        return OrientRect{s.left + c * cw + sx, s.top + r * ch + sy, s.left + (c + 1) * cw - sx,
                          s.top + (r + 1) * ch - sy};
    };
    out->connector_count = 0;
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 3; ++c) {
            const OrientRect cell = shrunk(r, c);
            out->cells[r * 3 + c] = cell;
            // Leaving out the middle column here and the middle row below gives four lines down
            // and four across, which exactly fill the connector array.
            if (c != 1 && r < 2) {
                const int x = int((c + 0.5) * cw + s.left);
                out->connectors[out->connector_count++] = {x, int(cell.bottom - pen_width * 0.5), x, shrunk(r + 1, c).top};
            }
            if (r != 1 && c < 2) {
                const int y = int((r + 0.5) * ch + s.top);
                out->connectors[out->connector_count++] = {int(cell.right - pen_width * 0.5), y, shrunk(r, c + 1).left, y};
            }
        }
    }
}

int orient_set(OrientState* state, int cell, int notify)
{
    cell = std::clamp(cell, 0, 8);
    if (cell == state->cell) return 0;
    // Stored before the call, so the notified code already reads the new cell.
    state->cell = cell;
    if (notify && state->notify) state->notify(state->target, cell);
    return 1;
}
