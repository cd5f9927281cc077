// Point input on scripted events (how it ended, the confirmed field, a rectangle
// dragged after the point) and the hover text that names what the snap found.
#include "interaction/pointinput.h"

#include <gtest/gtest.h>

#include <string>

#include "interaction/pickscript.h"
#include "interaction/snapfix.h"
#include "model/auxpoints.h"
#include "model/fmtvalue.h"
#include "model/model.h"
#include "support/scriptpump.h"
#include "ui2/accel.h"
#include "ui2/insession.h"

namespace {

int view_marker;
ViewRef view3d{&view_marker, 0};

int view_kind(const ViewRef* ref) { return ref->window == &view_marker ? 1 : 0; }

struct PointInput : ::testing::Test {
    PointInput()
    {
        hooks.view_ref_kind = view_kind;
        old = input_hooks_set(&hooks);
    }
    // Restores the hooks and frees the items a session may have stored in the context, so tests
    // need not do either.
    ~PointInput() override
    {
        input_hooks_set(old);
        sel_pick_context_items_free(&ctx);
    }
    int run(const uint8_t* spec)
    {
        AccelEntry accels[4]{};
        return snap_point_input(model_static(), &ctx, &result, &params, &sm, spec, c1, c2, &any, &deselect, 0, 0,
                                accels, 0);
    }
    InputHooks hooks{};
    const InputHooks* old;
    ScriptPump pump;
    PickContext ctx{};
    PickResult result{};
    PointInputParams params{};
    SnapMode sm{};
    // No test expects a 7 here, so an output the call failed to write stands out.
    double c1[3] = {7, 7, 7}, c2[3] = {7, 7, 7};
    int any = 7, deselect = 7;
};

// Expected lengths go through the project's own formatter, so the tests check labels, order and
// line breaks whatever units the project uses.
std::u16string fmt(ProjectModel* model, double v) { return fmt_length_text_project(model, v); }

}  // namespace

TEST_F(PointInput, ConfirmationWithoutPointSetsConfirmedUnlessMiddleButtonIsWanted)
{
    const uint8_t text[6] = {0, 0, 1, 0, 0, 0};
    const uint8_t plain[6] = {};
    // State 2 is reached in all three cases; only confirmed differs. With text input it is 1, but
    // drops to 0 when the middle button is wanted. Without any request the wanted middle button
    // makes no difference.
    const struct {
        const char* what;
        const uint8_t* spec;
        int middle, confirmed;
    } cases[] = {
        {"text input", text, 0, 1},
        {"text input, middle button wanted", text, 1, 0},
        {"nothing asked, nothing snapped", plain, 1, 1},
    };
    for (const auto& c : cases) {
        params.middle_button = c.middle;
        pump.push([] { input_session_confirm(INPUT_CONFIRM_ENTER, 0); });
        EXPECT_EQ(run(c.spec), 0) << c.what;
        EXPECT_EQ(ctx.state, 2) << c.what;
        EXPECT_EQ(ctx.confirmed, c.confirmed) << c.what;
    }
    pump.push([] { input_session_cancel(INPUT_CANCEL_ESC, 0); });
    // A cancel gives -3 at this level, while pick_session_start answers -1 to the same event.
    EXPECT_EQ(run(plain), -3);
}

TEST_F(PointInput, RightToLeftRectangleTakesAnyPoint)
{
    const uint8_t rect[6] = {1, 0, 0, 0, 0, 0};
    // Press, first move, further move and release must come in this order. The press at x 0.6 and
    // the release at 0.2 make the rectangle run leftward, which sets any to 1.
    pump.push([] { input_on_button_down(&view3d, 1, 0.6, 0.5, 0, 1); }, true);
    pump.push([] { input_on_drag_move_check(&view3d, 1, 0.55, 0.45, 0, 2); }, true);
    pump.push([] { input_on_drag_move(&view3d, 0.2, 0.3, 0, 3); }, true);
    pump.push([] { input_on_drag_end(0.2, 0.3, 0, 1, 4); });
    EXPECT_EQ(run(rect), 0);
    EXPECT_TRUE(ctx.rect_follows);
    EXPECT_EQ(any, 1);
    EXPECT_EQ(deselect, 0);
    EXPECT_DOUBLE_EQ(c1[0], 0.2);
    // The first corner is the release and the second the press. Here the press equals the snapped
    // position; the last test covers a press where the two differ.
    EXPECT_DOUBLE_EQ(c2[0], ctx.snap_x);
    EXPECT_EQ(input_session_top_get(), nullptr);
}

