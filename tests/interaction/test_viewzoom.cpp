// The zoom rectangle on scripted mouse events: the band follows the drag, and the view's
// window becomes the rectangle between the drawn corners, whichever way it was drawn.
#include "interaction/viewzoom.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "interaction/pickscript.h"
#include "model/previewrect.h"

namespace {

struct ZoomRect : ScriptedPick {
    int old_smooth = 0;
    void SetUp() override
    {
        ScriptedPick::SetUp();
        old_smooth = opt_zoom_rect_smooth_get(model);
        opt_zoom_rect_smooth_set(model, 0);
        ProjScene s;
        for (int i = 0; i < 3; ++i) s.add_box({200.0 * i, 0, 0}, {100, 100, 100});
        load(s);
        set_view(2);
    }
    void TearDown() override
    {
        opt_zoom_rect_smooth_set(model, old_smooth);
        ScriptedPick::TearDown();
    }
    // View-window position of a world point.
    void window_of(const Point3& p, double* x, double* y)
    {
        const double in[3] = {p.x, p.y, p.z};
        double v[3];
        ogl2_view_transform_point(&view.transforms[0], v, in);
        *x = v[0], *y = v[1];
    }
};

}  // namespace

TEST_F(ZoomRect, TheWindowBecomesTheDrawnRectangle)
{
    const Point3 a{50, 0, 20}, b{450, 0, 90};
    double ax, ay, bx, by;
    window_of(a, &ax, &ay);
    window_of(b, &bx, &by);
    const ViewRecord start = view.records[0];
    const struct {
        const char* what;
        Point3 from, to;
    } cases[] = {{"top left to bottom right", a, b}, {"bottom right to top left", b, a}};
    for (const auto& c : cases) {
        view.records[0] = start;
        int band = -1;
        double u0, w0, u1, w1;
        norm(c.from, &u0, &w0);
        norm(c.to, &u1, &w1);
        const ViewRef ref = view.ref(0);
        pump.push([=] { input_on_button_down(&ref, 1, u0, w0, 0, 1); }, true);
        pump.push([=] { input_on_drag_move_check(&ref, 1, u0, w0, 0, 2); }, true);
        pump.push([=] { input_on_drag_move(&ref, u1, w1, 0, 3); }, true);
        check([&] { band = view_rubber_band_get(model)->kind; });
        pump.push([=] { input_on_drag_end(u1, w1, 0, 1, 4); });
        EXPECT_EQ(view_zoom_rect_cmd(model), 0) << c.what;
        EXPECT_NE(band, 0) << c.what << ": the band shows while dragging";
        const ViewRecord& r = view.records[0];
        EXPECT_NEAR(r.x0, std::min(ax, bx), 1e-6) << c.what;
        EXPECT_NEAR(r.y0, std::min(ay, by), 1e-6) << c.what;
        EXPECT_NEAR(r.x1, std::max(ax, bx), 1e-6) << c.what;
        EXPECT_NEAR(r.y1, std::max(ay, by), 1e-6) << c.what;
        EXPECT_EQ(input_session_top_get(), nullptr);
    }
}

// The corner comes from a click or the start of a drag: a confirm, a typed value or a
// command ends the zoom before any band, and the drag that follows is no rectangle.
TEST_F(ZoomRect, InputThatGivesNoCornerZoomsNothing)
{
    const ViewRecord start = view.records[0];
    const ViewRef ref = view.ref(0);
    const struct {
        const char* what;
        std::function<void()> end;
    } cases[] = {
        {"confirmed", [] { input_session_confirm(INPUT_CONFIRM_ENTER, 0); }},
        {"command", [] { input_command_event(40256); }},
    };
    for (const auto& c : cases) {
        pump.push(c.end);
        double u0, w0, u1, w1;
        norm({50, 0, 20}, &u0, &w0);
        norm({450, 0, 90}, &u1, &w1);
        pump.push([=] { input_on_button_down(&ref, 1, u0, w0, 0, 1); }, true);
        pump.push([=] { input_on_drag_move_check(&ref, 1, u0, w0, 0, 2); }, true);
        pump.push([=] { input_on_drag_move(&ref, u1, w1, 0, 3); }, true);
        pump.push([=] { input_on_drag_end(u1, w1, 0, 1, 4); });
        EXPECT_EQ(view_zoom_rect_cmd(model), -1) << c.what;
        EXPECT_FALSE(pump.empty()) << c.what << ": the drag after the end is not taken";
        while (!pump.empty()) input_pump_step();  // outside any session: nothing listens
        const ViewRecord& r = view.records[0];
        EXPECT_EQ(r.x0, start.x0) << c.what;
        EXPECT_EQ(r.y0, start.y0) << c.what;
        EXPECT_EQ(r.x1, start.x1) << c.what;
        EXPECT_EQ(r.y1, start.y1) << c.what;
        EXPECT_EQ(input_session_top_get(), nullptr) << c.what;
    }
}
