/*
 * Checks how faces and edges of a part are strung into ordered loops and chains, along with the
 * range check, the index lists and the direction and facing tests. The fixture puts a small
 * triangle part in front of the tested part, so that code confusing numbers within a part with
 * numbers in the model gives wrong results. Loops come back as lists of edge numbers, and for part
 * chains a second list receives the points. Tests that build several models in a row must free the
 * model and the loops between them, as the fixture's members are reused.
 */
#include "model/topo.h"

#include "core/list.h"
#include "core/listrec.h"
#include "geomfix.h"
#include "model/model.h"
#include "platform/strtab.h"
#include "support/failalloc.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct TopoTest : ::testing::Test {
    ProjectModel model{};
    IntList list{};
    IntListList loops{};
    ~TopoTest() override
    {
        list_int_free(&list);
        list_intlists_free(&loops);
        model_free_all(&model);
    }

    // Both the loops and the entries within a loop count from 1.
    std::vector<int> loop(int k) const
    {
        const IntList& l = loops.items[k];
        return std::vector<int>(l.items + 1, l.items + 1 + l.count);
    }

    // The tested part as part 2 (its points, faces and edges counted from 1 within it),
    // after a closed triangle of its own facing down (part 1: points 1-3, face 1, edges 1-3).
    void build(const FixPart& p, std::vector<std::array<double, 3>> coords = {})
    {
        // The leading triangle needs coordinates only when the tested part has some. Its corner
        // order gives a normal along negative z, which the front-facing test relies on.
        if (!coords.empty()) coords.insert(coords.begin(), {{0, 0, 5}, {0, 1, 5}, {1, 0, 5}});
        fix_build(&model, {FixPart{P, {{1, 2, 3}}, {{1, 2, 1, 0}, {2, 3, 1, 0}, {3, 1, 1, 0}}}, fix_shift(p, P, F)},
                  coords);
    }
    // Points, faces and edges of the leading part. Adding one turns a number within the tested
    // part into a model number: its second edge is E + 2 = 5.
    static constexpr int P = 3, F = 1, E = 3;
};

std::vector<int> items(const IntList& l) { return std::vector<int>(l.items + 1, l.items + 1 + l.count); }

// Treats the chain as a ring: in {1, 2, 3} the entry after 3 is 1. An x that is not in the chain
// gives false.
bool follows(const std::vector<int>& chain, int x, int y)
{
    for (size_t k = 0; k < chain.size(); ++k)
        if (chain[k] == x) return chain[(k + 1) % chain.size()] == y;
    return false;
}

} // namespace

TEST_F(TopoTest, SidesAndLoopsOfAFaceWithAHole)
{
    // Edges 1..7 in shuffled order; edge 8 belongs to another face (edges E + 1 .. of part 2).
    build({11,
           {{4, 5, 6, 7, -4, 9, 10, 11, -9}, {1, 2, 3}},
           {{10, 11, 1, 0}, {5, 4, 1, 0}, {7, 4, 1, 0}, {9, 10, 1, 0}, {6, 5, 1, 0}, {11, 9, 1, 0}, {6, 7, 1, 0},
            {1, 2, 2, 0}}});
    // The face runs 4, 5, 6, 7 and back to 4, then 9, 10, 11 and back to 9; the negative entries
    // close each ring. Looking up each side among the shuffled edges gives 2, 5, 7, 3 for the
    // outer ring and 4, 1, 6 for the hole.
    ASSERT_EQ(model_face_edges_ordered(&model, 0, F + 1, &list, 0), 0);
    EXPECT_EQ(items(list), (std::vector<int>{E + 2, E + 5, E + 7, E + 3, E + 4, E + 1, E + 6}));
    EXPECT_EQ(model_face_edge_loops(&model, 2, F + 1, &loops, 0), 2);
    EXPECT_EQ(loop(1), (std::vector<int>{E + 2, E + 5, E + 7, E + 3}));
    EXPECT_EQ(loop(2), (std::vector<int>{E + 4, E + 1, E + 6}));
    list_intlists_free(&loops);
    // With the last argument 1 only the outer ring is returned, and the count drops to 1.
    EXPECT_EQ(model_face_edge_loops(&model, 2, F + 1, &loops, 1), 1);
    EXPECT_EQ(loop(1), (std::vector<int>{E + 2, E + 5, E + 7, E + 3}));
    list_intlists_free(&loops);
    EXPECT_EQ(model_face_edge_loops(&model, 2, F + 2, &loops, 0), 1);  // one side only: one loop
    EXPECT_EQ(loop(1), (std::vector<int>{E + 8}));
}

