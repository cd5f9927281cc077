#include "ui2/orient.h"

#include <gtest/gtest.h>

namespace {

struct Notes {
    int count = 0;
    int cell = -1;
    static void note(void* self, int cell)
    {
        auto* n = static_cast<Notes*>(self);
        ++n->count;
        n->cell = cell;
    }
};

}  // namespace

TEST(Orientation, SquareFollowsHeightAndAlignment)
{
    const OrientRect client{0, 0, 90, 30};
    struct Case {
        int align, left;
    } cases[] = {{ORIENT_ALIGN_LEFT, 0}, {ORIENT_ALIGN_CENTER, 30}, {ORIENT_ALIGN_RIGHT, 60}};
    for (const Case& c : cases) {
        const OrientRect s = orient_grid_square(client, c.align);
        EXPECT_EQ(s.left, c.left) << c.align;
        EXPECT_EQ(s.right - s.left, 30);
        EXPECT_EQ(s.top, 0);
    }
    // A control higher than wide gets the width, centred vertically.
    const OrientRect tall = orient_grid_square({0, 0, 30, 60}, ORIENT_ALIGN_LEFT);
    EXPECT_EQ(tall.top, 15);
    EXPECT_EQ(tall.bottom - tall.top, 30);
}

TEST(Orientation, HitsAndArrowKeys)
{
    const OrientRect s = orient_grid_square({0, 0, 90, 30}, ORIENT_ALIGN_CENTER);
    EXPECT_EQ(orient_hit_cell(s, 31, 1), 0);
    EXPECT_EQ(orient_hit_cell(s, 59, 29), 8);
    EXPECT_EQ(orient_hit_cell(s, 45, 15), 4);
    EXPECT_EQ(orient_hit_cell(s, 10, 15), -1);  // the margin beside the square
    EXPECT_EQ(orient_cell_moved(3, -1, 0), 3);  // at the left edge
    EXPECT_EQ(orient_cell_moved(3, 1, 0), 4);
    EXPECT_EQ(orient_cell_moved(7, 0, 1), 7);
    EXPECT_EQ(orient_cell_moved(1, 0, -1), 1);
}

TEST(Orientation, SetClampsAndNotifiesOnlyOnChange)
{
    Notes notes;
    OrientState state{4, Notes::note, &notes};
    // The private message with 12 selects the last cell and notifies.
    EXPECT_EQ(orient_set(&state, 12, 1), 1);
    EXPECT_EQ(state.cell, 8);
    EXPECT_EQ(notes.count, 1);
    EXPECT_EQ(notes.cell, 8);
    // An arrow at the edge leaves the cell: nothing is sent.
    EXPECT_EQ(orient_set(&state, orient_cell_moved(state.cell, 1, 0), 1), 0);
    EXPECT_EQ(notes.count, 1);
    EXPECT_EQ(orient_set(&state, -5, 0), 1);
    EXPECT_EQ(state.cell, 0);
    EXPECT_EQ(notes.count, 1);
}

TEST(Orientation, PenWidthsAndPicture)
{
    EXPECT_EQ(orient_pen_width(96), 1);
    EXPECT_EQ(orient_pen_width(144), 2);
    EXPECT_EQ(orient_pen_width(192), 3);
    OrientPicture p;
    orient_picture({0, 0, 36, 36}, 1, &p);
    EXPECT_EQ(p.connector_count, 8);
    // Cells shrink by a sixth of a cell on each side.
    EXPECT_EQ(p.cells[0].left, 2);
    EXPECT_EQ(p.cells[0].right, 10);
    EXPECT_EQ(p.cells[8].bottom, 34);
    // The first connector joins cell 0 to cell 3 down the middle of the column.
    EXPECT_EQ(p.connectors[0].x0, 6);
    EXPECT_EQ(p.connectors[0].y1, p.cells[3].top);
}
