// The object selection commands on scripted mouse and key events: lists that run at
// once, clicks that toggle, rectangles that add and with Ctrl remove, the repeat after
// each run, and the cancel that clears the highlights.
#include "interaction/selcmd.h"

#include <gtest/gtest.h>

#include <array>
#include <ostream>
#include <utility>
#include <vector>

#include "annotation/texttab.h"
#include "attributes/partprops.h"
#include "core/list.h"
#include "interaction/disptoggle.h"
#include "interaction/selsets.h"
#include "interaction/pickctx.h"
#include "interaction/pickscript.h"
#include "model/dlgmsg.h"
#include "model/grouptab.h"
#include "model/prompt.h"

namespace {

struct ElemRun {
    int cmd;
    std::vector<int> parts;
    bool operator==(const ElemRun&) const = default;
};
void PrintTo(const ElemRun& r, std::ostream* os)
{
    *os << r.cmd << ":";
    for (int p : r.parts) *os << " " << p;
}
std::vector<ElemRun> runs;

int record_run(ProjectModel*, IntList* parts, IntList*, int cmd)
{
    runs.push_back({cmd, std::vector<int>(parts->items + 1, parts->items + parts->count + 1)});
    return 0;
}

struct SelectCommand : ScriptedPick {
    void SetUp() override
    {
        ScriptedPick::SetUp();
        old_mode = ui2_highlight_mode_get();  // picking sets mode 4
        old_run = sel_elem_run_hook_set(record_run);
        runs.clear();
        dlg_messages_clear();
        three_boxes();
    }
    // Boxes at x 0, 200 and 400 in the groups given (1-based, 0 for none), shown solid
    // from the top.
    void three_boxes(std::vector<SceneGroup> groups = {}, std::array<int, 3> in = {})
    {
        ProjScene s;
        s.groups = std::move(groups);
        for (int i = 0; i < 3; ++i) s.add_box({200.0 * i, 0, 0}, {100, 100, 100}, u"", in[size_t(i)]);
        load(s);
        set_view(1);
        display(RENDER_SOLID);
    }
    void TearDown() override
    {
        sel_sets_clear_all(model);
        sel_elem_run_hook_set(old_run);
        ui2_highlight_mode_set(old_mode);
        ScriptedPick::TearDown();
    }
    // Records the highlighted parts among 1..3 when the script reaches this point.
    void look()
    {
        check([this] {
            shown.emplace_back();
            for (int p = 1; p <= 3; ++p)
                if (sel_part_is_highlighted(p)) shown.back().push_back(p);
        });
    }
    SelElemRun old_run = nullptr;
    int old_mode = 0;
    std::vector<std::vector<int>> shown;
};

}  // namespace

TEST_F(SelectCommand, KnownPartsOrASinglePartRunAtOnceAndAnEmptyModelIsRefused)
{
    const struct {
        const char* what;
        int cmd;
        std::vector<int> parts;
    } cases[] = {
        {"one part", SEL_CMD_VISIBLE, {3}},
        {"several parts to hide", SEL_CMD_INVISIBLE, {3, 1}},
    };
    for (const auto& c : cases) {
        runs.clear();
        IntList list{};
        for (int p : c.parts) list_int_append(p, &list);
        EXPECT_EQ(sel_command_select_run(model, c.cmd, &list), 0) << c.what;
        EXPECT_EQ(runs, (std::vector<ElemRun>{{c.cmd, c.parts}})) << c.what;
        list_int_free(&list);
    }
    EXPECT_EQ(pump.dispatched(), 0);

    // A model of one part: the command runs on it without asking.
    runs.clear();
    model_free_all(model);
    ProjScene one;
    one.add_box({0, 0, 0}, {100, 100, 100});
    load(one);
    EXPECT_EQ(sel_command_select_run(model, SEL_CMD_VISIBLE, nullptr), 0);
    EXPECT_EQ(runs, (std::vector<ElemRun>{{SEL_CMD_VISIBLE, {1}}}));
    EXPECT_EQ(pump.dispatched(), 0);

    runs.clear();
    model_free_all(model);
    // The message of an empty model is one the user may turn off.
    static int offered = -1;
    dlg_message_answer_set([](int, int, const char16_t*, int offer_check_box) {
        offered = offer_check_box;
        return 0;
    });
    EXPECT_EQ(sel_command_select_run(model, SEL_CMD_VISIBLE, nullptr), -3);
    dlg_message_answer_set(nullptr);
    ASSERT_EQ(dlg_message_count(), 1);
    EXPECT_EQ(dlg_message_at(0)->id, 21839);
    EXPECT_EQ(offered, 1);
    EXPECT_TRUE(runs.empty());

    // Once ticked, it only flashes in the prompt line, for the short time.
    dlg_message_answer_set([](int, int, const char16_t*, int) { return 1; });
    EXPECT_EQ(sel_command_select_run(model, SEL_CMD_VISIBLE, nullptr), -3);
    dlg_message_answer_set(nullptr);
    static double waited = -1;
    const AppPromptWait old_wait = app_prompt_wait_set([](double seconds) { waited = seconds; });
    EXPECT_EQ(sel_command_select_run(model, SEL_CMD_VISIBLE, nullptr), -3);
    app_prompt_wait_set(old_wait);
    msg_suppressed_clear();
    EXPECT_EQ(dlg_message_count(), 2) << "the flash shows no dialog";
    EXPECT_EQ(waited, 2.0);
    EXPECT_TRUE(runs.empty());
}

