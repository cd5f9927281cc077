/*
 * Checks the helpers behind the main frame through calls on plain values, with no window created.
 * A command passes along an ordered array of targets until one takes it, and the index of the
 * taker comes back. The session, modifier and accelerator checks depend on state kept between
 * calls, so the order of steps matters there. The remaining tests compare rectangles, texts, ids
 * and tables with fixed expected results.
 */
#include "ui2/framecmd.h"

#include <gtest/gtest.h>

#include <string>

#include "model/options.h"
#include "model/model.h"
#include "ui2/accel.h"
#include "ui2/dockbar.h"
#include "ui2/toolimages.h"
#include "ui2/insession.h"
#include "ui2/uicmdid.h"

namespace {

// Stands in for a view or the frame: the target array holds a plain function and a context
// pointer, so the static handler gets its object back from ctx.
struct Taker {
    int takes;  // the command it takes, 0 none
    // Counts offers, which tells a target that was passed over from one that was asked and
    // refused.
    int asked = 0;
    static int handle(void* ctx, int id)
    {
        auto* t = static_cast<Taker*>(ctx);
        ++t->asked;
        return t->takes == id ? 1 : 0;
    }
};

}  // namespace

TEST(FrameCommands, OfferedToTheVisibleViewFirst)
{
    // Three targets take 7, so which one answers depends on order and visibility alone; only the
    // last takes 8.
    Taker view3d{7}, plot{7}, updater{7}, frame{8};
    Ui2CmdTarget targets[] = {
        {1, Taker::handle, &view3d}, {1, Taker::handle, &plot}, {1, Taker::handle, &updater}, {1, Taker::handle, &frame}};
    EXPECT_EQ(ui2_command_route(targets, 4, 7), 0);
    // Routing stops at the first taker, so the second target was not even asked.
    EXPECT_EQ(plot.asked, 0);
    // A hidden view is passed over.
    targets[0].visible = 0;
    EXPECT_EQ(ui2_command_route(targets, 4, 7), 1);
    targets[1].visible = 0;
    EXPECT_EQ(ui2_command_route(targets, 4, 7), 2);
    // With the first two hidden, the third is asked and refuses 8, and the frame at index 3 takes
    // it.
    EXPECT_EQ(ui2_command_route(targets, 4, 8), 3);
    EXPECT_EQ(ui2_command_route(targets, 4, 9), -1);
}

TEST(FrameCommands, CloseWhileASessionRefusesCancelsIt)
{
    EXPECT_EQ(ui2_frame_close_admit(), 1);
    InputSession session;
    input_session_push(INPUT_MODE_SEMIMODAL, &session);
    // The refusal also acts: it leaves the cancel code on the session on top, which is read before
    // the pop.
    EXPECT_EQ(ui2_frame_close_admit(), 0);
    EXPECT_EQ(input_session_end_code_get(&session), uint32_t(INPUT_CANCEL_QUIT));
    input_session_pop(&session);
    EXPECT_EQ(ui2_frame_close_admit(), 1);
}

TEST(FrameCommands, ModifierReportedOnPressAndReleaseOnly)
{
    uint32_t mask = 0;
    // The result is 1 only when the call changes the bit in mask, so the mask must be carried from
    // call to call.
    EXPECT_EQ(ui2_modifier_change(&mask, UI2_MOD_SHIFT, 1), 1);
    EXPECT_EQ(ui2_modifier_change(&mask, UI2_MOD_SHIFT, 1), 0);  // auto-repeat
    EXPECT_EQ(ui2_modifier_change(&mask, UI2_MOD_SHIFT, 1), 0);
    EXPECT_EQ(ui2_modifier_change(&mask, UI2_MOD_CTRL, 1), 1);
    EXPECT_EQ(mask, uint32_t(UI2_MOD_SHIFT | UI2_MOD_CTRL));
    EXPECT_EQ(ui2_modifier_change(&mask, UI2_MOD_SHIFT, 0), 1);
    EXPECT_EQ(ui2_modifier_change(&mask, UI2_MOD_SHIFT, 0), 0);
    EXPECT_EQ(mask, uint32_t(UI2_MOD_CTRL));
}

TEST(FrameCommands, CompactDialogsBelow1024Pixels)
{
    // 1023 is the last width that asks for compact dialogs by itself; a first argument of 1 asks
    // for them even at 1200.
    EXPECT_EQ(ui2_compact_dialogs_wanted(0, 1, 1023), 1);
    EXPECT_EQ(ui2_compact_dialogs_wanted(0, 1, 1024), 0);
    EXPECT_EQ(ui2_compact_dialogs_wanted(1, 1, 1200), 1);
    EXPECT_EQ(ui2_compact_dialogs_wanted(0, 0, 0), 1);
    EXPECT_EQ(ui2_frame_dock_extra(30), 22);
}

