/*
 * Builds small models from parts that hold points only, asks for the convex hull of a list of
 * parts as a new part, and checks the counts and edge-to-face links of what was appended. The part
 * list is one-based, so slot 0 of its array is filler. The second test repeats the build under
 * injected allocation failures and compares table counts before and after.
 */
#include <gtest/gtest.h>

#include "core/list.h"
#include "geometry/hull.h"
#include "model/parttab.h"
#include "partfixture.h"
#include "support/failalloc.h"

using GeomHullPart = geomtest::PartModel;

TEST_F(GeomHullPart, TetrahedronFromTwoParts)
{
    const int a = add_part({{0, 0, 0}, {1, 0, 0}, {0.2, 0.2, 0.2}}, {});
    const int b = add_part({{0, 1, 0}, {0, 0, 1}}, {});
    int32_t items[3] = {0, a, b};
    IntList parts{2, 2, items};
    ASSERT_EQ(geom_hull_part_make(&model, &parts), 0);
    ASSERT_EQ(model.parts.count, 3);
    const int h = 3;
    // Five points go in, but (0.2, 0.2, 0.2) lies inside the tetrahedron, as 0.6 < 1, and is
    // dropped. Euler's rule then holds: 4 - 6 + 4 = 2.
    EXPECT_EQ(model_part_point_count(&model, h), 4);
    EXPECT_EQ(model_part_face_count(&model, h), 4);
    ASSERT_EQ(model_part_edge_count(&model, h), 6);
    int f0 = 0, f1 = 0, e0 = 0, e1 = 0;
    model_part_face_range(&model, h, &f0, &f1);
    model_part_edge_range(&model, h, &e0, &e1);
    for (int e = e0; e <= e1; ++e) {
        int fa = 0, fb = 0;
        model_edge_faces(&model, 0, e, &fa, &fb);
        EXPECT_GE(fa, f0);
        EXPECT_LE(fa, f1);
        EXPECT_GE(fb, f0);
        EXPECT_LE(fb, f1);
        EXPECT_NE(fa, fb);
    }
}

TEST_F(GeomHullPart, NothingAddedForFlatOrFailedInput)
{
    const int a = add_part({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}}, {});
    int32_t items[2] = {0, a};
    IntList parts{1, 1, items};
    EXPECT_EQ(geom_hull_part_make(&model, &parts), 0);  // collinear: no hull
    EXPECT_EQ(model.parts.count, 1);

    const int b = add_part({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {1, 1, 1}}, {});
    items[1] = b;
    const int parts_before = model.parts.count, points = model.points.count, faces = model.faces.count,
              edges = model.edges.count;
    long runs = fail_each_allocation([&](long) {
        EXPECT_EQ(geom_hull_part_make(&model, &parts), 0);
        // The return value is 0 on failure too, so the part count tells whether this run built a
        // hull.
        if (model.parts.count == parts_before) {
            EXPECT_EQ(model.points.count, points);
            EXPECT_EQ(model.faces.count, faces);
            EXPECT_EQ(model.edges.count, edges);
        }
    });
    EXPECT_GT(runs, 3);
    EXPECT_EQ(model.parts.count, parts_before + 1);  // the last run succeeded
}
