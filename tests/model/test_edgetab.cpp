/*
 * Checks the edge table of a model: the points, faces, ids and pens stored per edge, and the
 * banding that can override a pen. The tests append edges or build whole parts, write through the
 * setters and read back through the accessors. Edges are numbered from 1, and the signs of the two
 * point numbers carry the display class, so copies have to keep them. Accessors answer a bad index
 * with a neutral value, which the tests rely on when they probe outside the table.
 */
#include "model/edgetab.h"

#include "model/options.h"
#include "geomfix.h"
#include "model/bandentry.h"
#include "model/bandstrip.h"
#include "model/model.h"
#include "model/rangeshift.h"
#include "support/failalloc.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <utility>
#include <vector>

namespace {

struct EdgeTest : ::testing::Test {
    ProjectModel model{};
    ~EdgeTest() override { model_free_all(&model); }

    // Stores points and faces through the setters that keep signs, so a test can set up any
    // display class. The count after the append is the index of the new edge.
    int add(int p1, int p2, int f1, int f2)
    {
        EXPECT_EQ(model_edge_append_empty(&model, 0, 0), 0);
        model_edge_points_store(&model, model.edges.count, p1, p2);
        model_edge_faces_set_raw(&model, model.edges.count, f1, f2);
        return model.edges.count;
    }
};

} // namespace

// With no positive point number the class is 0, with two it is 2. With exactly one, the faces
// decide: 1 if both are there, otherwise 2. So (-5, 7) gives 1 between faces 3 and 4, but 2 with
// face 3 alone. A point number of 0 counts as not positive.
TEST_F(EdgeTest, DisplayClassFromSignsAndFaces)
{
    struct Case {
        int p1, p2, f1, f2, kind;
    } cases[] = {
        {-5, 7, 3, 0, 2}, {-5, 7, 3, 4, 1}, {-5, -7, 3, 4, 0}, {-5, -7, 0, 0, 0},
        {5, 7, 3, 4, 2},  {5, -7, 0, 0, 2}, {0, 7, 3, 4, 1},   {0, 0, 3, 4, 0},
    };
    for (const Case& c : cases) {
        const int e = add(c.p1, c.p2, c.f1, c.f2);
        EXPECT_EQ(model_edge_kind(&model, 0, e), c.kind) << c.p1 << "," << c.p2 << " faces " << c.f1 << "," << c.f2;
    }
    EXPECT_EQ(model_edge_kind(&model, 0, 0), 0);
    EXPECT_EQ(model_edge_kind(&model, 0, 100000), 0);
}

// The normalising setter turns negative faces into 0 and moves a remaining face to the first
// place: (-4, 5) becomes (5, 0) and (0, 9) becomes (9, 0).
TEST_F(EdgeTest, FaceSetterNormalisesWhileTheRawSetterKeepsSigns)
{
    struct Case {
        int f1, f2, o1, o2;
    } cases[] = {{0, 9, 9, 0}, {-2, -3, 0, 0}, {4, 5, 4, 5}, {4, -5, 4, 0}, {-4, 5, 5, 0}};
    const int e = add(1, 2, 0, 0);
    for (const Case& c : cases) {
        model_edge_faces_set(&model, 0, e, c.f1, c.f2);
        int f1, f2;
        model_edge_faces(&model, 0, e, &f1, &f2);
        EXPECT_EQ(f1, c.o1);
        EXPECT_EQ(f2, c.o2);
    }
    model_edge_faces_set_raw(&model, e, -2, -3);
    EXPECT_EQ(model_edge_face1(&model, 0, e), -2);
    EXPECT_EQ(model_edge_face2(&model, 0, e), -3);
}

