// Mouse input of the view windows: views under the cursor, wheel notches, drags and
// double clicks, with a scripted input-session layer.
#include "ogl2/oglmouse.h"
#include "ogl2/viewlayout.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace {

// A quad window 203 x 103 with a 3-pixel split cross; records what reaches it.
struct FakeWindow {
    ViewRect rects[5];
    int layout = 2;
    int width = 203, height = 103;
    int kinds[5] = {5, 1, 2, 3, 5};
    int take_drag = 1, take_double = 1;
    std::function<void()> during_double;  // what the double click's command does meanwhile
    std::vector<std::string> calls;

    FakeWindow()
    {
        view_layout_rects(width, height, 3, rects);
    }
};

FakeWindow* win(void* self) { return static_cast<FakeWindow*>(self); }

const Ogl2DisplayOps fake_ops = {
    [](void* s, int x, int y) {
        return ogl2_proj_display_view_at_point(win(s)->layout, win(s)->rects, win(s)->width, win(s)->height, x, y);
    },
    [](void* s, int view) -> const ViewRect* { return view >= 0 && view <= 4 ? &win(s)->rects[view] : nullptr; },
    [](void* s, ViewRef, int button, int, double, double) {
        win(s)->calls.push_back("drag " + std::to_string(button));
        return win(s)->take_drag;
    },
    [](void*, int) {},
    [](void* s, ViewRef t, double, double, double steps, int) {
        win(s)->calls.push_back("wheel " + std::to_string(t.view) + " " + std::to_string(steps));
        return 1;
    },
    [](void* s, ViewRef t, int, double, double) {
        win(s)->calls.push_back("double " + std::to_string(t.view));
        if (win(s)->during_double) win(s)->during_double();
        return win(s)->take_double;
    },
    [](void* s, int view) { return view >= 0 && view <= 4 ? win(s)->kinds[view] : 0; },
    [](void* s) { win(s)->calls.push_back("repaint"); },
};

// The scripted session layer.
struct Sessions {
    int take_down = 0, take_up = 0, take_drag = 0, tracking = 0, running = 0, capture = 1;
    std::vector<std::string> calls;
};
Sessions* sessions;

const Ogl2InputOps fake_input = {
    [](ViewRef*) { return sessions->capture; },
    [](ViewRef, int, double, double, int, int) { return sessions->take_down; },
    [](ViewRef, int b, double, double, int, int) {
        sessions->calls.push_back("up " + std::to_string(b));
        return sessions->take_up;
    },
    [](ViewRef, int b, double, double, int, int) {
        sessions->calls.push_back("drag_start " + std::to_string(b));
        return sessions->take_drag;
    },
    [](ViewRef, double, double, int, int) { sessions->calls.push_back("drag_move"); },
    [](ViewRef, double, double, int, int b, int) { sessions->calls.push_back("drag_end " + std::to_string(b)); },
    [](ViewRef, double, double, int, int) { sessions->calls.push_back("hover"); },
    []() { return sessions->tracking; },
    [](int code, int) {
        sessions->calls.push_back("confirm " + std::to_string(code));
        return 1;
    },
    [](int code, int) {
        sessions->calls.push_back("cancel " + std::to_string(code));
        return 1;
    },
    []() -> void* { return sessions->running ? sessions : nullptr; },
    []() {},
    [](ViewRef r, double u, double, int) {
        sessions->calls.push_back("pointer " + std::to_string(r.view) + " " + std::to_string(int(u * 100 + 0.5)));
    },
    []() { sessions->calls.push_back("autoscroll"); },
    [](ViewRef, double, double) { sessions->calls.push_back("autopan"); },
    [](int state) { sessions->calls.push_back("cursor " + std::to_string(state)); },
    [](void*) { sessions->calls.push_back("destroyed"); },
};

struct OglMouseInput : ::testing::Test {
    FakeWindow window;
    Sessions s;
    Ogl2DisplayBase d;
    Ogl2MouseMetrics metrics = {500, 4, 4};
    const Ogl2InputOps* old = nullptr;

    void SetUp() override
    {
        sessions = &s;
        old = ogl2_display_input_ops_set(&fake_input);
        ogl2_display_init(&d, &window, &fake_ops);
        d.client_height = window.height;
    }
    void TearDown() override { ogl2_display_input_ops_set(old); }

    int click(int button, int x, int y, int time)
    {
        int a = ogl2_display_button_down(&d, &metrics, button, x, y, 0, time);
        ogl2_display_button_up(&d, button, x, y, 0, time + 20);
        return a;
    }
};

}  // namespace

