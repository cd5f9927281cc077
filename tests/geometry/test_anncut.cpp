// Annotation boxes cut into a face's loop list as holes: inside only, enlarged, merged,
// on the face's plane; and the box of a text in a view.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "annotation/texttab.h"
#include "core/memheap.h"
#include "geometry/annregion.h"
#include "geometry/planview.h"
#include "geometry/textbox.h"
#include "model/model.h"

namespace {

std::vector<double> rect(double x0, double y0, double x1, double y1) { return {x0, y0, x1, y0, x1, y1, x0, y1}; }

struct Cut {
    ProjectModel* m = nullptr;
    Point3* pts = nullptr;
    int count = 4, capacity = 4;
    std::vector<int> loop;
    int length = 4;
    Cut(int room)
    {
        model_create(&m, 0);
        pts = static_cast<Point3*>(mem_heap_calloc(5, sizeof(Point3)));
        const Point3 square[4] = {{0, 0, 2}, {10, 0, 2}, {10, 10, 2}, {0, 10, 2}};
        for (int i = 0; i < 4; ++i) pts[i + 1] = square[i];
        loop.assign(size_t(room) + 1, 0);
        for (int i = 1; i <= 4; ++i) loop[i] = i;
    }
    ~Cut()
    {
        mem_heap_free(pts);
        model_release(m);
    }
    int run(const std::vector<double>& regions)
    {
        const ViewTransform vt = geomtest::plan_view();
        const int last = int(regions.size() / 8) - 1;
        return geom_face_regions_cut(m, loop.data(), int(loop.size()) - 1, &length, &pts, &count, &capacity, last,
                                     regions.data(), &vt, last + 1);
    }
};

}  // namespace

TEST(AnnCut, BoxesInsideTheFaceBecomeHoles)
{
    Cut c(40);
    std::vector<double> regions = rect(4, 4, 5, 5);
    for (const auto& r : {rect(4.5, 4.5, 6, 6), rect(9, 4, 11, 6)}) regions.insert(regions.end(), r.begin(), r.end());
    ASSERT_EQ(c.run(regions), 1);  // the first two merge, the third crosses the outline
    ASSERT_EQ(c.length, 10);
    EXPECT_EQ(std::vector<int>(c.loop.begin() + 1, c.loop.begin() + 11), (std::vector<int>{1, 2, 3, 4, -1, 5, 6, 7, 8, -5}));
    // Each box grown by 20 % about its middle: 3.9..5.1 and 4.35..6.15; corners 4, 3, 2, 1.
    const double want[4][2] = {{3.9, 6.15}, {6.15, 6.15}, {6.15, 3.9}, {3.9, 3.9}};
    for (int k = 0; k < 4; ++k) {
        EXPECT_NEAR(c.pts[5 + k].x, want[k][0], 1e-9);
        EXPECT_NEAR(c.pts[5 + k].y, want[k][1], 1e-9);
        EXPECT_NEAR(c.pts[5 + k].z, 2, 1e-9);  // on the face's plane
    }
    EXPECT_GE(c.capacity - c.count, 100);
}

TEST(AnnCut, NothingChangesWithoutRoomOrFit)
{
    Cut tight(6);  // one hole needs the closing entry and five more
    EXPECT_EQ(tight.run(rect(4, 4, 5, 5)), 0);
    EXPECT_EQ(tight.length, 4);
    EXPECT_EQ(tight.count, 4);
    Cut across(40);
    EXPECT_EQ(across.run(rect(-1, 4, 2, 5)), 0);
    EXPECT_EQ(across.length, 4);
}

TEST(AnnCut, TextBoxNeedsASaneAnchor)
{
    ProjectModel* m = nullptr;
    model_create(&m, 0);
    ASSERT_EQ(text_tables_reserve(m, 2), 0);
    text_count_set(m, 2);
    for (int i = 1; i <= 2; ++i) {
        text_string_set(m, i, u"Door");
        text_height_set(m, i, 2);
        text_width_factor_set(m, i, 1);
    }
    text_pos_set(m, 1, 5, 7);
    text_pos_set(m, 2, 1e12, 0);
    double box[8];
    text_box_view_corners(m, 2, box, 1, 0, 0);
    EXPECT_EQ(std::vector<double>(box, box + 8), std::vector<double>(8, 0.0));
    text_box_view_corners(m, 1, box, 1, 0, 0);
    EXPECT_NEAR(box[0], 5, 1e-9);
    EXPECT_NEAR(box[1], 7, 1e-9);
    EXPECT_GT(box[2], box[0]);
    EXPECT_GT(box[5], box[1]);
    model_release(m);
}