TEST_F(SelectCommand, ClickTogglesConfirmRunsAndPicksAgainUntilCancel)
{
    const Point3 on1{50, 50, 100}, on2{250, 50, 100};
    int seen[3] = {-1, -1, -1};
    click(on1);
    check([&] { seen[0] = sel_part_is_highlighted(1); });
    click(on1);
    check([&] { seen[1] = sel_part_is_highlighted(1); });
    confirm();  // nothing selected: picking goes on
    click(on2);
    confirm();
    check([&] { seen[2] = sel_part_is_highlighted(2); });  // the next selection has begun
    click(on1);
    cancel();
    EXPECT_EQ(sel_command_select_run(model, SEL_CMD_INVISIBLE, nullptr), -3);
    EXPECT_EQ(seen[0], 1);
    EXPECT_EQ(seen[1], 0);
    EXPECT_EQ(runs, (std::vector<ElemRun>{{SEL_CMD_INVISIBLE, {2}}}));
    EXPECT_EQ(sel_part_is_highlighted(1), 0);  // the cancel cleared the sets
    EXPECT_TRUE(pump.empty());
    EXPECT_EQ(input_session_top_get(), nullptr);
}

TEST_F(SelectCommand, RectanglesAddAnyPointLeftwardAndCtrlRemoves)
{
    drag({250, -20, 100}, {-20, 120, 100}, 0);  // leftward: parts 1 and 2 have points inside
    look();
    drag({-20, -20, 100}, {120, 120, 100}, 1);  // rightward with Ctrl: part 1 wholly inside leaves
    look();
    drag({380, -20, 100}, {550, 120, 100}, 0);  // rightward: part 3 wholly inside joins
    look();
    drag({160, -20, 100}, {300, 120, 100}, 0);  // rightward across part 2 only partly: nothing
    look();
    confirm();
    cancel();
    EXPECT_EQ(sel_command_select_run(model, SEL_CMD_VISIBLE, nullptr), -3);
    EXPECT_EQ(shown, (std::vector<std::vector<int>>{{1, 2}, {2}, {2, 3}, {2, 3}}));
    EXPECT_EQ(runs, (std::vector<ElemRun>{{SEL_CMD_VISIBLE, {2, 3}}}));
}

TEST_F(SelectCommand, ShiftClickTogglesTheWholeGroup)
{
    three_boxes({{u"Pair", 0}}, {1, 1, 0});
    click({50, 50, 100}, 2);
    look();
    click({250, 50, 100}, 2);  // the other part of the group: the group leaves
    look();
    click({50, 50, 100});  // without Shift only the part
    look();
    confirm();
    cancel();
    EXPECT_EQ(sel_command_select_run(model, SEL_CMD_INVISIBLE, nullptr), -3);
    EXPECT_EQ(shown, (std::vector<std::vector<int>>{{1, 2}, {}, {1}}));
    EXPECT_EQ(runs, (std::vector<ElemRun>{{SEL_CMD_INVISIBLE, {1}}}));
}

// Parts picked in the group tree join the selection with the pick value 0 and leave it
// with a non-zero one (the tree's value for a node already shown picked).
TEST_F(SelectCommand, TreePicksAddWithValueZeroAndRemoveOtherwise)
{
    const auto tree_pick = [this](std::vector<int> parts, uint32_t value) {
        pump.push([parts, value] {
            IntList list{};
            for (int p : parts) list_int_append(p, &list);
            ASSERT_EQ(input_tree_event(4, value), 0);
            input_tree_items_add(4, &list);
            list_int_free(&list);
        });
    };
    tree_pick({3, 1}, 0);
    look();
    tree_pick({3}, 1);
    look();
    tree_pick({2}, 1);  // not selected: stays out
    look();
    confirm();
    cancel();
    EXPECT_EQ(sel_command_select_run(model, SEL_CMD_INVISIBLE, nullptr), -3);
    EXPECT_EQ(shown, (std::vector<std::vector<int>>{{1, 3}, {1}, {1}}));
    EXPECT_EQ(runs, (std::vector<ElemRun>{{SEL_CMD_INVISIBLE, {1}}}));
}

