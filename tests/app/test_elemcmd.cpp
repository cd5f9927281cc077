// Element commands on item sets of (persistent id, kind) pairs, and the tree's aliases.
#include "app/elemcmd.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/cmdexec.h"
#include "attributes/attrcol.h"
#include "attributes/attrstore.h"
#include "attributes/partprops.h"
#include "core/apputil.h"
#include "core/list.h"
#include "core/listpair.h"
#include "model/dlgmsg.h"
#include "model/groupfix.h"
#include "model/interstate.h"
#include "model/parttab.h"
#include "model/partvis.h"
#include "ui2/cmdarg.h"
#include "ui2/cmdraise.h"

namespace {

// IntList counts from 1: slot 0 is skipped and the elements are items[1] to items[count].
std::vector<int> items(const IntList& l) { return std::vector<int>(l.items + 1, l.items + 1 + l.count); }

struct RunnerCall {
    std::vector<int> parts;
    int upward;
};
// Shared by all tests in this process because the runner is a plain function pointer and can't
// carry state; SetUp empties it so that each test counts its own calls only.
std::vector<RunnerCall> runs;

int record_runner(ProjectModel*, const IntList* parts, int upward)
{
    // The list is copied at the moment of the call, so later changes to the caller's list can't
    // alter what was recorded.
    runs.push_back({items(*parts), upward});
    return 0;
}

// Parts 1..4 (ids 101..104); G1 holds part 1 and G2 (parts 3 and 4, object 1).
struct ElemCmd : GroupFix {
    IntPairList set{};
    IntList plist{}, glist{}, olist{};
    // Initialising this member already swaps the recorder in, so the destructor has the previous
    // runner to put back even when an assertion in SetUp fails.
    ElemActionRunner saved = elem_action_runner_set(record_runner);
    void SetUp() override
    {
        GroupFix::parts(4);
        groups({{u"G1", 0}, {u"G2", 1}});
        // Part 2 stays without a group; the link test needs a part that can inherit nothing.
        part_in(1, 1), part_in(3, 2), part_in(4, 2);
        ASSERT_GT(model_ngo_append(&m, 1), 0);
        // The 20 set here for object 1 is the id that the pairs {20, 6} below use to reach G2 and
        // its parts 3 and 4.
        attr_columns_group_set(&m.ngos.attrs, m.ngos.slots, 1, 20);
        runs.clear();
        dlg_messages_clear();
    }
    ~ElemCmd() override
    {
        elem_action_runner_set(saved);
        list_intpair_free(&set);
        list_int_free(&plist), list_int_free(&glist), list_int_free(&olist);
    }
    void pairs(const std::vector<std::pair<int, int>>& v)
    {
        list_clear(&set);
        for (auto [id, kind] : v) list_intpair_append(id, kind, &set);
    }
    std::vector<int> shown()
    {
        // Goes through parts 1 to 4, the number SetUp makes; a fixture with more parts needs a
        // higher limit here.
        std::vector<int> out;
        for (int p = 1; p <= 4; ++p)
            if (attr_part_visibility_get(&m, p) == PART_SHOWN) out.push_back(p);
        return out;
    }
};

}  // namespace

TEST(ElemAliases, EveryAliasMapsBackToItsCommand)
{
    int aliased = 0;
    for (int id = 100; id <= 60000; ++id) {
        const int alias = cmd_id_to_alias(id);
        // An id without an alias comes back unchanged, so equality means there is nothing to map
        // back.
        if (alias == id) continue;
        ++aliased;
        EXPECT_EQ(cmd_alias_to_id(alias), id) << id;
    }
    // Keeps the loop from passing with nothing compared. An alias added or removed for an id from
    // 100 to 60000 changes this number.
    EXPECT_EQ(aliased, 41);
}

TEST_F(ElemCmd, SplitTurnsIdsIntoIndexes)
{
    // {102, 4} gives part 2 and {20, 6} brings parts 3 and 4, so {103, 4} names a part that is
    // already listed.
    pairs({{102, 4}, {20, 6}, {999, 4}, {1, 18}, {103, 4}, {1, 17}});
    EXPECT_EQ(item_set_split(&m, &set, &plist, &glist, &olist), ITEMS_PARTS | ITEMS_GROUPS | ITEMS_PROJECT | ITEMS_OBJECTS);
    EXPECT_EQ(items(plist), (std::vector<int>{2, 3, 4}));  // part 3 once, unknown id 999 skipped
    EXPECT_EQ(items(glist), (std::vector<int>{2}));
    EXPECT_EQ(items(olist), (std::vector<int>{1}));
    pairs({{7, 3}});
    EXPECT_EQ(item_set_kinds(&set), ITEMS_FACES);
}

TEST_F(ElemCmd, OnlyTheseVisibleFromATreeSetActsOnIndexes)
{
    pairs({{102, 4}, {20, 6}});
    CmdArg* arg = cmd_arg_make_int_set(&set);
    // Part 1 is in neither pair and gets hidden; the object pair stands for parts 3 and 4.
    EXPECT_EQ(elem_alias_command_run(&m, cmd_id_to_alias(45040), arg), 0);
    EXPECT_EQ(shown(), (std::vector<int>{2, 3, 4}));
    EXPECT_EQ(m.interaction.elem_record.mode, 4);
    // The record holds persistent ids, not indexes: parts 2, 3 and 4 appear as 102, 103 and 104.
    EXPECT_EQ(items(m.interaction.elem_record.part_ids), (std::vector<int>{102, 103, 104}));
    EXPECT_EQ(elem_alias_command_run(&m, cmd_id_to_alias(45041), arg), 0);
    // Nothing is left: the first command hid part 1, and this one hides parts 2 to 4.
    EXPECT_EQ(shown(), std::vector<int>{});
    EXPECT_EQ(elem_alias_command_run(&m, 40028, arg), -1);  // no operation
    // Running a command does not use up its argument: the same one served three runs and is
    // released once, by the caller.
    cmd_arg_release(arg);
    pairs({});
    arg = cmd_arg_make_int_set(&set);
    EXPECT_EQ(elem_alias_command_run(&m, cmd_id_to_alias(45039), arg), -1);  // empty set
    cmd_arg_release(arg);
}

