// Playback of part animation scripts on the document model: paced steps, the group's
// marker in the GPU store, the stored reverse, cancelling, the hyperlink and the view
// commands outside an axonometric view.
#include "interaction/animplay.h"

#include "attributes/attrcol.h"
#include "attributes/attrstore.h"
#include "attributes/partprops.h"
#include "core/apputil.h"
#include "core/list.h"
#include "interaction/animmove.h"
#include "model/animscript.h"
#include "model/grouptab.h"
#include "model/model.h"
#include "model/options.h"
#include "model/pointtab.h"
#include "ogl2/gpustore.h"
#include "ogl2/oglbuild.h"
#include "ogl2/oglcontext.h"
#include "ui2/insession.h"

#include "interaction/fakeview.h"
#include "interaction/viewmsg.h"
#include "model/geomfix.h"
#include "support/glcontextend.h"
#include "support/scriptpump.h"
#include "support/wxsession.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

int64_t fake_now = 0;
int clock_reads = 0;
// Every read is one frame of 20 ms later.
int64_t fake_clock()
{
    ++clock_reads;
    return fake_now += 20;
}

std::string launched_target;
int launches = 0;
int fake_launcher(const char* const* argv, const char*)
{
    ++launches;
    for (int i = 1; argv[i]; ++i) launched_target = argv[i];
    return 0;
}

// Part 2 (points 3 and 4 at (1, 0, 0) and (2, 0, 0)) in group 1, whose marker has a store slot,
// after part 1 (points 1 and 2 at (7, 0, 0) and (8, 0, 0)) in no group.
struct AnimPlay : ::testing::Test {
    WxSession wx;
    ProjectModel* model = model_static();
    GpuObjectStore* store = ogl2_gpu_store();
    AnimClockFn old_clock = nullptr;
    AppLauncherFn old_launcher = nullptr;
    int entry = 0, slot = 0;

    void SetUp() override
    {
        ASSERT_TRUE(wx.ok);
        ASSERT_EQ(CreateDumvaZevuroz(), 0);
        ogl2_gpu_store_init(store, 0);
        fix_build(model, {FixPart{2, {}, {}}, FixPart{2, {}, {}}}, {{7, 0, 0}, {8, 0, 0}, {1, 0, 0}, {2, 0, 0}});
        attr_part_pid_set(model, 1, 100);
        attr_part_pid_set(model, 2, 101);
        ASSERT_EQ(group_table_reserve(model, 3), 0);
        group_count_set(model, 1);
        group_id_set_raw(model, 1, 10);
        group_last_id_sync(model);
        attr_columns_group_set(&model->part_attrs, model->parts.slots + 2, 2, 10);
        ASSERT_EQ(ogl2_gpu_store_slot(store, &entry, &slot), 0);
        GroupGpuEntry* g = ogl2_group_gpu_entry_get(model, 1);
        ASSERT_NE(g, nullptr);
        g->entry_id = entry;
        g->slot = slot;
        old_clock = anim_clock_set(fake_clock);
        old_launcher = file_launcher_set(fake_launcher);
        clock_reads = launches = 0;
    }
    void TearDown() override
    {
        anim_clock_set(old_clock);
        file_launcher_set(old_launcher);
        model_free_all(model);
        ogl2_gpu_store_free(store);
        gl_test_context_end();
        WxSession::pump();
    }
    double x(int point)
    {
        double p[3];
        model_point_get(model, 0, point, p);
        return p[0];
    }
    std::u16string part_text(int part = 2) { return attr_part_action_string_get(model, part) ?: u""; }
    int run_part()
    {
        IntList parts{};
        list_int_append(2, &parts);
        const int rc = anim_run_for_parts(model, &parts, 0, 0);
        list_int_free(&parts);
        return rc;
    }
};

TEST_F(AnimPlay, MoveSpreadsOverStepsThatAddUpToTheVectorAndMovesTheMarker)
{
    // Two seconds in world axes on the group: about a hundred 20 ms frames.
    ASSERT_EQ(anim_script_run(model, 6, 1, 1, u"MOV(10.1,-0.3,0.7 S 120)"), 0);
    EXPECT_GT(clock_reads, 90);
    EXPECT_LT(clock_reads, 110);
    const double v[3] = {10.1, -0.3, 0.7};
    EXPECT_EQ(ogl2_gpu_store_set_offset(store, entry, slot, v), 1) << "the marker moved by exactly the vector";
    EXPECT_NEAR(x(3), 11.1, 1e-12);
    EXPECT_NEAR(x(4), 12.1, 1e-12);
    EXPECT_EQ(x(1), 7) << "part 1 is in no group";
    EXPECT_EQ(std::u16string(attr_group_action_string_get(model, 1)), u"MOV(-10.1,0.3,-0.7S120)");
}

