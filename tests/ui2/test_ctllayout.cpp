// The control list without windows: adding controls and the grid over synthetic sizes
// (one pixel per dialog unit, so the expected numbers are the dialog-unit rules).
#include "ui2/ctllist.h"

#include <gtest/gtest.h>

#include "core/list.h"

namespace {

struct Grid {
    ControlList list{};
    Grid()
    {
        ControlMetrics& m = list.metrics;
        m = ControlMetrics{1, 1, 7, 7, 7, 7, 6, 7, 7, 7, 7, 7, 4, 4, 4, 3, 240, 10};
    }
    ~Grid() { ui2_controls_free(&list); }
    Grid(const Grid&) = delete;
    Grid& operator=(const Grid&) = delete;

    int add(int kind, int first, int last, int w = 0, int h = 0, int baseline = 0)
    {
        int id = 0;
        EXPECT_EQ(ui2_controls_add(&list, kind, first, last, nullptr, &id, 0, 0), 1);
        ControlDesc* d = ui2_control_find(&list, id);
        d->measured_w = w;
        d->measured_h = h;
        d->baseline = baseline;
        return id;
    }
    ControlDesc& at(int id) { return *ui2_control_find(&list, id); }
    void layout() { ASSERT_EQ(ui2_controls_layout(&list), 0); }
};

}  // namespace

TEST(ControlListAdd, IdsKindsAndColumns)
{
    Grid g;
    int a = 0, b = 0, ok = 0, next = 0, ok2 = 0;
    EXPECT_EQ(ui2_controls_add(&g.list, CTL_EDIT, 1, 1, u"x", &a, 0, 0), 1);  // no owner yet: no window
    EXPECT_EQ(ui2_controls_add(&g.list, CTL_LABEL, 3, 2, nullptr, &b, 0, 0), 1);
    EXPECT_EQ(ui2_controls_add(&g.list, CTL_OK, 2, 400, nullptr, &ok, 0, 0), 1);
    EXPECT_EQ(ui2_controls_add(&g.list, CTL_OK, 1, 1, nullptr, &ok2, 0, 0), 1);
    EXPECT_EQ(ui2_controls_add(&g.list, CTL_TEXT, 1, 1, nullptr, &next, 0, 0), 1);
    EXPECT_EQ(a, 1001);
    EXPECT_EQ(b, 1002);
    EXPECT_EQ(ok, 1);
    EXPECT_EQ(ok2, 1004);
    EXPECT_EQ(next, 1005);
    EXPECT_EQ(g.at(ok2).kind, CTL_PUSH);
    EXPECT_EQ(g.at(a).window, nullptr);
    EXPECT_EQ(g.at(b).first_col, 3);
    EXPECT_EQ(g.at(b).last_col, 3);
    EXPECT_EQ(g.at(ok).last_col, 255);
    EXPECT_EQ(g.list.controls[1].id, 1);  // kept sorted by id
    EXPECT_EQ(g.at(ok).order, 1003);

    for (int kind : {45, 0, -1, 1000}) {
        int id = -5;
        EXPECT_EQ(ui2_controls_add(&g.list, kind, 1, 1, nullptr, &id, 0, 0), -8003) << kind;
        EXPECT_EQ(id, -5);
    }
    EXPECT_EQ(g.list.count, 5);
}

TEST(ControlListAdd, InsertAfterRemoveAndOrder)
{
    Grid g;
    const int a = g.add(CTL_EDIT, 1, 1), b = g.add(CTL_EDIT, 1, 1), c = g.add(CTL_EDIT, 1, 1);
    int d = 0;
    ASSERT_EQ(ui2_controls_add(&g.list, CTL_PUSH, 1, 1, nullptr, &d, a, 0), 1);
    EXPECT_EQ(g.at(a).order, 1001);
    EXPECT_EQ(g.at(d).order, 1002);
    EXPECT_EQ(g.at(b).order, 1003);
    EXPECT_EQ(g.at(c).order, 1004);
    g.layout();
    EXPECT_LT(g.at(d).y, g.at(b).y);  // laid out right after a

    EXPECT_EQ(ui2_control_remove(&g.list, b), 0);
    EXPECT_EQ(ui2_control_kind_get(&g.list, b), CTL_REMOVED);
    EXPECT_EQ(ui2_control_remove(&g.list, 999), -8003);
    EXPECT_EQ(ui2_control_kind_get(&g.list, 999), 1);
    EXPECT_EQ(ui2_control_find(&g.list, 0), nullptr);
    ASSERT_EQ(ui2_controls_relayout(&g.list), 0);
    EXPECT_EQ(g.list.count, 3);
    EXPECT_EQ(ui2_control_find(&g.list, b), nullptr);

    IntList ids{};
    ASSERT_EQ(list_reserve_int(&ids.items, &ids.last, 3), 0);
    ids.items[1] = c;
    ids.items[2] = 12345;
    ids.items[3] = c;
    ids.count = 3;
    ASSERT_EQ(ui2_controls_order_set(&g.list, &ids), 0);
    list_int_free(&ids);
    EXPECT_EQ(g.at(c).order, 1);
    EXPECT_EQ(g.at(a).order, 2);
    EXPECT_EQ(g.at(d).order, 3);
    EXPECT_LT(g.at(c).y, g.at(a).y);
}