TEST_F(TopoTest, UniqueStableAlsoWithoutAPairBuffer)
{
    for (bool fail : {false, true}) {
        list_clear(&list);
        for (int v : {5, 3, 5, 1, 3}) list_int_append(v, &list);
        // Created after the list is filled, so only the call under test meets the failure. With 0
        // nothing fails; with 1 the buffer can't be had, and the result must still keep the first
        // of each value in the original order.
        FailAlloc f(fail ? 1 : 0, true);
        EXPECT_EQ(model_list_unique_stable(&list), 5);
        EXPECT_EQ(items(list), (std::vector<int>{5, 3, 1})) << fail;
        EXPECT_EQ(f.failures() >= 1, fail);
    }
}

TEST_F(TopoTest, ClosedSquareChainsInThePartsEdgeOrder)
{
    struct Case {
        std::vector<FixEdge> edges;
    } cases[] = {
        {{{1, 2, 0, 0}, {2, 3, 0, 0}, {3, 4, 0, 0}, {4, 1, 0, 0}}},
        {{{2, 3, 0, 0}, {1, 2, 0, 0}, {4, 1, 0, 0}, {3, 4, 0, 0}}},
        {{{4, 3, 0, 0}, {1, 4, 0, 0}, {2, 1, 0, 0}, {3, 2, 0, 0}}},
        {{{1, 2, 0, 0}, {3, 4, 0, 0}, {2, 3, 0, 0}, {4, 1, 0, 0}}},
    };
    for (const Case& c : cases) {
        // Each case starts from an empty model; otherwise the tested part would not be part 2 and
        // the offsets would not hold.
        model_free_all(&model);
        list_intlists_free(&loops);
        build({4, {}, c.edges});
        EXPECT_EQ(model_part_edge_loops(&model, 2, &list, &loops, 0), 1);
        ASSERT_EQ(loops.count, 1);
        std::vector<int> chain = loop(1);
        EXPECT_EQ(chain.size(), 4u);
        // Only when the first two edges share a point can the second directly follow the first. In
        // the last case, 1-2 and 3-4 share none, so the direction is left unchecked there.
        const bool adjacent = c.edges[0].p1 == c.edges[1].p1 || c.edges[0].p1 == c.edges[1].p2 ||
                              c.edges[0].p2 == c.edges[1].p1 || c.edges[0].p2 == c.edges[1].p2;
        if (adjacent) {
            EXPECT_TRUE(follows(chain, E + 1, E + 2)) << chain[0] << chain[1] << chain[2] << chain[3];
        }
        // The point list doesn't repeat the starting point: four edges, four points. An open chain
        // has one point more than it has edges.
        EXPECT_EQ(list.count, 4);
    }
}

TEST_F(TopoTest, TwoEdgesBetweenTheSamePointsGiveAnOpenOneEdgeChain)
{
    build({2, {}, {{1, 2, 0, 0}, {2, 1, 0, 0}}});
    EXPECT_EQ(model_part_edge_loops(&model, 2, &list, &loops, 0), 0);
    EXPECT_EQ(loop(1), (std::vector<int>{E + 1}));
}

TEST_F(TopoTest, AllChainsOfAPart)
{
    // A triangle and an open two-edge path.
    build({6, {}, {{1, 2, 0, 0}, {4, 5, 0, 0}, {2, 3, 0, 0}, {5, 6, 0, 0}, {3, 1, 0, 0}}});
    // The last argument 1 asks for all chains; with 0, as in the other tests, a single chain is
    // returned even when unconnected edges remain.
    EXPECT_EQ(model_part_edge_loops(&model, 2, &list, &loops, 1), 0);
    ASSERT_EQ(loops.count, 2);
    EXPECT_EQ(loop(1).size(), 3u);
    EXPECT_EQ(loop(2), (std::vector<int>{E + 2, E + 4}));
}

