// Resolving dimension references and their visibility.
#include <gtest/gtest.h>

#include "annotation/dimref.h"
#include "attributes/attrcol.h"
#include "attributes/partprops.h"
#include "dimfix.h"
#include "model/refpoint.h"

namespace {

// A cached index is only a hint. The index is used if the point there still carries the
// reference's id; otherwise the point is searched by id and the index found is written back, here
// 2 becomes 1.
TEST(DimRef, CachedIndexesAreCheckedAgainstTheId)
{
    DimFix f({{1, 2, 3}, {4, 5, 6}});
    DimRef r = DimFix::point_ref(1);
    r.cached_index = 2;  // stale: point 2 carries another id
    double x, y, z;
    ASSERT_EQ(dim_ref_coords(f.m, &r, 0, &x, &y, &z), 0);
    EXPECT_EQ(x, 1);
    EXPECT_EQ(r.cached_index, 1);
    // No point carries the referenced id any more, so the cached index 1 fails its check and the
    // search finds nothing. The outputs are zeroed on failure, so x drops from 1 to 0.
    model_point_id_set(f.m, 0, 1, 999);
    EXPECT_EQ(dim_ref_coords(f.m, &r, 0, &x, &y, &z), -1);
    EXPECT_EQ(x, 0);
}

TEST(DimRef, TargetsEvaluateByKind)
{
    DimFix f;
    f.points({{0, 0, 0}, {10, 0, 0}, {0, 10, 0}, {4, 8, 2}}, {{1, 4}});
    double x, y, z;
    DimRef edge{};
    // The edge runs from point 1 (0, 0, 0) to point 4 (4, 8, 2), and the reference evaluates to
    // its midpoint (2, 4, 1).
    edge.kind = 37, edge.id = 501, edge.owner_id = 7;
    ASSERT_EQ(dim_ref_coords(f.m, &edge, 0, &x, &y, &z), 0);
    EXPECT_EQ(x, 2);
    EXPECT_EQ(y, 4);
    EXPECT_EQ(z, 1);

    DimRef axis{};
    axis.kind = 39, axis.id = 2;
    EXPECT_EQ(dim_ref_coords(f.m, &axis, 0, &x, &y, &z), 0);
    axis.id = 4;
    EXPECT_EQ(dim_ref_coords(f.m, &axis, 0, &x, &y, &z), -1);

    // A dimension: the centre of the circle through its first three points.
    const int circle = f.dim(4, {1, 2, 3});
    // The three points form a right angle at the origin, so the centre lies midway between (10, 0)
    // and (0, 10), at (5, 5).
    DimRef dim = dim_ref_make_dimension(f.m, circle, 0);
    ASSERT_EQ(dim_ref_coords(f.m, &dim, 0, &x, &y, &z), 0);
    EXPECT_NEAR(x, 5, 1e-9);
    EXPECT_NEAR(y, 5, 1e-9);
    dim.id = 12345;
    EXPECT_EQ(dim_ref_coords(f.m, &dim, 0, &x, &y, &z), -1);

    DimRef face{};
    face.kind = 3, face.id = 1;
    EXPECT_EQ(dim_ref_coords(f.m, &face, 0, &x, &y, &z), -1);
}

TEST(DimRef, StoredPartReferencePointWithoutIdGetsOne)
{
    DimFix f({{0, 0, 0}});
    ASSERT_EQ(model_part_refpoint_append(f.m, 1, 3, 4, 5, 0), 1);
    // The id is forced to 0, so the conversion below has to give the point one and store it in the
    // model too; otherwise the returned reference could not be found again by id.
    model_part_refpoint_id_set(f.m, 1, 1, 0);
    ASSERT_EQ(model_part_refpoint_id(f.m, 1, 1), 0);
    const DimStoredRef s{2, 0, 1, 1, 0};
    const DimRef r = dim_ref_from_stored(f.m, &s);
    EXPECT_EQ(r.kind, 16);
    EXPECT_NE(r.id, 0);
    EXPECT_EQ(model_part_refpoint_id(f.m, 1, 1), r.id);
    // Resolving takes a reference it may change, as it refreshes the cached index, so the const
    // one is copied first.
    DimRef copy = r;
    double x, y, z;
    ASSERT_EQ(dim_ref_coords(f.m, &copy, 0, &x, &y, &z), 0);
    EXPECT_EQ(z, 5);
}

TEST(DimRef, VisibilityFollowsDimensionChainsToTheirPoint)
{
    DimFix f({{0, 0, 0}, {1, 0, 0}});
    const int base = f.dim(6, {1, 2});
    const int middle = f.dim(6, {});
    const DimRef to_base = dim_ref_make_dimension(f.m, base, 0);
    // This makes a chain: middle refers to base, and base refers to points 1 and 2 of the part.
    dim_ref_set(f.m, middle, 0, &to_base, 0);
    const DimRef to_middle = dim_ref_make_dimension(f.m, middle, 0);
    EXPECT_EQ(dim_ref_visible(f.m, &to_middle, 0, 0, 1, 0, 1, nullptr), 1);
    // The value 1 hides part 1, which turns the answer from 1 to 0 two dimensions away.
    attr_part_visibility_set(f.m, 1, 1);
    EXPECT_EQ(dim_ref_visible(f.m, &to_middle, 0, 0, 1, 0, 1, nullptr), 0);
    const int empty = f.dim(6, {});
    const DimRef to_empty = dim_ref_make_dimension(f.m, empty, 0);
    // A chain that ends in a dimension without references has no point to judge, and -1 keeps that
    // apart from hidden, 0.
    EXPECT_EQ(dim_ref_visible(f.m, &to_empty, 0, 0, 1, 0, 1, nullptr), -1);
}

}  // namespace

// The field helpers of a reference: reference j of a record only for j in 0..11, and
// each helper moves its own field.
TEST(DimRef, FieldHelpers)
{
    DimFix f({{1, 2, 3}, {4, 5, 6}});
    f.dim(6, {});
    const int d = f.dim(6, {});
    DimRecord* rec = dim_record_get(f.m, 0, d);
    ASSERT_NE(rec, nullptr);
    EXPECT_EQ(dim_ref_at(rec, -1), nullptr);
    EXPECT_EQ(dim_ref_at(rec, DIM_REF_COUNT), nullptr);
    EXPECT_EQ(dim_ref_at(rec, 11), &rec->refs[11]);
    EXPECT_EQ(dim_ref_of(f.m, d, 3, 0), &rec->refs[3]);
    EXPECT_EQ(dim_ref_at(nullptr, 0), nullptr);

    DimRef r = DimFix::point_ref(2);
    dim_ref_point_set(&r, 7, 8, 9);
    dim_ref_section_set(&r, 4);
    const PointLinks links{{EntityRef{1, 33}, EntityRef{2, 44}}};
    dim_ref_link_copy_in(&r, &links);
    DimRef copy;
    dim_ref_copy(&copy, &r);
    EXPECT_EQ(copy.kind, 1);
    EXPECT_EQ(copy.stored_point[2], 9);
    EXPECT_EQ(copy.section_index, 4);
    PointLinks out{};
    dim_ref_link_copy_out(&copy, &out);
    EXPECT_EQ(out.link[1].id, 44);
    EXPECT_EQ(out.link[0].kind, 1);
    dim_ref_clear(&copy);
    EXPECT_EQ(copy.kind, 0);
    EXPECT_EQ(copy.id, 0);
    EXPECT_EQ(copy.stored_point[0], 0);
    EXPECT_EQ(copy.section_index, 0);
}
