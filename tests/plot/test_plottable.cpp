// Parts-list tables on sheets, drawn into a recording device: pages that continue where
// the last one stopped, anchors, fills, the totals line, closing lines and defaults.
#include "album/plistfix.h"
#include "album/sheetkind.h"
#include "album/sheetlist.h"
#include "plot/plotelem.h"
#include "plot/plottable.h"
#include "album/plotviewext.h"
#include "support/albumfix.h"
#include "blockfile/bfcontainer.h"
#include "support/loadfix.h"
#include "support/plotrec.h"
#include "support/projscene.h"
#include "annotation/textextent.h"
#include "geometry/sheetgeom.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

namespace {

using plottest::PlotRecorder;


// Parts P01..Pn sorted by name in a list of (line number, name), shown by entity 1 of
// sheet 1 with the given maximum height.
struct TableScene {
    PlistModel m;
    int list = 0;
    SheetEntity* e = nullptr;
    TableScene(int parts, double max_height, std::vector<PlistCol> extra = {}, int flags = 0)
    {
        for (int i = 1; i <= parts; ++i) {
            const std::u16string name = u"P" + std::u16string(1, char16_t(u'0' + i / 10)) + char16_t(u'0' + i % 10);
            m.part(name.c_str());
        }
        std::vector<PlistCol> cols{{50, 7, 0, -1, 0}, {3, 0, 0, 0, 1}};
        cols.insert(cols.end(), extra.begin(), extra.end());
        list = m.list(cols, flags);
        plist_column_set_title1(m, list, 2, u"Name");
        e = plist_fix_table(m, 1, 1, list, 1000, 8000);
        e->list_table.max_height = max_height;
        plist_tables_apply_defaults(m, 1);
    }
};

// A 2 mm text line in plot units, measured as the table measures its rows.
double row_height()
{
    static const double h = [] {
        TableScene s(1, 0);
        TextDrawParams p{};
        p.text = u"Mg";
        p.face = sheet_list_table_font(s.m, s.list, 1, 1);
        p.height = 2;
        p.anchor_kind = 12;
        TextExtent e{};
        text_extent_get(&p, &e);
        return (std::max(e.y1, 0.0) - std::min(e.y0, 0.0)) * 40.0;
    }();
    return h;
}

// The texts of the runs drawn, in order.
std::vector<std::u16string> runs(const PlotRecorder& r)
{
    std::vector<std::u16string> out;
    for (const auto& c : r.at(26)) out.push_back(c.text);
    return out;
}

TEST(PlotTable, APageThatStopsStoresWhereTheNextStarts)
{
    TableScene s(40, 31 * row_height() + 1);  // the title line and 30 rows
    PlotRecorder first(s.m);
    plot_draw_list_table(first.context(), 1, 1);
    PlotContext* c = first.context();
    ASSERT_NE(c->continuation_rows, nullptr);
    EXPECT_EQ(c->continuation_rows[s.list], 31);
    EXPECT_EQ(c->overflow, 1);

    // The next pass starts at that row and draws the titles again.
    first.calls.clear();
    c->overflow = 0;
    plot_draw_list_table(c, 1, 1);
    const std::vector<std::u16string> texts = runs(first);
    ASSERT_FALSE(texts.empty());
    EXPECT_EQ(texts[0], u"Name");
    EXPECT_EQ(texts[1], u"31");
    EXPECT_EQ(texts[2], u"P31");
    EXPECT_EQ(c->overflow, 0);
    EXPECT_EQ(c->continuation_rows[s.list], 0);  // done: a further page repeats the titles only

    // A further pass of the same sheet after the table has finished: the title line
    // and no rows, and nothing stored.
    first.calls.clear();
    plot_draw_list_table(c, 1, 1);
    EXPECT_EQ(runs(first), std::vector<std::u16string>{u"Name"});
    EXPECT_EQ(c->overflow, 0);
    EXPECT_EQ(c->continuation_rows[s.list], 0);

    // A table whose rows all fit stores nothing.
    TableScene all(5, 0);
    PlotRecorder once(all.m);
    plot_draw_list_table(once.context(), 1, 1);
    EXPECT_EQ(once.context()->continuation_rows, nullptr);
    EXPECT_EQ(once.context()->overflow, 0);
}

// The texts drawn page after page as a print job draws them, by column: runs left of
// x_split (line numbers) and right of it.
struct Printed {
    std::vector<int> lines;
    std::vector<std::u16string> names;
};

Printed print_all(ProjectModel* m, int sheet, const SheetEntity* e, int max_pages)
{
    PlotRecorder r(m);
    Printed out;
    PlotContext* c = r.context();
    const double split = e->pos[0] + 20 * 40;  // the first column is 20 mm wide
    for (int page = 0; page < max_pages; ++page) {
        c->overflow = 0;
        r.calls.clear();
        plot_draw_list_table(c, sheet, 1);
        bool title = true;
        for (const auto& call : r.at(26)) {
            if (title) {  // the title line opens every page
                title = false;
                continue;
            }
            if (call.args[0] < split) out.lines.push_back(std::stoi(std::string(call.text.begin(), call.text.end())));
            else out.names.push_back(call.text);
        }
        if (!c->overflow) break;
    }
    return out;
}

std::vector<int> one_to(int n)
{
    std::vector<int> v;
    for (int i = 1; i <= n; ++i) v.push_back(i);
    return v;
}

TEST(PlotTable, PagesShowEveryRowOnce)
{
    const struct {
        const char* what;
        double max_height;
    } rows[] = {{"ten rows a page", 11 * row_height() + 1}, {"lower than one row", row_height() / 2}};
    for (const auto& r : rows) {
        TableScene s(23, r.max_height);
        EXPECT_EQ(print_all(s.m, 1, s.e, 100).lines, one_to(23)) << r.what;
    }
}

TEST(PlotTable, KitchenBoardsOverPages)
{
    PlistModel m;
    ASSERT_EQ(pf_load(m, projscene_kitchen().writer()), 0);
    // Open cabinets: a flat list then shows every board on its own line.
    for (int g = 1; g <= m->groups.count; ++g) group_flag_bits_set(m, g, group_flag_bits_get(m, g) & ~1);
    const int list = m.list({{50, 7, 0, -1, 0}, {3, 0, 0, 0, 1}});
    plist_column_set_title1(m, list, 2, u"Name");
    const int sheet = sheet_count(m) + 1;
    SheetEntity* e = album_fix_entity(m, sheet, 1, -25);
    ASSERT_NE(e, nullptr);
    e->list_table.plist_id = plist_id(m, list);
    e->list_table.max_height = 11 * row_height() + 1;  // the title line and ten rows
    e->list_table.font_height = 2;
    e->list_table.anchor = 3;
    e->pos[0] = 1000;
    e->pos[1] = 8000;
    plist_tables_apply_defaults(m, sheet);

    std::set<std::u16string> want;
    for (int p = 1; p <= m->parts.count; ++p)
        if (plist_part_listable(m, p, 0, 0) && plist_row_passes_filter(m, list, 4, attr_part_pid_get(m, p)))
            if (attr_part_name_get(m, p).text[0]) want.insert(attr_part_name_get(m, p).text);
    ASSERT_GT(want.size(), 10u);  // more than one page
    const Printed printed = print_all(m, sheet, e, 100);
    ASSERT_GT(printed.lines.size(), 10u);
    EXPECT_EQ(printed.lines, one_to(int(printed.lines.size())));
    EXPECT_EQ(std::set<std::u16string>(printed.names.begin(), printed.names.end()), want);
}

// The sample's plan table shows its list whole: the column titles and one line for each
// front and the worktop, and none for the carcass boards.
TEST(PlotTable, SampleTableListsTheFrontsAndTheWorktop)
{
    PlistModel m;
    ASSERT_EQ(pf_load(m, projscene_kitchen().writer()), 0);
    const int table = 4;
    ASSERT_TRUE(sheet_entity_is_list_table(m, 1, table));
    plist_tables_apply_defaults(m, 1);
    PlotRecorder r(m);
    plot_draw_list_table(r.context(), 1, table);
    EXPECT_EQ(r.context()->overflow, 0);
    const std::vector<std::u16string> texts = runs(r);
    const std::multiset<std::u16string> shown(texts.begin(), texts.end());
    for (const char16_t* t : {u"No.", u"Qty", u"Part", u"Material", u"Base 60 door", u"Base 45 door",
                              u"Base 60 II door", u"Wall 60 door", u"Wall 105 door", u"Worktop", u"6"})
        EXPECT_EQ(shown.count(t), 1u) << std::string(t, t + std::char_traits<char16_t>::length(t));
    EXPECT_EQ(shown.count(u"7"), 0u);
    EXPECT_EQ(shown.count(u"Base 60 left side"), 0u);
}

// The list's heading sits above the column titles and the titles inside the table's top:
// each line is measured about the baseline it is drawn on, the heading as the wrapped
// block it is drawn as.
TEST(PlotTable, HeadingAndTitlesStackWithoutOverlap)
{
    for (const char16_t* heading : {u"Fronts and worktop", u"Fronts and worktop of the kitchen, wall and base "
                                                         u"cabinets, as ordered for the site"}) {
        PlistModel m;
        ASSERT_EQ(pf_load(m, projscene_kitchen().writer()), 0);
        plist_tables_apply_defaults(m, 1);
        plist_set_text1(m, 1, heading);
        PlotRecorder r(m);
        plot_draw_list_table(r.context(), 1, 4);
        ASSERT_EQ(r.at(27).size(), 1u);
        const auto block = r.at(27)[0];
        TextBlockParams b{};
        b.text = heading;
        b.face = block.face.c_str();
        b.anchor_kind = int(block.args[2]);
        b.height = block.args[3];
        b.bold = 1;
        b.block_width = block.args[7];
        TextExtent be{};
        text_block_extent_get(&b, &be);
        const double heading_bottom = block.args[1] + be.y0 * 40;
        ASSERT_FALSE(r.at(26).empty());
        const auto title = r.at(26)[0];  // "No.", the first of the column titles
        ASSERT_EQ(title.text, u"No.");
        TextDrawParams t{};
        t.text = u"No.";
        t.face = title.face.c_str();
        t.anchor_kind = 12;
        t.height = title.args[3];
        // As the title is drawn: bold when its column's text flags say so.
        t.bold = (plist_get(m, 1)->columns[1].text_flags[0] & 0x10) != 0;
        TextExtent te{};
        text_extent_get(&t, &te);
        // The title's top on the heading's bottom, to rounding: not above it.
        EXPECT_NEAR(title.args[1] + te.y1 * 40, heading_bottom, 0.5) << std::string(heading, heading + 18);
    }
}

TEST(PlotTable, AnchorsPlaceTableAndFrameAlike)
{
    const struct {
        int anchor;
        double left, top;
    } rows[] = {{3, 100, 500}, {0, 100, 500}, {7, 60, 520}, {4, 80, 520}, {5, 80, 510}, {8, 60, 510}};
    for (const auto& r : rows) {
        double left = 0, top = 0;
        plot_table_anchor_place(r.anchor, 100, 500, 40, 20, &left, &top);
        EXPECT_EQ(left, r.left) << r.anchor;
        EXPECT_EQ(top, r.top) << r.anchor;
    }
}

TEST(PlotTable, FrameExtentsAreMillimetresFromThePosition)
{
    // Two tables, the measured one second; anchor 7 puts the bottom-right corner on the
    // position, anchor 3 the top-left one.
    for (int anchor : {7, 3}) {
        TableScene s(3, 0);
        SheetEntity* other = album_fix_entity(s.m, 1, 2, -25);
        other->list_table.plist_id = s.e->list_table.plist_id;
        other->pos[0] = 200, other->pos[1] = 300;
        other->list_table.font_height = 0;  // completed with the list's font, frame and all
        plist_tables_apply_defaults(s.m, 1);
        s.e = sheet_entity(s.m, 1, 2);
        s.e->list_table.anchor = anchor;
        plist_table_update_frame(s.m, 1, 2);
        const double w = plist_table_total_width(s.m, 1, 2) / 40, h = plist_table_height(s.m, 1, 2) / 40;
        ASSERT_GT(w, 0);
        ASSERT_GT(h, 0);
        const double want[4] = {anchor == 7 ? -w : 0, anchor == 7 ? 0 : -h, anchor == 7 ? 0 : w, anchor == 7 ? h : 0};
        for (int k = 0; k < 4; ++k) EXPECT_NEAR(s.e->extents[k], want[k], 1e-6) << anchor << " " << k;
        EXPECT_EQ(s.e->extents_valid, 1);

        // Stale corners are rebuilt from the extents onto the same sheet rectangle, so the
        // table stays where it is drawn and zooming to all of it keeps to the sheet.
        double before[8], after[8];
        geom_sheet_element_frame_get(s.m, 1, 2, before);
        geom_sheet_corners_invalidate(s.m, 1);
        geom_sheet_element_frame_get(s.m, 1, 2, after);
        const double x0 = anchor == 7 ? 200 - 40 * w : 200, y1 = anchor == 7 ? 300 + 40 * h : 300;
        const double placed[8] = {x0, y1 - 40 * h, x0 + 40 * w, y1 - 40 * h, x0 + 40 * w, y1, x0, y1};
        for (int k = 0; k < 8; ++k) {
            EXPECT_NEAR(before[k], placed[k], 1e-6) << anchor << " " << k;
            EXPECT_NEAR(after[k], placed[k], 1e-6) << anchor << " " << k;
        }
    }
}

TEST(PlotTable, MeasuredPageTellsWhenTheSecondTextDidNotFit)
{
    // The title line and three rows fit in both; the text below only without a limit.
    for (double most : {4 * row_height() + 1, 0.0}) {
        TableScene s(3, most);
        plist_set_text2(s.m, s.list, u"Checked");
        ListTableLayout layout{};
        ASSERT_EQ(plot_table_layout_init(s.m, &layout, 1, 1, s.list), 0);
        PartsListRow *first = nullptr, *last = nullptr;
        int position = 0;
        const int rc = plot_table_layout_page(s.m, &layout, &first, &last, 1, 1, s.list, 1, &position);
        plot_table_layout_free(&layout);
        EXPECT_EQ(rc, most > 0 ? 1 : 0) << most;
        EXPECT_NE(first, nullptr);
        EXPECT_EQ(last, nullptr);
        EXPECT_EQ(position, -1);
    }
}

// Title line 1 is drawn with its column's text flags 1, line 2 with text flags 2: here the
// heights they add, 2 and 1 units over the font's.
TEST(PlotTable, EachTitleLineTakesItsOwnTextFlags)
{
    TableScene s(2, 100 * row_height());
    ASSERT_EQ(plist_column_set_title2(s.m, s.list, 2, u"Second"), 0);
    ASSERT_EQ(plist_column_set_title_flags1(s.m, s.list, 2, 4 << 8), 0);
    ASSERT_EQ(plist_column_set_title_flags2(s.m, s.list, 2, 2 << 8), 0);
    PlotRecorder r(s.m);
    plot_draw_list_table(r.context(), 1, 1);
    double first = 0, second = 0;
    for (const auto& c : r.at(26)) {
        if (c.text == u"Name") first = c.args[3];
        if (c.text == u"Second") second = c.args[3];
    }
    ASSERT_GT(first, 0);
    ASSERT_GT(second, 0);
    EXPECT_DOUBLE_EQ(first - second, 1.0);
}

TEST(PlotTable, AlternatingFills)
{
    int32_t settings[11] = {1, 0, 0, 0, 0, 0, 1, 7, 8, 9, 0x2};
    int emphasised = 0;
    for (int counter = 0; counter < 6; ++counter)
        EXPECT_EQ(plot_table_cell_fill(settings, 2, 4, counter, 0, &emphasised), counter % 2 == 0 ? 9 : 8) << counter;
    settings[10] = 0x4 | 0x10;
    EXPECT_EQ(plot_table_cell_fill(settings, 1, 4, 0, 0, &emphasised), 7);
    EXPECT_EQ(emphasised, 1);
    for (int column = 2; column <= 4; ++column)
        EXPECT_EQ(plot_table_cell_fill(settings, column, 4, 0, 0, &emphasised), column % 2 == 0 ? 9 : 8) << column;
    settings[10] = 0x1;
    EXPECT_EQ(plot_table_cell_fill(settings, 2, 4, 0, 1, &emphasised), 7);

    // Drawn: every filled cell is one four-corner polygon in its fill with all edges
    // flagged, rows alternating; no triangles.
    TableScene s(4, 100 * row_height());
    const int32_t rows_filled[11] = {1, 0, 0, 0, 0, 0, 1, 7, 8, 9, 0x2};
    for (int k = 0; k < 11; ++k) s.e->list_table.settings[k] = rows_filled[k];
    PlotRecorder r(s.m);
    plot_draw_list_table(r.context(), 1, 1);
    EXPECT_TRUE(r.at(24).empty());
    std::vector<int> fills;
    for (const auto& call : r.at(25)) {
        ASSERT_EQ(call.args.size(), 11u);
        EXPECT_EQ(call.args[0], 4);
        // Corners counter-clockwise from the lower left.
        EXPECT_EQ(call.args[1], call.args[7]);
        EXPECT_EQ(call.args[3], call.args[5]);
        EXPECT_EQ(call.args[2], call.args[4]);
        EXPECT_EQ(call.args[6], call.args[8]);
        EXPECT_LT(call.args[1], call.args[3]);
        EXPECT_LE(call.args[2], call.args[6]);  // the empty second title line is 0 high
        EXPECT_EQ(call.args[10], 7) << "edge flags";
        fills.push_back(int(call.args[9]));
    }
    // Both title lines' cells in fill 7, the four rows in 9, 8, 9, 8 (two columns each).
    EXPECT_EQ(fills, (std::vector<int>{7, 7, 7, 7, 9, 9, 8, 8, 9, 9, 8, 8}));

    // A device without polygons gets each cell as two triangles over the same rectangle.
    PlotRecorder tri(s.m);
    tri.drop(25);
    plot_draw_list_table(tri.context(), 1, 1);
    const auto t = tri.at(24);
    ASSERT_EQ(t.size(), 2 * fills.size());
    const auto p = r.at(25)[0].args;
    EXPECT_EQ(t[0].args, (std::vector<double>{p[1], p[2], p[3], p[4], p[5], p[6], 7}));
    EXPECT_EQ(t[1].args, (std::vector<double>{p[1], p[2], p[5], p[6], p[7], p[8], 7}));
}

// The pens set for the lines drawn, in order.
std::vector<int> pens(const PlotRecorder& r)
{
    std::vector<int> out;
    for (const auto& c : r.at(14)) out.push_back(int(c.args[0]));
    return out;
}

TEST(PlotTable, TotalsLineOnlyWithAnAggregatingColumn)
{
    for (bool aggregating : {false, true}) {
        TableScene s(3, 0, {{1035, 5, 1, aggregating ? 1 : -1, 0}});
        s.e->list_table.settings[2] = 9;
        s.e->list_table.settings[3] = 4;
        PlotRecorder r(s.m);
        plot_draw_list_table(r.context(), 1, 1);
        const std::vector<int> p = pens(r);
        EXPECT_EQ(std::count(p.begin(), p.end(), 9), aggregating ? 1 : 0) << aggregating;
    }
}

TEST(PlotTable, TopLevelOpenGroupEndsWithAnEmptyLine)
{
    TableScene s(0, 0, {}, PLIST_HIERARCHICAL);
    s.m.groups({0});
    s.m.part(u"Side", 1, 1);
    plist_refilter(s.m, s.list);
    plist_get(s.m, s.list)->built = 0;
    EXPECT_EQ(plist_table_height(s.m, 1, 1), 4 * row_height());  // title, group, part, empty line
}

TEST(PlotTable, DefaultsFillFontAndColumns)
{
    TableScene s(1, 0);
    SheetEntity* e = album_fix_entity(s.m, 1, 2, -25);
    e->list_table.plist_id = plist_id(s.m, s.list);
    plist_set_font_ascent(s.m, s.list, 0);
    plist_set_font(s.m, s.list, u"Serif");
    plist_tables_apply_defaults(s.m, 1);
    EXPECT_EQ(sheet_list_table_font_height_raw(s.m, 1, 2), 3.0);
    EXPECT_EQ(std::u16string(sheet_list_table_font_face(s.m, 1, 2)), u"Serif");
    EXPECT_EQ(sheet_list_table_column_count(s.m, 1, 2), 2);
    EXPECT_EQ(e->corners_valid, 1);
}

}  // namespace

