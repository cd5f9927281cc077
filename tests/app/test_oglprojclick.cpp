// The 3-D view's double click and context menu: which command runs with which argument.
#include "app/oglprojclick.h"

#include <gtest/gtest.h>

#include <wx/menu.h>

#include <vector>

#include "annotation/secttab.h"
#include "ui2/cmdarg.h"
#include "app/cmdexec.h"
#include "ui2/cmddefer.h"
#include "model/model.h"
#include "model/parttab.h"
#include "support/wxsession.h"
#include "ui2/uicmdid.h"

namespace {

// Runs the 3-D view's click and menu routines against a real model while a recording handler
// stands in for the commands. SetUp registers the handler for the ids in kIds and builds one plain
// and one section part; a click or menu choice then ends in record, which copies the argument into
// ran for the test to compare. The list ran and the counter redraws are globals shared by the
// tests, so SetUp clears them, and TearDown takes handlers, hooks, deferred command and model
// content away again.
struct Ran {
    int id;
    int type;
    int int_value;
    std::vector<int> list;
    ViewRef view;
    int section_part;
    int section_kind;
};
std::vector<Ran> ran;
int redraws;  // the marks cleared by the menu redraw every view; a command's own clean-up does not here

// Tolerates a call without an argument: the type is then noted as -1, while the accessors get the
// null pointer as it is. The values are copied into Ran, so the checks do not depend on the
// argument after the command has returned.
int record(ProjectModel*, int id, CmdArg* arg)
{
    Ran r = {id, arg ? arg->type : -1, cmd_arg_int_get(arg), {}, *cmd_arg_view_ref_get(arg), 0, 0};
    const IntList* l = cmd_arg_int_list_get(arg);
    // IntList counts from 1, so its items run from items[1] to items[count]; the copy in r.list
    // starts at 0 as vectors do.
    for (int i = 1; i <= l->count; ++i) r.list.push_back(l->items[i]);
    // The pick is read only if the argument's type is CMDARG_RAW. With other types both section
    // fields stay 0.
    if (auto* pick = static_cast<Ogl2SectionPick*>(cmd_arg_payload_get(arg, CMDARG_RAW)); pick && arg->type == CMDARG_RAW) {
        r.section_part = pick->part;
        r.section_kind = pick->ctx.view_kind;
    }
    ran.push_back(r);
    return 0;
}

int nothing_cleared(ProjectModel*) { return 0; }
void count_redraw() { ++redraws; }

// SetUp and TearDown both walk this table. A command that a test expects to find in ran must be
// listed here, or record is not called for it.
constexpr int kIds[] = {OGL2_CMD_ELEMENT_ACTION_UP, OGL2_CMD_SECTION_PART, OGL2_CMD_OBJECT_INFO,
                        OGL2_CMD_AXO_RESET,         41807,                 41812, 45069};

struct ClickFixture : ::testing::Test {
    // A member and not a local of SetUp, because its address is handed over there and must stay
    // good until TearDown puts the old hooks back.
    const CmdResetHooks hooks = {nullptr, nothing_cleared, count_redraw};
    const CmdResetHooks* old_hooks = nullptr;
    void SetUp() override
    {
        ran.clear();
        redraws = 0;
        for (int id : kIds) cmd_handler_set(id, record);
        old_hooks = cmd_reset_hooks_set(&hooks);
        ProjectModel* m = model_static();
        // The two parts differ in a single argument, 0 here and 11 in the next call; the double
        // click is expected to run different commands for them.
        plain = model_part_append(m, 0, 0, 0, 0);
        section = model_part_append(m, 0, 0, 11, 0);
        // A section part has its role in a project with sections.
        ASSERT_EQ(model_section_tables_reserve(m, 1), 0);
        sect_count_set(m, 1);
    }
    void TearDown() override
    {
        for (int id : kIds) cmd_handler_set(id, nullptr);
        cmd_reset_hooks_set(old_hooks);
        // Drops a command still waiting to run, so that it cannot reach the next test.
        cmd_deferred_drop();
        model_free_all(model_static());
    }
    int plain = 0, section = 0;
    int marker = 0;
    // The address of marker serves as the window's identity and is only compared. The 4 is the
    // view number the checks look for in the recorded argument.
    ViewRef view{&marker, 4};
};

}  // namespace

