// Ordering of hatch definitions and patterns across models, the placed files of a
// pattern by path, and the alignment of a loop to its longest edge.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "appearance/hatchdef.h"
#include "appearance/hatchframe.h"
#include "appearance/hatchpat.h"
#include "apptest.h"
#include "attributes/attrrec.h"
#include "core/matrix.h"
#include "model/fileref.h"

namespace {

// A pattern with two vertices, one line and one placed file; returns its index.
int add_pattern(ProjectModel* m, int id, double width, double second_x)
{
    int p = 0;
    EXPECT_EQ(hatch_pattern_add(m, &p, 0), 0);
    HatchPattern* r = hatch_pattern_get(m, p);
    EXPECT_EQ(hatch_pattern_arrays_alloc(2, 1, 0, 0, 1, 0, r), 0);
    r->id = id;
    r->vx[2] = second_x;
    r->line_start[1] = 1, r->line_end[1] = 2;
    hatch_pattern_width_set(m, p, width);
    hatch_pattern_name_set(r, u"P");
    return p;
}

int add_def(ProjectModel* m, int type, int pattern_id, double size)
{
    int d = 0;
    EXPECT_EQ(hatch_def_add(m, &d, 1), 0);
    hatch_def_type_set(m, d, type);
    hatch_def_pattern_id_set(m, d, pattern_id);
    hatch_def_size_set(m, d, size);
    hatch_def_linetype_set(m, d, 1);
    return d;
}

int sign(int c) { return c < 0 ? -1 : (c > 0 ? 1 : 0); }

}  // namespace

TEST(HatchCompare, DefinitionsOrderByTheirFieldsAndPatterns)
{
    AppModel a, b;
    add_pattern(a, 5, 10.2, 1.0);
    add_pattern(b, 9, 10.7, 1.0);  // other id and bounds within one unit: the same drawing
    const int da = add_def(a, 6, 5, 1.0), db = add_def(b, 6, 9, 4.0);
    // Symbol type 6 ignores the size; the patterns compare equal by content.
    EXPECT_EQ(hatch_def_compare(a, da, b, db, nullptr), 0);
    hatch_pattern_get(b, 1)->vx[2] = 2.0;
    EXPECT_EQ(sign(hatch_def_compare(a, da, b, db, nullptr)), -1);
    EXPECT_EQ(sign(hatch_def_compare(b, db, a, da, nullptr)), 1);
    hatch_pattern_get(b, 1)->vx[2] = 1.0;

    const struct {
        const char* what;
        void (*change)(ProjectModel*, int);
        int expected;
    } rows[] = {
        {"type", [](ProjectModel* m, int d) { hatch_def_type_set(m, d, 7); }, -1},
        {"orientation", [](ProjectModel* m, int d) { hatch_def_orientation_flag_set(m, d, 1); }, -1},
        {"pen", [](ProjectModel* m, int d) { hatch_def_pen_set(m, d, 3); }, -1},
        {"angle", [](ProjectModel* m, int d) { hatch_def_angle_set(m, d, -45); }, 1},
        {"fill sizing", [](ProjectModel* m, int d) { hatch_def_sizing_set(m, d, 2); }, -1},
    };
    for (const auto& r : rows) {
        AppModel x, y;
        add_pattern(x, 5, 1, 1);
        add_pattern(y, 5, 1, 1);
        const int dx = add_def(x, 6, 5, 1), dy = add_def(y, 6, 5, 1);
        r.change(y, dy);
        EXPECT_EQ(sign(hatch_def_compare(x, dx, y, dy, nullptr)), r.expected) << r.what;
        // Through the model compare's dispatch by kind.
        const EntityCompare e{x, y, 42, dx, dy, 0, 0, nullptr};
        EXPECT_EQ(sign(model_entity_compare(&e)), r.expected) << r.what;
    }

    // Lines: the size counts; an image fill orders by its file reference.
    AppModel x, y;
    const int lx = add_def(x, 1, 0, 1.0), ly = add_def(y, 1, 0, 2.0);
    EXPECT_EQ(sign(hatch_def_compare(x, lx, y, ly, nullptr)), -1);
    int fx = 0, fy = 0;
    ASSERT_EQ(fileref_find_or_add(x, &fx, u"/img/a.png"), 0);
    ASSERT_EQ(fileref_find_or_add(y, &fy, u"/img/b.png"), 0);
    const int ix = add_def(x, 8, 0, 1.0), iy = add_def(y, 8, 0, 1.0);
    hatch_def_image_set(x, ix, fileref_id_from_index(x, fx));
    hatch_def_image_set(y, iy, fileref_id_from_index(y, fy));
    EXPECT_EQ(sign(hatch_def_compare(x, ix, y, iy, nullptr)), -1);
}

