// The plot view's album commands with the pick steps and the tick clock in the test's
// hands: the rectangle pick's results, the animated zoom's step count and the album
// toggle without sheets.
#include "album/albumsheet.h"
#include "album/albumtables.h"
#include "interaction/plotzoom.h"
#include "interaction/viewhist.h"
#include "model/dlgmsg.h"
#include "model/framehook.h"
#include "model/model.h"
#include "model/options.h"
#include "ogl2/oglplotdisp.h"
#include "support/wxsession.h"

#include <gtest/gtest.h>

#include <wx/frame.h>

namespace {

// What the fake steps answer, and what they were asked.
struct Script {
    // A code of 0 lets a step succeed. The default drag goes right and down from (100, 200), so
    // its far corner is (1100, -100).
    int corner_rc = 0, drag_rc = 0;
    double x = 100, y = 200, dx = 1000, dy = -300;
    int corner_mod = 0, drag_mod = 0;
} script;

// A negative code returns before any output is written, as a cancelled pick would. The modifier is
// only ever set, never cleared, so the caller's starting value survives when the script holds
// none.
const PlotPickSteps fake = {
    [](ProjectModel*, double* x, double* y, int* mod) {
        if (script.corner_rc < 0) return script.corner_rc;
        *x = script.x, *y = script.y;
        if (script.corner_mod) *mod = 1;
        return 0;
    },
    [](ProjectModel*, double, double, double* dx, double* dy, int* mod) {
        if (script.drag_rc < 0) return script.drag_rc;
        *dx = script.dx, *dy = script.dy;
        if (script.drag_mod) *mod = 1;
        return 0;
    },
};

uint32_t ticks[2];
int tick_calls = 0;
// The first call gives ticks[0] and all later ones ticks[1], so one timed redraw lasts their
// difference. The counter keeps rising past the array, which lets a test see how often the clock
// was read.
uint32_t fake_tick() { return ticks[std::min(tick_calls++, 1)]; }

// A hidden plot view in a frame that is never shown: nothing paints.
struct PlotZoom : ::testing::Test {
    WxSession wx;
    wxFrame* frame = nullptr;
    Ogl2PlotDisplay* view = nullptr;
    const PlotPickSteps* old_steps = nullptr;
    ViewTickFn old_tick = nullptr;
    void SetUp() override
    {
        ASSERT_TRUE(wx.ok);
        // The script and the counter are shared by all tests here, so each test starts from the
        // defaults again.
        script = Script{};
        tick_calls = 0;
        old_steps = plot_pick_steps_set(&fake);
        old_tick = view_tick_source_set(fake_tick);
        frame = new wxFrame(nullptr, wxID_ANY, "plot");
        view = new Ogl2PlotDisplay(frame);
    }
    void TearDown() override
    {
        // Destroy() only schedules a frame for deletion; pumping events lets it happen while the
        // fake steps and clock are still installed.
        frame->Destroy();
        WxSession::pump();
        plot_pick_steps_set(old_steps);
        view_tick_source_set(old_tick);
    }
};

}  // namespace

// The count stays between 1 and 1000. A measured time of 0 ms must still give a finite count, 40
// here, and a redraw of 1000 ms is longer than the half second, which leaves a single step.
TEST(PlotZoomSteps, FollowTheRedrawTime)
{
    struct Case {
        const char* what;
        double seconds;
        uint32_t ms;
        int modifier, steps;
    } const cases[] = {
        {"10 ms redraw, half a second", 0.5, 10, 0, 5},
        {"instant redraw", 0.5, 0, 0, 40},
        {"the modifier jumps", 0.5, 10, 1, 1},
        {"slower than the animation", 0.5, 1000, 0, 1},
        {"a duration beyond reason", 1e12, 1, 0, 1000},
    };
    for (const Case& c : cases) EXPECT_EQ(plot_zoom_step_count(c.seconds, c.ms, c.modifier), c.steps) << c.what;
}

TEST_F(PlotZoom, PickRectReportsCancelAndDegenerateDrags)
{
    ProjectModel* m = model_static();
    // Both cancels come back as -3, even when the drag step itself answered -1. A rectangle
    // without area gives -1, and a height of 1e-9 already counts as none.
    struct Case {
        const char* what;
        int corner_rc, drag_rc;
        double dx, dy;
        int rc;
    } const cases[] = {
        {"first corner cancelled", -3, 0, 1000, -300, -3},
        {"drag cancelled", 0, -1, 1000, -300, -3},
        {"no width", 0, 0, 0, -300, -1},
        {"no height", 0, 0, 1000, 1e-9, -1},
        {"a rectangle", 0, 0, 1000, -300, 0},
    };
    for (const Case& c : cases) {
        script.corner_rc = c.corner_rc, script.drag_rc = c.drag_rc, script.dx = c.dx, script.dy = c.dy;
        // No case produces -1 as a corner, so finding it afterwards proves that a failed pick
        // wrote nothing there.
        double x0 = -1, y0 = -1, x1 = -1, y1 = -1;
        int mod = 0;
        EXPECT_EQ(plot_pick_rect(m, 14825, &mod, &x0, &y0, &x1, &y1), c.rc) << c.what;
        if (c.rc < 0) {
            EXPECT_EQ(x0, -1) << c.what << ": corners untouched";
            continue;
        }
        EXPECT_EQ(x0, 100);
        EXPECT_EQ(x1, 1100);
        // The drag went down from 200 by 300, and the corners come back sorted: y0 is the lower
        // value, -100, and y1 the start, 200.
        EXPECT_EQ(y0, -100);
        EXPECT_EQ(y1, 200);
        EXPECT_EQ(mod, 0);
    }
    script = Script{};
    // The modifier held in the second step alone is enough to be reported.
    script.drag_mod = 1;
    int mod = 0;
    double x0, y0, x1, y1;
    EXPECT_EQ(plot_pick_rect(m, 14825, &mod, &x0, &y0, &x1, &y1), 0);
    EXPECT_EQ(mod, 1);
}