TEST(OglMouse, QuadViewAtPointAndLayout)
{
    FakeWindow w;
    // e = floor(200 / 2) = 100, h = ceil(100 / 2) = 50.
    EXPECT_EQ(w.rects[1].width, 100);
    EXPECT_EQ(w.rects[1].height, 50);
    EXPECT_EQ(w.rects[3].x, 103);
    EXPECT_EQ(w.rects[3].y, 53);
    EXPECT_EQ(w.rects[3].height, 50);
    struct Case {
        const char* what;
        int x, y, view;
    } cases[] = {
        {"bottom left", 10, 100, 1}, {"top left", 10, 10, 2},   {"top right", 150, 10, 3},
        {"bottom right", 150, 100, 4}, {"vertical bar", 101, 10, -1}, {"horizontal bar", 10, 51, -1},
        {"outside right", 203, 10, -2}, {"outside above", 10, -1, -2},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ogl2_proj_display_view_at_point(2, w.rects, w.width, w.height, c.x, c.y), c.view) << c.what;
    EXPECT_EQ(ogl2_proj_display_view_at_point(1, w.rects, w.width, w.height, 101, 51), 0);
}

TEST_F(OglMouseInput, PressOnSplitBarOrOutsideStartsNothing)
{
    EXPECT_EQ(ogl2_display_button_down(&d, &metrics, 1, 101, 10, 0, 1000), 0);
    EXPECT_EQ(ogl2_display_button_down(&d, &metrics, 1, -5, 10, 0, 1000), 0);
    EXPECT_EQ(d.button, 0);
    EXPECT_EQ(ogl2_display_button_down(&d, &metrics, 1, 10, 10, 0, 1000), OGL2_MOUSE_CAPTURE);
    EXPECT_EQ(d.press_target.view, 2);
    // A second button while one is tracked is ignored.
    EXPECT_EQ(ogl2_display_button_down(&d, &metrics, 4, 10, 10, 0, 1010), 0);
}

TEST_F(OglMouseInput, NormalisedCoordinatesSamplePixelCentres)
{
    double u, v;
    ogl2_display_point_to_view(&d, 1, 0, 102, &u, &v);  // bottom-left pixel of view 1
    EXPECT_DOUBLE_EQ(u, 0.5 / 100);
    EXPECT_DOUBLE_EQ(v, 0.5 / 50);
    ogl2_display_point_to_view(&d, 9, 0, 0, &u, &v);
    EXPECT_EQ(u, 0);
    EXPECT_EQ(v, 0);
}

TEST_F(OglMouseInput, WheelStepsAreOneNotchAtMost)
{
    EXPECT_EQ(ogl2_display_wheel_steps(120), 1.0);
    EXPECT_EQ(ogl2_display_wheel_steps(360), 1.0);
    EXPECT_EQ(ogl2_display_wheel_steps(60), 0.5);
    EXPECT_EQ(ogl2_display_wheel_steps(-240), -1.0);
    EXPECT_EQ(ogl2_display_wheel(&d, 150, 100, -60, 0), 1);
    ASSERT_EQ(window.calls.size(), 1u);
    EXPECT_EQ(window.calls[0], "wheel 4 -0.500000");
    ogl2_display_button_down(&d, &metrics, 1, 150, 100, 0, 1000);
    EXPECT_EQ(ogl2_display_wheel(&d, 150, 100, 120, 0), 0) << "no wheel while a button is tracked";
}

TEST_F(OglMouseInput, DoubleClickOnlyForClicksNoSessionTook)
{
    click(1, 10, 10, 1000);
    click(1, 10, 10, 1200);
    ASSERT_EQ(window.calls.size(), 1u);
    EXPECT_EQ(window.calls[0], "double 2");
    EXPECT_EQ(d.button, 0) << "the window took the double click";

    // Too slow: no double click.
    window.calls.clear();
    click(1, 10, 10, 5000);
    click(1, 10, 10, 5600);
    EXPECT_TRUE(window.calls.empty());

    // A first press taken by a session never counts, even when its release is not taken.
    window.calls.clear();
    s.take_down = 1;
    click(1, 10, 10, 9000);
    s.take_down = 0;
    click(1, 10, 10, 9100);
    EXPECT_TRUE(window.calls.empty());
    // A first release taken by a session does not count either.
    s.take_up = 1;
    click(1, 10, 10, 12000);
    s.take_up = 0;
    click(1, 10, 10, 12100);
    EXPECT_TRUE(window.calls.empty());
}

