/*
 * Checks the plumbing between view windows and the rest of the program: slot rectangles, dirty
 * marks, lookups through a ViewRef, the window registry, render flags and the cursor label. Most
 * calls go to a FakeView, which records what it was asked to repaint. The registry, the static
 * model's counts and the label are shared by the whole process, so the tests that change them
 * clear them or put them back.
 */
#include "fakeview.h"
#include "interaction/viewmsg.h"
#include "model/edgetab.h"
#include "model/model.h"
#include "model/pointtab.h"

#include <gtest/gtest.h>

#include <string>

TEST(ViewLayoutRects, QuadSlotsAroundTheSeparator)
{
    ViewRect r[5];
    // Without the separator 98 by 97 pixels remain. The width splits evenly into 49 and 49; the
    // odd row goes to the upper slots, 49 against 48. The second column and row start at 49 + 3 =
    // 52.
    view_layout_rects(101, 100, 3, r);
    EXPECT_EQ(r[1].width, 49);   // e
    EXPECT_EQ(r[1].height, 49);  // h
    EXPECT_EQ(r[3].x, 52);
    EXPECT_EQ(r[3].y, 52);
    EXPECT_EQ(r[3].width, 49);
    EXPECT_EQ(r[3].height, 48);
    EXPECT_EQ(r[2].y, 52);
    EXPECT_EQ(r[4].x, 52);
    EXPECT_DOUBLE_EQ(r[0].aspect, 1.01);
    view_layout_rects(10, 2, 3, r);  // rows of no height keep a usable aspect
    EXPECT_DOUBLE_EQ(r[2].aspect, 1.0);
}

TEST(ViewInvalidate, DirtyBitsByView)
{
    FakeView v;
    view_invalidate(v.ref(3), 1);
    view_invalidate(v.ref(VIEW_SHEET), 1);
    view_invalidate(v.ref(0), 0);
    view_invalidate(ViewRef{nullptr, 0}, 1);
    // View 3 sets bit 3, which is 8, and the sheet marks everything. The call with 0 still reaches
    // the view, with no bits, while the null view records nothing, hence three entries for four
    // calls.
    EXPECT_EQ(v.dirty, (std::vector<int>{8, VIEW_DIRTY_ALL, 0}));
}

TEST(ViewRefHelpers, OutOfRangeViewsAskNothing)
{
    FakeView v;
    EXPECT_NE(view_ref_record_get(v.ref(0)), nullptr);
    EXPECT_EQ(view_ref_record_get(v.ref(1)), nullptr);  // single layout
    EXPECT_EQ(view_ref_record_get(v.ref(5)), nullptr);
    EXPECT_EQ(view_ref_transform_get(v.ref(-1)), nullptr);
    // The info is there for all quad views even in the single layout, unlike the record of view 1
    // above.
    EXPECT_NE(view_ref_info_get(v.ref(4)), nullptr);
    EXPECT_EQ(view_ref_info_get(v.ref(5)), nullptr);
    // The kind is 0 for a reference outside the range, 1 for a model view and 2 for the sheet.
    EXPECT_EQ(view_ref_kind(v.ref(-2)), 0);
    EXPECT_EQ(view_ref_kind(v.ref(4)), 1);
    EXPECT_EQ(view_ref_kind(v.ref(VIEW_SHEET)), 2);
    // A pixel maps to its centre and y is turned to point up: in a view of 400 by 300 the bottom
    // left pixel (0, 299) gives half a pixel in both directions.
    double p[2] = {0, 299};
    EXPECT_EQ(view_ref_point_to_view(v.ref(0), p), 1);
    EXPECT_DOUBLE_EQ(p[0], 0.5 / 400);
    EXPECT_DOUBLE_EQ(p[1], 0.5 / 300);
}

