// A part made from a copy of one face.
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "core/list.h"
#include "core/listpair.h"
#include "core/memheap.h"
#include "geometry/partface.h"
#include "model/edgetab.h"
#include "model/facetab.h"
#include "model/parttab.h"
#include "model/topo.h"
#include "partfixture.h"

using geomtest::PartModel;

namespace {

struct FromFace : PartModel {
    std::vector<int> face_refs(int face)
    {
        int n = 0;
        int32_t* r = nullptr;
        EXPECT_GE(model_face_vertices_copy(&model, 0, face, &n, &r, nullptr), 0);
        std::vector<int> out(r + 1, r + 1 + n);
        mem_heap_free(r);
        return out;
    }
};

TEST_F(FromFace, FaceWithAHoleKeepsItsLoopsAndEdgeData)
{
    // A square with a triangular hole; one extra point before it so that the source
    // part does not start at point 1. Edges run round both loops, one reversed.
    add_part({{9, 9, 9}}, {});
    const int p = add_part({{0, 0, 0}, {4, 0, 0}, {4, 4, 0}, {0, 4, 0}, {1, 1, 0}, {2, 1, 0}, {1, 2, 0}},
                           {{1, 2, 3, 4, -1, 5, 6, 7, -5}},
                           {{1, 2, 1, 0}, {2, 3, 1, 0}, {4, 3, 1, 0}, {4, 1, 1, 0}, {5, 6, 1, 0}, {6, 7, 1, 0},
                            {7, 5, 1, 0}});
    const int fe = model_part_first_edge(&model, p);
    ASSERT_GE(model_edge_ids_ensure(&model), 0);
    for (int k = 0; k < 7; ++k) model_edge_id_set(&model, 0, fe + k, 500 + k);
    ASSERT_EQ(501, model_edge_id(&model, 0, fe + 1));
    model_edge_pen_linetype_set(&model, 0, fe + 1, 19, 3);
    const int src_face = model.faces.count, points_before = model.points.count;

    const int q = model_part_from_face(&model, src_face, 1);
    ASSERT_EQ(p + 1, q);
    EXPECT_EQ(src_face + 1, model_part_first_face(&model, q));
    EXPECT_EQ(7, model.points.count - points_before);
    const int b = points_before;
    EXPECT_EQ((std::vector<int>{b + 1, b + 2, b + 3, b + 4, -(b + 1), b + 5, b + 6, b + 7, -(b + 5)}),
              face_refs(model.faces.count));
    const int ne = model_part_first_edge(&model, q);
    ASSERT_EQ(7, model_part_last_edge(&model, q) - ne + 1);
    // Corner edges in vertex order, ids and pens taken over.
    int a, c;
    model_edge_points(&model, 0, ne + 1, &a, &c);
    EXPECT_EQ(b + 2, a);
    EXPECT_EQ(b + 3, c);
    EXPECT_EQ(501, model_edge_id(&model, 0, ne + 1));
    int pen, lt;
    model_edge_pen_linetype(&model, 0, ne + 1, &pen, &lt);
    EXPECT_EQ(19, pen);
    EXPECT_EQ(3, lt);
    model_edge_points(&model, 0, ne + 6, &a, &c);  // closes the hole: 7 -> 5
    EXPECT_EQ(b + 7, a);
    EXPECT_EQ(b + 5, c);
    int f1, f2;
    model_edge_faces(&model, 0, ne + 3, &f1, &f2);
    EXPECT_EQ(model.faces.count, f1);
}

TEST_F(FromFace, CoincidentPointsOfTheCopyWeld)
{
    // A triangle listing one corner twice through two coincident points.
    const int p = add_part({{0, 0, 0}, {3, 0, 0}, {3, 0, 0}, {0, 3, 0}}, {{1, 2, 3, 4}});
    (void)p;
    const int before = model.points.count;
    const int q = model_part_from_face(&model, model.faces.count, 1);
    ASSERT_GT(q, 0);
    int fp, lp;
    model_part_point_range(&model, q, &fp, &lp);
    EXPECT_EQ(before + 1, fp);
    EXPECT_EQ(3, lp - fp + 1);
    const std::vector<int> refs = face_refs(model.faces.count);
    ASSERT_EQ(4u, refs.size());
    EXPECT_EQ(refs[1], refs[2]);
    EXPECT_EQ(-1, model_part_from_face(&model, 99, 1));
}

TEST_F(FromFace, FacesOfSeveralPartsCopyOutIntoOnePartEach)
{
    // Two squares of part a (sharing an edge, so their copies weld to 6 points) and a
    // triangle of part b.
    const int a = add_part({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {2, 0, 0}, {2, 1, 0}},
                           {{1, 2, 3, 4}, {2, 5, 6, 3}});
    const int b = add_part({{5, 0, 0}, {6, 0, 0}, {5, 1, 0}}, {{1, 2, 3}});
    const int fa = model_part_first_face(&model, a), fb = model_part_first_face(&model, b);
    IntList faces{}, points{};
    IntPairList pairs{};
    for (int f : {fa, fa + 1, fb}) list_int_append(f, &faces);
    ASSERT_GE(model_points_of_faces(&model, &faces, &points), 0);
    list_intpair_append(fa, a, &pairs);
    list_intpair_append(fa + 1, a, &pairs);
    list_intpair_append(fb, b, &pairs);
    const int parts = model.parts.count, face_count = model.faces.count;

    EXPECT_EQ(2, model_faces_copy_out(&model, &points, &pairs, 0, 1));
    ASSERT_EQ(parts + 2, model.parts.count);
    const int q = parts + 1, r = parts + 2;
    EXPECT_EQ(face_count + 1, model_part_first_face(&model, q));
    EXPECT_EQ(face_count + 2, model_part_last_face(&model, q));
    EXPECT_EQ(face_count + 3, model_part_first_face(&model, r));
    int fp, lp;
    model_part_point_range(&model, q, &fp, &lp);
    EXPECT_EQ(6, lp - fp + 1);
    model_part_point_range(&model, r, &fp, &lp);
    EXPECT_EQ(3, lp - fp + 1);
    for (int ref : face_refs(face_count + 3)) EXPECT_TRUE(ref >= fp && ref <= lp) << ref;

    // A point list too short for the faces is refused before anything is appended.
    points.count = 5;
    const int before = model.points.count;
    EXPECT_EQ(-8003, model_faces_copy_out(&model, &points, &pairs, 0, 1));
    EXPECT_EQ(before, model.points.count);
    list_int_free(&faces);
    list_int_free(&points);
    list_intpair_free(&pairs);
}

}  // namespace