using HoverText = SnapScene;

TEST_F(HoverText, NamesWhatWasFoundAndItsCoordinates)
{
    ProjScene s;
    // Seven boxes make part 7 exist, and only the first has a name, so both the named and the
    // numbered form can be checked.
    for (int i = 0; i < 7; ++i) s.add_box({200.0 * i, 0, 0}, {100, 100, 100}, i == 0 ? u"Base" : u"");
    load(s);
    opt_snap_show_coordinates_set(model, 1);
    const std::u16string len = fmt(model, 100);
    // The view kind chooses the labels and its sign does not matter to them: 2 names u and v as x
    // and z on two lines, -3 names them y and z on one. With name_part set, the part comes out as
    // the text "Part 7".
    const struct {
        const char* what;
        int type, name_id;
        uint64_t flags;
        int part, edge, name_part, kind;
        double u, v;
        std::u16string text;
    } cases[] = {
        {"edge with its length and part", PICK_EDGE, 4201, 0x4, 1, 3, 0, 1, 0, 0, u"Edge 3; L=" + len + u"\nBase\n"},
        {"unnamed part first", PICK_POINT, 4200, 0x1, 7, 0, 1, 1, 0, 0, u"Part 7"},
        {"origin: an empty coordinate line", PICK_AXIS_TICK, 7247, 0x30, 0, 0, 0, 1, 0, 0, u"Origin\n"},
        {"front view: two lines", PICK_GRID, 7593, 0x40, 0, 0, 0, 2, 10, 20,
         u"Grid\nx=" + fmt(model, 10) + u"\nz=" + fmt(model, 20)},
        {"side view: one line", PICK_GRID, 7593, 0x40, 0, 0, 0, -3, 10, 20,
         u"Grid\ny=" + fmt(model, 10) + u", z=" + fmt(model, 20)},
    };
    for (const auto& c : cases) {
        PickResult r{};
        r.type = c.type, r.name_id = c.name_id, r.flags = c.flags, r.part = c.part, r.edge = c.edge;
        PickContext ctx{};
        ctx.view_kind = c.kind;
        ctx.plane_u = c.u, ctx.plane_v = c.v;
        PointInputParams params{};
        params.name_part = c.name_part;
        char16_t text[256];
        snap_hover_text(model, &ctx, &r, &params, c.type == PICK_POINT ? 0 : 1, text);
        EXPECT_EQ(std::u16string(text), c.text) << c.what;
    }

    // Auxiliary elements add their third value: a radius for types 7 (flag bits 0x180
    // equal to 0x100 only) and 10, an angle for 9.
    ASSERT_EQ(model_auxpoints_resize(model, 2), 0);
    // Elements count from 1. The first gets a different value, so reading the wrong one would show
    // 11 instead of 25.
    model->aux.points[1].z = 11;
    model->aux.points[2].z = 25;
    const std::u16string plane = u"Grid\nx=" + fmt(model, 10) + u", y=" + fmt(model, 20);
    // Type 9 leaves the coordinate line empty and puts the angle after it. Index 3 is beyond the
    // two elements, so only the coordinates remain.
    const struct {
        int type;
        uint64_t flags;
        int aux;
        std::u16string text;
    } aux[] = {
        {7, 0x100, 2, plane + u"\nr=" + fmt(model, 25)},
        {7, 0x180, 2, plane},
        {10, 0, 2, plane + u"\nr=" + fmt(model, 25)},
        {9, 0, 2, u"Grid\n\na=" + fmt(model, 25)},
        {10, 0, 3, plane},  // no such element
    };
    for (const auto& c : aux) {
        PickResult r{};
        r.type = c.type, r.name_id = 7593, r.flags = c.flags, r.aux = c.aux;
        PickContext ctx{};
        ctx.view_kind = 1;
        ctx.plane_u = 10, ctx.plane_v = 20;
        char16_t text[256];
        // The parameters may be null here.
        snap_hover_text(model, &ctx, &r, nullptr, 1, text);
        EXPECT_EQ(std::u16string(text), c.text) << c.type << " " << c.flags << " " << c.aux;
    }
}

