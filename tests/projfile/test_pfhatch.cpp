// Hatch blocks of a project file, through the whole load driver: the older per-face
// pairs, the current per-face ids with definitions and symbol patterns.
#include <array>
#include <cmath>
#include <vector>

#include "appearance/hatchdef.h"
#include "appearance/hatchface.h"
#include "appearance/hatchframe.h"
#include "appearance/hatchpat.h"
#include "appearance/hatchpurge.h"
#include "appearance/mat.h"
#include "model/facetab.h"
#include "model/pointtab.h"
#include "pftest.h"
#include "support/failalloc.h"

namespace {

// Faces are counted over the whole model: the second box's faces are 7..12.
constexpr int F = 6;

// Two definitions (ids 10 and 20) and one pattern of 3 vertices and 2 lines (id 5), for a
// row of two boxes: the second box's faces 1, 2 and 5 are hatched 10, 20, 10 and face 5
// covered with 20; the first box's faces differ (face 1 hatched 20, face 6 hatched 10 and
// covered with 10).
void current_blocks(ProjWriter& w)
{
    w.int32s("FSCHRAFFUR_INTS", {20, 0, 0, 0, 0, 10,  10, 20, 0, 0, 10, 0});
    w.int32s("FBELAGID_INTS", {0, 0, 0, 0, 0, 10,  0, 0, 0, 0, 20, 0});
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
    ProjWriter w = projscene_row(2).writer();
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

    EXPECT_EQ(hatch_face_def_get(m, F + 1), 10);
    EXPECT_EQ(hatch_face_def_get(m, F + 2), 20);
    EXPECT_EQ(hatch_face_covering_get(m, F + 5), 20);
    EXPECT_EQ(hatch_def_find_by_id(m, hatch_face_def_get(m, F + 5)), 1);
    EXPECT_EQ(hatch_face_def_get(m, 1), 20);
    EXPECT_EQ(hatch_face_def_get(m, 5), 0);
    EXPECT_EQ(hatch_face_covering_get(m, 5), 0);
    EXPECT_EQ(hatch_face_covering_get(m, 6), 10);
    hatch_face_clear(m, F + 5);
    EXPECT_EQ(hatch_face_def_get(m, F + 5), 0);
    EXPECT_EQ(hatch_face_covering_get(m, F + 5), 20);
    EXPECT_EQ(hatch_face_def_get(m, 6), 10);
    EXPECT_EQ(hatch_face_def_get(m, 2 * F + 1), 0);  // no such face
}

// A load writes every field of every face's record, whatever the memory held before: a
// reload over a model whose records were all set loads what the first load did.
TEST(PfHatch, ReloadLoadsTheSameRecords)
{
    ProjScene s = projscene_row(400);
    ProjWriter w = s.writer();
    current_blocks(w);
    std::vector<int32_t> defs, coverings;
    for (int f = 0; f < s.faces(); ++f) {
        defs.push_back(f % 3 == 0 ? 10 : f % 3 == 1 ? 20 : 0);
        coverings.push_back(f % 2 == 0 ? 20 : 0);
    }
    w.remove("FSCHRAFFUR_INTS");
    w.int32s("FSCHRAFFUR_INTS", defs);
    w.remove("FBELAGID_INTS");
    w.int32s("FBELAGID_INTS", coverings);
    auto records = [&](ProjectModel* m) {
        std::vector<std::array<int, 5>> r;
        for (int f = 1; f <= model_face_count(m); ++f)
            r.push_back({hatch_face_def_get(m, f), hatch_face_covering_get(m, f), hatch_face_def_cache_get(m, f),
                         hatch_face_pattern_cache_get(m, f), hatch_face_ref_edge_get(m, f)});
        return r;
    };
    PfModel m;
    ASSERT_EQ(pf_load(m, w), 0);
    const auto first = records(m);
    ASSERT_EQ(first.size(), size_t(s.faces()));
    EXPECT_EQ(first[3][0], 10);
    EXPECT_EQ(first[4][0], 20);
    EXPECT_EQ(first[5][0], 0);
    for (int f = 1; f <= model_face_count(m); ++f) {
        hatch_face_ref_edge_set(m, f, 7);
        hatch_face_def_set(m, f, 99);
    }
    model_reset(m, 0, 1);  // as opening a file does
    ASSERT_EQ(pf_load(m, w), 0);
    EXPECT_EQ(records(m), first);
    for (const auto& r : first) EXPECT_EQ(r[4], 0);
}

// Without per-face blocks the definitions and patterns are still read, every face is
// unhatched, and a face can be hatched afterwards: its column (an empty record per face)
// is made by the first write that changes a record, not by the load or by reads.
TEST(PfHatch, DefinitionsWithoutPerFaceBlocks)
{
    ProjWriter w = projscene_row(2).writer();
    current_blocks(w);
    w.remove("FSCHRAFFUR_INTS");
    w.remove("FBELAGID_INTS");
    PfModel m;
    ASSERT_EQ(pf_load(m, w), 0);
    EXPECT_EQ(hatch_def_count(m), 2);
    EXPECT_EQ(hatch_def_pen_get(m, 1), 44);
    EXPECT_EQ(hatch_pattern_count(m), 1);
    EXPECT_EQ(hatch_pattern_height_get(m, 1), 3);
    for (int f = 1; f <= model_face_count(m); ++f) {
        EXPECT_EQ(hatch_face_def_get(m, f), 0);
        EXPECT_EQ(hatch_face_covering_get(m, f), 0);
    }
    ASSERT_TRUE(hatch_face_table_present(m));
    hatch_face_clear(m, F + 2);
    hatch_face_copy_from(m, F + 4, m, F + 5);
    EXPECT_EQ(m->faces.hatch.count, 0);
    EXPECT_EQ(model_face_hatch_any(m), 0);
    hatch_face_def_set(m, F + 3, 20);
    EXPECT_EQ(hatch_face_def_get(m, F + 3), 20);
    EXPECT_EQ(hatch_face_def_get(m, 3), 0);
    EXPECT_EQ(m->faces.hatch.count, model_face_count(m) + 1);
    EXPECT_EQ(hatch_face_def_get(m, F + 4), 0);
    hatch_face_copy_from(m, F + 4, m, F + 3);
    EXPECT_EQ(hatch_face_def_get(m, F + 4), 20);
    EXPECT_EQ(hatch_face_def_get(m, 4), 0);
    hatch_face_copy_from(m, F + 3, m, F + 5);  // an unhatched face's record clears the hatched one
    EXPECT_EQ(hatch_face_def_get(m, F + 3), 0);
    EXPECT_EQ(hatch_face_record_read(m, model_face_count(m) + 1), nullptr);
}

// Definitions that no face, covering or material uses go with the patterns only they
// used; the rest keep their ids, so the faces still find theirs.
TEST(PfHatch, PurgeDropsWhatNothingUses)
{
    ProjWriter w = projscene_row(2).writer();
    current_blocks(w);
    PfModel m;
    ASSERT_EQ(pf_load(m, w), 0);
    // Definition 10 (the second box's faces 1 and 5) now tiles pattern 5; 20 is face 2's hatching and
    // face 5's covering.
    hatch_def_type_set(m, 1, 6);
    hatch_def_pattern_id_set(m, 1, 5);
    int d = 0, p = 0, mat = 0;
    for (int id : {40, 50, 60}) {
        ASSERT_EQ(hatch_def_add(m, &d, 0), 0);
        hatch_def_id_set(m, d, id);
    }
    hatch_def_pattern_id_set(m, d, 6);  // 60 uses pattern 6, but nothing uses 60
    ASSERT_EQ(hatch_pattern_add(m, &p, 0), 0);
    hatch_pattern_id_set(m, p, 6);
    ASSERT_EQ(mat_add(m, &mat, 1), 0);
    ASSERT_EQ(mat_core_hatching_set(m, mat, 50), 0);

    {
        // A pass that ran out of memory has not marked what is in use: nothing goes.
        FailAlloc fail(1, true);
        EXPECT_LT(hatch_purge_unused(m), 0);
    }
    EXPECT_EQ(hatch_def_count(m), 5);
    EXPECT_EQ(hatch_pattern_count(m), 2);

    ASSERT_EQ(hatch_purge_unused(m), 0);
    ASSERT_EQ(hatch_def_count(m), 3);
    EXPECT_EQ(hatch_def_id_get(m, 1), 10);
    EXPECT_EQ(hatch_def_id_get(m, 2), 20);
    EXPECT_EQ(hatch_def_id_get(m, 3), 50);
    ASSERT_EQ(hatch_pattern_count(m), 1);
    EXPECT_EQ(hatch_pattern_id_get(m, 1), 5);
    EXPECT_EQ(hatch_face_def_index(m, F + 5), 1);
    EXPECT_EQ(hatch_face_pattern_index(m, F + 1), 1);
    EXPECT_EQ(hatch_face_def_index(m, 1), 2);
    EXPECT_EQ(hatch_def_find_by_id(m, 40), -1);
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
    ProjWriter w = projscene_row(2).writer();
    current_blocks(w);
    // The first box takes the rows in reverse order, the second box in order.
    std::vector<double> pairs;
    for (int f = 5; f >= 0; --f) pairs.push_back(rows[f].s), pairs.push_back(rows[f].t);
    for (const Row& r : rows) pairs.push_back(r.s), pairs.push_back(r.t);
    w.doubles("SCHRAFFUR", pairs);
    PfModel m;
    ASSERT_EQ(pf_load(m, w), 0);
    EXPECT_EQ(hatch_pattern_count(m), 0);
    EXPECT_EQ(hatch_face_covering_get(m, F + 5), 0);
    for (int f = 1; f <= 2 * F; ++f) {
        SCOPED_TRACE(f);
        const Row& r = f > F ? rows[f - F - 1] : rows[F - f];
        const int d = hatch_def_find_by_id(m, hatch_face_def_get(m, f));
        ASSERT_GT(d, 0);
        EXPECT_EQ(hatch_def_type_get(m, d), r.type);
        EXPECT_EQ(hatch_def_angle_get(m, d), r.angle);
        EXPECT_EQ(hatch_def_linetype_get(m, d), r.line_type);
        EXPECT_EQ(hatch_def_pen_get(m, d), r.pen);
        EXPECT_EQ(hatch_def_size_get(m, d), r.size);
    }
    EXPECT_EQ(hatch_face_def_get(m, F + 1), hatch_face_def_get(m, F + 5));
    EXPECT_EQ(hatch_face_def_get(m, F + 1), hatch_face_def_get(m, 2));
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
        ProjWriter w = projscene_row(2).writer();
        current_blocks(w);
        c.damage(w);
        PfModel m;
        ASSERT_EQ(pf_load(m, w), 0);
        EXPECT_EQ(hatch_def_count(m), c.defs);
        EXPECT_LE(hatch_pattern_count(m), c.patterns);
        // A face whose definition was lost with its block keeps no dangling reference.
        EXPECT_EQ(hatch_face_def_get(m, F + 1), c.defs ? 10 : 0);
        EXPECT_EQ(hatch_face_def_get(m, 1), c.defs ? 20 : 0);
    }
}