TEST(PlotTable, FrameCornersFollowEveryAnchorAroundThePosition)
{
    TableScene s(3, 0);
    const double w = plist_table_total_width(s.m, 1, 1), h = plist_table_height(s.m, 1, 1);
    ASSERT_GT(w, 0);
    ASSERT_GT(h, 0);
    // Lower left corner for each anchor: left, centre, right by column; top, middle,
    // bottom edge on the position.
    struct Case {
        int anchor;
        double left, bottom;
    } const cases[] = {
        {0, 1000, 8000 - h},     {1, 1000, 8000},     {2, 1000, 8000 - h / 2},     {3, 1000, 8000 - h},
        {4, 1000 - w / 2, 8000}, {5, 1000 - w / 2, 8000 - h / 2}, {6, 1000 - w / 2, 8000 - h},
        {7, 1000 - w, 8000},     {8, 1000 - w, 8000 - h / 2},     {9, 1000 - w, 8000 - h},
    };
    for (const Case& c : cases) {
        s.e->list_table.anchor = c.anchor;
        s.e->corners_valid = 0;
        double x0, y0, x1, y1;
        plot_list_table_corners(s.m, 1, 1, &x0, &y0, &x1, &y1);
        EXPECT_TRUE(s.e->corners_valid) << c.anchor;
        EXPECT_NEAR(s.e->corners[0][0], c.left, 1e-9) << c.anchor;
        EXPECT_NEAR(s.e->corners[0][1], c.bottom, 1e-9) << c.anchor;
        EXPECT_NEAR(s.e->corners[2][0], c.left + w, 1e-9) << c.anchor;
        EXPECT_NEAR(s.e->corners[2][1], c.bottom + h, 1e-9) << c.anchor;
        EXPECT_NEAR(x1 - x0, w / 40, 1e-9) << "millimetres";
        EXPECT_NEAR(y1 - y0, h / 40, 1e-9);
    }
    // A maximum height cuts the frame.
    s.e->list_table.anchor = 1;
    s.e->list_table.max_height = h / 2;
    double x0, y0, x1, y1;
    plot_list_table_corners(s.m, 1, 1, &x0, &y0, &x1, &y1);
    EXPECT_NEAR(s.e->corners[2][1] - s.e->corners[0][1], h / 2, 1e-9);
}

