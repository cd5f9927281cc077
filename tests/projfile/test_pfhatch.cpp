// Hatch blocks of a project file, through the whole load driver: the older per-face
// pairs, the current per-face ids with definitions and symbol patterns.
#include <vector>

#include "appearance/hatchdef.h"
#include "appearance/hatchface.h"
#include "appearance/hatchpat.h"
#include "pftest.h"

namespace {

// Two definitions (ids 10 and 20) and one pattern of 3 vertices and 2 lines (id 5).
void current_blocks(ProjWriter& w)
{
    w.int32s("FSCHRAFFUR_INTS", {10, 20, 0, 0, 10, 0});
    w.int32s("FBELAGID_INTS", {0, 0, 0, 0, 20, 0});
    w.int32s("SCHRAFFUR_DEF_INTS0", {2});
    w.int32s("SCHRAFFUR_DEF_INTS1", {10, 20,  1, 8,  0, 5,  1, 0,  0, 1,  0, 3,  -2, 4,  0, 1});
    w.int32s("STIFTFLEX_SCHRA", {300, 4});
    w.doubles("SCHRAFFUR_DEF_DOUBS1", {45, 0, -2.5, 1});
    w.int32s("SYMBOL_SCHRA_INTS0", {1});
    w.int32s("SYMBOL_SCHRA_INTS1", {0, 5, 3, 2, 1});
    w.int32s("SYMB_SCHRA_PIDS", {0});
    w.doubles("SYMBOL_SCHRA_DOUBS1", {0, 2, 0, 3});
    w.int32s("SYMBOL_SCHRA_INTS2", {1, 2,  2, 9,  0, 2,  1, 1});
    w.doubles("SYMBOL_SCHRA_DOUBS2", {0, 2, 1,  0, 1, 3});
}

}  // namespace

TEST(PfHatch, CurrentBlocks)
{
    ProjWriter w = projscene_row(1).writer();
    current_blocks(w);
    PfModel m;
    ASSERT_EQ(pf_load(m, w), 0);
    ASSERT_EQ(hatch_def_count(m), 2);
    EXPECT_EQ(hatch_def_type_get(m, 1), 1);
    EXPECT_EQ(hatch_def_pen_get(m, 1), 44);  // 300 folded into 1..128
    EXPECT_EQ(hatch_def_linetype_get(m, 1), 1);
    EXPECT_EQ(hatch_def_size_get(m, 2), 1);
    EXPECT_EQ(hatch_def_angle_get(m, 1), 45);
    EXPECT_EQ(hatch_def_size_get(m, 1), 2.5);
    // Type 8 without image: the pattern's file (none here) and no pattern id.
    EXPECT_EQ(hatch_def_type_get(m, 2), 8);
    EXPECT_EQ(hatch_def_pattern_id_get(m, 2), 0);
    EXPECT_EQ(hatch_def_image_get(m, 2), 0);
    EXPECT_EQ(hatch_def_next_id(m), 21);

    ASSERT_EQ(hatch_pattern_count(m), 1);
    EXPECT_EQ(hatch_pattern_id_get(m, 1), 5);
    EXPECT_EQ(hatch_pattern_width_get(m, 1), 2);
    EXPECT_EQ(hatch_pattern_height_get(m, 1), 3);
    EXPECT_EQ(hatch_pattern_vertex_y_get(m, 1, 3), 3);
    EXPECT_EQ(hatch_pattern_line_end_get(m, 1, 1), 2);
    // Line 2 ends at vertex 9 of 3: absent.
    EXPECT_EQ(hatch_pattern_line_start_get(m, 1, 2), 0);
    EXPECT_EQ(hatch_pattern_line_end_get(m, 1, 2), 0);
    EXPECT_EQ(hatch_pattern_line_type_get(m, 1, 1), 1);  // stored 0

    EXPECT_EQ(hatch_face_def_get(m, 1), 10);
    EXPECT_EQ(hatch_face_def_get(m, 2), 20);
    EXPECT_EQ(hatch_face_covering_get(m, 5), 20);
    EXPECT_EQ(hatch_def_find_by_id(m, hatch_face_def_get(m, 5)), 1);
    hatch_face_clear(m, 5);
    EXPECT_EQ(hatch_face_def_get(m, 5), 0);
    EXPECT_EQ(hatch_face_covering_get(m, 5), 20);
    EXPECT_EQ(hatch_face_def_get(m, 7), 0);  // no such face
}

