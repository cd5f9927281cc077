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