TEST_F(AnimPlay, RotationTurnsTheGroupAboutItsAxisAndBack)
{
    ASSERT_EQ(anim_script_run(model, 6, 1, 1, u"ROT(90,Z S 30)"), 0);
    double p[3];
    model_point_get(model, 0, 4, p);
    EXPECT_NEAR(p[0], 0, 1e-9);
    EXPECT_NEAR(p[1], 2, 1e-9);
    const std::u16string back = attr_group_action_string_get(model, 1);
    EXPECT_EQ(back, u"ROT(-90,Z,S30)");
    ASSERT_EQ(anim_script_run(model, 6, 1, 1, back.c_str()), 0);
    model_point_get(model, 0, 4, p);
    EXPECT_NEAR(p[0], 2, 1e-9);
    EXPECT_NEAR(p[1], 0, 1e-9);
}

TEST_F(AnimPlay, ADurationOfZeroOrBelowIsOneStep)
{
    for (const char16_t* script : {u"MOV(5)", u"MOV(5 S -30)"}) {
        clock_reads = 0;
        ASSERT_EQ(anim_script_run(model, 6, 1, 1, script), 0);
        EXPECT_EQ(clock_reads, 1) << "only the pacer's start";
    }
    EXPECT_NEAR(x(3), 11, 1e-12);
}

TEST_F(AnimPlay, TwoRunsRestorePositionAndText)
{
    const std::u16string script = u"MOV(3,4,0S30)HIDE;WAIT(S0)SHOW;";
    attr_part_action_string_set(model, 2, script.c_str());
    EXPECT_EQ(run_part(), 0);
    EXPECT_NE(part_text(), script);
    EXPECT_NE(x(3), 1);
    EXPECT_EQ(run_part(), 0);
    EXPECT_EQ(part_text(), script);
    EXPECT_NEAR(x(3), 1, 1e-12);
    EXPECT_EQ(launches, 0) << "a script ran: no hyperlink";
}