// Breaks a face of part 2, then an edge of part 2, then appends a part without points
// (each mended before the next): the check's message for each.
std::vector<std::u16string> broken_part_findings(ProjectModel* model)
{
    std::vector<std::u16string> found;
    char16_t text[64];
    // The text buffer is shared by the three checks, so each message is copied into the result
    // before the next call overwrites it.
    auto check = [&] {
        EXPECT_EQ(model_check_part_ranges(model, 1, text, 64), -1);
        found.push_back(text);
    };
    // Vertex entries run through all faces: 1 to 3 belong to face 1, so entry 5 is the middle
    // corner of face 2. There are only six points, so 99 is out of range, and writing 5 restores
    // the corner.
    model_face_vertex_set(model, 0, 5, 99);
    check();
    model_face_vertex_set(model, 0, 5, 5);
    // Edge 2 is pointed at face 3 while the model has two faces, then set back to face 2.
    model_edge_faces_set_raw(model, 2, 3, 0);
    check();
    model_edge_faces_set_raw(model, 2, 2, 0);
    // Comes last because the appended part is not removed again.
    model_part_append_with_data(model, 0, 0, 1, 7, 6, 3, 3, 3, 2);
    check();
    return found;
}

TEST_F(TopoTest, RangeCheckFindsBrokenParts)
{
    fix_build(&model, {{3, {{1, 2, 3}}, {{1, 2, 1, 0}}}, {3, {{4, 5, 6}}, {{4, 6, 2, 0}}}});
    EXPECT_EQ(model_check_part_ranges(&model, 0), 0);  // option off: nothing checked
    EXPECT_EQ(model_check_part_ranges(&model, 1), 0);
    // The messages give model numbers: the broken face is the only one of part 2, yet it is
    // reported as face 2.
    EXPECT_EQ(broken_part_findings(&model),
              (std::vector<std::u16string>{u"In part 2 is face 2 invalid.", u"In part 2 is edge 2 invalid.",
                                           u"Part 3 is invalid."}));
}

// The messages are the string table's texts, so they follow the UI language: a table of
// other texts gives the same findings in its words.
int other_texts(int, int id, const char16_t** text, int* count)
{
    static const struct {
        int id;
        const char16_t* text;
    } rows[] = {{13952, u"Teil %d: Fl\u00E4che %d kaputt"}, {13953, u"Teil %d: Kante %d kaputt"},
                {13957, u"Teil %d kaputt"}};
    for (const auto& r : rows)
        if (r.id == id) {
            *text = r.text;
            *count = int(std::char_traits<char16_t>::length(r.text));
            return 1;
        }
    // Other ids count as not found.
    return 0;
}

TEST_F(TopoTest, RangeCheckMessagesComeFromTheStringTable)
{
    // The lookup is shared by the whole process, so the old one is put back at the end. The checks
    // in between are EXPECT, since a failing ASSERT would return early and leave these texts to
    // later tests.
    const StrTabLookup saved = strtab_lookup_set(other_texts);
    fix_build(&model, {{3, {{1, 2, 3}}, {{1, 2, 1, 0}}}, {3, {{4, 5, 6}}, {{4, 6, 2, 0}}}});
    EXPECT_EQ(broken_part_findings(&model),
              (std::vector<std::u16string>{u"Teil 2: Fl\u00E4che 2 kaputt", u"Teil 2: Kante 2 kaputt", u"Teil 3 kaputt"}));
    strtab_lookup_set(saved);
}

TEST_F(TopoTest, IndexListsOfPartsAndFaces)
{
    fix_build(&model, {{3, {{1, 2, 3}}, {{1, 2, 1, 0}}}, {0, {}, {}}, {3, {{4, -5, 6}, {6, 5, 4}}, {{4, 6, 2, 0}}}});
    IntList parts{}, out{};
    for (int p : {3, 2, 1}) list_int_append(p, &parts);
    model_faces_of_parts(&model, &parts, &out);
    // Results follow the order of the parts list, not the model's: part 3 comes first with faces 2
    // and 3, the empty part 2 adds nothing, then part 1 follows with face 1. Each call replaces
    // what out held before.
    EXPECT_EQ(items(out), (std::vector<int>{2, 3, 1}));
    model_points_of_parts(&model, &parts, &out);
    EXPECT_EQ(items(out), (std::vector<int>{4, 5, 6, 1, 2, 3}));
    model_edges_of_parts(&model, &parts, &out);
    EXPECT_EQ(items(out), (std::vector<int>{2, 1}));
    model_points_of_faces(&model, &out, &list);  // faces 2, 1
    // The edge numbers 2, 1 left in out serve here as face numbers. Face 2 is {4, -5, 6}, and its
    // negative entry is left out, so point 5 is missing.
    EXPECT_EQ(items(list), (std::vector<int>{4, 6, 1, 2, 3}));
    list_int_free(&parts);
    list_int_free(&out);
    const int32_t pair[2] = {1, 2};
    EXPECT_EQ(model_edges_common_point(&model, pair), 0);
    // The edge is stored as 4 to 6 and is found with its ends swapped.
    EXPECT_EQ(model_edge_find_by_points(&model, 6, 4, 1, 2), 2);
}

