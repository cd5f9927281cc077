#include "model/bandanalysis.h"

#include "model/options.h"
#include "attributes/attrstore.h"
#include "core/memheap.h"
#include "core/str.h"
#include "geomfix.h"
#include "model/bandstrip.h"
#include "model/header.h"
#include "model/change.h"
#include "model/model.h"
#include "model/pointtab.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Six faces and twelve edges of a box: faces bottom, top, front (y 0), back, left (x 0),
// right; edges 1-4 run round the bottom, 5-8 round the top.
FixPart box_part()
{
    FixPart p{8, {{1, 4, 3, 2}, {5, 6, 7, 8}, {1, 2, 6, 5}, {3, 4, 8, 7}, {1, 5, 8, 4}, {2, 3, 7, 6}}, {}};
    p.edges = {{1, 2, 1, 3}, {2, 3, 1, 6}, {3, 4, 1, 4}, {4, 1, 1, 5}, {5, 6, 2, 3}, {6, 7, 2, 6},
               {7, 8, 2, 4}, {8, 5, 2, 5}, {1, 5, 3, 5}, {2, 6, 3, 6}, {3, 7, 6, 4}, {4, 8, 4, 5}};
    return p;
}

// Part 2, a board of w x d x 1 lying on z = 0, after an unbanded board of 30 x 2 of its own
// (points 1-8, faces 1-6, edges 1-12); the board's edges 13-16 run round its bottom, 17-20
// round its top.
constexpr int E = 12;

struct BandBoard : ::testing::Test {
    ProjectModel m{};
    BandBoard() { opt_fields_start_values(&m); }  // lengths as a started program writes them
    ~BandBoard() override { model_free_all(&m); }

    void board(double w, double d)
    {
        fix_build(&m, {box_part(), fix_shift(box_part(), 8, 6)},
                  {{50, 0, 0}, {80, 0, 0}, {80, 2, 0}, {50, 2, 0}, {50, 0, 1}, {80, 0, 1}, {80, 2, 1}, {50, 2, 1},
                   {0, 0, 0}, {w, 0, 0}, {w, d, 0}, {0, d, 0}, {0, 0, 1}, {w, 0, 1}, {w, d, 1}, {0, d, 1}});
    }

    // Strip of the given name and thickness on the board's edges 1.. (E + 1..); keep_size sets flag bit 1.
    void band(const std::vector<int>& edges, const char16_t* name, double thickness, bool keep_size)
    {
        for (int e : edges) {
            LegacyBandingRecord r{};
            r.present = 1;
            r.order = 1;
            str_set_copy(&r.desc.name, name);
            r.desc.thickness = thickness;
            ASSERT_EQ(banding_edge_strip_assign(&m, E + e, &r), 0);
            banding_record_free(&r);
        }
        if (keep_size) attrstore_set_int64(&m.strips.attrs, banding_strip_count(&m), BANDING_KEY_FLAGS, 2);
    }

    const BandingAnalysis* analyse()
    {
        EXPECT_EQ(model_part_banding_analysis_ensure(&m, 2), 0);
        return model_part_banding_analysis(&m, 2);
    }

    std::vector<double> coords()
    {
        std::vector<double> v;
        for (int i = 1; i <= m.points.count; ++i) {
            double p[3];
            model_point_get(&m, 0, i, p);
            v.insert(v.end(), p, p + 3);
        }
        return v;
    }
};

}  // namespace

TEST_F(BandBoard, FourBandedSidesSplitIntoLengthAndWidth)
{
    board(10, 4);
    band({1, 3, 5, 7}, u"Oak", 0.5, false);
    band({2, 4, 6, 8}, u"Ash", 1.0, true);
    const std::vector<double> before = coords();
    const BandingAnalysis* r = analyse();
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->valid, 1);
    EXPECT_EQ(coords(), before);  // bit for bit
    EXPECT_EQ(r->sides[0].edge, E + 1);  // L1 front, L2 back
    EXPECT_EQ(r->sides[1].edge, E + 3);
    EXPECT_EQ(r->sides[2].edge, E + 4);  // S1 left, S2 right
    EXPECT_EQ(r->sides[3].edge, E + 2);
    EXPECT_EQ(std::u16string(r->sides[0].name), u"Oak");
    EXPECT_DOUBLE_EQ(r->sides[2].side_thickness, 1.0);
    EXPECT_DOUBLE_EQ(r->finished[0], 10.0);  // the width banding keeps the size
    EXPECT_DOUBLE_EQ(r->finished[1], 3.0);
    EXPECT_EQ(r->orientation, 0);
    EXPECT_EQ(r->rotated, 0);
    EXPECT_DOUBLE_EQ(r->ref_length, 10.0);
    ASSERT_EQ(r->text_count, 2);
    // In loop order of the face: its loop starts on the left side.
    EXPECT_EQ(std::u16string(r->texts[0]), u"Ash, 1");
    EXPECT_EQ(std::u16string(r->texts[1]), u"Oak, 0.5");
    EXPECT_DOUBLE_EQ(r->text_lengths[0], 8.0);
    EXPECT_DOUBLE_EQ(r->text_lengths[1], 20.0);
    EXPECT_EQ(r->text_runs[0], 2);  // front and back, apart
    EXPECT_EQ(r->text_runs[1], 2);

    // The record stays until the part changes.
    change_part_notify(&m, 2, 0x10000, 0, 0);
    EXPECT_EQ(model_part_banding_analysis(&m, 2)->valid, 0);
    EXPECT_EQ(model_part_banding_analysis(&m, 2)->texts, nullptr);
}