// A table's stale frame on its sheet is the frame the table lays out now, in sheet
// units, as its frame line and the plot view's "Zoom all" read it; here for the sheet's
// second table, whose font grows after its first layout.
TEST(PlotTable, StaleSheetFrameIsTheLaidOutFrame)
{
    TableScene s(3, 0);
    SheetEntity* t = album_fix_entity(s.m, 1, 2, -25);
    t->list_table.plist_id = plist_id(s.m, s.list);
    t->list_table.font_height = 2;
    t->list_table.anchor = 3;
    t->pos[0] = 3000, t->pos[1] = 6000;
    for (int k = 0; k < 11; ++k) t->list_table.settings[k] = 0;
    plist_tables_apply_defaults(s.m, 1);
    double c[8];
    geom_sheet_corners_invalidate(s.m, 1);
    plot_entity_frame_get(s.m, 1, 2, c);
    const double h2 = plist_table_height(s.m, 1, 2);
    t->list_table.font_height = 4;
    const double w = plist_table_total_width(s.m, 1, 2), h = plist_table_height(s.m, 1, 2);
    ASSERT_GT(w, 0);
    ASSERT_GT(h, h2);
    geom_sheet_corners_invalidate(s.m, 1);
    plot_entity_frame_get(s.m, 1, 2, c);
    // Anchor 3: the top left corner on the position.
    const double want[8] = {3000, 6000 - h, 3000 + w, 6000 - h, 3000 + w, 6000, 3000, 6000};
    for (int k = 0; k < 8; ++k) EXPECT_NEAR(c[k], want[k], 1e-6) << k;
    EXPECT_TRUE(t->corners_valid);
    // Cached until the corners go stale again.
    t->list_table.font_height = 2;
    plot_entity_frame_get(s.m, 1, 2, c);
    EXPECT_NEAR(c[1], 6000 - h, 1e-6);
}