TEST_F(EdgeTest, StoredPenOutsideTheRangeReadsOne)
{
    const int e = add(1, 2, 0, 0);
    // Pens from 1 to 128 are read as stored. 0, 129 and -3 fall outside that range and read as 1.
    for (auto [stored, read] : {std::pair{0, 1}, {129, 1}, {128, 128}, {20, 20}, {-3, 1}}) {
        model_edge_pen_linetype_set(&model, 0, e, stored, 2);
        EXPECT_EQ(model_edge_pen(&model, 0, e), read) << stored;
    }
    model_edge_pen_set(&model, 0, e, 20);
    EXPECT_EQ(model_edge_has_pen20(&model, 0, e), 1);
    int pen, lt;
    model_edge_pen_linetype(&model, 0, e + 1, &pen, &lt);  // beyond the count
    EXPECT_EQ(pen, 1);
    EXPECT_EQ(lt, 1);
}

TEST_F(EdgeTest, OutOfRangeAccessorsReadZeroAndIgnoreWrites)
{
    add(1, 2, 3, 4);
    for (int bad : {-1, 0, 100000}) {
        // Starting from 9 shows that the getters really write 0 and do not just leave their
        // outputs alone.
        int a = 9, b = 9;
        model_edge_points(&model, 0, bad, &a, &b);
        EXPECT_EQ(a + b, 0);
        model_edge_faces(&model, 0, bad, &a, &b);
        EXPECT_EQ(a + b, 0);
        EXPECT_EQ(model_edge_id(&model, 0, bad), 0);
        EXPECT_EQ(model_edge_link_kind(&model, 0, bad), 0);
        model_edge_points_set(&model, 0, bad, 5, 6);
        model_edge_faces_set(&model, 0, bad, 5, 6);
        model_edge_id_set(&model, 0, bad, 5);
        model_edge_pen_linetype_set(&model, 0, bad, 5, 6);
        model_edge_linetype_set(&model, 0, bad, 1);
        // The destination comes first, then the source: the first call would write to the bad
        // index, the second would read from it. Neither may change edge 1.
        model_edge_copy(&model, bad, 1, 0);
        model_edge_copy(&model, 1, bad, 0);
        BandingValue s{9, 9}, en{9, 9};
        banding_edge_values(&model, bad, &s, &en);
        EXPECT_EQ(s.first + en.first, 0);
        double p[3], q[3];
        // The end points are asked for only at -1 and 0, where the call reports -1.
        if (bad <= 0) {
            EXPECT_EQ(model_edge_end_points(&model, 0, bad, p, q), -1);
        }
    }
    // Edge 1 still holds its first values after all the ignored writes and copies.
    EXPECT_EQ(fix_edge(&model, 1), (FixEdge{1, 2, 3, 4}));
}

TEST_F(EdgeTest, AppendGrowsByAHundredWhenFiveSlotsRemain)
{
    add(1, 2, 0, 0);
    EXPECT_EQ(model_edge_capacity(&model), 100);
    // One edge plus five free slots makes a capacity of 6. The next append finds just five left
    // and adds a hundred, giving 106.
    model_edge_capacity_set(&model, model.edges.count + 5);
    opt_current_pen_set(&model, 7);
    add(1, 2, 0, 0);
    EXPECT_EQ(model_edge_capacity(&model), 106);
    EXPECT_EQ(model_edge_pen(&model, 0, 2), 7);
}

// Each run has an empty model of its own. When the append reports an error, neither the count nor
// the slots may have moved; a run in which it succeeds has nothing to check.
TEST_F(EdgeTest, AppendFailureKeepsTheCount)
{
    fail_each_allocation([&](long) {
        ProjectModel m{};
        int rc = model_edge_append_empty(&m, 1, 1);
        if (rc < 0) {
            EXPECT_EQ(m.edges.count, 0);
            EXPECT_EQ(m.edges.slots, 0);
        }
        model_free_all(&m);
    });
}

