// The input-session stack's side of the view windows: a window that goes cancels the
// sessions aimed at it, and the auto-pan clock.
#include "ui2/insession.h"

#include <gtest/gtest.h>

namespace {

int window_a, window_b;
uint32_t now_ms = 0;

struct InSessionWindows : ::testing::Test {
    InputHooks hooks{};
    const InputHooks* old = nullptr;
    void SetUp() override
    {
        hooks.tick_count = [] { return now_ms; };
        old = input_hooks_set(&hooks);
    }
    void TearDown() override
    {
        input_last_mouse_clear();
        input_hooks_set(old);
    }
};

}  // namespace

TEST_F(InSessionWindows, DestroyingAWindowCancelsTheSessionsDraggingInIt)
{
    InputSession outer{}, inner{};
    input_session_push(INPUT_MODE_DIALOG1, &outer);
    const ViewRef a{&window_a, 0}, b{&window_b, 0};
    input_drag_begin(&a, 1, nullptr);
    input_session_push(INPUT_MODE_VIEW_DRAG, &inner);
    input_drag_begin(&b, 4, nullptr);
    input_last_mouse_set(&b, 0.5, 0.5, 0);

    input_window_destroyed(&window_a);
    EXPECT_EQ(input_session_end_code_get(&outer), INPUT_CANCEL_CLOSED);
    EXPECT_EQ(outer.drag_button, 0u);
    EXPECT_EQ(input_session_end_code_get(&inner), 0u) << "the other window's drag goes on";
    ViewRef last;
    input_last_mouse_get(&last, nullptr, nullptr, nullptr);
    EXPECT_EQ(last.window, &window_b);

    input_window_destroyed(&window_b);
    EXPECT_EQ(input_session_end_code_get(&inner), INPUT_CANCEL_CLOSED);
    input_last_mouse_get(&last, nullptr, nullptr, nullptr);
    EXPECT_EQ(last.window, nullptr) << "the drag's window forgot the last mouse event";
    input_session_pop(&inner);
    input_session_pop(&outer);
}

TEST_F(InSessionWindows, ASessionHoveringOverAGoneWindowIsCancelled)
{
    InputSession s{};
    input_session_push(INPUT_MODE_SEMIMODAL, &s);
    const ViewRef a{&window_a, 1};
    input_last_mouse_set(&a, 0.2, 0.2, 0);
    input_window_destroyed(&window_b);
    EXPECT_EQ(input_session_end_code_get(&s), 0u);
    input_window_destroyed(&window_a);
    EXPECT_EQ(input_session_end_code_get(&s), 0u) << "it does not follow the pointer";
    input_wants_hover_set(1);
    input_last_mouse_set(&a, 0.2, 0.2, 0);
    input_window_destroyed(&window_a);
    EXPECT_EQ(input_session_end_code_get(&s), INPUT_CANCEL_CLOSED);
    input_session_pop(&s);
}

TEST_F(InSessionWindows, AutoscrollElapsedCountsFromThePreviousPan)
{
    now_ms = 10000;
    input_autoscroll_elapsed();
    now_ms = 10250;
    EXPECT_DOUBLE_EQ(input_autoscroll_elapsed(), 0.25);
    EXPECT_DOUBLE_EQ(input_autoscroll_elapsed(), 0.0);
    now_ms = 9000;  // a clock that went back gives 0, not a negative pan
    EXPECT_DOUBLE_EQ(input_autoscroll_elapsed(), 0.0);
}

// The auto-repeat tick of a drag in a view: under the mouse capture it pans at the last
// mouse position; without it at the pointer as the view sees it now, unless the pointer is
// over the session's own window or the view cannot place it. A position outside the view's
// unit square also moves the drag, recorded against no view when the capture is gone.
namespace {

int captured_flag, over_flag, placed_flag;
ViewRef panned_at{};
double panned_x, panned_y;

}  // namespace

TEST_F(InSessionWindows, AutoRepeatTickPansAtThePointerWithOrWithoutCapture)
{
    hooks.mouse_captured = [](const ViewRef*) { return captured_flag; };
    hooks.cursor_screen_pos = [](double* p) { return p[0] = 500, p[1] = 400, 1; };
    hooks.cursor_over_window = [](void* w, const double*) { return w == &window_b ? over_flag : 0; };
    hooks.view_point_to_view = [](const ViewRef*, double* p) {
        p[0] = p[0] / 250 - 1, p[1] = p[1] / 200 - 1;  // (500, 400) becomes (1, 1) ...
        if (placed_flag == 2) p[0] = 1.5;             // ... or lies right of the view
        return placed_flag ? 1 : 0;
    };
    hooks.view_edge_autopan = [](const ViewRef* r, double x, double y, double) {
        panned_at = *r, panned_x = x, panned_y = y;
    };
    struct Row {
        const char* what;
        int captured, over, placed;
        double last_x;  // the last mouse position before the tick
        int panned;
        double pan_x;
        int moved;
        void* recorded;  // the last mouse event's window after the tick
    };
    for (const Row& r : {Row{"captured, inside", 1, 0, 0, 0.5, 1, 0.5, 0, &window_a},
                         Row{"captured, outside", 1, 0, 0, 1.25, 1, 1.25, 1, &window_a},
                         Row{"over the session window", 0, 1, 1, 0.5, 0, 0, 0, &window_a},
                         Row{"the view cannot place it", 0, 0, 0, 0.5, 0, 0, 0, &window_a},
                         Row{"pointer inside the view", 0, 0, 1, 0.5, 1, 1, 0, &window_a},
                         Row{"pointer right of the view", 0, 0, 2, 0.5, 1, 1.5, 1, nullptr}}) {
        SCOPED_TRACE(r.what);
        captured_flag = r.captured, over_flag = r.over, placed_flag = r.placed;
        panned_at = ViewRef{nullptr, -9}, panned_x = panned_y = 0;
        InputSession s{};
        input_session_push(INPUT_MODE_VIEW_DRAG, &s);
        s.window = &window_b;
        const ViewRef a{&window_a, 3};
        input_drag_begin(&a, 1, nullptr);
        InputEvent e{};
        s.event = &e;
        input_last_mouse_set(&a, r.last_x, 0.5, 0);
        input_autoscroll_state(1);
        input_autorepeat_tick();
        EXPECT_EQ(panned_at.window, r.panned ? &window_a : nullptr);
        if (r.panned) {
            EXPECT_EQ(panned_at.view, 3);
            EXPECT_DOUBLE_EQ(panned_x, r.pan_x);
        }
        EXPECT_EQ(e.kind, r.moved ? uint64_t(1) << 13 : 0u);
        if (r.moved) {
            EXPECT_EQ(e.target.window, &window_a);
            EXPECT_DOUBLE_EQ(e.x, r.pan_x);
        }
        ViewRef last{};
        input_last_mouse_get(&last, nullptr, nullptr, nullptr);
        EXPECT_EQ(last.window, r.recorded);
        input_autoscroll_state(0);
        s.event = nullptr;
        input_session_pop(&s);
    }
}
