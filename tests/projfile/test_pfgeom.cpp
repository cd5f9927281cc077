// Geometry blocks: a written scene comes back as written, and the older block forms
// are converted as the file format says.
#include <cmath>
#include <vector>

#include "attributes/attrcol.h"
#include "model/edgetab.h"
#include "model/facetab.h"
#include "model/grouptab.h"
#include "model/header.h"
#include "model/refpoint.h"
#include "pftest.h"
#include "projfile/pfgeom.h"
#include "support/evlogring.h"

namespace {

// Three boxes in two nested groups serve as the shared scene; the last two arguments of add_box
// are group and pen. The second box has pen 130, above the 128 at which the current form folds, so
// a load that skips folding shows up in expect_scene. The wall unit sits in the outer group and at
// z 1400, which gives the group and reference point checks differing values.
ProjScene kitchen()
{
    ProjScene s;
    s.groups.push_back({u"Kitchen", 0});
    s.groups.push_back({u"Base units", 1});
    s.add_box({0, 0, 0}, {600, 560, 720}, u"Base 60", 2, 3);
    s.add_box({600, 0, 0}, {450, 560, 720}, u"Base 45", 2, 130);
    s.add_box({0, 0, 1400}, {1050, 350, 700}, u"Wall unit", 1, 7);
    return s;
}

// Compares a loaded model with the scene by computing where box b must lie: 8 points, 6 faces and
// 12 edges per box, in box order. For b = 1 that is points 9 to 16, faces 7 to 12 and edges 13 to
// 24. A failed ASSERT leaves this helper but not the calling test, which goes on with its next
// statement.
void expect_scene(ProjectModel* m, const ProjScene& s)
{
    const int n = int(s.boxes.size());
    // The table sizes are asserted before the loops, because the loops below address entries by
    // numbers computed from the scene and would mean nothing in a model of another size.
    ASSERT_EQ(model_point_count(m), s.points());
    ASSERT_EQ(model_edge_count(m), s.edges());
    ASSERT_EQ(model_face_count(m), s.faces());
    ASSERT_EQ(model_part_count(m), n);
    EXPECT_EQ(model_face_vertex_used(m), s.vertices());
    // Each row holds first point, second point, first face and second face as numbers within one
    // box, so they need 8 * b or 6 * b added before they match model numbers.
    const auto edges = projscene_box_edges();
    for (int b = 0; b < n; ++b) {
        // Parts count from 1 in the model while the boxes vector counts from 0; p is for model
        // calls, b for the scene and the offsets.
        const int p = b + 1;
        SCOPED_TRACE(p);
        EXPECT_EQ(model_part_first_point(m, p), 8 * b + 1);
        EXPECT_EQ(model_part_last_point(m, p), 8 * b + 8);
        EXPECT_EQ(model_part_first_face(m, p), 6 * b + 1);
        EXPECT_EQ(model_part_last_face(m, p), 6 * b + 6);
        EXPECT_EQ(model_part_first_edge(m, p), 12 * b + 1);
        EXPECT_EQ(model_part_last_edge(m, p), 12 * b + 12);
        EXPECT_EQ(model_part_kind(m, p), 1);
        EXPECT_EQ(attr_part_pid_get(m, p), p);
        EXPECT_EQ(std::u16string(attr_part_name_get(m, p).text), s.boxes[size_t(b)].name);
        EXPECT_EQ(attr_columns_group_at(&m->part_attrs, p), s.boxes[size_t(b)].group);
        for (int c = 1; c <= 8; ++c) {
            double q[3];
            model_point_get(m, 0, 8 * b + c, q);
            auto want = s.corner(b, c);
            // Exact comparison of doubles is intended: a coordinate is stored and read back
            // without arithmetic that could round it.
            EXPECT_EQ(q[0], want[0]);
            EXPECT_EQ(q[1], want[1]);
            EXPECT_EQ(q[2], want[2]);
            EXPECT_EQ(model_point_id(m, 0, 8 * b + c), 8 * b + c);
        }
        for (int f = 0; f < 6; ++f) {
            const int face = 6 * b + f + 1;
            ASSERT_EQ(model_face_vertex_count(m, 0, face), 4);
            for (int k = 0; k < 4; ++k) EXPECT_EQ(model_face_vertex_at(m, 0, face, k), kBoxFaces[f][k] + 8 * b);
            EXPECT_EQ(model_face_id(m, 0, face), face);
        }
        for (int e = 0; e < 12; ++e) {
            const int edge = 12 * b + e + 1;
            int p1, p2, f1, f2, pen, type;
            model_edge_points_signed(m, 0, edge, &p1, &p2);
            model_edge_faces(m, 0, edge, &f1, &f2);
            model_edge_pen_linetype(m, 0, edge, &pen, &type);
            EXPECT_EQ(p1, edges[size_t(e)][0] + 8 * b);
            EXPECT_EQ(p2, edges[size_t(e)][1] + 8 * b);
            EXPECT_EQ(f1, edges[size_t(e)][2] + 6 * b);
            EXPECT_EQ(f2, edges[size_t(e)][3] + 6 * b);
            // Pens fold into 1 to 128. The subtraction and addition of 1 keep 128 at 128, where a
            // plain remainder would give 0; pen 130 becomes 129 % 128 + 1 = 2.
            EXPECT_EQ(pen, (s.boxes[size_t(b)].pen - 1) % 128 + 1);
            EXPECT_EQ(type, 1);
            EXPECT_EQ(model_edge_id(m, 0, edge), edge);
        }
        EXPECT_EQ(model_refpoint_count_of(m, 4, p), 1);
        double x, y, z;
        model_refpoint_coords(p, 1, &x, &y, &z, model_part_refpoints(m));
        EXPECT_EQ(x, s.boxes[size_t(b)].origin[0]);
        EXPECT_EQ(z, s.boxes[size_t(b)].origin[2]);
    }
    ASSERT_EQ(group_count(m), int(s.groups.size()));
    for (size_t g = 0; g < s.groups.size(); ++g) {
        // Groups are numbered from 1 in file order, and a parent is given by that number, with 0
        // for a group at the top. "Base units" has parent 1, which is "Kitchen".
        EXPECT_EQ(group_id_from_index(m, int(g + 1)), int(g + 1));
        EXPECT_EQ(group_parent_get(m, int(g + 1)), s.groups[g].parent);
        EXPECT_EQ(std::u16string(attr_group_name_get(m, int(g + 1)).text), s.groups[g].name);
    }
}

TEST(PfGeom, RoundTripInBothByteOrders)
{
    PfClean clean;
    for (PwOrder order : {PwOrder::Little, PwOrder::Big}) {
        // A fresh model for each byte order, so that values left from the little-endian load
        // cannot satisfy the checks of the big-endian one.
        PfModel m;
        const ProjScene s = kitchen();
        ASSERT_EQ(pf_load(m, s.writer(), order), 0);
        expect_scene(m, s);
        // The kitchen scene sets neither version, date nor scale, so these three are the values
        // the scene's writer puts in by itself.
        EXPECT_EQ(model_file_version(m), 26.0);
        EXPECT_EQ(std::u16string(model_create_date_text(m)), u"2026-01-15");
        EXPECT_EQ(model_scale(m), 10.0);
    }
}

// A correct file keeps its ids: nothing is renumbered.
TEST(PfGeom, CorrectFileIsNotRenumbered)
{
    PfClean clean;
    PfModel m;
    ProjScene s = kitchen();
    ProjWriter w = s.writer();
    // Spreading makes each checked id twice the point's position: point 5 gets id 10, and the last
    // of 24 points gets 48. The ids are then unique but have gaps, so a load that renumbered them
    // would return 5 and 24 instead.
    pf_spread_ids(w, s, 3);
    ASSERT_EQ(pf_load(m, w), 0);
    EXPECT_EQ(model_point_id(m, 0, 5), 10);
    EXPECT_EQ(model_point_id(m, 0, s.points()), 2 * s.points());
}

TEST(PfGeom, OlderBlockFormsGiveTheSameModel)
{
    PfClean clean;
    ProjScene s = kitchen();
    s.legacy_faces = true;
    s.legacy_edges = true;
    for (PwOrder order : {PwOrder::Little, PwOrder::Big}) {
        PfModel m;
        // The ring has to exist before the load, since it collects the events raised while it is
        // in place.
        EvlogTestRing ring;
        ASSERT_EQ(pf_load(m, s.writer(), order), 0);
        expect_scene(m, s);
        // Event 27102 reports face pairs that had to be rebuilt. The older blocks written here are
        // in order, so its appearance would mean that a correct file was treated as damaged.
        for (const EvlogRecord& r : ring.records()) EXPECT_NE(r.message(), 27102);
    }
}

// Points and edges go into the model a slice at a time: a scene with more of both than
// one slice holds comes back whole across the slice borders, in both edge pen forms.
TEST(PfGeom, TablesLongerThanOneSliceComeBackWhole)
{
    PfClean clean;
    // The division rounds down, losing at most 7 points, and the 20 extra boxes add 160, so the
    // points exceed one slice whatever its size. With 12 edges per box against 8 points, the edges
    // exceed it too.
    const int boxes = int(PROJFILE_SLICE / 8) + 20;
    for (bool legacy : {false, true}) {
        SCOPED_TRACE(legacy);
        // The older form holds one hexadecimal digit per pen; the current one folds pens
        // above 128.
        ProjScene s;
        s.legacy_edges = legacy;
        // Boxes stand 100 to a row, so each has its own origin: box 205 lies at x 3100, y 1200. A
        // slice stored at the wrong place therefore gives wrong coordinates. Pens run from 1 to 15
        // in the older form and from 1 to 140 in the current one, so box 129 has pen 130 and must
        // come back as 2.
        for (int i = 0; i < boxes; ++i)
            s.add_box({620.0 * (i % 100), 600.0 * (i / 100), 0}, {600, 560, 720}, u"Box", 0, 1 + i % (legacy ? 15 : 140));
        ASSERT_GT(s.points(), PROJFILE_SLICE);
        PfModel m;
        ASSERT_EQ(pf_load(m, s.writer()), 0);
        expect_scene(m, s);
    }
}

// Older faces: pairs {count, start} out of order are made consecutive (27102); a pair
// that runs past the list gets no vertices.
TEST(PfGeom, OlderFacePairsAreRebuilt)
{
    // One damaged or correct block: list is the vertex list, pairs the {count, start} of two faces
    // with start counted from 1, faces the vertices expected for each face, and event whether
    // 27102 must be raised.
    struct Case {
        const char* what;
        std::vector<int32_t> list;
        std::vector<int32_t> pairs;
        std::vector<std::vector<int>> faces;
        bool event;
    };
    // In the second case {3, 5} takes entries 5 to 7 and {4, 1} entries 1 to 4, so both faces are
    // complete but stored in the wrong order. In the third, 9 entries from 1 run past the 7
    // present; in the fourth, start 0 lies before the first entry. In both, the other face must
    // keep its vertices.
    const Case cases[] = {
        {"in order", {1, 2, 3, 4, 5, 6, 7}, {3, 1, 4, 4}, {{1, 2, 3}, {4, 5, 6, 7}}, false},
        {"out of order", {1, 2, 3, 4, 5, 6, 7}, {3, 5, 4, 1}, {{5, 6, 7}, {1, 2, 3, 4}}, true},
        {"past the list", {1, 2, 3, 4, 5, 6, 7}, {9, 1, 4, 4}, {{}, {4, 5, 6, 7}}, true},
        {"start of zero", {1, 2, 3, 4, 5, 6, 7}, {3, 0, 4, 4}, {{}, {4, 5, 6, 7}}, true},
    };
    for (const Case& c : cases)
        for (PwOrder order : {PwOrder::Little, PwOrder::Big}) {
            SCOPED_TRACE(c.what);
            PfModel m;
            ProjWriter w;
            // The block is one run of values: the 7 list entries first, then the two pairs, 11 in
            // all.
            std::vector<int32_t> all = c.list;
            all.insert(all.end(), c.pairs.begin(), c.pairs.end());
            w.int32s("FLAECHEN", all);
            PwOpened f(w, order);
            ASSERT_EQ(f.rc, 0);
            // The reader is called directly and the writer has no header block, so the counts are
            // set by hand. They also tell where the list ends and the pairs begin, which is why
            // they must be in place before the read.
            model_point_count_set(m, 7);
            model_face_count_set(m, 2);
            model_face_vertex_used_set(m, 7);
            EvlogTestRing ring;
            ASSERT_EQ(projfile_read_faces(m, f.stream, f.r()), 1);  // no face ids
            bool event = false;
            for (const EvlogRecord& r : ring.records()) event = event || r.message() == 27102;
            EXPECT_EQ(event, c.event);
            size_t used = 0;
            for (int face = 1; face <= 2; ++face) {
                const auto& want = c.faces[size_t(face - 1)];
                ASSERT_EQ(model_face_vertex_count(m, 0, face), int(want.size()));
                for (size_t k = 0; k < want.size(); ++k) EXPECT_EQ(model_face_vertex_at(m, 0, face, int(k)), want[k]);
                used += want.size();
            }
            // After a rebuild the used count covers just the entries the faces hold: with the
            // first face emptied it is 4, although 7 was set before the read.
            EXPECT_EQ(model_face_vertex_used(m), int(used));
        }
}

// KANTEN1 as arrays: the four runs of three edges, 1-based; a block short of them fails.
TEST(PfGeom, EdgeTableReadsTheFourRuns)
{
    ProjWriter w;
    w.int32s("KANTEN1", {1, 2, -3, 2, 3, 1, 1, 2, 1, 0, 2, 2});
    PwOpened f(w, PwOrder::Big);
    // Entry 0 stays unused, so three edges need four elements; the expected rows below begin with
    // a filler 0 for the same reason.
    int32_t first[4] = {}, second[4] = {}, face1[4] = {}, face2[4] = {};
    ASSERT_EQ(projfile_read_edge_table(f.stream, 3, first, second, face1, face2, f.r()), 0);
    const int32_t want[4][4] = {{0, 1, 2, -3}, {0, 2, 3, 1}, {0, 1, 2, 1}, {0, 0, 2, 2}};
    for (int k = 1; k <= 3; ++k) {
        EXPECT_EQ(first[k], want[0][k]) << k;
        EXPECT_EQ(second[k], want[1][k]) << k;
        EXPECT_EQ(face1[k], want[2][k]) << k;
        EXPECT_EQ(face2[k], want[3][k]) << k;
    }
    int32_t a[3] = {}, b[3] = {};
    // The same block read as two edges: the first run is 1, 2 and the second -3, 2. It starts
    // again from the first value, although the table read before it went through the whole block.
    ASSERT_EQ(projfile_read_edge_pairs(f.stream, 2, a, b, f.r()), 0);
    EXPECT_EQ(a[2], 2);
    EXPECT_EQ(b[1], -3);  // the second run of two edges starts at the third value
    // Four edges need 16 values and the block has 12.
    EXPECT_EQ(projfile_read_edge_table(f.stream, 4, first, second, face1, face2, f.r()), -1);
}

TEST(PfGeom, EdgePensAndLineTypes)
{
    // KANTEN2: '1' in the first run and 'A' in the second give line type 1 and pen 10.
    {
        PfModel m;
        ProjWriter w;
        w.int32s("KANTEN1", {1, 2, 1, 0});
        w.ansi("KANTEN2", "1A");
        PwOpened f(w, PwOrder::Big);
        model_edge_count_set(m, 1);
        ASSERT_EQ(projfile_read_edges(m, f.stream, f.r()), 0);
        int pen, type;
        model_edge_pen_linetype(m, 0, 1, &pen, &type);
        EXPECT_EQ(type, 1);
        EXPECT_EQ(pen, 10);
    }
    // STIFTFLEX_KANTEN 130 folds to pen 2; a short one leaves the folded pens.
    for (int stift_count : {2, 1}) {
        PfModel m;
        ProjWriter w;
        w.int32s("KANTEN1", {1, 2, 2, 3, 1, 0, 1, 0});
        // Two runs, one value per edge: line types 1 and 2, then pens 5 and 6. These pens are the
        // fallback when the full numbering cannot be used.
        w.int32s("TAG_KANTEN2_NEU", {1, 2, 5, 6});
        // Both values are written, but the block's count is then overridden. With count 1 it no
        // longer covers both edges, and the whole block is passed over: even the first edge keeps
        // pen 5 instead of taking 130 folded to 2.
        w.int32s("STIFTFLEX_KANTEN", std::vector<int32_t>{130, 3}).count = stift_count;
        PwOpened f(w, PwOrder::Little);
        model_edge_count_set(m, 2);
        ASSERT_EQ(projfile_read_edges(m, f.stream, f.r()), 0);
        int pen, type;
        model_edge_pen_linetype(m, 0, 1, &pen, &type);
        EXPECT_EQ(pen, stift_count == 2 ? 2 : 5);
        EXPECT_EQ(type, 1);
        model_edge_pen_linetype(m, 0, 2, &pen, &type);
        EXPECT_EQ(pen, stift_count == 2 ? 3 : 6);
        EXPECT_EQ(type, 2);
    }
    // A full-numbering pen 0 stays "no pen" beside folded neighbours; a negative pen keeps
    // its sign (the remainder is taken toward zero).
    {
        PfModel m;
        ProjWriter w;
        w.int32s("KANTEN1", {1, 2, 2, 3, 3, 1, 1, 0, 1, 0, 1, 0});
        w.int32s("TAG_KANTEN2_NEU", {1, 1, 1, 5, 6, 7});
        // Folding is (pen - 1) % 128 + 1 with the C++ remainder. Pen 0 gives -1 + 1 = 0 and pen -1
        // gives -2 + 1 = -1; a remainder that is never negative would turn them into 128 and 127.
        // The fallback pens 5, 6 and 7 differ from the expected ones, so an ignored block would be
        // noticed.
        w.int32s("STIFTFLEX_KANTEN", {130, 0, -1});
        PwOpened f(w, PwOrder::Little);
        model_edge_count_set(m, 3);
        ASSERT_EQ(projfile_read_edges(m, f.stream, f.r()), 0);
        const int want[] = {2, 0, -1};
        for (int e = 1; e <= 3; ++e) {
            int pen, type;
            model_edge_pen_linetype(m, 0, e, &pen, &type);
            EXPECT_EQ(pen, want[e - 1]) << e;
        }
    }
    EXPECT_EQ(projfile_hex_digit('0'), 0);
    EXPECT_EQ(projfile_hex_digit('F'), 15);
}

namespace {

// Whether elements first .. count - 1 of a column hold nothing.
bool zero_from(const SeqTree* t, int first, uint64_t size)
{
    // A column that ends at or before first has no free slots to look at. That counts as failure,
    // so that a column never enlarged does not pass as empty.
    if (t->count <= first) return false;
    // The buffer starts as ones, so bytes that the read left untouched are not taken for zeros.
    std::vector<unsigned char> bytes(size_t(t->count - first) * size, 1);
    if (seqtree_read_range(t, first, t->count - first, size, bytes.data()) != 0) return false;
    for (unsigned char c : bytes)
        if (c) return false;
    return true;
}

// The same check for a column read as 32-bit values. The size is still given in bytes and must be
// a multiple of 4: 30 elements of 8 bytes make 60 values.
bool zero_from(const SeqRefTree* t, int first, uint64_t size)
{
    if (t->count <= first) return false;
    std::vector<int32_t> refs(size_t(t->count - first) * size / 4, 1);
    if (seqtree_ref_read_range(t, first, t->count - first, size, refs.data()) != 0) return false;
    for (int32_t r : refs)
        if (r) return false;
    return true;
}

}  // namespace

// The columns are filled straight from the file: the entities read hold the file's
// values, the free slots behind them nothing.
TEST(PfGeom, SlotsBehindTheReadEntitiesAreEmpty)
{
    {
        PfModel m;
        ProjWriter w;
        w.doubles("PUNKTE", {1, 2, 3, 4, 5, 6});
        w.int32s("POINT_PID", {5, 6});
        // Version 26 has two links per point, stored as a run of first links and then a run of
        // second links: 7, 8 and 9, 10. Point 2 therefore has second link 10. Points count from 1,
        // link slots from 0.
        w.int32s("POINT_ASS_PID_UINT", {7, 8, 9, 10});
        w.int32s("POINT_ASS_PID_INT", {2, 3, 4, 1});
        PwOpened f(w, PwOrder::Little);
        model_file_version_set(m, 26);
        model_point_count_set(m, 2);
        model_point_slots_set(m, 40);
        ASSERT_EQ(projfile_read_points(m, f.stream, f.r()), 0);
        double xyz[3];
        model_point_get(m, 0, 2, xyz);
        EXPECT_EQ(xyz[2], 6);
        EXPECT_EQ(model_point_id(m, 0, 2), 6);
        EXPECT_EQ(model_point_link_id(m, 0, 2, 1), 10);
        EXPECT_EQ(model_point_link_kind(m, 0, 2, 1), 1);
        // The 40 slots set for points are the total, the 2 points read included. Column elements
        // count from 0, so the free ones start at element 2.
        EXPECT_EQ(m->points.coords.count, 40);
        EXPECT_TRUE(zero_from(&m->points.coords, 2, 24));
        EXPECT_TRUE(zero_from(&m->points.ids, 2, 4));
        EXPECT_TRUE(zero_from(&m->points.links, 2, sizeof(PointLinks)));
    }
    PfModel m;
    ProjWriter w;
    w.int32s("KANTEN1", {1, 2, 2, 3, 1, 0, 1, 0});
    w.int32s("TAG_KANTEN2_NEU", {1, 2, 5, 6});
    w.int32s("EDGE_PID", {11, 12});
    PwOpened f(w, PwOrder::Little);
    model_point_count_set(m, 3);
    model_edge_count_set(m, 2);
    // For edges this is the number of free slots on top of the edges read, unlike the point slots
    // above: 2 edges and 30 slots give the column length of 32 checked below.
    m->edges.slots = 30;
    ASSERT_EQ(projfile_read_edges(m, f.stream, f.r()), 0);
    int a = 0, b = 0, pen = 0, type = 0;
    model_edge_points_raw(m, 2, &a, &b);
    EXPECT_EQ(b, 3);
    model_edge_pen_linetype(m, 0, 2, &pen, &type);
    EXPECT_EQ(pen, 6);
    EXPECT_EQ(model_edge_id(m, 0, 2), 12);
    EXPECT_EQ(m->edges.points.count, 32);
    EXPECT_TRUE(zero_from(&m->edges.points, 2, 8));
    EXPECT_TRUE(zero_from(&m->edges.faces, 2, 8));
    EXPECT_TRUE(zero_from(&m->edges.pens, 2, sizeof(EdgePenRecord)));
    EXPECT_TRUE(zero_from(&m->edges.ids, 2, 4));
}

// Edge and face links: the ids in one block, the kinds in the other, element by element;
// a kinds block that is missing leaves the ids read.
TEST(PfGeom, EdgeAndFaceLinks)
{
    for (bool kinds : {true, false}) {
        PfModel m;
        ProjWriter w;
        w.int32s("EDGE_ASS_PID_UINT", {7, 0, 9});
        if (kinds) w.int32s("EDGE_ASS_PID_INT", {2, 0, 3});
        w.int32s("FACE_ASS_PID_UINT", {11, 12});
        if (kinds) w.int32s("FACE_ASS_PID_INT", {4, 5});
        PwOpened f(w, PwOrder::Little);
        model_edge_count_set(m, 3);
        // The link readers are called without projfile_read_edges before them, so the edge table
        // is set up here first.
        ASSERT_GE(model_edge_table_init(m), 0);
        model_face_count_set(m, 2);
        // A result of -1 does not mean that nothing was stored: with the kinds missing, the ids
        // are in the model and the kinds are 0.
        EXPECT_EQ(projfile_read_edge_refs(m, f.stream, f.r()), kinds ? 0 : -1);
        EXPECT_EQ(projfile_read_face_refs(m, f.stream, f.r()), kinds ? 0 : -1);
        const int edge_ids[] = {7, 0, 9}, edge_kinds[] = {2, 0, 3};
        for (int e = 1; e <= 3; ++e) {
            EXPECT_EQ(model_edge_link_id(m, 0, e), edge_ids[e - 1]) << e;
            EXPECT_EQ(model_edge_link_kind(m, 0, e), kinds ? edge_kinds[e - 1] : 0) << e;
        }
        for (int fc = 1; fc <= 2; ++fc) {
            // In the face record the second value is the link id and the first its kind, the
            // reverse of the order in which the blocks are written here.
            EXPECT_EQ(model_face_aux_second(m, 0, fc), 10 + fc) << fc;
            EXPECT_EQ(model_face_aux_first(m, 0, fc), kinds ? 3 + fc : 0) << fc;
        }
    }
}

// Version 25 files hold one link per point, version 26 files two. Enough points that
// the links fill several leaf runs of their column.
TEST(PfGeom, PointLinksByVersion)
{
    constexpr int P = 9000;
    for (double version : {25.0, 26.0}) {
        SCOPED_TRACE(version);
        PfModel m;
        ProjWriter w;
        w.doubles("PUNKTE", std::vector<double>(3 * P, 1.0));
        std::vector<int32_t> ids, kinds;
        for (int run = 0; run < (version >= 26 ? 2 : 1); ++run)
            for (int i = 1; i <= P; ++i) {
                // The id tells both run and point: 209000 is the second link of point 9000. The
                // kinds are shifted by one between the runs, so swapped runs or a shift at a leaf
                // border give a wrong value.
                ids.push_back(100000 * (run + 1) + i);
                kinds.push_back((i + run) % 5);
            }
        w.int32s("POINT_ASS_PID_UINT", ids);
        w.int32s("POINT_ASS_PID_INT", kinds);
        PwOpened f(w, PwOrder::Big);
        // The version decides how many links per point are expected, so it must be set before the
        // points are read.
        model_file_version_set(m, version);
        model_point_count_set(m, P);
        ASSERT_EQ(projfile_read_points(m, f.stream, f.r()), 0);
        for (int i = 1; i <= P; ++i) {
            ASSERT_EQ(model_point_link_id(m, 0, i, 0), 100000 + i) << i;
            ASSERT_EQ(model_point_link_kind(m, 0, i, 0), i % 5) << i;
            ASSERT_EQ(model_point_link_id(m, 0, i, 1), version >= 26 ? 200000 + i : 0) << i;
            ASSERT_EQ(model_point_link_kind(m, 0, i, 1), version >= 26 ? (i + 1) % 5 : 0) << i;
        }
    }
    // A version-26 file whose link block holds only P values fails the points.
    PfModel m;
    ProjWriter w;
    w.doubles("PUNKTE", {0, 0, 0});
    w.int32s("POINT_ASS_PID_UINT", {7});
    w.int32s("POINT_ASS_PID_INT", {2});
    PwOpened f(w, PwOrder::Little);
    model_file_version_set(m, 26);
    model_point_count_set(m, 1);
    EXPECT_EQ(projfile_read_points(m, f.stream, f.r()), -1);
}

TEST(PfGeom, OlderReferencePointsKeepTheFirstFour)
{
    PfClean clean;
    ProjScene s = kitchen();
    s.legacy_refpoints = true;
    ProjWriter w = s.writer();
    w.remove("REF_PUNKTE1");
    // The counts per part are replaced: six points for the first part, one for the second and none
    // for the third.
    w.int32s("REF_PUNKTE1", {6, 1, 0});
    PfModel m;
    ASSERT_EQ(pf_load(m, w), 0);
    RefPointTable* t = model_part_refpoints(m);
    ASSERT_EQ(model_refpoint_count_of(m, 4, 1), 6);
    // The first four older points lie at corners 1, 2, 4 and 5 of the part's box. Points 5 and 6
    // exist as well, but at zero, which is what the value-initialised want expects.
    const int corners[4] = {1, 2, 4, 5};
    for (int d = 1; d <= 6; ++d) {
        double x, y, z;
        model_refpoint_coords(1, d, &x, &y, &z, t);
        std::array<double, 3> want{};
        if (d <= 4) want = s.corner(0, corners[d - 1]);
        EXPECT_EQ(x, want[0]);
        EXPECT_EQ(y, want[1]);
        EXPECT_EQ(z, want[2]);
        EXPECT_EQ(model_part_refpoint_id(m, 1, d), d);
    }
    // Ids run on across the parts: the first part uses 1 to 6, so the second starts at 7.
    EXPECT_EQ(model_part_refpoint_id(m, 2, 1), 7);
    EXPECT_EQ(model_refpoint_count_of(m, 4, 3), 0);
}

// Parts with 2, 0 and 3 points take consecutive runs of the point blocks: each point,
// type and id lands in its own part at its own number, with nothing shifted across a
// part that has none. A missing type block leaves the types 0.
TEST(PfGeom, ReferencePointsLandInTheirOwnParts)
{
    PfClean clean;
    for (bool with_types : {true, false}) {
        const ProjScene s = kitchen();
        ProjWriter w = s.writer();
        pf_spread_ids(w, s, 3, 60);  // the ids below stay under the stored counter
        for (const char* name : {"REF_PUNKTE1", "PART_REFPUNKTE_KOOS", "PART_REFPUNKTE_TYP", "PART_REFPUNKTE_PID"})
            w.remove(name);
        w.int32s("REF_PUNKTE1", {2, 0, 3});
        std::vector<double> xyz;
        // Point k has coordinates 10k, 10k + 1 and 10k + 2, type 100 + k and id 50 + k, so each
        // value names the point it belongs to.
        for (int k = 1; k <= 5; ++k) xyz.insert(xyz.end(), {10.0 * k, 10.0 * k + 1, 10.0 * k + 2});
        w.doubles("PART_REFPUNKTE_KOOS", xyz);
        if (with_types) w.int32s("PART_REFPUNKTE_TYP", {101, 102, 103, 104, 105});
        w.int32s("PART_REFPUNKTE_PID", {51, 52, 53, 54, 55});
        PfModel m;
        ASSERT_EQ(pf_load(m, w), 0);
        const int counts[3] = {2, 0, 3};
        // Counts stored points over the parts and is not reset between them: the first point of
        // part 3 is k = 3, with x 30, type 103 and id 53.
        int k = 0;
        for (int part = 1; part <= 3; ++part) {
            ASSERT_EQ(model_refpoint_count_of(m, 4, part), counts[part - 1]);
            for (int d = 1; d <= counts[part - 1]; ++d) {
                ++k;
                double x = 0, y = 0, z = 0;
                ASSERT_EQ(model_part_refpoint_coords(m, part, d, &x, &y, &z), 0);
                EXPECT_EQ(x, 10.0 * k) << "part " << part << " point " << d;
                EXPECT_EQ(z, 10.0 * k + 2);
                EXPECT_EQ(model_part_refpoint_type(m, part, d), with_types ? 100 + k : 0);
                EXPECT_EQ(model_part_refpoint_id(m, part, d), 50 + k);
            }
            double x, y, z;
            // A number one past the part's count must fail, not reach into the next part's run;
            // for the empty second part that is already point 1.
            EXPECT_EQ(model_part_refpoint_coords(m, part, counts[part - 1] + 1, &x, &y, &z), -1);
        }
        // The loaded parts still grow: a point appended to the first part, whose run is
        // followed by the others', keeps every part's points.
        ASSERT_EQ(model_part_refpoint_append(m, 1, 7, 8, 9, 0), 3);
        double x, y, z;
        ASSERT_EQ(model_part_refpoint_coords(m, 1, 3, &x, &y, &z), 0);
        EXPECT_EQ(y, 8);
        ASSERT_EQ(model_part_refpoint_coords(m, 1, 2, &x, &y, &z), 0);
        EXPECT_EQ(x, 20);
        ASSERT_EQ(model_part_refpoint_coords(m, 3, 1, &x, &y, &z), 0);
        EXPECT_EQ(x, 30);
        EXPECT_EQ(model_part_refpoint_id(m, 3, 3), 55);
    }
}

// Own coordinate records come to parts 1..n in order, first point then second; a block
// too short for every part leaves all records zero.
TEST(PfGeom, OwnCoordinatesOfEachPart)
{
    PfClean clean;
    // Three parts of two points with three coordinates need 18 values; 17 is one short.
    for (size_t values : {size_t(18), size_t(17)}) {
        ProjWriter w = kitchen().writer();
        w.remove("PART_OWN_COOS");
        std::vector<double> own;
        for (size_t k = 0; k < values; ++k) own.push_back(double(k + 1));
        w.doubles("PART_OWN_COOS", own);
        PfModel m;
        // A short block does not fail the load.
        ASSERT_EQ(pf_load(m, w), 0);
        const TwoPointTable* t = model_part_own_coords(m);
        ASSERT_GE(t->records.last, 3);
        for (int part = 1; part <= 3; ++part)
            for (int k = 0; k < 3; ++k) {
                // Part 2 expects 7, 8, 9 for its first point and 10, 11, 12 for its second. With
                // 17 values zeros are expected even for parts 1 and 2, whose own values are
                // complete.
                const double base = values == 18 ? 6.0 * (part - 1) + 1 + k : 0;
                EXPECT_EQ(t->records.items[part].first[k], base) << part;
                EXPECT_EQ(t->records.items[part].second[k], values == 18 ? base + 3 : 0) << part;
            }
    }
}

// A part whose MAKROS ranges are empty or reversed gets an empty range after the largest
// last index so far.
TEST(PfGeom, EmptyMacroRangesFollowTheLargestSoFar)
{
    PfModel m;
    ProjWriter w;
    // Seven values per part: a leading one, then first and last point, face and edge. Part 1 has
    // points 1 to 8, faces 1 to 6 and edges 1 to 12; part 2 has 0 to 0, 9 to 3 and 5 to 0, none of
    // them a usable range.
    w.int32s("MAKROS", {1, 1, 8, 1, 6, 1, 12, 2, 0, 0, 9, 3, 5, 0});
    PwOpened f(w, PwOrder::Little);
    model_part_count_set(m, 2);
    model_point_count_set(m, 8);
    model_face_count_set(m, 6);
    model_edge_count_set(m, 12);
    // The range tables get their room before the parts are read, here 12 entries for 2 parts.
    ASSERT_EQ(model_part_range_tables_resize(m, 12), 0);
    model_part_capacity_set(m, 12);
    ASSERT_EQ(projfile_read_parts(f.stream, m, f.r()), 0);
    // An empty range has its first index one above its last, so last - first + 1 gives 0. The
    // stored 9, 3, 5 and 0 are dropped in favour of the largest last index, which is 8 for points,
    // 6 for faces and 12 for edges.
    EXPECT_EQ(model_part_first_point(m, 2), 9);
    EXPECT_EQ(model_part_last_point(m, 2), 8);
    EXPECT_EQ(model_part_first_face(m, 2), 7);
    EXPECT_EQ(model_part_last_face(m, 2), 6);
    EXPECT_EQ(model_part_first_edge(m, 2), 13);
    EXPECT_EQ(model_part_last_edge(m, 2), 12);
}

}  // namespace