// A double click on empty space runs its command (an animated view change) before the
// press handler returns; the toolkit's loop runs meanwhile and delivers the release.
TEST_F(OglMouseInput, AReleaseDuringTheDoubleClickLeavesNoCaptureBehind)
{
    window.take_double = 0;  // nothing picked: the button stays tracked
    click(1, 10, 10, 1000);
    int released = 0;
    window.during_double = [&] { released = ogl2_display_button_up(&d, 1, 10, 10, 0, 1300); };
    const int second = ogl2_display_button_down(&d, &metrics, 1, 10, 10, 0, 1200);
    EXPECT_EQ(window.calls, std::vector<std::string>{"double 2"});
    EXPECT_EQ(released, OGL2_MOUSE_RELEASE);
    EXPECT_EQ(second & OGL2_MOUSE_CAPTURE, 0) << "the pointer would stay grabbed";
    EXPECT_EQ(d.button, 0);

    // Without a release meanwhile the press is tracked and captured until its own release.
    window.during_double = nullptr;
    window.calls.clear();
    click(1, 10, 10, 5000);
    EXPECT_EQ(ogl2_display_button_down(&d, &metrics, 1, 10, 10, 0, 5200), OGL2_MOUSE_CAPTURE);
    EXPECT_EQ(d.button, 1);
    EXPECT_EQ(ogl2_display_button_up(&d, 1, 10, 10, 0, 5300), OGL2_MOUSE_RELEASE);
}

TEST_F(OglMouseInput, DragThresholdsAndTheHundredMillisecondRule)
{
    struct Case {
        const char* what;
        int button, x, y;  // press in view 1 (plan) at (10, 100)
        int dx, dt;
        bool drag;
    } cases[] = {
        {"left, far, late", 1, 10, 100, 5, 150, true},
        {"left, far, too soon", 1, 10, 100, 5, 100, false},
        {"left, within threshold", 1, 10, 100, 4, 150, false},
        {"right in plan view: limit 20", 4, 10, 100, 10, 150, false},
        {"right in plan view beyond 20", 4, 10, 100, 21, 150, true},
        {"right in axonometric view: limit 4", 4, 150, 100, 10, 150, true},
    };
    for (const Case& c : cases) {
        window.calls.clear();
        ogl2_display_init(&d, &window, &fake_ops);
        d.client_height = window.height;
        ogl2_display_button_down(&d, &metrics, c.button, c.x, c.y, 0, 1000);
        ogl2_display_mouse_move(&d, &metrics, c.x + c.dx, c.y, 0, 1000 + c.dt);
        EXPECT_EQ(!window.calls.empty(), c.drag) << c.what;
    }
    // A drag threshold above 20 is limited to 20.
    Ogl2MouseMetrics wide = {500, 50, 50};
    window.calls.clear();
    ogl2_display_init(&d, &window, &fake_ops);
    ogl2_display_button_down(&d, &wide, 1, 150, 100, 0, 1000);
    ogl2_display_mouse_move(&d, &wide, 150, 79, 0, 1200);
    EXPECT_EQ(window.calls.size(), 1u);
}

TEST_F(OglMouseInput, ReleasesEndDragsConfirmCancelOrOpenTheMenu)
{
    // Middle click no session takes confirms the top session.
    ogl2_display_button_down(&d, &metrics, 2, 10, 10, 0, 1000);
    EXPECT_EQ(ogl2_display_button_up(&d, 2, 10, 10, 0, 1010), OGL2_MOUSE_RELEASE);
    // Right click: the context menu without a session; with one, it cancels with 256.
    ogl2_display_button_down(&d, &metrics, 4, 10, 10, 0, 2000);
    EXPECT_EQ(ogl2_display_button_up(&d, 4, 10, 10, 0, 2010), OGL2_MOUSE_RELEASE | OGL2_MOUSE_CONTEXT_MENU);
    s.running = 1;
    ogl2_display_button_down(&d, &metrics, 4, 10, 10, 0, 3000);
    EXPECT_EQ(ogl2_display_button_up(&d, 4, 10, 10, 0, 3010), OGL2_MOUSE_RELEASE);
    // Ctrl held at the press opens the menu even while a session runs.
    ogl2_display_button_down(&d, &metrics, 4, 10, 10, 1, 4000);
    EXPECT_EQ(ogl2_display_button_up(&d, 4, 10, 10, 0, 4010), OGL2_MOUSE_RELEASE | OGL2_MOUSE_CONTEXT_MENU);
    // A right release during a left drag cancels that drag's session.
    s.tracking = 1;
    ogl2_display_button_down(&d, &metrics, 4, 10, 10, 0, 5000);
    ogl2_display_button_up(&d, 4, 10, 10, 0, 5010);
    // A left release during a left drag ends it.
    ogl2_display_button_down(&d, &metrics, 1, 10, 10, 0, 6000);
    ogl2_display_mouse_move(&d, &metrics, 30, 10, 0, 6100);
    ogl2_display_button_up(&d, 1, 30, 10, 0, 6200);
    std::vector<std::string> want = {"up 2",       "confirm 1", "up 4",    "up 4",      "cancel 256",
                                     "cancel 256", "autoscroll", "autopan", "drag_move", "drag_end 1"};
    EXPECT_EQ(s.calls, want);
}

