#include "model/matflags.h"

#include "model/options.h"
#include "appearance/mat.h"
#include "attributes/partprops.h"
#include "core/memheap.h"
#include "geomfix.h"
#include "model/bandstrip.h"
#include "model/edgetab.h"
#include "model/facetab.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Part 2, after a part of its own whose one face stands upright along x: face 2 flat
// (normal z), face 3 upright at 45 degrees between x and y.
struct MatFlags : ::testing::Test {
    ProjectModel m{};
    int part_mat = 0, side_a = 0, side_b = 0, face_mat = 0;  // material indexes

    MatFlags()
    {
        fix_build(&m, {FixPart{4, {{1, 2, 3, 4}}, {}}, FixPart{8, {{5, 6, 7, 8}, {9, 10, 11, 12}}, {}}},
                  {{5, 0, 0}, {5, 1, 0}, {5, 1, 1}, {5, 0, 1}, {0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0, 0, 0},
                   {1, -1, 0}, {1, -1, 1}, {0, 0, 1}});
        for (int* index : {&part_mat, &side_a, &side_b, &face_mat}) mat_add(&m, index, 1);
        mat_attr_set_ref(&m, part_mat, MAT_KEY_LINK_A, 0, 28, mat_id_get(&m, side_a), 0);
        mat_attr_set_ref(&m, part_mat, MAT_KEY_LINK_B, 0, 28, mat_id_get(&m, side_b), 0);
        attr_part_material_id_set(&m, 2, mat_id_get(&m, part_mat));
    }
    ~MatFlags() override
    {
        opt_quick_texture_align_set(&m, 0);
        model_free_all(&m);
    }
};

}  // namespace

TEST_F(MatFlags, SideMaterialsByTheFaceNormal)
{
    MaterialFlags r{};
    ASSERT_GE(model_part_material_flags(&m, 2, &r, 0), 0);
    EXPECT_EQ(r.material, part_mat);
    EXPECT_EQ(r.flags & (MATFLAG_SIDE_A | MATFLAG_SIDE_B), MATFLAG_SIDE_A | MATFLAG_SIDE_B);
    r.axis_u = {1, 0, 0};
    r.axis_v = {0, 1, 0};
    r.axis_w = {0, 0, 1};
    int kind = -1;
    EXPECT_EQ(model_face_material_resolve(&m, 2, &kind, &r), part_mat);
    EXPECT_EQ(kind, 0);
    // Equally aligned with u and v: the tolerance gives side b.
    EXPECT_EQ(model_face_material_resolve(&m, 3, &kind, &r), side_b);
    EXPECT_EQ(kind, 4);
    r.side_b = 0;
    EXPECT_EQ(model_face_material_resolve(&m, 3, &kind, &r), side_a);
    EXPECT_EQ(kind, 4);
    // Along v only: side a.
    r.axis_u = {0, 0, 1};
    r.axis_w = {1, 0, 0};
    r.axis_v = {std::sqrt(0.5), std::sqrt(0.5), 0};
    EXPECT_EQ(model_face_material_resolve(&m, 3, &kind, &r), side_a);
    EXPECT_EQ(kind, 2);

    // A squared dot product equal to the limit takes the part material.
    const double limit = 0.5087262032186418;
    double c = std::sqrt(limit);
    for (int k = 0; k < 8 && c * c != limit; ++k) c = std::nextafter(c, c * c < limit ? 1.0 : 0.0);
    if (c * c == limit) {
        r.axis_w = {0, std::sqrt(1 - limit), c};
        EXPECT_EQ(model_face_material_resolve(&m, 2, &kind, &r), part_mat);
        EXPECT_EQ(kind, 0);
    }
    model_material_flags_free(&r);
}

TEST_F(MatFlags, OwnFaceMaterialsAndQuickTextureAlign)
{
    model_face_material_set(&m, 3, mat_id_get(&m, face_mat));
    model_face_material_set(&m, 2, 9999);  // not in the table: falls through
    opt_quick_texture_align_set(&m, 1);
    MaterialFlags r{};
    model_part_material_flags(&m, 2, &r, 0);
    EXPECT_EQ(r.material, 0);
    EXPECT_EQ(r.side_a, 0);
    EXPECT_EQ(r.flags & MATFLAG_FACE_OWN, MATFLAG_FACE_OWN);
    int kind = -1;
    EXPECT_EQ(model_face_material_resolve(&m, 3, &kind, &r), face_mat);
    EXPECT_EQ(kind, 1);
    EXPECT_EQ(model_face_material_resolve(&m, 2, &kind, &r), 0);
    EXPECT_EQ(kind, 0);
    model_material_flags_free(&r);
    EXPECT_EQ(model_material_has_texture(&m, 0), 0);
    EXPECT_EQ(model_material_has_texture(&m, part_mat), 0);
}