TEST_F(ElemCmd, ActionRefusesFixedGeometryAndDropsSectionlessSpecials)
{
    list_int_append(3, &plist);
    EXPECT_EQ(elem_command_run(&m, &plist, &olist, 43589), 0);
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(runs[0].parts, (std::vector<int>{3}));
    EXPECT_EQ(runs[0].upward, 1);
    // Part 3 belongs to group 2, so a flag on the group is enough to refuse the part.
    group_flag_bits_set(&m, 2, GROUP_FLAG_FIXED);
    EXPECT_EQ(elem_command_run(&m, &plist, &olist, 43523), -3);
    ASSERT_EQ(dlg_message_count(), 1);
    EXPECT_EQ(dlg_message_at(0)->id, 23171);
    // Still the one run from before: the refusal comes before the runner is called.
    EXPECT_EQ(runs.size(), 1u);
    EXPECT_EQ(elem_command_run(&m, &plist, &olist, 12345), -3);
}

TEST_F(ElemCmd, ActionWithoutRunnerIsRefused)
{
    elem_action_runner_set(nullptr);
    list_int_append(2, &plist);
    // Part 2 is in no fixed group, so this -3 comes from the absent runner; the code is the same
    // as for fixed geometry.
    EXPECT_EQ(elem_command_run(&m, &plist, &olist, 43523), -3);
}

namespace {

std::vector<std::string> launched;
int record_launch(const char* const* argv, const char*)
{
    // Starts at 1 to leave out the program name, which may differ between systems; the array ends
    // with a null pointer.
    for (int i = 1; argv[i]; ++i) launched.push_back(argv[i]);
    return 0;
}

}  // namespace

// "Open link" follows the first listed part's hyperlink, inherited from its group.
TEST_F(ElemCmd, OpenLinkFollowsTheFirstPartsLink)
{
    const AppLauncherFn old = file_launcher_set(record_launch);
    // Read before the install below, which replaces this handler; read afterwards, the old one
    // could not be put back.
    const CmdHandler old_handler = cmd_handler_get(50082);
    elem_commands_install();
    // The link sits on group 2, so part 4 inherits it, while part 1 has its own and part 2 has
    // none.
    ASSERT_EQ(attrstore_add_string(&m.groups.store, 2, 124, 0, u"https://example.org/g2.pdf", 0), 0);
    ASSERT_EQ(attrstore_add_string(&m.part_store, 1, 124, 0, u"https://example.org/p1.pdf", 0), 0);
    const struct {
        const char* what;
        std::vector<int> parts;
        int rc;
        std::vector<std::string> opened;
    } cases[] = {
        {"the part's own link", {1, 4}, 0, {"https://example.org/p1.pdf"}},
        {"the group's link", {4, 1}, 0, {"https://example.org/g2.pdf"}},
        {"no link anywhere", {2}, -8010, {}},
        {"no part", {}, -8003, {}},
    };
    for (const auto& c : cases) {
        // Emptied for each case, so the failing ones also show that nothing was launched.
        launched.clear();
        list_clear(&plist);
        for (int p : c.parts) list_int_append(p, &plist);
        CmdArg* arg = cmd_arg_make_int_list(&plist);
        EXPECT_EQ(cmd_handler_get(50082)(&m, 50082, arg), c.rc) << c.what;
        cmd_arg_release(arg);
        EXPECT_EQ(launched, c.opened) << c.what;
    }
    cmd_handler_set(50082, old_handler);
    file_launcher_set(old);
}

// Parts drawn specially (workshop flags 2 or 4, kinds 41, 42 and 78) leave the list and the
// others keep their order; a list of nothing but such parts comes back empty.
TEST_F(ElemCmd, SpecialPartsLeaveTheListInOrder)
{
    attr_part_workshop_flags_set(&m, 2, 0x4, 0);
    attr_part_workshop_flags_set(&m, 3, 0x1400000, 0);  // special in the strict sense, shown by the display filter
    model_part_kind_set(&m, 4, 42);
    // Only part 1 is ordinary here. It stays as often as it is listed: {4, 1, 2, 1} becomes {1,
    // 1}.
    struct Case {
        std::vector<int> in, out;
    } cases[] = {
        {{1, 2, 3, 4}, {1}},
        {{4, 1, 2, 1}, {1, 1}},
        {{2, 4}, {}},
        {{3}, {}},
        {{1}, {1}},
        {{}, {}},
    };
    for (const Case& c : cases) {
        list_clear(&plist);
        for (int p : c.in) list_int_append(p, &plist);
        elem_parts_drop_special(&m, &plist);
        EXPECT_EQ(items(plist), c.out) << testing::PrintToString(c.in);
    }
    // The part action runs on the parts that are left.
    list_clear(&plist);
    for (int p : {2, 1, 4}) list_int_append(p, &plist);
    // Special parts are dropped without failing the command: of {2, 1, 4} the runner gets part 1
    // and the result is 0.
    EXPECT_EQ(elem_command_run(&m, &plist, &olist, 43523), 0);
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(runs[0].parts, (std::vector<int>{1}));
}