TEST_F(EdgeTest, MovingAnEdgeKeepsTheDisplayClassSigns)
{
    add(3, 4, 1, 0);
    add(-5, 7, 3, 4);  // smooth
    add(-6, -8, 3, 4); // hidden
    model_edge_id_set(&model, 0, 2, 0);
    ASSERT_EQ(model_edge_ids_ensure(&model), 0);
    model_edge_id_set(&model, 0, 2, 12);
    model_edge_pen_linetype_set(&model, 0, 2, 5, 3);
    // Edge 1 takes over the signed points, the faces, id 12 and pen 5 of edge 2. With a last
    // argument of 0 this is a move: the source loses its id and its pen record, so its pen reads
    // 1.
    model_edge_copy(&model, 1, 2, 0);
    EXPECT_EQ(fix_edge(&model, 1), (FixEdge{-5, 7, 3, 4}));
    EXPECT_EQ(model_edge_kind(&model, 0, 1), 1);
    EXPECT_EQ(model_edge_id(&model, 0, 1), 12);
    EXPECT_EQ(model_edge_id(&model, 0, 2), 0);
    EXPECT_EQ(model_edge_pen(&model, 0, 1), 5);
    EXPECT_EQ(model_edge_pen(&model, 0, 2), 1);  // its record became 0
    model_edge_copy(&model, 2, 3, 0);
    EXPECT_EQ(model_edge_kind(&model, 0, 2), 0);
    // Edge 3 has class 0, so a copy made in spite of the flag would show in the class of edge 1.
    model_edge_copy(&model, 1, 3, 1);  // keep flag: nothing
    EXPECT_EQ(model_edge_kind(&model, 0, 1), 1);
}

TEST_F(EdgeTest, CopyFromAnotherModelShiftsMagnitudesAndNormalisesFaces)
{
    ProjectModel other{};
    model_edge_append_empty(&other, 0, 0);
    model_edge_points_store(&other, 1, -5, 0);
    model_edge_faces_set_raw(&other, 1, 0, 2);
    model_edge_pen_linetype_set(&other, 0, 1, 9, 2);
    add(0, 0, 0, 0);
    // Points shift by 10 and faces by 100, on the magnitude only: -5 becomes -15 and keeps its
    // sign, while 0 means none and stays 0. Faces (0, 2) become (0, 102) and are then normalised
    // to (102, 0).
    model_edge_copy_from(&model, 1, &other, 1, 10, 100, 0);
    EXPECT_EQ(fix_edge(&model, 1), (FixEdge{-15, 0, 102, 0}));
    EXPECT_EQ(model_edge_pen(&model, 0, 1), 9);
    model_free_all(&other);
}

TEST_F(EdgeTest, IdLookupScansPartsInOrder)
{
    // The first part owns edge 1, the second part edges 2 and 3.
    fix_build(&model, {{2, {}, {{1, 2, 0, 0}}}, {2, {}, {{3, 4, 0, 0}, {3, 4, 0, 0}}}});
    EXPECT_EQ(model_edge_id_ensure(&model, 0, 3), 1);
    EXPECT_EQ(model_edge_index_of_id(&model, 0, 1), 3);
    // Edge 3 has the id but lies in the second part, so a search limited to the first part finds
    // nothing.
    EXPECT_EQ(model_edge_index_of_id(&model, 1, 1), 0);
    int part = 0;
    EXPECT_EQ(model_edge_from_id(&model, 1, &part), 3);
    EXPECT_EQ(part, 2);
    // An id of 0 matches no edge.
    EXPECT_EQ(model_edge_from_id(&model, 0, &part), 0);
}

