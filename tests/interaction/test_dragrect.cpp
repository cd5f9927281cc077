/*
 * Drives the rectangle drag with scripted pointer events and checks the size, pen, flags and
 * clean-up it leaves. Each test queues its moves, probes and release or cancel first, because the
 * drag call consumes them and returns only when the drag has ended. Probes queued between a move
 * and the end see the state in mid-drag.
 */
#include "interaction/dragrect.h"

#include <gtest/gtest.h>

#include "appearance/pen.h"
#include "interaction/pickctx.h"
#include "model/previewrect.h"
#include "model/model.h"
#include "support/scriptpump.h"
#include "ui2/insession.h"

namespace {

// The address of a plain int serves as the window, so these drags need no FakeView.
int view_marker;
ViewRef view{&view_marker, 0};

void move_to(ScriptPump* pump, double x, double y, uint32_t modifiers = 0)
{
    pump->push([=] { input_on_drag_move(&view, x, y, modifiers, 1); }, true);
}

void release_at(ScriptPump* pump, double x, double y, uint32_t modifiers = 0)
{
    pump->push([=] { input_on_drag_end(x, y, modifiers, 1, 2); });
}

struct DragRect : ::testing::Test {
    // The static model outlives each test, so a band left by a failed drag is taken off before the
    // next one.
    ~DragRect() override { view_rubber_band_take(model_static()); }
    ScriptPump pump;
    PickContext pick{};
    double dx = 7, dy = 7;
    // Sevens differ from every expected result, so an output the first drag fails to write shows
    // up.
    int leftward = 7, shift = 7, ctrl = 7, alt = 7;
};

}  // namespace

TEST_F(DragRect, SquareModeFollowsTheSignOfThePointer)
{
    // The horizontal distance sets the side, even when the vertical one is larger: from (0.5, 0.5)
    // to (0.3, 0.9) gives dx -0.2 and dy 0.2, not 0.4. The pointer's y supplies only the sign.
    struct Case {
        double px, py;  // pointer at the release
        double dx, dy;
    } cases[] = {
        {0.8, 0.4, 0.3, -0.3},  // start (0.5, 0.5)
        {0.3, 0.9, -0.2, 0.2},
        {0.1, 0.5, -0.4, 0.4},  // on the start's y: positive
    };
    for (const Case& c : cases) {
        double y_seen = 0;
        move_to(&pump, c.px, c.py);
        pump.push([&] { y_seen = pick.y; });
        release_at(&pump, c.px, c.py);
        EXPECT_EQ(model_drag_rect_input(model_static(), &pick, 1, 0.5, 0.5, &dx, &dy, 0, &leftward, &shift, &ctrl,
                                        &alt, 1),
                  0);
        EXPECT_DOUBLE_EQ(dx, c.dx);
        EXPECT_DOUBLE_EQ(dy, c.dy);
        EXPECT_DOUBLE_EQ(y_seen, 0.5 + c.dy);  // the pick follows the square while dragging
        EXPECT_EQ(leftward, 0);
    }
    EXPECT_EQ(input_session_top_get(), nullptr);
    EXPECT_EQ(view_rubber_band_get(model_static())->kind, 0);
}

TEST_F(DragRect, LeftwardDragUsesItsPenAndReportsModifiers)
{
    int pen_seen = 0;
    // Move and release carry different modifiers, so the flags expected below can only come from
    // the release.
    move_to(&pump, 0.2, 0.7, 1);  // Ctrl held
    pump.push([&] { pen_seen = view_rubber_band_get(model_static())->pen; });
    release_at(&pump, 0.2, 0.7, 2);  // Shift at the release
    EXPECT_EQ(model_drag_rect_input(model_static(), &pick, 1, 0.5, 0.5, &dx, &dy, 1, &leftward, &shift, &ctrl, &alt, 0),
              0);
    EXPECT_EQ(pen_seen, pen_special_id(18));
    EXPECT_DOUBLE_EQ(dx, -0.3);
    EXPECT_DOUBLE_EQ(dy, 0.2);
    EXPECT_EQ(leftward, 1);
    EXPECT_EQ(shift, 1);
    EXPECT_EQ(ctrl, 0);
    EXPECT_EQ(alt, 0);

    // Without the leftward mark the drag keeps the plain pen.
    move_to(&pump, 0.2, 0.7);
    pump.push([&] { pen_seen = view_rubber_band_get(model_static())->pen; });
    release_at(&pump, 0.2, 0.7);
    EXPECT_EQ(model_drag_rect_input(model_static(), &pick, 1, 0.5, 0.5, &dx, &dy, 0, &leftward, &shift, &ctrl, &alt, 0),
              0);
    EXPECT_EQ(pen_seen, pen_special_id(16));
    EXPECT_EQ(leftward, 0);
}

TEST_F(DragRect, BoxIsNormalisedAndACancelLeavesItUntouched)
{
    const double start[2] = {0.6, 0.2};
    double lo[2] = {9, 9}, hi[2] = {9, 9};
    move_to(&pump, 0.1, 0.5, 1);
    release_at(&pump, 0.1, 0.5, 1);
    // Each axis is sorted by itself: x runs from 0.6 down to 0.1 and swaps, y from 0.2 up to 0.5
    // and stays.
    ASSERT_EQ(model_drag_rect_box(model_static(), 1, start, lo, hi, 1, &leftward, &ctrl), 0);
    EXPECT_DOUBLE_EQ(lo[0], 0.1);
    EXPECT_DOUBLE_EQ(lo[1], 0.2);
    EXPECT_DOUBLE_EQ(hi[0], 0.6);
    EXPECT_DOUBLE_EQ(hi[1], 0.5);
    EXPECT_EQ(leftward, 1);
    EXPECT_EQ(ctrl, 1);

    // A confirm of the session goes on dragging; a right click cancels.
    bool band_shown = false;
    move_to(&pump, 0.9, 0.9);
    pump.push([] { input_session_confirm(INPUT_CONFIRM_MIDDLE, 0); });
    pump.push([&] {
        // Read before the cancel, which ends the drag and removes the band; a band still present
        // here shows that the confirm did not end it.
        band_shown = view_rubber_band_get(model_static())->kind != 0;
        input_session_cancel(INPUT_CANCEL_RIGHT, 0);
    });
    EXPECT_EQ(model_drag_rect_box(model_static(), 1, start, lo, hi, 1, &leftward, &ctrl), -1);
    EXPECT_TRUE(band_shown);
    // The cancelled drag had reached (0.9, 0.9), so the old 0.1 and 0.5 show that nothing was
    // written.
    EXPECT_DOUBLE_EQ(lo[0], 0.1);
    EXPECT_DOUBLE_EQ(hi[1], 0.5);
    EXPECT_EQ(view_rubber_band_get(model_static())->kind, 0);
    EXPECT_EQ(input_session_top_get(), nullptr);
}