TEST(ControlListSettings, ColumnsGroupsAndSpacing)
{
    Grid g;
    EXPECT_EQ(ui2_controls_group_new(&g.list), 1);
    EXPECT_EQ(ui2_controls_group_new(&g.list), 2);
    EXPECT_EQ(ui2_controls_group_new(&g.list), 3);
    EXPECT_EQ(ui2_controls_column_min_width_set(&g.list, 3, -5), 0);
    EXPECT_EQ(g.list.columns[3].min_width, 0.0);
    EXPECT_EQ(g.list.col_count, 3);
    for (int column : {0, 256, -1}) EXPECT_EQ(ui2_controls_column_weight_set(&g.list, column, 1), 1);
    const int label = g.add(CTL_LABEL, 1, 1), box = g.add(CTL_GROUP_BOX, 1, 1), edit = g.add(CTL_EDIT, 1, 1);
    EXPECT_EQ(ui2_control_tight_below_set(&g.list, label, 1), 0);
    EXPECT_EQ(g.at(label).vclass, 1);
    EXPECT_EQ(ui2_control_tight_below_set(&g.list, edit, 1), 0);
    EXPECT_EQ(g.at(edit).vclass, 2);
    EXPECT_EQ(ui2_control_tight_below_set(&g.list, box, 1), 1);
    EXPECT_EQ(ui2_control_tight_after_set(&g.list, label, 1), 0);
    EXPECT_EQ(g.at(label).hclass, 1);
    EXPECT_EQ(ui2_control_tight_after_set(&g.list, 4242, 1), -8003);
    EXPECT_EQ(ui2_control_on_click_set(&g.list, label, nullptr, nullptr), -8004);
    EXPECT_EQ(ui2_control_on_click_set(&g.list, 4242, nullptr, nullptr), -8010);
}

namespace {

int calls_a(ControlList*, int, const ControlEvent*, void*) { return 11; }
int calls_b(ControlList*, int, const ControlEvent*, void*) { return 22; }

}  // namespace

TEST(ControlListSettings, CallbacksRegisterReplaceAndFire)
{
    Grid g;
    const int push = g.add(CTL_PUSH, 1, 1);
    ControlEvent event{};
    EXPECT_EQ(ui2_control_fire(&g.list, push, CTL_EV_CLICK, &event), -8010);
    EXPECT_EQ(ui2_control_on_change_set(&g.list, push, calls_a, nullptr), 0);  // accepted on a push button
    EXPECT_EQ(ui2_control_on_click_set(&g.list, push, calls_a, nullptr), 0);
    EXPECT_EQ(ui2_control_on_click_set(&g.list, push, calls_b, nullptr), 1);
    EXPECT_EQ(ui2_control_fire(&g.list, push, CTL_EV_CLICK, &event), 22);
    EXPECT_EQ(ui2_control_fire(&g.list, push, CTL_EV_CHANGE, &event), 11);
    EXPECT_EQ(g.at(push).callbacks.entries[1].event_kind, CTL_EV_CHANGE);  // sorted by event kind
}

TEST(ControlListLayout, RowsAndBaselines)
{
    Grid g;
    const int a = g.add(CTL_TEXT, 1, 1, 20, 10, 8), b = g.add(CTL_TEXT, 2, 2, 20, 14, 10);
    const int c = g.add(CTL_TEXT, 1, 1, 20, 20, 15), d = g.add(CTL_TEXT, 2, 2, 20, 12, 9);
    g.layout();
    EXPECT_EQ(g.at(a).row, g.at(b).row);
    EXPECT_EQ(g.at(c).row, g.at(d).row);
    EXPECT_GT(g.at(c).row, g.at(a).row);
    EXPECT_EQ(g.at(a).y + 8, g.at(b).y + 10);
    EXPECT_EQ(g.at(c).y, g.at(a).y + 10 + 7);
    EXPECT_EQ(g.at(c).y + 15, g.at(d).y + 9);
    EXPECT_EQ(g.list.computed_h, g.at(c).y + 20 + 7);
    EXPECT_EQ(g.list.computed_w, 7 + 20 + 7 + 20 + 7);
}