TEST_F(BandBoard, APen20EdgeFixesTheLength)
{
    board(4, 10);  // longest along y
    band({1, 2, 3, 4}, u"Oak", 0.5, false);
    EXPECT_EQ(analyse()->rotated, 1);
    EXPECT_DOUBLE_EQ(model_part_banding_analysis(&m, 2)->ref_length, 10.0);

    model_edge_pen_linetype_set(&m, 2, E + 3, 20, 1);  // an x edge of the bottom face
    change_part_notify(&m, 2, 0x20000, 0, 0);
    const BandingAnalysis* r = analyse();
    EXPECT_EQ(r->rotated, 0);
    EXPECT_DOUBLE_EQ(r->ref_length, 4.0);
    EXPECT_EQ(r->text_count, 1);
    EXPECT_EQ(r->text_runs[0], 4);  // four edges, four corners of 90 degrees
}

TEST_F(BandBoard, ThreeBandedEdgesCountNoRuns)
{
    board(10, 4);
    band({1, 2, 3}, u"Oak", 0.5, false);
    const BandingAnalysis* r = analyse();
    ASSERT_EQ(r->text_count, 1);
    EXPECT_EQ(r->text_runs[0], 0);
    EXPECT_DOUBLE_EQ(r->text_lengths[0], 24.0);

    // A copy into another model owns its texts.
    ProjectModel other{};
    fix_build(&other, {FixPart{1, {}, {}}, FixPart{1, {}, {}}});
    ASSERT_EQ(model_part_rec208_reserve(&other, other.parts.slots), 0);
    model_part_banding_analysis_copy(&other, 2, &m, 2);
    model_free_all(&m);
    m = ProjectModel{};
    const BandingAnalysis* c = model_part_banding_analysis(&other, 2);
    EXPECT_EQ(std::u16string(c->texts[0]), u"Oak, 0.5");
    EXPECT_EQ(std::u16string(c->sides[0].name), u"Oak");
    model_free_all(&other);
}

TEST_F(BandBoard, EdgeTextsFormatTheThicknessAsDecimals)
{
    board(10, 4);
    band({1}, u"Oak", 0.5, false);
    band({2}, u"", 2.0, false);
    band({3}, u"Ash", 0.0, false);
    struct Case {
        int edge;
        const char16_t* metric;
        const char16_t* imperial;
    } cases[] = {
        {1, u"Oak, 0.5", u"Oak, 0.5"},  // decimals in both units
        {2, u"2", u"2"},
        {3, u"Ash", u"Ash"},
        {4, u"", u""},  // no strip
    };
    for (const char16_t* unit : {u"mm", u"inch"}) {
        model_unit_set(&m, unit);
        for (const Case& c : cases) {
            char16_t* text = nullptr;
            EXPECT_EQ(banding_edge_text(&m, E + c.edge, &text), 0);
            EXPECT_EQ(std::u16string(text), std::u16string(unit[0] == u'm' ? c.metric : c.imperial)) << c.edge;
            mem_heap_free(text);
        }
    }
}

// A banded pair is put in spatial order along one axis: the first entry's edge start P
// against the farthest corner Q of its face, swapped when P lies beyond Q. Along z the
// order runs downwards (the sign is -1), along x and y upwards. Orientation 1 takes the
// second axis, 0 and 2 the first.
TEST_F(BandBoard, BandedPairsAreOrderedAlongTheirAxis)
{
    board(10, 4);
    band({1}, u"Oak", 0.5, false);
    // Entry 2 holds the board's front bottom edge (local points 1 to 2) on its front face,
    // whose corner farthest from point 1 is local point 6; the coordinates compared come
    // from the points handed in, not from the model.
    struct Case {
        int orientation, axis_a, axis_b;
        Point3 p, q;
        bool swapped;
    } cases[] = {
        {1, 2, 3, {0, 0, 0}, {0, 0, 1}, true},  // z: P below Q comes after it
        {1, 2, 3, {0, 0, 1}, {0, 0, 0}, false},
        {2, 3, 1, {0, 0, 0}, {0, 0, 1}, true},
        {2, 3, 1, {0, 0, 1}, {0, 0, 0}, false},
        {0, 2, 1, {0, 1, 0}, {0, 0, 0}, true},  // y: P beyond Q comes after it
        {0, 2, 1, {0, 0, 0}, {0, 1, 0}, false},
        {1, 3, 1, {1, 0, 0}, {0, 0, 0}, true},  // x
        {2, 1, 3, {0, 0, 0}, {1, 0, 0}, false},
    };
    const int front_face = 6 + 3;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "orientation " << c.orientation << " axes " << c.axis_a << ", " << c.axis_b
                                        << " swapped " << c.swapped);
        BandingAnalysis r{};
        r.orientation = c.orientation;
        r.sides[0] = {E + 2, front_face, nullptr, 0, 0};  // outside the pair: never touched
        r.sides[2] = {E + 1, front_face, nullptr, 0, 0};
        r.sides[3] = {E + 3, front_face + 1, nullptr, 0, 0};
        std::vector<Point3> pts(9, Point3{5, 5, 5});
        pts[1] = c.p;
        pts[6] = c.q;
        model_banded_pair_order(&m, 2, &r, 2, c.axis_a, c.axis_b, pts.data(), int(pts.size()));
        EXPECT_EQ(r.sides[2].edge, c.swapped ? E + 3 : E + 1);
        EXPECT_EQ(r.sides[3].edge, c.swapped ? E + 1 : E + 3);
        EXPECT_EQ(r.sides[0].edge, E + 2);
    }
}
