/*
 * Runs the main view's commands and render toggles against a fake view and checks the state they
 * leave behind. The command tests build a MainFake, call a command number or a ui2 function, then
 * read the fake's layout, records, update count and history. Options such as smoothing and the
 * stored layout live in the static model, which outlives a single test, so each test sets the
 * options it depends on before it runs the command.
 */
#include "model/options.h"
#include "fakeview.h"
#include "interaction/viewcmd.h"
#include "model/model.h"
#include "ui2/insession.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// The initializer of old reads the setting before the constructor body overwrites it. The
// destructor puts it back, also when an ASSERT leaves the test early.
struct Smooth {
    int old = opt_view_switch_smooth_get(model_static());
    explicit Smooth(int on) { opt_view_switch_smooth_set(model_static(), on); }
    ~Smooth() { opt_view_switch_smooth_set(model_static(), old); }
};

// Each call uses a new FakeView, so no flag or dirty mark carries over from one case to the next.
int32_t toggled(void (*toggle)(void*, int), int32_t flags)
{
    FakeView v;
    v.display.render_flags = flags;
    toggle(&v, 1);
    EXPECT_EQ(v.dirty.back(), VIEW_DIRTY_ALL);
    return v.display.render_flags;
}

}  // namespace

// Edges and shading depend on each other: switching off the one that is left keeps or brings back
// edges. Materials pull shading in when they go on and leave it on when they go off. Points touch
// no other flag.
TEST(ViewToggles, EdgesShadedAndMaterialsRules)
{
    struct Case {
        void (*toggle)(void*, int);
        int32_t before, after;
    } cases[] = {
        {view_edges_toggle, RENDER_EDGES, RENDER_EDGES},  // shaded off: edges stay
        {view_edges_toggle, RENDER_EDGES | RENDER_SHADED, RENDER_SHADED},
        {view_edges_toggle, 0, RENDER_EDGES},
        {view_shaded_toggle, RENDER_SHADED, RENDER_EDGES},  // shaded off brings edges back
        {view_shaded_toggle, 0, RENDER_SHADED},
        {view_materials_toggle, 0, RENDER_MATERIALS | RENDER_SHADED},
        {view_materials_toggle, RENDER_MATERIALS | RENDER_SHADED, RENDER_SHADED},
        {view_points_toggle, RENDER_POINTS, 0},
    };
    for (const Case& c : cases) EXPECT_EQ(toggled(c.toggle, c.before), c.after) << c.before;
}

TEST(ViewCommands, TopViewFromTheQuadIsOneFittedViewWithoutAnimation)
{
    MainFake main;
    FakeView& v = main.view;
    v.layout = 2;
    // With smoothing on, zero updates below shows that leaving the quad skips the animation, not
    // that the option suppressed it.
    Smooth smooth(1);
    view_command_run(1011, nullptr);
    EXPECT_EQ(v.layout, 1);
    EXPECT_EQ(v.records[0].kind, 1);
    EXPECT_EQ(v.records[0].flags & VIEW_FIT_SHOW_ALL, VIEW_FIT_SHOW_ALL);
    EXPECT_EQ(v.updates, 0);  // no animation frames
    // The state kept is the one after the change: layout 1, not the quad it came from.
    ASSERT_NE(v.history.current, nullptr);
    EXPECT_EQ(v.history.current->layout, 1);
}

TEST(ViewCommands, KindChangeWithoutSmoothingIsImmediate)
{
    MainFake main;
    FakeView& v = main.view;
    Smooth smooth(0);
    // The start kind differs from the requested 2, so the call has a real change to make.
    v.records[0].kind = 5;
    EXPECT_EQ(ui2_main_view_kind_set(2, 13, 1), 1);
    EXPECT_EQ(v.records[0].kind, 2);
    EXPECT_EQ(v.updates, 0);
}