// A click on a part inside a group closed for picking (flag bit 4, here on the outer
// group) toggles the outermost such group, without Shift; a closed cabinet (cabinet
// state 2 and the part's cabinet flag) does not close a group for picking.
TEST_F(SelectCommand, AClickInAGroupClosedForPickingTakesTheOutermostOne)
{
    three_boxes({{u"Outer", 0}, {u"Inner", 1}}, {2, 2, 1});
    group_flag_bits_set(model, 1, GROUP_FLAG_CLOSED);
    click({50, 50, 100});
    look();
    click({50, 50, 100});
    look();
    cancel();
    EXPECT_EQ(sel_command_select_run(model, SEL_CMD_INVISIBLE, nullptr), -3);

    group_flag_bits_set(model, 1, 0);
    group_flags_set(model, 2, 2);
    for (int p = 1; p <= 2; ++p) attr_part_cabinet_group_set(model, p, 1, 0);
    click({50, 50, 100});
    look();
    cancel();
    EXPECT_EQ(sel_command_select_run(model, SEL_CMD_INVISIBLE, nullptr), -3);
    EXPECT_EQ(shown, (std::vector<std::vector<int>>{{1, 2, 3}, {}, {1}}));
}

// The collapse of the second group: it leaves only when all of its parts are picked, and
// the parts of other groups keep their highlight.
TEST_F(SelectCommand, AGroupCollapsesOnlyWhenAllItsPartsArePicked)
{
    three_boxes({{u"Left", 0}, {u"Right", 0}}, {1, 2, 2});
    const auto items = [](const IntList& l) { return std::vector<int>(l.items + 1, l.items + l.count + 1); };
    IntList picked{}, objects{}, group_parts{}, group_objects{};
    for (int p : {1, 3}) list_int_append(p, &picked);
    sel_parts_highlight_add(model, &picked);
    EXPECT_EQ(sel_group_collapse(model, 2, &picked, &objects, &group_parts, &group_objects), 0);
    EXPECT_EQ(items(picked), (std::vector<int>{1, 3}));

    list_int_append(2, &picked);
    list_clear(&group_parts);
    sel_parts_highlight_add(model, &picked);
    EXPECT_EQ(sel_group_collapse(model, 2, &picked, &objects, &group_parts, &group_objects), 1);
    EXPECT_EQ(items(picked), (std::vector<int>{1}));
    EXPECT_EQ(group_parts.count, 0);
    EXPECT_TRUE(sel_part_is_highlighted(1));
    EXPECT_FALSE(sel_part_is_highlighted(2));
    EXPECT_FALSE(sel_part_is_highlighted(3));
    for (IntList* l : {&picked, &objects, &group_parts, &group_objects}) list_int_free(l);
}

// A cancelled pick empties the selection and clears the selected mark of the texts it
// lists, and only theirs: texts 3 and 2 are listed, text 1 keeps its mark.
TEST_F(SelectCommand, ACancelClearsTheMarksOfTheListedTextsOnly)
{
    ProjScene s;
    for (int i = 0; i < 3; ++i) s.add_box({200.0 * i, 0, 0}, {100, 100, 100});
    for (int id = 1; id <= 3; ++id) {
        SceneText t;
        t.id = id;
        t.x = 100.0 * id;
        t.text = u"Note";
        s.notes.texts.push_back(t);
    }
    load(s);
    set_view(1);
    ASSERT_EQ(text_count_get(model), 3);
    for (int i = 1; i <= 3; ++i) text_get(model, i)->selected = 1;
    SelLists sel{};
    for (int t : {3, 2}) list_int_append(t, &sel.texts);
    list_int_append(2, &sel.parts);
    sel_parts_highlight_add(model, &sel.parts);
    cancel();
    PickContext ctx{};
    SnapMode sm{};
    sel_pick_repeat(model, &ctx, &sm, &sel);
    EXPECT_EQ(ctx.state, -1);
    EXPECT_EQ(text_get(model, 1)->selected, 1);
    EXPECT_EQ(text_get(model, 2)->selected, 0);
    EXPECT_EQ(text_get(model, 3)->selected, 0);
    EXPECT_EQ(sel.texts.count, 0);
    EXPECT_EQ(sel.parts.count, 0);
    EXPECT_EQ(sel_part_is_highlighted(2), 0);
    EXPECT_TRUE(pump.empty());
    snap_mode_free(&sm);
    sel_pick_context_items_free(&ctx);
    sel_lists_free(&sel);
}