// Face queries resolve ids through a cache that is checked against the ids; the
// orientation flag makes the lines follow the face's first longest edge.
TEST(PfHatch, FaceQueriesAndReferenceEdge)
{
    ProjWriter w = projscene_row(2).writer();
    current_blocks(w);
    PfModel m;
    ASSERT_EQ(pf_load(m, w), 0);
    EXPECT_EQ(hatch_face_def_index(m, F + 1), 1);
    EXPECT_EQ(hatch_face_def_cache_get(m, F + 1), 1);
    EXPECT_EQ(hatch_face_pen_get(m, F + 1), 44);
    EXPECT_EQ(hatch_face_type_get(m, F + 2), 8);
    EXPECT_EQ(hatch_face_type_get(m, 1), 8);
    EXPECT_EQ(hatch_faces_any_hatched(m, F + 3, F + 4), 0);
    EXPECT_EQ(hatch_faces_any_hatched(m, F + 3, F + 5), 1);
    EXPECT_EQ(hatch_faces_any_hatched(m, 2, 5), 0);
    // Face 11's covering (definition 20) has no pattern: nothing is written.
    char16_t name[8] = u"keep";
    EXPECT_EQ(hatch_face_covering_pattern_name(m, F + 5, name, 8), 0);
    EXPECT_EQ(std::u16string(name), u"keep");
    EXPECT_EQ(std::u16string(hatch_def_display_name(m, 1, name, 8)), u"Regular");
    EXPECT_EQ(hatch_def_image_file_name(m, 2, name, 8), 1);
    EXPECT_EQ(name[0], 0);
    // Definition 1 goes; id 10 comes back at index 2: the stale index 1 now holds id 20.
    hatch_def_remove(m, 1);
    int at = 0;
    ASSERT_EQ(hatch_def_add(m, &at, 0), 0);
    hatch_def_id_set(m, at, 10);
    EXPECT_EQ(hatch_face_def_index(m, F + 1), 2);
    EXPECT_EQ(hatch_face_linetype_get(m, 99), 1);

    Point3 start{}, dir{};
    ASSERT_EQ(hatch_face_reference_edge(m, F + 1, &start, &dir), 0);
    const int b = hatch_face_ref_edge_get(m, F + 1);
    ASSERT_GE(b, 1);
    EXPECT_GE(start.x, 620);  // on the second box (x from 620 to 1220)
    EXPECT_LE(start.x, 1220);
    // No edge of the face is longer than the one chosen, and none before it as long.
    const int n = model_face_vertex_count(m, 0, F + 1);
    const int first = model_face_vertex_start(m, 0, F + 1);
    auto length = [&](int i) {
        double a[3], e[3];
        model_point_get(m, 0, model_face_vertex_read(m, first + i - 1), a);
        model_point_get(m, 0, std::abs(model_face_vertex_read(m, first + i % n)), e);
        return std::hypot(e[0] - a[0], e[1] - a[1], e[2] - a[2]);
    };
    for (int i = 1; i <= n; ++i) {
        if (i < b) {
            EXPECT_LT(length(i), length(b));
        }
        EXPECT_LE(length(i), length(b));
    }
    EXPECT_NEAR(std::hypot(dir.x, dir.y, dir.z), 1, 1e-12);
    EXPECT_EQ(hatch_face_reference_edge(m, 0, &start, &dir), 0);
}

