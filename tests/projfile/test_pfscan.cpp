// The soundness scan after a load: parts share the runs read for the parts before
// them, and each part is still judged on its own faces and edges alone.
#include <climits>
#include <functional>

#include "model/edgetab.h"
#include "model/facetab.h"
#include "model/partrange.h"
#include "pftest.h"
#include "projfile/pfscan.h"

namespace {

constexpr int kBoxes = 10;  // box b: points 8b+1.., faces 6b+1.., edges 12b+1..

void swap_ranges(ProjectModel* m, int a, int b)
{
    for (PartRangeKind k : {RANGE_POINTS, RANGE_FACES, RANGE_EDGES}) {
        const PartRange ra = model_part_range_of(m, k, a), rb = model_part_range_of(m, k, b);
        model_part_range_set(m, k, a, rb);
        model_part_range_set(m, k, b, ra);
    }
}

struct ScanCase {
    const char* what;
    std::function<void(ProjectModel*)> damage;
    std::vector<std::array<int, 2>> from_first;  // {from, first unsound part from there}
};

}  // namespace

TEST(PfScan, FirstUnsoundPartIsTheDamagedOne)
{
    const ScanCase cases[] = {
        {"sound", [](ProjectModel*) {}, {{1, 0}, {kBoxes, 0}}},
        {"face entry in the next part's points",
         [](ProjectModel* m) { model_face_vertex_write(m, 4 * 12 + 2, 8 * 3 + 1); }, {{1, 3}, {3, 3}, {4, 0}}},
        {"edge end in an earlier part's points", [](ProjectModel* m) { model_edge_points_store(m, 12 * 4 + 5, 1, 2); },
         {{1, 5}, {6, 0}}},
        {"edge face outside the part", [](ProjectModel* m) { model_edge_faces_set_raw(m, 12 * 5 + 1, 1, 0); },
         {{1, 6}}},
        // Edge ends are signed, their magnitude counts; edge faces are not.
        {"negated edge ends", [](ProjectModel* m) { model_edge_points_store(m, 12 * 4 + 5, -(8 * 4 + 1), -(8 * 4 + 2)); },
         {{1, 0}}},
        {"negated edge face", [](ProjectModel* m) { model_edge_faces_set_raw(m, 12 * 5 + 1, -(6 * 5 + 1), 0); },
         {{1, 6}}},
        {"face entry of the smallest int", [](ProjectModel* m) { model_face_vertex_write(m, 4 * 12 + 2, INT_MIN); },
         {{1, 3}, {4, 0}}},
        {"edge end of the smallest int", [](ProjectModel* m) { model_edge_points_store(m, 12 * 6 + 1, INT_MIN, 8 * 6 + 2); },
         {{1, 7}, {8, 0}}},
        // A part whose point range is empty while it has faces and edges.
        {"empty point range", [](ProjectModel* m) { model_part_range_set(m, RANGE_POINTS, 4, {8 * 3 + 1, 8 * 3}); },
         {{1, 4}, {5, 0}}},
        {"empty face range with edge faces", [](ProjectModel* m) { model_part_range_set(m, RANGE_FACES, 9, {6 * 8 + 1, 6 * 8}); },
         {{1, 9}}},
        {"two damaged parts", [](ProjectModel* m) {
             model_face_vertex_write(m, 4 * 6 + 1, 1);
             model_edge_points_store(m, 12 * 7 + 1, 1, 2);
         }, {{1, 2}, {3, 8}, {9, 0}}},
        // Every later face starts one entry early, in the part before it.
        {"a three-entry face", [](ProjectModel* m) { model_face_vertex_count_set(m, 0, 1, 3); }, {{1, 2}, {3, 3}}},
        // The long run from part 1 on fails to read: the parts before the damage are sound.
        {"last face's count past the list",
         [](ProjectModel* m) { model_face_vertex_count_set(m, 0, 6 * kBoxes, 1000); }, {{1, kBoxes}, {kBoxes, kBoxes}}},
        // Part 2's entries lie before the run read for part 1.
        {"parts out of table order", [](ProjectModel* m) { swap_ranges(m, 1, 2); }, {{1, 0}}},
        {"out of order, damage in the earlier run", [](ProjectModel* m) {
             swap_ranges(m, 1, 2);
             model_face_vertex_write(m, 3, 8 * 2 + 1);
         }, {{1, 2}, {3, 0}}},
    };
    for (const ScanCase& c : cases) {
        SCOPED_TRACE(c.what);
        PfClean clean;
        PfModel m;
        ASSERT_EQ(pf_load(m, projscene_row(kBoxes).writer()), 0);
        c.damage(m);
        for (auto [from, first] : c.from_first) EXPECT_EQ(projfile_first_unsound_part(m, from), first) << from;
        for (int p = 1; p <= kBoxes; ++p) {
            const int first = projfile_first_unsound_part(m, p);
            EXPECT_EQ(projfile_part_sound(m, p), first != p) << p;
        }
    }
}