TEST_F(EdgeTest, BandingPenStepsApplyInOrderWithStripOverMilling)
{
    add(1, 2, 0, 0);
    model_edge_pen_linetype_set(&model, 0, 1, 4, 1);
    // A banding entry of state 2 on the edge and a strip with pen 33.
    BandingEntry rec{};
    rec.state = 2;
    rec.layer_count = 1;
    ASSERT_EQ(banding_entry_find_or_add(&model, &rec, 1), 1);
    banding_edge_entry_index_set(&model, 1, 1);
    BandingStripDesc desc{};
    desc.pen = 33;
    const int s = banding_strip_find_or_add(&model, &desc, 1);
    ASSERT_EQ(s, 1);
    // The edge refers to the strip by its id, not by the index s.
    const BandingValue strip{banding_strip_id_get(&model, s), 1};
    ASSERT_EQ(banding_edge_record_copy(&model, 1, &strip), 0);
    opt_milling_line_pen_set(&model, 50);
    opt_banding_line_pen_set(&model, 60);

    struct Case {
        int milling, banding, pen, flag;
    } cases[] = {{0, 0, 4, 0}, {1, 0, 50, 1}, {0, 1, 33, 1}, {1, 1, 33, 1}};
    // The steps start from the edge's own pen 4. Milling puts 50 in its place, then the strip puts
    // 33 over either, so with both shown the result is 33. The base output stays 4 throughout, and
    // the flag tells whether a step replaced the pen.
    for (const Case& c : cases) {
        opt_show_milling_set(&model, c.milling);
        opt_show_banding_set(&model, c.banding);
        int pen, lt, base, flag;
        banding_edge_pen(&model, 0, 1, &pen, &lt, &base, &flag);
        EXPECT_EQ(pen, c.pen) << c.milling << c.banding;
        EXPECT_EQ(base, 4);
        EXPECT_EQ(flag, c.flag);
    }
    // The last case left both options on, so the banding step still runs. It now takes 60 from the
    // option, and again wins over the milling pen 50.
    banding_strip_attr_set_int64(&model, s, BANDING_KEY_PEN, 0);  // strip pen 0: the option's pen
    int pen;
    banding_edge_pen(&model, 0, 1, &pen, nullptr, nullptr, nullptr);
    EXPECT_EQ(pen, 60);
}

// Unset pens and line types take the current ones; the others keep theirs, in every leaf
// run (the column holds 8192 records a leaf).
TEST_F(EdgeTest, DefaultsFillOnlyUnsetFieldsInEveryRun)
{
    // 20000 records fill two leaves of 8192 and part of a third.
    constexpr int n = 20000;
    for (int i = 1; i <= n; ++i) ASSERT_EQ(model_edge_append_empty(&model, 0, 0), 0);
    std::vector<EdgePenRecord> pens(n, EdgePenRecord{3, 4});
    // The unset records sit where runs meet: the first edge, the last of leaf one, the first of
    // leaf two and the very last edge.
    const std::pair<int, EdgePenRecord> unset[] = {{1, {0, 4}}, {8192, {3, 0}}, {8193, {0, 0}}, {n, {0, 4}}};
    for (auto [edge, r] : unset) pens[size_t(edge - 1)] = r;
    // Called once per run: at is the offset of the run within the filled range, counted from 0, so
    // it indexes the source directly. Returning 0 lets the fill go on.
    auto copy = [](EdgePenRecord* run, int32_t count, int32_t at, void* from) {
        std::copy_n(static_cast<const EdgePenRecord*>(from) + at, count, run);
        return 0;
    };
    ASSERT_EQ(model_edge_pens_fill(&model, 1, n, copy, pens.data()), 0);
    opt_current_pen_set(&model, 7);
    opt_current_linetype_set(&model, 9);
    model_edge_defaults_fill(&model);
    for (int i = 1; i <= n; ++i) {
        const EdgePenRecord& r = pens[size_t(i - 1)];
        int pen = 0, linetype = 0;
        model_edge_pen_linetype(&model, 0, i, &pen, &linetype);
        // Edge 8192 keeps pen 3 and takes line type 9; edge 8193 takes both, 7 and 9. Neither
        // equals the 1 that an unset field would read as, so a skipped run cannot pass.
        ASSERT_EQ(pen, r.pen ? r.pen : 7) << i;
        ASSERT_EQ(linetype, r.linetype ? r.linetype : 9) << i;
    }
}