TEST(ControlListLayout, LabelBesideEditAndButtonPair)
{
    Grid g;
    const int label = g.add(CTL_LABEL, 1, 1, 30, 8, 6), edit = g.add(CTL_EDIT, 2, 2, 42, 12, 9);
    const int ok = g.add(CTL_OK, 4, 4, 40, 14, 10), cancel = g.add(CTL_CANCEL, 5, 5, 50, 14, 10);
    const int group = ui2_controls_group_new(&g.list);
    ui2_controls_column_group_set(&g.list, 4, group);
    ui2_controls_column_group_set(&g.list, 5, group);
    g.layout();
    EXPECT_EQ(g.at(edit).x, g.at(label).x + 30 + 4);
    EXPECT_EQ(g.at(label).y + 6, g.at(edit).y + 9);
    EXPECT_GT(g.at(label).y, g.at(edit).y);
    EXPECT_EQ(g.at(cancel).x, g.at(ok).x + 50 + 4);
    EXPECT_EQ(g.at(ok).w, 50);
    EXPECT_EQ(g.at(cancel).w, 50);
}

TEST(ControlListLayout, RowBreakAndStretchingListBox)
{
    Grid g;
    const int list = g.add(CTL_LIST_BOX, 1, 1, 42, 60, 0);
    int edits[4];
    for (int& e : edits) e = g.add(CTL_EDIT, 2, 2, 42, 12, 9);
    const int brk = g.add(CTL_ROW_BREAK, 1, 3);
    const int b1 = g.add(CTL_PUSH, 1, 1, 30, 14, 10), b2 = g.add(CTL_PUSH, 2, 2, 30, 14, 10);
    const int b3 = g.add(CTL_PUSH, 3, 3, 30, 14, 10);
    g.layout();
    const int edits_bottom = g.at(edits[3]).y + 12;
    EXPECT_EQ(edits_bottom, 7 + 4 * 12 + 3 * 7);
    EXPECT_EQ(g.at(list).y + g.at(list).h, edits_bottom);  // stretched beside the later rows
    EXPECT_EQ(g.at(b1).row, g.at(brk).row);
    EXPECT_EQ(g.at(b1).y, edits_bottom + 7);
    EXPECT_EQ(g.at(b2).y, g.at(b1).y);
    EXPECT_EQ(g.at(b3).y, g.at(b1).y);
}

TEST(ControlListLayout, ScrollAreaEndsAtItsLimit)
{
    Grid g;
    const int area = g.add(CTL_SCROLL_AREA, 1, 1, 10, 8, 6);
    const int inner = g.add(CTL_TALL_PLACEHOLDER, 1, 1, 50, 400, 0);
    const int end = g.add(CTL_GROUP_END, 1, 1);
    const int after = g.add(CTL_PUSH, 1, 1, 30, 14, 10);
    g.layout();
    EXPECT_EQ(g.at(inner).parent_scroll, area);
    EXPECT_EQ(g.at(after).parent_scroll, 0);
    EXPECT_EQ(g.at(area).group_link, end);
    EXPECT_EQ(g.at(end).group_link, area);
    EXPECT_EQ(g.at(end).y - g.at(area).y, 240);
    EXPECT_EQ(g.at(area).content_h, 7 + 400 + 7);
    EXPECT_EQ(g.at(after).y, g.at(end).y + 7);
    // Contents sit inside the group insets and beside the scroll bar.
    EXPECT_EQ(g.at(inner).x, g.at(area).x + 6);
    EXPECT_EQ(g.at(area).w, 6 + 50 + 7 + 10);
}

TEST(ControlListLayout, CollapsedGroupHidesContentsAndKeepsWidths)
{
    for (int collapsed : {1, 0}) {
        Grid g;
        const int group = g.add(CTL_COLLAPSIBLE, 1, 2, 40, 10, 8);
        const int wide = g.add(CTL_EDIT, 1, 1, 100, 12, 9), other = g.add(CTL_EDIT, 2, 2, 50, 12, 9);
        g.add(CTL_GROUP_END, 1, 1);
        const int after = g.add(CTL_PUSH, 1, 1, 20, 14, 10);
        g.at(group).collapsed = collapsed;
        g.layout();
        SCOPED_TRACE(collapsed);
        EXPECT_EQ(g.at(wide).collapsed_depth, collapsed);
        EXPECT_EQ(g.at(other).first_col, 2);
        EXPECT_EQ(g.at(after).w, 6 + 100);
        if (collapsed)
            EXPECT_EQ(g.at(after).y, g.at(group).y + 10 + 7);
        else
            EXPECT_EQ(g.at(after).y, g.at(wide).y + 12 + 7 + 7);
    }
}