TEST(HatchCompare, PatternsOrderByContentNotByTheirIds)
{
    AppModel a, b;
    EXPECT_EQ(hatch_pattern_compare(a, 0, b, 0, nullptr), 0);
    const int pa = add_pattern(a, 1, 10.2, 3.0);
    const int pb = add_pattern(b, 2, 10.7, 1.0);
    // 10.2 and 10.7 are one whole unit: the vertices decide.
    EXPECT_EQ(sign(hatch_pattern_compare(a, pa, b, pb, nullptr)), 1);
    EXPECT_EQ(sign(hatch_pattern_compare(a, pa, b, 0, nullptr)), 1);
    HatchPattern copy;
    hatch_pattern_init(&copy);
    ASSERT_EQ(hatch_pattern_copy(&copy, hatch_pattern_get(a, pa), 0), 0);
    int pc = 0;
    ASSERT_EQ(hatch_pattern_add(b, &pc, 1), 0);
    hatch_pattern_free(hatch_pattern_get(b, pc));
    *hatch_pattern_get(b, pc) = copy;  // the table owns the copy now
    EXPECT_EQ(hatch_pattern_compare(a, pa, b, pc, nullptr), 0);
    hatch_pattern_name_set(hatch_pattern_get(b, pc), u"Q");
    EXPECT_EQ(sign(hatch_pattern_compare(a, pa, b, pc, nullptr)), -1);
}

TEST(HatchPatternFile, PathsOfPlacedFiles)
{
    AppModel m;
    const int p = add_pattern(m, 1, 1, 1);
    HatchPattern* r = hatch_pattern_get(m, p);
    char16_t path[260];
    EXPECT_EQ(hatch_pattern_file_path(m, r, 1, path, 260), 1);  // no reference yet
    EXPECT_EQ(std::u16string(path), u"");

    ASSERT_EQ(hatch_pattern_file_set_path(m, r, 1, u"/img/tile.png"), 0);
    ASSERT_EQ(fileref_count(m), 1);
    EXPECT_EQ(hatch_pattern_file_get(m, p, 1), fileref_id_from_index(m, 1));
    EXPECT_EQ(hatch_pattern_file_path(m, r, 1, path, 260), 0);
    EXPECT_EQ(std::u16string(path), u"/img/tile.png");
    // The same path again: the reference is shared.
    ASSERT_EQ(hatch_pattern_file_set_path(m, r, 1, u"/img/tile.png"), 0);
    EXPECT_EQ(fileref_count(m), 1);

    EXPECT_EQ(hatch_pattern_file_set_path(m, r, 2, u"/img/other.png"), -8002);
    EXPECT_EQ(hatch_pattern_file_set_path(m, nullptr, 1, u"/img/other.png"), -8002);
    EXPECT_EQ(fileref_count(m), 1);
    EXPECT_EQ(hatch_pattern_file_path(m, r, 0, path, 260), 1);
}

TEST(HatchLoop, AlignsTheFirstLongestEdgeWithX)
{
    const auto check = [](std::vector<Point3> loop, double first_edge_x) {
        const std::vector<Point3> before = loop;
        MathXform3 record{};
        hatch_loop_align_longest_edge(&record, int(loop.size()) - 1, loop.data());
        // The longest edge (1 -> 2 here) now runs along +x, its length kept.
        EXPECT_NEAR(loop[2].x - loop[1].x, first_edge_x, 1e-12);
        EXPECT_NEAR(loop[2].z - loop[1].z, 0, 1e-12);
        for (size_t i = 1; i < loop.size(); ++i) {
            Point3 back{};
            math_mat3_apply_point(&back, record.m, &loop[i]);
            EXPECT_NEAR(back.x, before[i].x, 1e-12);
            EXPECT_NEAR(back.y, before[i].y, 1e-12);
            EXPECT_NEAR(back.z, before[i].z, 1e-12);
        }
    };
    // Slot 0 unused. A 3 x 4 right triangle in the x-z plane: the hypotenuse is longest.
    check({{}, {3, 1, 0}, {0, 1, 4}, {0, 1, 0}}, 5);
    // A square: four equal edges, the first one wins.
    check({{}, {0, 0, 0}, {0, 0, 2}, {-2, 0, 2}, {-2, 0, 0}}, 2);
    MathXform3 record{};
    Point3 one[2] = {{}, {1, 2, 3}};
    hatch_loop_align_longest_edge(&record, 1, one);
    EXPECT_EQ(record.m[0], 1.0);
    EXPECT_EQ(one[1].z, 3.0);
}