TEST_F(HoverText, CoordinateTextFollowsTheViewKind)
{
    const std::u16string u = fmt(model, 10), v = fmt(model, 20);
    // Kinds 1, 2 and 3 of either sign label the values x and y, x and z, or y and z. Kinds 4, 5
    // and 6 give x and y, but only with free_plane set, and kind 0 gives nothing even then.
    // 0x1p-21 is about 4.8e-7, small enough on both axes to count as the origin.
    const struct {
        int kind, free_plane;
        double u, v;
        std::u16string text;
    } cases[] = {
        {1, 0, 10, 20, u"x=" + u + u", y=" + v},
        {-2, 0, 10, 20, u"x=" + u + u"\nz=" + v},
        {3, 0, 10, 20, u"y=" + u + u", z=" + v},
        {5, 1, 10, 20, u"x=" + u + u", y=" + v},
        {-6, 1, 10, 20, u"x=" + u + u", y=" + v},
        {4, 1, 10, 20, u"x=" + u + u", y=" + v},
        {5, 0, 10, 20, u""},  // a free plane only when asked for
        {0, 1, 10, 20, u""},
        {1, 0, 0x1p-21, -0x1p-21, u""},  // at the origin
    };
    for (const auto& c : cases) {
        // Starts with old text, so a case that expects an empty string also shows that the buffer
        // was cleared.
        char16_t out[256] = u"old";
        snap_coords_text(model, c.u, c.v, c.kind, out, c.free_plane);
        EXPECT_EQ(std::u16string(out), c.text) << c.kind << " " << c.free_plane;
    }
}

namespace {

struct RectFromPoint : ScriptedPick {
    void SetUp() override
    {
        // The base class sets up first, since the scene is loaded into the model it provides.
        ScriptedPick::SetUp();
        ProjScene s;
        s.add_box({0, 0, 0}, {100, 100, 100});
        load(s);
        set_view(1);
    }
};

}  // namespace

// A rectangle dragged after a point starts where the button went down, not at the corner
// the press snapped to beside it.
TEST_F(RectFromPoint, TheRectangleStartsAtTheCursorNotAtTheSnappedPoint)
{
    // The press lies half a unit from the corner in x and y: near enough to snap, yet far enough
    // to tell 99.5 from 100.
    const Point3 pressed{99.5, 99.5, 100}, corner{100, 100, 100}, released{-40, -40, 100};
    // Queues the events; they are handled once snap_point_input runs below.
    drag(pressed, released, 0);
    PickContext ctx{};
    PickResult result{};
    PointInputParams params{};
    SnapMode sm{};
    // Point snapping has to be on, or the press would stay at 99.5 and the test could not tell
    // cursor from snapped point.
    sm.flags = SNAP_POINTS;
    const uint8_t rect[6] = {1, 0, 0, 0, 0, 0};
    double c1[3] = {7, 7, 7}, c2[3] = {7, 7, 7};
    int any = 7, deselect = 7;
    AccelEntry accels[4]{};
    EXPECT_EQ(snap_point_input(model, &ctx, &result, &params, &sm, rect, c1, c2, &any, &deselect, 0, 0, accels, 0),
              0);
    // Released before the assertion below, which would leave the test early on failure.
    sel_pick_context_items_free(&ctx);
    snap_mode_free(&sm);
    // A plan view's window coordinates are the model's x and y.
    ASSERT_TRUE(ctx.rect_follows);
    EXPECT_DOUBLE_EQ(ctx.snap_x, corner.x) << "the press snaps to the box's corner";
    EXPECT_DOUBLE_EQ(ctx.snap_y, corner.y);
    EXPECT_DOUBLE_EQ(c1[0], released.x);
    EXPECT_DOUBLE_EQ(c1[1], released.y);
    // 99.5 and not 100: the corner follows the cursor although the context holds the snapped
    // point.
    EXPECT_DOUBLE_EQ(c2[0], pressed.x);
    EXPECT_DOUBLE_EQ(c2[1], pressed.y);
    // Nothing is left in the script, so the point and its rectangle used up the whole drag.
    EXPECT_TRUE(pump.empty());
}