// The older pairs win over the current blocks; equal pairs share one definition.
TEST(PfHatch, OlderPairs)
{
    struct Row {
        double s, t;
        int type, angle, line_type, pen;
        double size;
    } rows[] = {
        {2.5, 45.0107, 1, 45, 1, 7, 2.5},
        {-2.5, 45.0107, 2, 45, 1, 7, 2.5},
        {1, 2.0107, 5, 2, 1, 7, 1},
        {2.5, 45.0607, 0, 45, 6, 7, 2.5},
        {2.5, 45.0107, 1, 45, 1, 7, 2.5},
        {0, 0, 0, 0, 0, 0, 0},
    };
    ProjWriter w = projscene_row(1).writer();
    current_blocks(w);
    std::vector<double> pairs;
    for (const Row& r : rows) pairs.push_back(r.s), pairs.push_back(r.t);
    w.doubles("SCHRAFFUR", pairs);
    PfModel m;
    ASSERT_EQ(pf_load(m, w), 0);
    EXPECT_EQ(hatch_pattern_count(m), 0);
    EXPECT_EQ(hatch_face_covering_get(m, 5), 0);
    for (int f = 1; f <= 6; ++f) {
        SCOPED_TRACE(f);
        const Row& r = rows[f - 1];
        const int d = hatch_def_find_by_id(m, hatch_face_def_get(m, f));
        ASSERT_GT(d, 0);
        EXPECT_EQ(hatch_def_type_get(m, d), r.type);
        EXPECT_EQ(hatch_def_angle_get(m, d), r.angle);
        EXPECT_EQ(hatch_def_linetype_get(m, d), r.line_type);
        EXPECT_EQ(hatch_def_pen_get(m, d), r.pen);
        EXPECT_EQ(hatch_def_size_get(m, d), r.size);
    }
    EXPECT_EQ(hatch_face_def_get(m, 1), hatch_face_def_get(m, 5));
    EXPECT_EQ(hatch_def_count(m), 5);
}

TEST(PfHatch, CoveringNeedsItsFlagAndDamageReadsNothingBeyond)
{
    struct Case {
        const char* what;
        void (*damage)(ProjWriter&);
        int defs, patterns;
    } cases[] = {
        {"negative definition count", [](ProjWriter& w) { w.remove("SCHRAFFUR_DEF_INTS0"), w.int32s("SCHRAFFUR_DEF_INTS0", {-1}); }, 0, 1},
        {"definition count beyond its rows", [](ProjWriter& w) { w.remove("SCHRAFFUR_DEF_INTS0"), w.int32s("SCHRAFFUR_DEF_INTS0", {1 << 30}); }, 0, 1},
        {"negative vertex count", [](ProjWriter& w) { w.remove("SYMBOL_SCHRA_INTS1"), w.int32s("SYMBOL_SCHRA_INTS1", {0, 5, -3, 2, 1}); }, 2, 0},
        {"line sum beyond its rows", [](ProjWriter& w) { w.remove("SYMBOL_SCHRA_INTS1"), w.int32s("SYMBOL_SCHRA_INTS1", {0, 5, 3, 2000, 1}); }, 2, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ProjWriter w = projscene_row(1).writer();
        current_blocks(w);
        c.damage(w);
        PfModel m;
        ASSERT_EQ(pf_load(m, w), 0);
        EXPECT_EQ(hatch_def_count(m), c.defs);
        EXPECT_LE(hatch_pattern_count(m), c.patterns);
        EXPECT_EQ(hatch_face_def_get(m, 1), 10);
    }
}
