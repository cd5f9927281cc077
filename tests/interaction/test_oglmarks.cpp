// The marked-object tables the builders bake into edges and points: built once per view
// from the marked sets while the main view shows marks, element indexes outside a part
// ignored, an edge marked through its part, itself or one of its faces.
#include "ogl2/oglmarks.h"

#include <gtest/gtest.h>

#include <string>

#include "interaction/fakeview.h"
#include "interaction/viewproj.h"
#include "model/model.h"
#include "model/parttab.h"
#include "ogl2/selmarked.h"
#include "ogl2/viewhook.h"
#include "projfile/pfload.h"
#include "support/projscene.h"
#include "support/projwriter.h"

namespace {

struct MarkTables : ::testing::Test {
    FakeView view;
    const Ogl2ViewHooks* old_hooks = nullptr;
    int edges[4][2] = {}, faces[4][2] = {}, points[4][2] = {};  // first, last per part 1..3

    void SetUp() override
    {
        ProjScene s;
        for (int i = 0; i < 3; ++i) s.add_box({1000.0 * i, 0, 0}, {100, 100, 100}, u"Box", 0, 7);
        const std::string path = pw_write_bytes("", s.writer().build(PwOrder::Little));
        const std::u16string wide(path.begin(), path.end());
        int shown = 0;
        ASSERT_EQ(projfile_load(model_static(), wide.c_str(), 1, 1, 1, 1, 0, &shown), 0);
        ASSERT_EQ(model_part_count(model_static()), 3);
        for (int p = 1; p <= 3; ++p) {
            model_part_edge_range(model_static(), p, &edges[p][0], &edges[p][1]);
            model_part_face_range(model_static(), p, &faces[p][0], &faces[p][1]);
            model_part_point_range(model_static(), p, &points[p][0], &points[p][1]);
        }
        view.display.render_flags = RENDER_MARKED;
        main_view_window_override(&view);
        old_hooks = ogl2_view_hooks_set(view_proj_hooks());  // the marks switch of the main view
    }
    void TearDown() override
    {
        ogl2_mark_tables_free();
        sel_marked_sets_clear();
        ogl2_view_hooks_set(old_hooks);
        main_view_window_override(nullptr);
        model_free_all(model_static());
    }

    static void add(MarkedElements* list, int part, int element)
    {
        list_int_append(part, &list->parts);
        list_int_append(element, &list->elements);
    }

    // How many of a part's edges count as marked.
    int marked_edges(int part)
    {
        PartMarks m{};
        ogl2_part_edge_marks_get(part, &m);
        int n = 0;
        for (int e = edges[part][0]; e <= edges[part][1]; ++e) n += ogl2_edge_is_marked(part, e, &m) != 0;
        ogl2_part_edge_marks_free(&m);
        return n;
    }
};

}  // namespace

TEST_F(MarkTables, PartsEdgesFacesAndPointsAsTheBuildersSeeThem)
{
    ASSERT_EQ(edges[1][1] - edges[1][0] + 1, 12);
    MarkedSets* m = sel_marked_sets();
    list_int_append(-2, &m->parts);  // the sign does not matter
    list_int_append(7, &m->parts);   // beyond the part count: ignored
    add(&m->edges, 1, edges[1][0] + 1);
    add(&m->edges, 1, edges[3][0]);  // another part's edge under part 1: ignored
    add(&m->faces, 3, faces[3][0]);
    add(&m->points, 1, points[1][0] + 2);

    EXPECT_EQ(ogl2_mark_tables_build(), 2);
    EXPECT_EQ(ogl2_mark_tables_build(), 1);
    EXPECT_EQ(marked_edges(1), 1);
    EXPECT_EQ(marked_edges(2), 12);  // the part itself is marked
    EXPECT_EQ(marked_edges(3), 4);   // the edges of its marked face

    PartMarks pm{};
    ogl2_part_point_marks_get(1, &pm);
    for (int p = points[1][0]; p <= points[1][1]; ++p)
        EXPECT_EQ(ogl2_point_is_marked(p, &pm) != 0, p == points[1][0] + 2) << p;
    ogl2_part_point_marks_free(&pm);
    ogl2_part_point_marks_get(3, &pm);
    EXPECT_EQ(ogl2_point_is_marked(points[3][0], &pm), 0);
    ogl2_part_point_marks_free(&pm);

    // Freed after the view's render, built again for the next one.
    ogl2_mark_tables_free();
    EXPECT_EQ(ogl2_mark_tables_build(), 2);
}

TEST_F(MarkTables, NothingIsMarkedWhileTheViewHidesMarks)
{
    list_int_append(1, &sel_marked_sets()->parts);
    view.display.render_flags = 0;
    EXPECT_EQ(ogl2_mark_tables_build(), 0);
    EXPECT_EQ(marked_edges(1), 0);
    view.display.render_flags = RENDER_MARKED;
    EXPECT_EQ(marked_edges(1), 12);
}