TEST_F(PlotZoom, AnimatedZoomEndsOnThePickedRectangle)
{
    ProjectModel* m = model_static();
    ticks[0] = 1000, ticks[1] = 1010;  // one redraw of 10 ms
    ASSERT_EQ(plot_zoom_window_animated(m), 0);
    EXPECT_EQ(tick_calls, 2) << "one redraw timed";
    // The pointer is kept and read again after the second zoom, so it has to refer to the view's
    // live state.
    const PlotSheetView* r = view->sheet_view();
    EXPECT_DOUBLE_EQ(r->x0, 100);
    EXPECT_DOUBLE_EQ(r->x1, 1100);
    EXPECT_DOUBLE_EQ(r->y0, -100);
    EXPECT_DOUBLE_EQ(r->y1, 200);
    // With the modifier the zoom jumps: nothing is timed.
    tick_calls = 0;
    script.corner_mod = 1;
    // Moves the rectangle so that x0 must change from 100 to 0, which shows that the untimed zoom
    // still took place.
    script.x = 0;
    ASSERT_EQ(plot_zoom_window_animated(m), 0);
    EXPECT_EQ(tick_calls, 0);
    EXPECT_DOUBLE_EQ(r->x0, 0);
    script.corner_rc = -3;
    EXPECT_EQ(plot_zoom_window_animated(m), -3);
}

TEST_F(PlotZoom, AlbumWithoutSheetsShowsTheMessageAndStaysPut)
{
    ProjectModel* m = model_static();
    // The model is shared with other tests; the album test further down removes its sheets again,
    // which this precondition relies on.
    ASSERT_EQ(sheet_count(m), 0);
    dlg_messages_clear();
    const int mode = model_frame_mode_get();
    plot_album_toggle(m);
    plot_album_show_sheet(m, 3);
    // One message from each of the two calls.
    ASSERT_EQ(dlg_message_count(), 2);
    EXPECT_EQ(dlg_message_at(0)->id, 22968);
    EXPECT_EQ(model_frame_mode_get(), mode);
}

namespace {

// A main frame that only keeps its mode and the sheet the plot view was fitted to.
int frame_mode = 0, frame_fitted = 0;
// Hooks not named here stay empty. The lambdas capture nothing, so they keep their state in the
// two variables above.
const ModelFrameHooks fit_frame = [] {
    ModelFrameHooks h{};
    h.mode_get = [] { return frame_mode; };
    h.mode_set = [](int mode) { frame_mode = mode; };
    h.sheet_fit = [](ProjectModel*, int sheet) { frame_fitted = sheet; };
    return h;
}();

}  // namespace

// The album opens on the sheet asked for when the album has it, else on the current
// sheet, else on sheet 1; the sheet shown becomes current.
TEST_F(PlotZoom, AlbumOpensOnTheSheetAskedForOrTheCurrentOrTheFirst)
{
    ProjectModel* m = model_static();
    for (int i = 1; i <= 3; ++i) {
        ASSERT_GE(album_sheet_add(m), 0);
        // Ids 401 to 403 differ from the indices 1 to 3, so mixing up the two would show.
        sheet_set_id(m, i, 400 + i);
        sheet_get(m, i)->paper[0] = 8400, sheet_get(m, i)->paper[1] = 11880;
    }
    const int menu = opt_menu_mode_get(m), keep = opt_menu_keep_get(m);
    const ModelFrameHooks* old = model_frame_hooks_set(&fit_frame);
    // Id 402 is sheet 2. Asking for 3 shows 3; asking for 7 or 0, which the album lacks, falls
    // back to 2. With current id 0 no sheet matches, and sheet 1 is shown.
    struct Case {
        int current_id, asked, shown;
    } const cases[] = {{402, 3, 3}, {402, 7, 2}, {402, 0, 2}, {0, 7, 1}, {0, -1, 1}};
    for (const Case& c : cases) {
        // Both start from values the call must change: mode 1 has to become 2, and 0 is no sheet's
        // index.
        frame_mode = 1, frame_fitted = 0;
        model_current_sheet_id_set(m, c.current_id);
        plot_album_show_sheet(m, c.asked);
        EXPECT_EQ(frame_mode, 2) << c.asked;
        EXPECT_EQ(frame_fitted, c.shown) << c.current_id << " " << c.asked;
        EXPECT_EQ(sheet_current_index(m), c.shown) << c.current_id << " " << c.asked;
    }
    model_frame_hooks_set(old);
    model_current_sheet_id_set(m, 0);
    // Leaves the shared model without sheets, as the test above expects to find it.
    for (int i = sheet_count(m); i >= 1; --i) album_sheet_clear(m, i);
    sheet_count_set(m, 0);
    opt_menu_mode_set(m, menu);
    opt_menu_keep_set(m, keep);
}