// Weighted columns get floor(S x R / W) - floor(S' x R / W) of what the width leaves
// beyond the margins (7 + 7), the gap (7) and an unweighted column's natural width
// before the controls are fitted; what is left after that is spread evenly.
TEST(ControlListLayout, RequestedWidthAndWeights)
{
    struct Case {
        const char* what;
        int weight1, weight2;
        int width1, width2, list_w;
    };
    const Case cases[] = {
        {"no weights: evenly", 0, 0, 30 + 60, 30 + 59, 200},
        {"weights 1 and 3: shares of 179", 1, 3, 44, 135, 200},
        {"weights 1 and 9: a share below the text's width grows to it", 1, 9, 30, 162, 7 + 30 + 7 + 162 + 7},
        {"weights 1 and 0: the first takes the rest, the list stays 200", 1, 0, 200 - 7 - 7 - 30 - 7, 30, 200},
        {"weights 0 and 1: the second takes the rest", 0, 1, 30, 200 - 7 - 7 - 30 - 7, 200},
    };
    for (const Case& c : cases) {
        Grid g;
        const int a = g.add(CTL_TEXT, 1, 1, 30, 8, 6), b = g.add(CTL_TEXT, 2, 2, 30, 8, 6);
        ui2_controls_column_weight_set(&g.list, 1, c.weight1);
        ui2_controls_column_weight_set(&g.list, 2, c.weight2);
        ui2_controls_width_set(&g.list, 200);
        g.layout();
        SCOPED_TRACE(c.what);
        EXPECT_EQ(g.at(a).w, c.width1);
        EXPECT_EQ(g.at(b).w, c.width2);
        EXPECT_EQ(g.list.computed_w, c.list_w);
    }
}

TEST(ControlListLayout, GroupWithoutEndClosesAtTheListsEnd)
{
    Grid g;
    const int box = g.add(CTL_GROUP_BOX, 2, 3, 30, 8, 6);
    const int inside = g.add(CTL_EDIT, 1, 5, 42, 12, 9);
    const int hidden = g.add(CTL_EDIT, 1, 1, 42, 12, 9);
    g.at(hidden).hidden = 1;
    g.layout();
    EXPECT_EQ(g.at(box).first_col, 2);
    EXPECT_EQ(g.at(box).last_col, 3);
    EXPECT_EQ(g.at(box).group_link, 0);
    EXPECT_EQ(g.at(inside).first_col, 2);
    EXPECT_EQ(g.at(inside).last_col, 3);
    EXPECT_EQ(g.at(inside).x, g.at(box).x + 6);
    EXPECT_EQ(g.at(hidden).row, 0xffff);
    EXPECT_GT(g.list.computed_w, 0);
}

// The gap below a control follows from the control under it, read from the rows of the
// layout before: a label over a control in its column keeps the label gap (3), a radio
// button over a further radio button the related gap (4); any other pair keeps the wide
// gap (7). The first layout knows no rows yet, so the classes show from the second on.
TEST(ControlListLayout, LabelsAndRadiosBelowTakeTheCloseGaps)
{
    struct Case {
        int upper, lower, gap;
    } cases[] = {
        {CTL_LABEL, CTL_EDIT, 3},       {CTL_RADIO_FIRST, CTL_RADIO, 4}, {CTL_RADIO, CTL_RADIO, 4},
        {CTL_RADIO, CTL_RADIO_FIRST, 7}, {CTL_TEXT, CTL_EDIT, 7},        {CTL_RADIO_TOGGLE, CTL_RADIO, 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "kind " << c.upper << " over kind " << c.lower);
        Grid g;
        const int head = g.add(CTL_TEXT, 1, 1, 20, 10, 8);
        const int upper = g.add(c.upper, 1, 1, 20, 10, 8), lower = g.add(c.lower, 1, 1, 20, 12, 9);
        g.layout();
        EXPECT_EQ(g.at(lower).y, g.at(upper).y + 10 + 7);
        g.layout();
        EXPECT_EQ(g.at(upper).y, g.at(head).y + 10 + 7);
        EXPECT_EQ(g.at(lower).y, g.at(upper).y + 10 + c.gap);
    }
}