// Banding materials of narrow faces come after the face's own material and before the
// side materials; a face without an entry falls through.
TEST_F(MatFlags, BandingOverridesOfNarrowFaces)
{
    model_face_material_set(&m, 1, mat_id_get(&m, face_mat));  // part 1's face: own material
    MaterialFlags r{};
    ASSERT_GE(model_part_material_flags(&m, 2, &r, 1), 0);  // no own faces, no overrides
    r.axis_u = {1, 0, 0};
    r.axis_v = {0, 1, 0};
    r.axis_w = {0, 0, 1};
    auto* pairs = static_cast<MaterialOverride*>(mem_heap_calloc(3, sizeof(MaterialOverride)));
    ASSERT_NE(pairs, nullptr);
    pairs[0] = {1, side_b};
    pairs[1] = {3, face_mat};
    pairs[2] = {5, side_a};
    r.overrides = pairs;
    r.override_count = 3;
    r.flags |= MATFLAG_OVERRIDES | MATFLAG_FACE_OWN;
    const struct {
        int face, material, kind;
    } rows[] = {{3, face_mat, 16}, {5, side_a, 16}, {1, face_mat, 1}, {2, part_mat, 0}};
    for (const auto& row : rows) {
        int kind = -1;
        EXPECT_EQ(model_face_material_resolve(&m, row.face, &kind, &r), row.material) << row.face;
        EXPECT_EQ(kind, row.kind) << row.face;
    }
    // Without the bit the entries are not read.
    r.flags &= ~MATFLAG_OVERRIDES;
    int kind = -1;
    EXPECT_EQ(model_face_material_resolve(&m, 3, &kind, &r), side_b);
    EXPECT_EQ(kind, 4);
    model_material_flags_free(&r);
}

namespace {

// The second part, a board 100 x 50 x 2 after a part of its own with one edge: faces 2 bottom,
// 3 top (the main pair), 4 front, 5 right, 6 back, 7 left; edges 2..13.
struct BandedBoard : ::testing::Test {
    ProjectModel m{};
    int part_mat = 0;
    int strip_ids[3] = {};
    int strip_mats[3] = {};  // material indexes of the strips

    BandedBoard()
    {
        fix_build(&m,
                  {FixPart{4, {{1, 2, 3, 4}}, {{1, 2, 1, 0}}},
                   FixPart{8,
                           {{5, 8, 7, 6}, {9, 10, 11, 12}, {5, 6, 10, 9}, {6, 7, 11, 10}, {7, 8, 12, 11},
                            {8, 5, 9, 12}},
                           {{5, 6, 2, 4}, {6, 7, 2, 5}, {7, 8, 2, 6}, {8, 5, 2, 7}, {9, 10, 4, 3}, {10, 11, 3, 5},
                            {11, 12, 3, 6}, {12, 9, 3, 7}, {5, 9, 4, 7}, {6, 10, 4, 5}, {7, 11, 5, 6}, {8, 12, 6, 7}}}},
                  {{5, 0, 0}, {5, 1, 0}, {5, 1, 1}, {5, 0, 1}, {0, 0, 0}, {100, 0, 0}, {100, 50, 0}, {0, 50, 0},
                   {0, 0, 2}, {100, 0, 2}, {100, 50, 2}, {0, 50, 2}});
        mat_add(&m, &part_mat, 1);
        attr_part_material_id_set(&m, 2, mat_id_get(&m, part_mat));
        for (int k = 0; k < 3; ++k) {
            int strip = 0;
            mat_add(&m, &strip_mats[k], 1);
            banding_strip_add(&m, &strip, 1);
            banding_strip_material_set(&m, strip, mat_id_get(&m, strip_mats[k]));
            strip_ids[k] = banding_strip_id_get(&m, strip);
        }
    }
    ~BandedBoard() override { model_free_all(&m); }

    void band(int edge, int strip)
    {
        const BandingValue v{strip_ids[strip], 1};
        ASSERT_EQ(banding_edge_record_copy(&m, edge, &v), 0);
    }
};

}  // namespace

// A banded edge between a main face and a narrow one gives the narrow face the strip's
// material, whichever of its two faces the edge names first; an edge between two narrow
// faces gives none, and the main faces keep the part's material.
TEST_F(BandedBoard, BandedNarrowFacesTakeTheStripsMaterial)
{
    band(3, 0);   // bottom (first) and right
    band(6, 1);   // front (first) and top
    band(11, 2);  // front and right: no main face
    MaterialFlags r{};
    ASSERT_GE(model_part_material_flags(&m, 2, &r, 0), 0);
    const struct {
        int face, material, kind;
    } rows[] = {{2, part_mat, 0}, {3, part_mat, 0}, {4, strip_mats[1], 16}, {5, strip_mats[0], 16},
                {6, part_mat, 0}, {7, part_mat, 0}};
    for (const auto& row : rows) {
        int kind = -1;
        EXPECT_EQ(model_face_material_resolve(&m, row.face, &kind, &r), row.material) << row.face;
        EXPECT_EQ(kind, row.kind) << row.face;
    }
    EXPECT_EQ(r.override_count, 2);
    EXPECT_NEAR(std::fabs(r.main_normal.z), 1.0, 1e-9);
    model_material_flags_free(&r);
}