// The first rectangle stays inside the work area: a default larger than the screen is cut
// to it and left to the window manager to place, a saved one is moved onto it and cut.
TEST(FrameCommands, FirstRectangleFitsTheWorkArea)
{
    const wxRect small(0, 24, 640, 488), large(0, 0, 1920, 1200), right(1920, 0, 1280, 1024);
    const wxSize fallback(1024, 720);
    const struct {
        const char* what;
        // Left, top, right and bottom, unlike wxRect's width and height: {100, 80, 1000, 780} is
        // 900 x 700. In the last row the work area ends at 1920 + 1280 = 3200, so a window 900
        // wide moves left to 2300.
        int saved[4];
        wxRect work, rect;
    } cases[] = {
        {"default on a large screen", {0, 0, 0, 0}, large, {-1, -1, 1024, 720}},
        {"default on a small screen", {0, 0, 0, 0}, small, {-1, -1, 640, 488}},
        {"saved smaller than 800 x 600 counts as none", {10, 10, 700, 500}, small, {-1, -1, 640, 488}},
        {"saved that fits", {100, 80, 1000, 780}, large, {100, 80, 900, 700}},
        {"saved larger than the screen", {100, 80, 1300, 1000}, small, {0, 24, 640, 488}},
        {"saved on the second monitor, past its right edge", {2500, 100, 3400, 800}, right, {2300, 100, 900, 700}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(ui2_frame_first_rect(c.saved, fallback, c.work), c.rect);
    }
    EXPECT_EQ(ui2_frame_size_fit(wxSize(480, 360), small), wxSize(480, 360));
    // Width and height are both cut to the work area.
    EXPECT_EQ(ui2_frame_size_fit(wxSize(480, 360), wxRect(0, 0, 400, 300)), wxSize(400, 300));
}

TEST(FrameCommands, StatusTextCarriesTheKey)
{
    // The key in brackets comes from the accelerator table, so it is built before the first text
    // is asked for and freed at the end.
    ASSERT_EQ(accel_defaults_build(1), 0);
    char16_t text[256];
    ASSERT_EQ(ui2_frame_message_string(40329, text, 256), 0);
    EXPECT_EQ(std::u16string(text), u"Measure distance point-point (Ctrl+T)");
    ASSERT_EQ(ui2_frame_message_string(47266, text, 256), 0);
    // A command without a key gets its text alone.
    EXPECT_EQ(std::u16string(text), u"Switch to model view");
    EXPECT_EQ(ui2_frame_message_string(1, text, 256), -1);
    accel_free();
}

TEST(FrameCommands, ToolBarButtonsAndIds)
{
    ToolbarLayout layout{};
    ui2_toolbar_buttons_fill(&layout);
    ASSERT_EQ(layout.counts[0], 10);
    EXPECT_EQ(layout.entries[0][3].command, UI2_CMD_GROUP_TREE);
    // Command ids beyond the toolkit's range travel through mapped ids and back.
    EXPECT_EQ(ui2_wx_id(242), 242);
    // wxWidgets window ids stop at 0x7fff (32767), which 57665 exceeds. Asking again must give the
    // same mapped id, or a control and its handler would disagree.
    const int mapped = ui2_wx_id(57665);
    EXPECT_LT(mapped, 0x7fff);
    EXPECT_EQ(ui2_wx_id(57665), mapped);
    EXPECT_EQ(ui2_command_of(mapped), 57665);
    EXPECT_EQ(ui2_command_of(242), 242);
}

TEST(FrameCommands, ToolBarGripperStrip)
{
    // Left, top, right, bottom. In the 300 x 44 bar the line is 8 - 6 = 2 pixels wide and leaves 8
    // pixels above and 44 - 36 = 8 below.
    int r[4];
    // Docked across the top: a line in the leading quarter of a 32-pixel button.
    ui2_toolbar_gripper_rect(32, 40, 4, 16, 300, 44, 1, 0, r);
    EXPECT_EQ(r[0], 6);
    EXPECT_EQ(r[1], 8);
    EXPECT_EQ(r[2], 8);
    EXPECT_EQ(r[3], 36);
    // Docked at a side: the strip runs across the top instead.
    ui2_toolbar_gripper_rect(32, 40, 4, 16, 44, 300, 0, 0, r);
    EXPECT_EQ(r[0], 2);
    EXPECT_EQ(r[1], 7);
    EXPECT_EQ(r[2], 42);
    EXPECT_EQ(r[3], 10);
    // A floating bar has none.
    ui2_toolbar_gripper_rect(32, 40, 4, 16, 300, 44, 1, 1, r);
    // The OR is 0 only when all four edges are 0.
    EXPECT_EQ(r[0] | r[1] | r[2] | r[3], 0);
}

TEST(FrameCommands, ObjectTypeDropDownItems)
{
    const ObjectTypeItem* items = nullptr;
    // Stops the test on another count, so the loop below can't read past the table.
    ASSERT_EQ(ui2_object_type_items(&items), 5);
    const int types[] = {4, 3, 2, 1, 5};
    for (int i = 0; i < 5; ++i) EXPECT_EQ(items[i].type, types[i]);
    EXPECT_EQ(items[4].string_id, 13971);
}
