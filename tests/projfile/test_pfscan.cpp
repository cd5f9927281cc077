// The soundness scan after a load: parts share the runs read for the parts before
// them, and each part is still judged on its own faces and edges alone.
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