TEST_F(OglMouseInput, LeavingDropsTheTrackedButtonAndRepaints)
{
    ogl2_display_button_down(&d, &metrics, 1, 10, 10, 0, 1000);
    ogl2_display_mouse_leave(&d);
    EXPECT_EQ(d.button, 0);
    EXPECT_EQ(ogl2_display_button_up(&d, 1, 10, 10, 0, 1010), 0);
    EXPECT_TRUE(s.calls.empty()) << "no release reaches the sessions";
    EXPECT_EQ(window.calls, std::vector<std::string>{"repaint"});
    // Losing the capture drops the button too, without a repaint.
    window.calls.clear();
    ogl2_display_button_down(&d, &metrics, 1, 10, 10, 0, 2000);
    ogl2_display_capture_lost(&d);
    EXPECT_EQ(d.button, 0);
    EXPECT_TRUE(window.calls.empty());
}

// A leave counts only after the pointer moved or pressed in the window: one the toolkit
// reports for a resting pointer that the window's layout slid away from repaints nothing.
TEST_F(OglMouseInput, ALeaveWithoutAMoveSinceTheLastRepaintsNothing)
{
    ogl2_display_mouse_leave(&d);
    EXPECT_TRUE(window.calls.empty()) << "no move yet";
    ogl2_display_mouse_move(&d, &metrics, 10, 10, 0, 1000);
    window.calls.clear();
    ogl2_display_mouse_leave(&d);
    ogl2_display_mouse_leave(&d);
    EXPECT_EQ(window.calls, std::vector<std::string>{"repaint"}) << "one repaint for one move";
}

// One motion event may carry the pointer far past the threshold: the drag still starts
// and learns where the pointer is now, not only the press point.
TEST_F(OglMouseInput, AFarFirstMotionStartsTheDragWithThePointerWhereItIs)
{
    for (int dx : {5, 20, 60}) {
        window.calls.clear();
        s.calls.clear();
        ogl2_display_init(&d, &window, &fake_ops);
        d.client_height = window.height;
        ogl2_display_button_down(&d, &metrics, 4, 110, 100, 0, 1000);
        ogl2_display_mouse_move(&d, &metrics, 110 + dx, 100, 0, 1150);
        EXPECT_EQ(window.calls, std::vector<std::string>{"drag 4"}) << dx;
        const std::string pointer = "pointer 4 " + std::to_string(int(((110 + dx + 0.5 - 103) / 100) * 100 + 0.5));
        EXPECT_EQ(std::count(s.calls.begin(), s.calls.end(), pointer), 1) << dx;
    }
}

TEST_F(OglMouseInput, MovesDuringADragPanAtTheEdgeAndSetTheCaptureCursor)
{
    s.tracking = 1;
    s.capture = 2;
    ogl2_display_mouse_move(&d, &metrics, 10, 10, 0, 1000);
    std::vector<std::string> want = {"cursor 2", "autoscroll", "autopan", "drag_move"};
    EXPECT_EQ(s.calls, want);
    // Over the split bar in capture state 3: the arrow, and nothing more.
    s.calls.clear();
    s.capture = 3;
    ogl2_display_mouse_move(&d, &metrics, 101, 10, 0, 1100);
    EXPECT_EQ(s.calls, std::vector<std::string>{"cursor 3"});
    // Refused by the capture check: nothing but the "no" cursor.
    s.calls.clear();
    s.capture = 0;
    EXPECT_EQ(ogl2_display_mouse_move(&d, &metrics, 10, 10, 0, 1200), OGL2_MOUSE_REFUSED);
    EXPECT_TRUE(s.calls.empty());
    s.capture = 1;
    EXPECT_EQ(ogl2_display_mouse_move(&d, &metrics, 10, 10, 0, 1300) & OGL2_MOUSE_REFUSED, 0);
}

TEST_F(OglMouseInput, DestroyingTheWindowTellsTheSessions)
{
    ogl2_display_destroy(&d);
    EXPECT_EQ(s.calls, std::vector<std::string>{"destroyed"});
}