// A reversed script is longer than the one the project gave ("MOV(1)" comes back as
// "MOV(-1,0,0)"): it is stored whole, so the second run undoes every step of the first.
TEST_F(AnimPlay, ALongReversedScriptIsKeptWhole)
{
    const struct {
        const char* what;
        std::u16string step;
        double turned_x, turned_y;  // point 3 after the first run
    } cases[] = {
        {"42 moves", u"MOV(1)", 3 + 42, 0},
        // 14 quarter turns about the part's own line: half a turn in all.
        {"14 turns", u"ROT(90,R1R2,R1S30)", 5, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        model_free_all(model);
        // Part 2 (points 3 .. 5 at (3..5, 0, 0)) turns about the Z line through (4, 0, 0).
        fix_build(model, {FixPart{2, {}, {}}, FixPart{3, {}, {}}});
        ASSERT_GE(model_part_refpoint_append(model, 2, 4, 0, 0, 0), 0);
        ASSERT_GE(model_part_refpoint_append(model, 2, 4, 0, 1, 0), 0);
        attr_part_action_string_set(model, 1, u"MOV(5)");
        std::u16string script;
        for (int k = 0; k < 252 / int(c.step.size()); ++k) script += c.step;
        ASSERT_LT(script.size(), 256u);
        attr_part_action_string_set(model, 2, script.c_str());
        IntList parts{};
        list_int_append(2, &parts);
        EXPECT_EQ(anim_run_for_parts(model, &parts, 0, 0), 0);
        double p[3];
        model_point_get(model, 0, 3, p);
        EXPECT_NEAR(p[0], c.turned_x, 1e-9);
        EXPECT_NEAR(p[1], c.turned_y, 1e-9);
        const std::u16string reversed = attr_part_action_string_get(model, 2);
        EXPECT_GT(reversed.size(), 255u);
        EXPECT_EQ(anim_run_for_parts(model, &parts, 0, 0), 0);
        list_int_free(&parts);
        model_point_get(model, 0, 3, p);
        EXPECT_NEAR(p[0], 3, 1e-9);
        EXPECT_NEAR(p[1], 0, 1e-9);
        EXPECT_NEAR(x(5), 5, 1e-9);
        EXPECT_EQ(x(1), 1) << "part 1 is not run";
        EXPECT_EQ(part_text(1), u"MOV(5)");
    }
}

TEST_F(AnimPlay, EscapeEndsEveryCommandAtOnceAndStoresTheReverse)
{
    ScriptPump pump;
    pump.push([] { input_session_cancel(INPUT_CANCEL_ESC, 0); });
    ASSERT_EQ(anim_script_run(model, 6, 1, 1, u"MOV(10,0,0S600)WAIT(S600)MOV(0,5,0S600)"), 0);
    EXPECT_LT(clock_reads, 6) << "no paced steps after the cancel";
    const double v[3] = {10, 5, 0};
    EXPECT_EQ(ogl2_gpu_store_set_offset(store, entry, slot, v), 1);
    EXPECT_EQ(std::u16string(attr_group_action_string_get(model, 1)), u"MOV(0,-5,0S600)WAIT(S600)MOV(-10,0,0S600)");
}

// Esc in the middle of a long move: the next frame already shows the whole script at its
// end, every remaining command applied before it is drawn (no frame of the move's end
// alone, nor of a later command's hiding).
TEST_F(AnimPlay, TheFrameAfterEscapeShowsTheScriptsEnd)
{
    FakeView view;
    ASSERT_GE(view_window_register(&view), 0);
    ScriptPump pump;
    struct Frame {
        double x, y;
        int hidden;
    };
    std::vector<Frame> frames;
    size_t cancelled_at = 0;
    view.on_update = [&] {
        double p[3];
        model_point_get(model, 0, 3, p);
        frames.push_back({p[0], p[1], attr_part_visibility_get(model, 2)});
        // The key comes while the third frame of the move is drawn.
        if (frames.size() == 3) {
            cancelled_at = frames.size();
            pump.push([] { input_session_cancel(INPUT_CANCEL_ESC, 0); });
        }
    };
    ASSERT_EQ(anim_script_run(model, 6, 1, 1, u"MOV(10,0,0S600)HIDE;MOV(0,5,0S600)SHOW;"), 0);
    view_window_unregister(&view);
    ASSERT_EQ(cancelled_at, 3u);
    ASSERT_GT(frames.size(), cancelled_at);
    EXPECT_LT(frames[cancelled_at - 1].x, 2) << "the move had only begun";
    const Frame& next = frames[cancelled_at];
    EXPECT_NEAR(next.x, 11, 1e-9);
    EXPECT_NEAR(next.y, 5, 1e-9);
    EXPECT_EQ(next.hidden, 0);
    EXPECT_EQ(frames.size(), cancelled_at + 1) << "one frame after the cancel";
}

TEST_F(AnimPlay, ABadScriptIsNeitherPlayedNorChanged)
{
    attr_part_action_string_set(model, 2, u"MOV(1e999)");
    EXPECT_EQ(run_part(), 0);
    EXPECT_EQ(part_text(), u"MOV(1e999)");
    EXPECT_EQ(x(3), 1);
}

TEST_F(AnimPlay, TheGroupsScriptRunsOnTheWholeGroup)
{
    attr_group_action_string_set(model, 1, u"MOV(2)");
    EXPECT_EQ(run_part(), 0);
    EXPECT_NEAR(x(4) - x(3), 1, 1e-12);
    EXPECT_NE(x(3), 1);
    EXPECT_EQ(x(2), 8) << "part 1 is in no group";
    EXPECT_EQ(std::u16string(attr_group_action_string_get(model, 1)).substr(0, 4), u"MOV(");
}

// A part's move runs in the axes of its group: turned to 270 degrees, the group's X is
// the world's Y and its Y the world's -X.
TEST_F(AnimPlay, APartsMoveFollowsItsGroupsAxes)
{
    group_angle_set(model, 1, 270);
    attr_part_action_string_set(model, 2, u"MOV(1,2,3)");
    EXPECT_EQ(run_part(), 0);
    double p[3];
    model_point_get(model, 0, 3, p);
    EXPECT_NEAR(p[0], 1 - 2, 1e-12);
    EXPECT_NEAR(p[1], 1, 1e-12);
    EXPECT_NEAR(p[2], 3, 1e-12);
    EXPECT_EQ(x(1), 7) << "part 1 is not moved";
}

// Without cascade only the first script up the chain runs; with it the group's script
// runs after the part's, and the walk ends at the top of the chain.
TEST_F(AnimPlay, CascadeRunsTheScriptsUpTheGroupChain)
{
    for (const int cascade : {0, 1}) {
        SCOPED_TRACE(cascade);
        attr_part_action_string_set(model, 2, u"MOV(0,0,1)");
        attr_group_action_string_set(model, 1, u"MOV(0,0,10)");
        IntList parts{};
        list_int_append(2, &parts);
        EXPECT_EQ(anim_run_for_parts(model, &parts, cascade, 0), cascade ? -3 : 0);
        list_int_free(&parts);
        double p[3];
        model_point_get(model, 0, 3, p);
        EXPECT_NEAR(p[2], cascade ? 11 : 1, 1e-12);
        EXPECT_EQ(part_text(), u"MOV(0,0,-1)");
        EXPECT_EQ(std::u16string(attr_group_action_string_get(model, 1)), cascade ? u"MOV(0,0,-10)" : u"MOV(0,0,10)");
        EXPECT_EQ(launches, 0) << "a script ran: no hyperlink";
        model_point_set_world(model, 0, 3, 1, 0, 0, 0);
    }
}

// HIDE hides the script's parts and comes back as SHOW, which shows them again.
TEST_F(AnimPlay, HideAndShowSetThePartsHiddenState)
{
    attr_part_action_string_set(model, 2, u"HIDE");
    EXPECT_EQ(run_part(), 0);
    EXPECT_EQ(attr_part_visibility_get(model, 2), 1);
    EXPECT_EQ(attr_part_visibility_get(model, 1), 0) << "part 1 is not in the script";
    EXPECT_EQ(part_text(), u"SHOW;");
    EXPECT_EQ(run_part(), 0);
    EXPECT_EQ(attr_part_visibility_get(model, 2), 0);
    EXPECT_EQ(part_text(), u"HIDE;");
}

// A START group runs its members' scripts in world axes, then follows the link.
TEST_F(AnimPlay, AStartGroupRunsItsMembersScripts)
{
    attr_group_action_string_set(model, 1, u"START");
    attr_part_action_string_set(model, 2, u"MOV(1,0,0)");
    ASSERT_EQ(attrstore_add_string(&model->part_store, 2, 124, 0, u"https://example.org/door.pdf", 0), 0);
    EXPECT_EQ(anim_start_script_find(model, 4, 2), 1);
    EXPECT_EQ(run_part(), 0);
    EXPECT_EQ(x(3), 2);
    EXPECT_EQ(part_text(), u"MOV(-1,0,0)");
    EXPECT_EQ(std::u16string(attr_group_action_string_get(model, 1)), u"START");
    EXPECT_EQ(launches, 1);
}

TEST_F(AnimPlay, WithoutAnyScriptOnlyTheHyperlinkOpens)
{
    ASSERT_EQ(attrstore_add_string(&model->part_store, 2, 124, 0, u"https://example.org/door.pdf", 0), 0);
    EXPECT_EQ(run_part(), -3);
    EXPECT_EQ(launches, 1);
    EXPECT_EQ(launched_target, "https://example.org/door.pdf");
    EXPECT_EQ(x(3), 1);
}

TEST_F(AnimPlay, AxonometricCommandsLeaveOtherViewsAlone)
{
    MainFake main;
    main.view.records[0].kind = 1;
    const ViewRecord before = main.view.records[0];
    ASSERT_EQ(anim_script_run(model, 6, 1, 1, u"AXOZ(90) AXOZX(10,20) ZOOM(2)"), 0);
    EXPECT_EQ(std::memcmp(&before, &main.view.records[0], sizeof before), 0);
}

// In an axonometric main view the turns add up: AXOZ turns, AXOX tilts, AXOZX does both.
TEST_F(AnimPlay, AxonometricCommandsTurnAndTiltTheAxonometricView)
{
    double old_x, old_z;
    opt_view_angles_get(model, &old_x, &old_z);
    MainFake main;
    ViewRecord& r = main.view.records[0];
    r.kind = 5;
    r.angle_x = 20, r.angle_z = 10;
    ASSERT_EQ(anim_script_run(model, 6, 1, 1, u"AXOZ(90 S 30) AXOX(30) AXOZX(30,5)"), 0);
    EXPECT_NEAR(r.angle_z, 130, 1e-9);
    EXPECT_NEAR(r.angle_x, 55, 1e-9);
    EXPECT_EQ(std::u16string(attr_group_action_string_get(model, 1)), u"AXOZX(-30,-5)AXOX(-30)AXOZ(-90S30)");
    opt_view_angles_set(model, old_x, old_z);
}

// A ZOOM spread over many frames scales the view by its factor once in all.
TEST_F(AnimPlay, ZoomOverADurationScalesByItsFactorOnce)
{
    MainFake main;
    ViewRecord& r = main.view.records[0];
    r.kind = 5;
    r.x0 = -50, r.x1 = 50, r.y0 = -40, r.y1 = 40;
    ASSERT_EQ(anim_script_run(model, 6, 1, 1, u"ZOOM(2 S 30)"), 0);
    EXPECT_GT(clock_reads, 10);
    EXPECT_NEAR(r.x1 - r.x0, 200, 1e-9);
    EXPECT_NEAR(r.y1 - r.y0, 160, 1e-9);
}

}  // namespace