namespace {

// Negates the k-th entry of face f: in a face of up to five entries the fix turns it back.
void negate_entry(ProjectModel* m, int f, int k)
{
    int first = 0, count = 0;
    model_face_vertex_span(m, 0, f, &first, &count);
    model_face_vertex_write(m, first + k, -model_face_vertex_read(m, first + k));
}

// Every face entry and edge face pair, as stored.
std::vector<int> geometry_of(ProjectModel* m)
{
    std::vector<int> out;
    for (int f = 1; f <= model_face_count(m); ++f) {
        int first = 0, count = 0;
        model_face_vertex_span(m, 0, f, &first, &count);
        for (int k = 0; k < count; ++k) out.push_back(model_face_vertex_read(m, first + k));
    }
    for (int e = 1; e <= model_edge_count(m); ++e) {
        int f1 = 0, f2 = 0;
        model_edge_faces_raw(m, e, &f1, &f2);
        out.push_back(f1);
        out.push_back(f2);
    }
    return out;
}

}  // namespace

TEST(PfScan, FixingScanEqualsTheFixesThenTheScan)
{
    // Fixes in the parts read before and after an unsound part, in runs read out of
    // order, in entities no part owns and in the last face and edge of the tables. The
    // large scene's tables run past one slice: there the scan leaves faces and edges
    // unread (after an unsound part) or skips them (a part whose run lies far ahead).
    constexpr int kLarge = 800;
    struct Case {
        const char* what;
        int boxes;
        std::function<void(ProjectModel*)> damage;
    };
    const Case cases[] = {
        {"markers and edge faces, all sound", kBoxes, [](ProjectModel* m) {
             negate_entry(m, 6 * 1 + 2, 1);
             negate_entry(m, 6 * 8 + 3, 0);
             model_edge_faces_set_raw(m, 12 * 2 + 4, 0, 6 * 2 + 1);
         }},
        {"fixes after an unsound part", kBoxes, [](ProjectModel* m) {
             model_edge_points_store(m, 12 * 3 + 5, 1, 2);
             negate_entry(m, 6 * 7 + 1, 2);
             model_edge_faces_set_raw(m, 12 * 9 + 1, 0, 6 * 9 + 2);
         }},
        {"out of table order", kBoxes, [](ProjectModel* m) {
             swap_ranges(m, 1, 2);
             negate_entry(m, 1, 0);
             negate_entry(m, 6 + 1, 0);
             model_edge_faces_set_raw(m, 2, 0, 3);
         }},
        {"unowned last entities", kBoxes, [](ProjectModel* m) {
             PartRange f = model_part_range_of(m, RANGE_FACES, kBoxes), e = model_part_range_of(m, RANGE_EDGES, kBoxes);
             --f.last;
             e.last -= 2;
             model_part_range_set(m, RANGE_FACES, kBoxes, f);
             model_part_range_set(m, RANGE_EDGES, kBoxes, e);
             negate_entry(m, 6 * kBoxes, 3);
             model_edge_faces_set_raw(m, 12 * kBoxes, 0, 6 * kBoxes - 1);
         }},
        {"past the slice after an unsound part", kLarge, [](ProjectModel* m) {
             model_edge_points_store(m, 12 * 3 + 5, 1, 2);
             negate_entry(m, 6 * kLarge, 1);
             model_edge_faces_set_raw(m, 12 * kLarge, 0, 6 * kLarge - 2);
         }},
        {"skipped by a part whose run lies ahead", kLarge, [](ProjectModel* m) {
             swap_ranges(m, 1, kLarge);
             negate_entry(m, 2, 2);
             model_edge_faces_set_raw(m, 3, 0, 4);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PfClean clean;
        PfModel a, b;
        ASSERT_EQ(pf_load(a, projscene_row(c.boxes).writer()), 0);
        ASSERT_EQ(pf_load(b, projscene_row(c.boxes).writer()), 0);
        c.damage(a);
        c.damage(b);
        const std::vector<int> damaged = geometry_of(a);
        projfile_fix_loop_markers(a);
        projfile_fix_edge_faces(a);
        const int first = projfile_first_unsound_part(a, 1);
        EXPECT_EQ(projfile_fix_and_first_unsound(b), first);
        const std::vector<int> fixed = geometry_of(a);
        EXPECT_NE(fixed, damaged);  // the case has something to fix
        EXPECT_EQ(geometry_of(b), fixed);
    }
}