TEST(ViewCommands, LayoutToggleFollowsTheHoveredView)
{
    MainFake main;
    FakeView& v = main.view;
    ProjectModel* model = model_static();
    // Entry 0 is the single view and entries 1 to 4 are the quad. The four quad kinds differ, so a
    // view restored to the wrong slot shows.
    ViewLayout stored = {{5, 1, 2, 3, 6}};
    opt_view_layout_set(model, &stored);
    Smooth smooth(0);
    ASSERT_GT(view_quad_layout_default(&v, 5), 0);
    ASSERT_EQ(v.layout, 2);

    const ViewRef none{nullptr, -2};
    input_last_mouse_set(&none, 0, 0, 0);
    view_command_run(2261, nullptr);  // quad without a hover target: nothing
    EXPECT_EQ(v.layout, 2);

    // View 2 of the quad has kind 2 from the stored layout, and that kind moves to record 0 when
    // the quad closes.
    const ViewRef front = v.ref(2);
    input_last_mouse_set(&front, 0.5, 0.5, 0);
    view_command_run(2261, nullptr);
    EXPECT_EQ(v.layout, 1);
    EXPECT_EQ(v.records[0].kind, 2);

    // Going back to the quad needs no hovered view, unlike leaving it; the kinds come from the
    // stored layout.
    input_last_mouse_set(&none, 0, 0, 0);
    view_command_run(2261, nullptr);
    EXPECT_EQ(v.layout, 2);
    for (int i = 1; i <= 4; ++i) EXPECT_EQ(v.records[i].kind, stored.kinds[i]) << i;
    input_last_mouse_clear();
}

// In menu mode 47 an axonometric fourth view of a layout comes as a perspective one,
// whether the layout is given or the stored start layout; other kinds stay as they are.
TEST(ViewCommands, MenuMode47GivesThePerspectiveFourthView)
{
    MainFake main;
    FakeView& v = main.view;
    ProjectModel* model = model_static();
    const int menu = opt_menu_mode_get(model);
    ViewLayout saved;
    opt_view_layout_get(model, &saved);
    ViewLayout stored = {{5, 1, 2, 3, 5}};
    opt_view_layout_set(model, &stored);
    Smooth smooth(0);
    // plan_fourth has kind 5 in its third slot and must keep it there in mode 47, which shows that
    // only the fourth slot is rewritten. axo_fourth ends in 5 and comes out as 6 in mode 47, but
    // as 5 in mode 1.
    const int plan_fourth[5] = {5, 2, 3, 5, 1}, axo_fourth[5] = {5, 3, 2, 1, 5};
    const struct {
        int menu_mode;
        const int* record;
        int fourth, third;
    } cases[] = {
        {47, nullptr, 6, 3}, {47, axo_fourth, 6, 1}, {47, plan_fourth, 1, 5}, {1, nullptr, 5, 3}, {1, axo_fourth, 5, 1},
    };
    for (const auto& c : cases) {
        opt_menu_mode_set(model, c.menu_mode);
        ASSERT_GT(ui2_main_view_layout_apply(c.record), 0);
        EXPECT_EQ(v.layout, 2);
        EXPECT_EQ(v.records[4].kind, c.fourth) << c.menu_mode << (c.record ? " given" : " stored");
        EXPECT_EQ(v.records[3].kind, c.third) << c.menu_mode << (c.record ? " given" : " stored");
    }
    opt_menu_mode_set(model, menu);
    opt_view_layout_set(model, &saved);
}

TEST(ViewCommands, QuadResetKeepsKindsAndFitsAllAtOneScale)
{
    MainFake main;
    FakeView& v = main.view;
    const int kinds[5] = {5, 1, 2, 3, 5};
    ASSERT_GT(view_quad_layout_apply(&v, kinds), 0);
    // Widening x alone upsets view 3's own proportions and its match with the others, so equal
    // scales afterwards can only come from the reset.
    v.records[3].x1 += 500;  // one view zoomed out
    ASSERT_GT(ui2_main_view_reset(), 0);
    double scale = 0;
    for (int i = 1; i <= 4; ++i) {
        const ViewRecord& r = v.records[i];
        EXPECT_EQ(r.kind, kinds[i]);
        // The scale is model length per pixel. It has to agree between x and y and with view 1,
        // whose value is the reference.
        const double sx = (r.x1 - r.x0) / v.rects[i].width, sy = (r.y1 - r.y0) / v.rects[i].height;
        EXPECT_NEAR(sx, sy, 1e-9);
        if (i == 1) scale = sx;
        EXPECT_NEAR(sx, scale, 1e-9) << i;
    }
    // The plan view shares x with the front view; the front view shares y with the side view.
    EXPECT_DOUBLE_EQ(v.records[1].x0, v.records[2].x0);
    EXPECT_DOUBLE_EQ(v.records[2].y0, v.records[3].y0);
}

// A refused layout returns -2 and pushes nothing, so stepping back can't reach a state the view
// never showed.
TEST(ViewCommands, RefusedRecordsLeaveNoHistory)
{
    MainFake main;
    main.view.refuse = 1;
    main.view.layout = 2;
    EXPECT_EQ(ui2_main_view_layout_apply(nullptr), -2);
    EXPECT_EQ(main.view.history.current, nullptr);
}