TEST(ViewRegistry, GrowsByDoublingAndFreesWithTheLastWindow)
{
    // The registry is emptied first, so the capacities below don't depend on windows left by other
    // tests.
    view_window_registry_free();
    int a, b, capacity = 0;
    EXPECT_EQ(view_window_register(&a), 0);
    // Registering a window twice takes two entries, so the fifteen below make 17 and push the
    // capacity from 16 to 32.
    EXPECT_EQ(view_window_register(&a), 0);
    view_window_registry_count(&capacity);
    EXPECT_EQ(capacity, 16);
    int many[15];
    for (int& w : many) view_window_register(&w);
    EXPECT_EQ(view_window_registry_count(&capacity), 17);
    EXPECT_EQ(capacity, 32);
    for (int& w : many) view_window_unregister(&w);
    view_window_register(&b);
    view_window_unregister(&a);  // both entries go, the order of the rest stays
    EXPECT_EQ(view_window_registry_count(nullptr), 1);
    EXPECT_EQ(view_window_registry_at(0), &b);
    view_window_unregister(&b);
    EXPECT_EQ(view_window_registry_count(&capacity), 0);
    EXPECT_EQ(capacity, 0);
    view_window_register(&b);
    view_window_registry_count(&capacity);
    EXPECT_EQ(capacity, 16);
    view_window_registry_free();
}

TEST(ViewRedraw, PointsRuleAndBroadcast)
{
    MainFake main;
    view_window_registry_free();
    view_window_register(&main.view);
    ProjectModel* model = model_static();
    // Only the counts are changed, not the tables behind them, so they must be restored before
    // other code walks the model.
    const int edges = model_edge_count(model), points = model_point_count(model);
    struct Case {
        int edges, points, shown;
    } cases[] = {{0, 5, 1}, {1, 5, 0}, {0, 0, 0}};
    for (const Case& c : cases) {
        main.view.display.render_flags = 0;
        model_edge_count_set(model, c.edges);
        model_point_count_set(model, c.points);
        main.view.dirty.clear();
        view_redraw_all(model);
        EXPECT_EQ(ui2_view_points_shown(), c.shown) << c.edges << " " << c.points;
        EXPECT_EQ(main.view.dirty.back(), VIEW_DIRTY_ALL);
    }
    model_edge_count_set(model, edges);
    model_point_count_set(model, points);
    view_window_registry_free();
}

TEST(ViewRenderFlags, SetRepaintsOnlyOnChange)
{
    MainFake main;
    main.view.display.render_flags = RENDER_EDGES;
    // A null view stands for the main view. Its edges are already on, so nothing is repainted.
    view_edges_set(nullptr, 1);
    EXPECT_TRUE(main.view.dirty.empty());
    view_shaded_set(&main.view, 1);
    EXPECT_EQ(main.view.display.render_flags, RENDER_EDGES | RENDER_SHADED);
    EXPECT_EQ(main.view.dirty, std::vector<int>{VIEW_DIRTY_ALL});
    // A mask of 0 changes no flag, so the dirty list keeps its single entry.
    view_render_flag_set(nullptr, 0, 1);
    EXPECT_EQ(main.view.dirty.size(), 1u);
    EXPECT_EQ(view_flags_test(nullptr, 0), 0);
    EXPECT_EQ(ui2_view_shaded_shown(), 1);
    EXPECT_EQ(ui2_view_antialiased(), 0);
    main.view.display.render_flags |= RENDER_ANTI_ALIASING;
    EXPECT_NE(ui2_view_antialiased(), 0);
}

TEST(ViewCursorLabel, TextCutTo255AndStatesRestore)
{
    const std::u16string long_text(300, u'x');
    // Setting returns the former state. The label is hidden here so that the check below shows
    // that setting a text makes it visible.
    const int before = view_cursor_label_set(0);
    view_cursor_label_text_set(long_text.c_str());
    EXPECT_EQ(view_cursor_label_shown(), 1);
    // 255 characters and the terminating zero.
    char16_t copy[256];
    view_cursor_label_text_copy(copy);
    EXPECT_EQ(std::u16string(copy), long_text.substr(0, 255));
    view_cursor_label_clear();
    view_cursor_label_text_copy(copy);
    EXPECT_EQ(copy[0], 0);
    // The returned 1 shows that clearing empties the text but leaves the label switched on.
    EXPECT_EQ(view_cursor_label_set(before), 1);
}
