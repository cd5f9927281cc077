// The print dialog's choices: going n-up, the zoom read on OK, "Print all sheets" and OK.
#include <gtest/gtest.h>

#include "app/printlogic.h"
#include "model/fmtinput.h"
#include "model/model.h"
#include "plotgl/plotprint.h"

namespace {

TEST(PrintDlgLogic, GoingNupFitsOnceAndOrderNeedsTwoByTwo)
{
    PrintDlgLogic l;
    EXPECT_FALSE(l.nup_changed(2, 1).fit);  // still initialising: nothing happens
    EXPECT_EQ(l.columns, 1);
    l.initialising = 0;
    struct Step {
        int columns, rows;
        bool fit, order;
    } steps[] = {{2, 1, true, false}, {3, 1, false, false}, {3, 2, false, true}, {1, 1, false, false},
                 {1, 2, true, false}};
    for (const Step& s : steps) {
        const PrintDlgLogic::NupEffect e = l.nup_changed(s.columns, s.rows);
        EXPECT_EQ(e.fit, s.fit) << s.columns << " x " << s.rows;
        EXPECT_EQ(e.order_enabled, s.order) << s.columns << " x " << s.rows;
    }
}

// The server's pages per side become the program's columns and rows, the longer run
// along the paper's longer side, multiplied into a layout already chosen.
TEST(PrintDlgLogic, PagesPerSideOfTheServerBecomeColumnsAndRows)
{
    struct Case {
        int pages;
        bool landscape, down_first;
        int columns, rows;  // chosen before
        int want_columns, want_rows, want_order;
        bool fitted;
    } cases[] = {
        {2, true, false, 1, 1, 2, 1, 0, true},   {2, false, false, 1, 1, 1, 2, 0, true},
        {4, true, true, 1, 1, 2, 2, 1, true},    {6, true, false, 1, 1, 3, 2, 0, true},
        {6, false, false, 1, 1, 2, 3, 0, true},  {9, false, false, 1, 1, 3, 3, 0, true},
        {16, true, false, 1, 1, 4, 4, 0, true},  {2, true, true, 2, 2, 4, 2, 0, false},
        {16, true, false, 3, 1, 8, 4, 0, false}, {1, true, false, 1, 1, 1, 1, 0, false},
        {3, true, false, 1, 1, 1, 1, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.pages << (c.landscape ? " landscape " : " portrait ") << c.columns
                                        << " x " << c.rows);
        PrintSettings s;
        s.zoom = 1.5, s.rotation = 1, s.centre = 0, s.columns = c.columns, s.rows = c.rows, s.order = 0;
        print_server_nup_fold(&s, c.pages, c.landscape, c.down_first);
        EXPECT_EQ(s.columns, c.want_columns);
        EXPECT_EQ(s.rows, c.want_rows);
        EXPECT_EQ(s.order, c.want_order);
        EXPECT_EQ(s.zoom, c.fitted ? -1.0 : 1.5);
        EXPECT_EQ(s.rotation, c.fitted ? 0 : 1);
        EXPECT_EQ(s.centre, c.fitted ? 1 : 0);
    }
}

TEST(PrintDlgLogic, ZoomFromTheListOrTheTypedText)
{
    ProjectModel* m = nullptr;
    model_create(&m, 1);
    struct Case {
        int selection;
        const char16_t* text;
        double zoom;
    } cases[] = {
        {PRINT_ZOOM_AUTOMATIC, u"Automatic", -1}, {7, u"1.0", 1}, {-1, u"0.5", 0.5}, {-1, u"0", 1},
        {-1, u"-2", 1},  {-1, u"abc", 1}, {-1, u"", 1}, {3, u"0.667", 0.667}, {-1, u"2*0.25", 0.5},
    };
    for (const Case& c : cases) {
        PrintDlgLogic l;
        l.take_zoom(m, c.selection, c.text);
        EXPECT_DOUBLE_EQ(l.zoom, c.zoom) << c.selection;
    }
    PrintDlgLogic l;
    l.take_rotation(0);
    EXPECT_EQ(l.rotation, -1);
    l.take_rotation(4);
    EXPECT_EQ(l.rotation, 3);
    model_release(m);
}

TEST(PrintDlgLogic, AllSheetsToggleAndOkNeedsACheckedSheet)
{
    // none, some, all checked: clicking checks all unless all are checked.
    EXPECT_EQ(print_dlg_all_sheets_target(0), 1);
    EXPECT_EQ(print_dlg_all_sheets_target(1), 1);
    EXPECT_EQ(print_dlg_all_sheets_target(2), 0);
    EXPECT_EQ(print_dlg_all_box_state(0, 3), 0);
    EXPECT_EQ(print_dlg_all_box_state(1, 3), 2);
    EXPECT_EQ(print_dlg_all_box_state(2, 3), 1);
    EXPECT_FALSE(print_dlg_ok_enabled(0, 3));
    EXPECT_TRUE(print_dlg_ok_enabled(1, 3));
    EXPECT_TRUE(print_dlg_ok_enabled(2, 3));
    EXPECT_FALSE(print_dlg_ok_enabled(2, 0));  // an empty album reads as all checked
}

}  // namespace

// The printer is given the chosen pages only: its page n shows the n-th chosen one.
TEST(PrintPageChoice, APrinterPageShowsTheChosenPageOfItsNumber)
{
    const PrintPageChoice two_three{1, {2}, {3}};
    const PrintPageChoice one_and_three{2, {1, 3}, {1, 3}};
    const struct {
        const char* what;
        const PrintPageChoice* choice;
        int shown[4];  // the printed page (0-based) for printer pages 0..3, -1 none
    } rows[] = {
        {"pages 2-3 of 3", &two_three, {-1, 1, 2, -1}},
        {"pages 1 and 3 of 3", &one_and_three, {-1, 0, 2, -1}},
        {"every page", nullptr, {-1, 0, 1, 2}},
    };
    for (const auto& row : rows)
        for (int page = 0; page < 4; ++page)
            EXPECT_EQ(print_page_shown(row.choice, 3, page), row.shown[page]) << row.what << ", page " << page;
}

// A range over the pages as the program lays them out names the sheets whose pages it
// holds: the second sheet's table continues over pages 2 to 4.
TEST(PrintPageChoice, ARangeNamesTheSheetsOfItsPages)
{
    const std::vector<int> sheets = {4, 7, 9}, first = {1, 2, 5}, last = {1, 4, 5};
    const PrintPageChoice third{1, {3}, {3}}, four_five{1, {4}, {5}}, sixth{1, {6}, {6}}, one_and_five{2, {1, 5}, {1, 5}};
    const struct {
        const char* what;
        const PrintPageChoice* choice;
        std::vector<int> named;
        bool names_page;
    } rows[] = {
        {"page 3, inside the second sheet", &third, {7}, true},
        {"pages 4-5", &four_five, {7, 9}, true},
        {"pages 1 and 5", &one_and_five, {4, 9}, true},
        {"page 6 of 5", &sixth, {}, false},
        {"every page", nullptr, {4, 7, 9}, true},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(print_sheets_named(row.choice, sheets, first, last), row.named) << row.what;
        EXPECT_EQ(print_range_names_page(row.choice, 5), row.names_page) << row.what;
    }
}