TEST_F(ClickFixture, DoubleClickRunsTheCommandForWhatWasPicked)
{
    ProjectModel* m = model_static();
    struct Case {
        const char* what;
        int part;       // 0 nothing picked; -1 the plain part; -2 the section part
        bool group;     // the context picks groups
        int view_kind;
        int result;
        int command;    // 0: none
    } cases[] = {
        {"empty space in an axonometric view", 0, false, 5, 0, OGL2_CMD_AXO_RESET},
        {"empty space in a front view", 0, false, 2, 0, OGL2_CMD_AXO_RESET},
        {"empty space in a perspective view", 0, false, 6, 1, 0},
        {"a part, groups picked", -1, true, 5, 1, OGL2_CMD_ELEMENT_ACTION_UP},
        {"a section part", -2, false, 5, 1, OGL2_CMD_SECTION_PART},
        {"a part", -1, false, 5, 1, OGL2_CMD_OBJECT_INFO},
    };
    for (const Case& c : cases) {
        ran.clear();
        PickContext ctx = {};
        ctx.view_kind = c.view_kind;
        ctx.tree_group = c.group;
        // Part numbers are known only after SetUp, so the table uses -1 and -2 for them; 0 goes
        // through as "nothing picked".
        const int part = c.part == -1 ? plain : c.part == -2 ? section : 0;
        // The result does not tell whether a command ran: empty space gives 0 in an axonometric
        // view, where the reset runs, and 1 in a perspective view, where nothing does.
        EXPECT_EQ(ogl2_proj_display_click_run(m, view, &ctx, part), c.result) << c.what;
        if (!c.command) {
            EXPECT_TRUE(ran.empty()) << c.what;
            continue;
        }
        ASSERT_EQ(ran.size(), 1u) << c.what;
        const Ran& r = ran[0];
        EXPECT_EQ(r.id, c.command) << c.what;
        if (c.command == OGL2_CMD_AXO_RESET) {
            EXPECT_EQ(r.view.window, view.window);
            EXPECT_EQ(r.view.view, 4);
        } else if (c.command == OGL2_CMD_ELEMENT_ACTION_UP) {
            EXPECT_EQ(r.list, std::vector<int>{plain});
        } else if (c.command == OGL2_CMD_SECTION_PART) {
            EXPECT_EQ(r.section_part, section);
            // The 5 is the view_kind this row put into ctx, so the payload carries the pick's
            // context along with the part.
            EXPECT_EQ(r.section_kind, 5);
        } else {
            EXPECT_EQ(r.type, CMDARG_INT);
            EXPECT_EQ(r.int_value, plain);
        }
    }
    ran.clear();
    // With view number -1 the double click returns 0 and runs no command at all.
    const ViewRef split = {&marker, -1};
    EXPECT_EQ(ogl2_proj_display_click(m, split), 0);
    EXPECT_TRUE(ran.empty());
}

TEST_F(ClickFixture, ContextMenuOffersTheViewItemsAndRunsTheChosenOne)
{
    WxSession session;
    ProjectModel* m = model_static();
    struct Case {
        int layout, kind, items;
        int checked;     // command checked, 0 none
        int extra;       // a command only this kind offers
    } cases[] = {
        {1, 5, 16, 41810, 41985},
        {2, 1, 14, 41807, 0},
        {1, 6, 18, 41811, 40263},
    };
    for (const Case& c : cases) {
        wxMenu menu;
        // Ctrl: nothing is picked; the document has parts, so the three visibility items
        // and a separator come before the view items.
        const Ogl2MenuPlace place{view, 0.5, 0.5, 1, c.layout, c.kind};
        ASSERT_TRUE(ogl2_proj_display_context_menu_fill(m, &menu, &place));
        EXPECT_EQ((int)menu.GetMenuItemCount(), c.items);
        // The menu's items carry toolkit ids, so a command number has to go through ui2_wx_id
        // before it can be looked up.
        wxMenuItem* item = menu.FindItem(ui2_wx_id(c.checked));
        ASSERT_NE(item, nullptr);
        EXPECT_TRUE(item->IsChecked());
        // Command 41956 belongs to layout 2 alone: the second row must offer it and the other two
        // must not.
        EXPECT_EQ(menu.FindItem(ui2_wx_id(41956)) != nullptr, c.layout == 2);
        if (c.extra) { EXPECT_NE(menu.FindItem(ui2_wx_id(c.extra)), nullptr); }
        EXPECT_FALSE(menu.FindItem(ui2_wx_id(41823))->IsChecked());
    }

    // A view command takes the view; it and an empty choice clear the marks, an object
    // command keeps them.
    ogl2_proj_display_context_menu_run(m, view, 41807);
    ASSERT_EQ(ran.size(), 1u);
    EXPECT_EQ(ran[0].view.view, 4);
    EXPECT_EQ(redraws, 1);
    ogl2_proj_display_context_menu_run(m, view, 41812);
    EXPECT_EQ(ran.back().id, 41812);
    EXPECT_EQ(ran.back().view.view, 4);
    EXPECT_EQ(redraws, 2);
    ogl2_proj_display_context_menu_run(m, view, 0);
    // Choice 0 runs nothing, so ran still holds the two view commands, yet redraws goes from 2 to
    // 3.
    EXPECT_EQ(ran.size(), 2u);
    EXPECT_EQ(redraws, 3);
    ogl2_proj_display_context_menu_run(m, view, 45069);
    EXPECT_EQ(ran.back().id, 45069);
    EXPECT_EQ(redraws, 3);
}
