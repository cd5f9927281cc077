/*
 * Checks the cached boxes of parts, groups and the whole model, the extent of parts along an
 * angle, exploded-view offsets and the welding of near-equal points. The tests build small parts
 * in the fixture's model, call one geometry function and compare against numbers worked out by
 * hand. Return codes matter as much as values, because they tell a cached answer from a recomputed
 * one. Part, point and group numbers start at 1, and point numbers run on from one part to the
 * next.
 */
#include <gtest/gtest.h>

#include <cfloat>

#include "attributes/attrcol.h"
#include "core/list.h"
#include "core/mathvec.h"
#include "geometry/geombox.h"
#include "geometry/geompart.h"
#include "model/grouptab.h"
#include "model/modelbox.h"
#include "partfixture.h"

using geomtest::PartModel;

namespace {

struct Boxes : PartModel {
    // Groups 1..n with ids 10 g, all at the top level.
    void groups(int n)
    {
        ASSERT_EQ(0, group_table_reserve(&model, n + 2));
        group_count_set(&model, n);
        // Ids differ from group numbers on purpose, so code that confuses the two fails. The raw
        // setter is followed by a sync of the last id once all ids are in place.
        for (int g = 1; g <= n; ++g) group_id_set_raw(&model, g, 10 * g);
        group_last_id_sync(&model);
    }
    // Takes the group number but stores the id, so group 2 is written as 20.
    void part_in(int p, int g) { attr_columns_group_set(&model.part_attrs, model.parts.slots + 2, p, 10 * g); }
};

TEST_F(Boxes, ShiftMovesOnlyValidCaches)
{
    const int p = add_part({{0, 0, 0}, {1, 2, 3}}, {});
    Point3 lo, hi;
    ASSERT_GE(model_box(&model, &lo, &hi), 0);
    // Both part caches are made invalid, the second one if it has been allocated. The model box
    // filled just above stays valid.
    model.parts.box_a.items[p].valid = 0;
    if (model.parts.box_b.items) model.parts.box_b.items[p].valid = 0;
    // With no valid part cache there is nothing to move: the shift answers 1 and leaves the model
    // box alone.
    EXPECT_EQ(1, geom_part_box_shift(&model, p, 5, 5, 5));
    EXPECT_EQ(1, model_box(&model, &lo, &hi));  // still from the cache

    double b[6];
    // Fetching the box refills the part's cache, which is what lets the next shift succeed with 0.
    ASSERT_EQ(0, geom_part_box_get(&model, p, b));
    EXPECT_EQ(0, geom_part_box_shift(&model, p, 1, 2, 3));
    ASSERT_EQ(0, geom_part_box_get(&model, p, b));
    // Minimum corner first, then maximum: 0 0 0 and 1 2 3, both moved by 1 2 3.
    const double want[6] = {1, 2, 3, 2, 4, 6};
    for (int k = 0; k < 6; ++k) EXPECT_EQ(want[k], b[k]) << k;
    EXPECT_EQ(0, model_box(&model, &lo, &hi));  // recomputed

    EXPECT_EQ(-2, geom_part_box_get(&model, 99, b));
    // An unknown part yields an inverted box, minimum above maximum, so the first point merged
    // into it replaces both limits.
    EXPECT_EQ(DBL_MAX, b[0]);
    EXPECT_EQ(-DBL_MAX, b[3]);
}

TEST_F(Boxes, GroupBoxes)
{
    const int full = add_part({{0, 0, 0}, {2, 2, 2}}, {});
    const int empty = add_part({}, {});
    groups(3);
    part_in(full, 1);
    part_in(empty, 2);
    group_refpoint_count_set(&model, 1, 1);
    // The reference point (-1, 5, 1) widens the part's box of 0 to 2 downwards in x and upwards in
    // y. Its z of 1 already lies inside.
    group_refpoint_set(&model, 1, 1, -1, 5, 1, 0);

    double b[6];
    ASSERT_EQ(0, geom_group_box_get(&model, 1, b));
    const double want[6] = {-1, 0, 0, 2, 5, 2};
    for (int k = 0; k < 6; ++k) EXPECT_EQ(want[k], b[k]) << k;

    double x0 = 7, x1 = 7, y0 = 7, y1 = 7, z0 = 7, z1 = 7;
    // Group 2 holds just a part without points, so it has no box. The outputs keep their 7s,
    // unlike the inverted box that the part getter writes for an unknown part.
    EXPECT_EQ(-2, geom_group_box(&model, 2, &x0, &x1, &y0, &y1, &z0, &z1));
    EXPECT_EQ(7, x0);  // unwritten

    // No part belongs to group 3, so its two reference points alone must span the box. The outputs
    // here go in pairs per axis, not corner by corner as in the array form.
    group_refpoint_count_set(&model, 3, 2);
    group_refpoint_set(&model, 3, 1, 1, 2, 3, 0);
    group_refpoint_set(&model, 3, 2, 4, 0, 6, 0);
    ASSERT_EQ(0, geom_group_box(&model, 3, &x0, &x1, &y0, &y1, &z0, &z1));
    EXPECT_EQ(1, x0);
    EXPECT_EQ(4, x1);
    EXPECT_EQ(0, y0);
    EXPECT_EQ(2, y1);
    EXPECT_EQ(3, z0);
    EXPECT_EQ(6, z1);
}

TEST_F(Boxes, ExtentAlongAnAngle)
{
    const int p = add_part({{0, 1, 0}, {3, 4, 0}, {1, 2, 0}}, {});
    const double base[4] = {0, 0.5, 0.5, 0};
    struct Case {
        double angle, min, max;
    } cases[] = {{90, 0.5, 3.5}, {270, -3.5, -0.5}, {0, -0.5, 2.5}};
    for (const Case& c : cases) {
        double lo, hi;
        EXPECT_EQ(1, geom_part_extent_along(&model, p, c.angle, base, 1, 2, &lo, &hi));
        EXPECT_NEAR(c.min, lo, 1e-12) << c.angle;
        EXPECT_NEAR(c.max, hi, 1e-12) << c.angle;
    }
    IntList parts{};
    list_int_append(p, &parts);
    double u0, u1, v0, v1;
    geom_parts_extent_along(&model, &parts, 90, base, 1, 2, &u0, &u1, &v0, &v1);
    EXPECT_NEAR(0.5, u0, 1e-12);
    // While u0 is the distance from the base, 1 and 4 are the lowest and highest y of the points
    // themselves.
    EXPECT_NEAR(1.0, v0, 1e-12);
    EXPECT_NEAR(4.0, v1, 1e-12);
    list_int_free(&parts);
}

TEST_F(Boxes, ExplodeFactorsAndOffset)
{
    Point3 tiny{0, 0, 1e-7}, half{0, 0, 0.5};
    // A factor as small as 1e-7 is set to exactly 0, and the result 0 says that no explosion is
    // left.
    EXPECT_EQ(0, geom_explode_factors_normalise(&tiny));
    EXPECT_EQ(0.0, tiny.z);
    EXPECT_EQ(1, geom_explode_factors_normalise(&half));
    const int p = add_part({{0, 0, 0}, {2, 4, 6}}, {});
    Point3 off{};
    EXPECT_EQ(0, geom_part_explode_offset(&model, p, &half, &off));
    EXPECT_EQ(0.0, off.x);
    EXPECT_EQ(0.0, off.y);
    // The box centre is (1, 2, 3), and its z of 3 times the factor 0.5 gives 1.5. The zero factors
    // keep x and y in place.
    EXPECT_EQ(1.5, off.z);
}

TEST_F(Boxes, WeldCollapsesNearPointsKeepingSigns)
{
    const int p = add_part({{0, 0, 0}, {1, 0, 0}, {4e-6, -4e-6, 0}, {1, 1, 0}}, {{1, 2, 4, -3}}, {{3, 4, 1, 0}, {2, 3, 1, 0}});
    const int later = add_part({{9, 9, 9}, {8, 8, 8}}, {{1, 2}}, {{1, 2, 1, 0}});
    ASSERT_EQ(0, geom_part_points_weld(&model, p, 0, 0, nullptr));
    EXPECT_EQ(3, model_part_last_point(&model, p));
    const int f = model_part_first_face(&model, p);
    // Point 3 merges into point 1 and point 4 moves down to 3. The face 1 2 4 -3 therefore becomes
    // 1 2 3 -1, with the minus sign kept.
    const int want[] = {1, 2, 3, -1};
    for (int k = 0; k < 4; ++k) EXPECT_EQ(want[k], model_face_vertex_at(&model, p, f, k)) << k;
    int a, b;
    model_edge_points(&model, p, model_part_first_edge(&model, p), &a, &b);
    EXPECT_EQ(1, a);
    EXPECT_EQ(3, b);
    // Losing one point shifts the later part's points from 5 and 6 to 4 and 5, and its face must
    // follow.
    EXPECT_EQ(4, model_part_first_point(&model, later));
    EXPECT_EQ(4, model_face_vertex_at(&model, later, model_part_first_face(&model, later), 0));
    double c[3];
    model_point_get(&model, 0, 4, c);
    EXPECT_EQ(9.0, c[0]);
}

// The weld keeps every point a face still uses, also above the highest point of the edges.
TEST_F(Boxes, WeldKeepsThePointsOnlyFacesUse)
{
    const int before = add_part({{5, 5, 5}, {6, 6, 6}}, {{1, 2}}, {{1, 2, 1, 0}});
    // Point 3 lies on point 1; the edges reach up to point 4, the face to point 5.
    const int p = add_part({{0, 0, 0}, {1, 0, 0}, {4e-6, 0, 0}, {1, 1, 0}, {0, 1, 0}}, {{1, 2, 4, 5}},
                           {{1, 2, 1, 0}, {2, 4, 1, 0}});
    ASSERT_EQ(0, geom_part_points_weld(&model, p, 0, 0, nullptr));
    const int first = model_part_first_point(&model, p);
    // The earlier part owns points 1 and 2, so the welded part starts at 3 and ends at 6 once one
    // of its five points is gone.
    EXPECT_EQ(first, 3);
    EXPECT_EQ(first + 3, model_part_last_point(&model, p));
    const int f = model_part_first_face(&model, p);
    ASSERT_EQ(4, model_face_vertex_count(&model, p, f));
    for (int k = 0; k < 4; ++k) EXPECT_EQ(first + k, model_face_vertex_at(&model, p, f, k)) << k;
    double c[3];
    model_point_get(&model, 0, first + 3, c);
    // The last point must still be (0, 1, 0), which shows that the coordinates moved along with
    // the numbers.
    EXPECT_EQ(1.0, c[1]);
    EXPECT_EQ(2, model_part_last_point(&model, before));
}

}  // namespace