TEST_F(TopoTest, DirectionAngleIsReducedBy180)
{
    build({2, {}, {{1, 2, 0, 0}}}, {{5, 0, 0}, {1, 0, 0}});
    double u, w, angle;
    // The edge runs from x = 5 to x = 1, a direction of 180 degrees, which is reduced to 0.
    EXPECT_DOUBLE_EQ(model_edge_direction_angle(&model, E + 1, &u, &w, &angle, 1), 0.0);
    EXPECT_DOUBLE_EQ(u, 5.0);
}

TEST_F(TopoTest, FrontFacingAgainstTheEye)
{
    build({3, {{1, 2, 3}, {}}, {}}, {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}});
    const double above[4] = {0, 0, 10, 1}, below[4] = {0, 0, -10, 1};
    // The corners run counterclockwise seen from positive z, so the eye at z = 10 sees the front
    // and the one at z = -10 the back.
    EXPECT_EQ(model_face_is_front(&model, 2, F + 1, above), 1);
    EXPECT_EQ(model_face_is_front(&model, 2, F + 1, below), 0);
    EXPECT_EQ(model_face_is_front(&model, 2, F + 2, above), 0);  // no vertices
    EXPECT_EQ(model_face_is_front(&model, 1, 1, below), 1);
}

// Chains that do not close. A path whose first edge lies in its middle grows one way,
// finds nothing, flips and grows on from the other end; being open it is then turned so
// that its first edge index is below its second. A lone edge beside an unconnected one
// flips without growing and is turned back, so its points keep the edge's order.
TEST_F(TopoTest, OpenChainsFlipOnceAndComeBackInTheirOrder)
{
    struct Case {
        const char* what;
        std::vector<FixEdge> edges;
        // Not a sign of closing: in these cases it is 0 when the path takes in every edge of the
        // part and 1 when an edge is left over, and a closed square gives 1 as well.
        int result;
        std::vector<int> chain, points;  // within part 2, from 1
    } cases[] = {
        {"path from its middle", {{2, 3, 0, 0}, {1, 2, 0, 0}, {3, 4, 0, 0}}, 0, {3, 1, 2}, {4, 3, 2, 1}},
        {"path from its start", {{1, 2, 0, 0}, {2, 3, 0, 0}, {3, 4, 0, 0}}, 0, {1, 2, 3}, {1, 2, 3, 4}},
        {"two edges, the second before the first", {{2, 3, 0, 0}, {1, 2, 0, 0}}, 0, {1, 2}, {3, 2, 1}},
        {"a lone edge beside another", {{1, 2, 0, 0}, {3, 4, 0, 0}}, 1, {1}, {1, 2}},
        {"a path beside another edge", {{1, 2, 0, 0}, {2, 3, 0, 0}, {5, 6, 0, 0}}, 1, {1, 2}, {1, 2, 3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        model_free_all(&model);
        list_intlists_free(&loops);
        build({6, {}, c.edges});
        EXPECT_EQ(model_part_edge_loops(&model, 2, &list, &loops, 0), c.result);
        ASSERT_EQ(loops.count, 1);
        std::vector<int> chain, points;
        // Takes the leading part's offsets off again, so the table can be written in numbers
        // within the part.
        for (int e : loop(1)) chain.push_back(e - E);
        for (int p : items(list)) points.push_back(p - P);
        EXPECT_EQ(chain, c.chain);
        EXPECT_EQ(points, c.points);
    }
}