// The older per-face blocks, one column per face of the whole model: the second box's face
// 1 holds a symbol record of count -3 (three lines per point row, orientation flag), its
// face 2 regular lines; the first box's face 1 other regular lines; -1 types stay
// unhatched.
TEST(PfHatch, OlderPerFaceBlocks)
{
    ProjWriter w = projscene_row(2).writer();
    w.int32s("SCHRAFFUR_INT", {0, -1, -1, -1, -1, -1,  5, 0, -1, -1, -1, -1,
                               0, 0, 0, 0, 0, 0,  -3, 0, 0, 0, 0, 0,
                               3, 0, 0, 0, 0, 0,  1, 2, 3,  2, 0, 0, 0, 0,
                               9, 0, 0, 0, 0, 0,  4, 5, 6,  7, 0, 0, 0, 0});
    std::vector<double> d = {60, 0, 0, 0, 0, 0,  0, 30, 0, 0, 0, 0,
                             4, 0, 0, 0, 0, 0,  0, 1.5, 0, 0, 0, 0,
                             0, 0, 0, 0, 0, 0,  10, 0, 0, 0, 0, 0,
                             0, 0, 0, 0, 0, 0,  20, 0, 0, 0, 0, 0};
    // Point rows as long as the int rows (14 slots), the symbol's three points first.
    for (const std::vector<double>& row : {std::vector<double>{0, 1, 2}, {0, 0, 0}, {0, 1, 2}, {5, 5, 5}}) {
        d.insert(d.end(), row.begin(), row.end());
        d.insert(d.end(), 11, 0.0);
    }
    w.doubles("SCHRAFFUR_DOUBLE", d);
    PfModel m;
    ASSERT_EQ(pf_load(m, w), 0);
    const int d1 = hatch_face_def_index(m, F + 1);
    ASSERT_GT(d1, 0);
    EXPECT_EQ(hatch_def_type_get(m, d1), 6);
    EXPECT_EQ(hatch_def_orientation_flag_get(m, d1), 1);
    const int p = hatch_def_pattern_index(m, d1);
    ASSERT_GT(p, 0);
    EXPECT_EQ(hatch_pattern_kind_get(m, p), 7);
    EXPECT_EQ(hatch_pattern_line_count_get(m, p), 3);
    EXPECT_EQ(hatch_pattern_vertex_count_get(m, p), 6);
    EXPECT_EQ(hatch_pattern_width_get(m, p), 10);
    EXPECT_EQ(hatch_pattern_height_get(m, p), 20);
    EXPECT_EQ(hatch_pattern_line_type_get(m, p, 2), 2);
    EXPECT_EQ(hatch_pattern_line_pen_get(m, p, 2), 5);
    EXPECT_EQ(hatch_pattern_vertex_x_get(m, p, 4), 1);
    EXPECT_EQ(hatch_pattern_vertex_y_get(m, p, 4), 5);
    struct Lines {
        int face, angle;
        double size;
        int line_type, pen;
    } lines[] = {{F + 2, 30, 1.5, 2, 7}, {1, 60, 4, 3, 9}};
    for (const Lines& l : lines) {
        SCOPED_TRACE(l.face);
        const int d2 = hatch_face_def_index(m, l.face);
        ASSERT_GT(d2, 0);
        EXPECT_EQ(hatch_def_type_get(m, d2), 1);
        EXPECT_EQ(hatch_def_angle_get(m, d2), l.angle);
        EXPECT_EQ(hatch_def_size_get(m, d2), l.size);
        EXPECT_EQ(hatch_def_linetype_get(m, d2), l.line_type);
        EXPECT_EQ(hatch_def_pen_get(m, d2), l.pen);
    }
    EXPECT_EQ(hatch_face_def_get(m, F + 3), 0);
    EXPECT_EQ(hatch_face_def_get(m, 2), 0);
}
