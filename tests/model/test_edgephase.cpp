#include "model/edgephase.h"

#include "album/plotpolyline.h"
#include "model/options.h"
#include "attributes/partprops.h"
#include "geomfix.h"
#include "model/change.h"
#include "model/edgetab.h"

#include <gtest/gtest.h>

#include <cmath>
#include <iterator>
#include <utility>
#include <vector>

namespace {

// The part under test comes second: a part ahead of it (points 1 and 2 far out, edge 1)
// moves its first point to 3 and its first edge to 2, as in any project of several parts.
struct EdgePhase : ::testing::Test {
    ProjectModel m{};
    ~EdgePhase() override { model_free_all(&m); }

    static constexpr int kPart = 2;
    void build(const std::vector<FixEdge>& edges, std::vector<std::array<double, 3>> coords)
    {
        const std::array<double, 3> ahead[] = {{100, 0, 0}, {107, 0, 0}};
        coords.insert(coords.begin(), std::begin(ahead), std::end(ahead));
        std::vector<FixEdge> shifted;
        for (const FixEdge& e : edges) shifted.push_back(FixEdge{e.p1 + 2, e.p2 + 2, 0, 0});
        fix_build(&m, {FixPart{2, {}, {{1, 2, 0, 0}}}, FixPart{int(coords.size()) - 2, {}, shifted}}, coords);
    }
    // Phases of the part's k-th edge (from 1).
    std::pair<double, double> phases(int k)
    {
        double a = -99, b = -99;
        EXPECT_EQ(model_part_edge_data_get(&m, kPart, 1 + k, &a, &b), 0);
        return {a, b};
    }
};

}  // namespace

TEST_F(EdgePhase, CollinearEdgesShareTheLineWhateverTheirDirection)
{
    build({{1, 2, 0, 0}, {3, 4, 0, 0}, {2, 1, 0, 0}, {5, 6, 0, 0}},
          {{0, 0, 0}, {1, 0, 0}, {3, 0, 0}, {5, 0, 0}, {2, 2, 2}, {2, 2, 2 + 1e-7}});
    double a = 0, b = 0;
    EXPECT_EQ(model_part_edge_data_get(&m, kPart, 2, &a, &b), -1);  // not built yet
    ASSERT_EQ(model_part_edge_data_ensure(&m, kPart), 0);
    EXPECT_EQ(phases(1), std::make_pair(0.0, 1.0));
    EXPECT_EQ(phases(2), std::make_pair(3.0, 5.0));
    EXPECT_EQ(phases(3), std::make_pair(1.0, 0.0));
    const auto tiny = phases(4);  // shorter than the tolerance: (0, its length)
    EXPECT_EQ(tiny.first, 0.0);
    EXPECT_NEAR(tiny.second, 1e-7, 1e-12);
    EXPECT_EQ(model_part_edge_data_get(&m, kPart, 1, &a, &b), -1);  // the first part's edge
    EXPECT_EQ(model_part_edge_data_get(&m, kPart, 6, &a, &b), -1);  // past the part's edges
    EXPECT_EQ(model_part_edge_data_get(&m, 1, 1, &a, &b), -1);      // the first part's record, not built

    // The first part's own edge, from (100, 0, 0) to (107, 0, 0).
    ASSERT_EQ(model_part_edge_data_ensure(&m, 1), 0);
    ASSERT_EQ(model_part_edge_data_get(&m, 1, 1, &a, &b), 0);
    EXPECT_EQ(std::make_pair(a, b), std::make_pair(100.0, 107.0));

    // A display change drops the record.
    change_part_notify(&m, kPart, 0x100000, 0, 0);
    EXPECT_EQ(model_part_edge_data_get(&m, kPart, 2, &a, &b), -1);
    EXPECT_EQ(model_part_edge_data_get(&m, 1, 1, &a, &b), 0) << "the other part's record stays";
}

// A dashed edge of the second part from (10, 0, 0) to (12, 0, 0): its pattern runs from
// its position along the line, 10 to 12.
TEST_F(EdgePhase, TheSecondPartsEdgesStandWhereTheirPointsAre)
{
    build({{1, 2, 0, 0}}, {{10, 0, 0}, {12, 0, 0}});
    model_edge_pen_linetype_set(&m, 0, 2, 1, 2);
    ASSERT_EQ(model_part_edge_data_ensure(&m, kPart), 0);
    EXPECT_EQ(phases(1), std::make_pair(10.0, 12.0));
}

// Edges name their points in the whole point table: the phases of a later part's edge
// run over that edge's own length, not over points of the same rank in the part.
TEST_F(EdgePhase, ALaterPartsEdgesRunOverTheirOwnLength)
{
    fix_build(&m, {FixPart{2, {}, {{1, 2, 0, 0}}}, FixPart{2, {}, {{3, 4, 0, 0}}}},
              {{0, 0, 0}, {0, 0, 19}, {0, 0, 0}, {720, 0, 0}});
    ASSERT_EQ(model_part_edge_data_ensure(&m, 2), 0);
    double a = 0, b = 0;
    ASSERT_EQ(model_part_edge_data_get(&m, 2, 2, &a, &b), 0);
    EXPECT_NEAR(std::fabs(b - a), 720, 1e-9);
}

TEST_F(EdgePhase, ChainsContinueWithinTheSmoothnessAngle)
{
    const double c = std::cos(10 * M_PI / 180), s = std::sin(10 * M_PI / 180);
    build({{1, 2, 0, 0}, {2, 3, 0, 0}}, {{0, 0, 0}, {1, 0, 0}, {1 + c, s, 0}});
    struct Case {
        double smoothness, start;
    } cases[] = {{20, 1.0}, {5, c}};
    ASSERT_EQ(attr_part_smoothness_angle_set(&m, 1, 90), 0);  // the other part's angle is not read
    for (const Case& k : cases) {
        ASSERT_EQ(attr_part_smoothness_angle_set(&m, kPart, k.smoothness), 0);
        model_part_edge_phases_free(&m, kPart);
        ASSERT_EQ(model_part_edge_data_ensure(&m, kPart), 0);
        const auto p = phases(2);
        EXPECT_NEAR(p.first, k.start, 1e-12) << k.smoothness;
        EXPECT_NEAR(p.second, k.start + 1, 1e-12) << k.smoothness;
    }
}

// The joint turns by 10 degrees: it runs on within a rounding angle above that only.
TEST(PlotPolylinePhases, TheRoundingAngleDecidesWhereDashesRunOn)
{
    ProjectModel m{};
    opt_fields_start_values(&m);
    const double ten = 10 * M_PI / 180;
    double x[] = {0, 0, 1, 1 + std::cos(ten)}, y[] = {0, 0, 0, std::sin(ten)};
    int32_t from[] = {0, 1, 2}, to[] = {0, 2, 3}, attr[] = {0, 1, 1};
    double start[3], end[3];
    PlotPolyline line{3, x, y, 2, from, to, attr, attr, start, end};
    struct Case {
        double rounding, start;
    } cases[] = {{22, 1}, {12, 1}, {8, 0}, {5, 0}};
    for (const Case& k : cases) {
        opt_rounding_angle_set(&m, k.rounding);
        EXPECT_EQ(opt_dash_join_angle_get(&m), k.rounding);
        ASSERT_EQ(plot_polyline_phases_compute(&m, &line), 0);
        EXPECT_NEAR(start[2], k.start, 1e-12) << k.rounding;
        EXPECT_NEAR(end[2], k.start + 1, 1e-12) << k.rounding;
    }
    model_free_all(&m);
}

TEST(PlotPolylinePhases, ChainsRunOnUntilABendAGapOrAnotherLine)
{
    ProjectModel m{};
    opt_fields_start_values(&m);  // rounding angle 22 degrees
    const double ten = 10 * M_PI / 180;
    double points[][2] = {{0, 0}, {0, 0}, {1, 0}, {3, 0}, {3, 2}, {3 + 2 * std::sin(ten), 2 + 2 * std::cos(ten)}, {9, 9}};
    struct Segment {
        int from, to, a;
        double start, end;
    } segments[] = {
        {1, 2, 0, 0, 1},    // (0,0)-(1,0)
        {-2, 3, 0, 1, 3},   // runs on; the sign of an index is ignored
        {3, 4, 0, 0, 2},    // 90 degrees: a new chain
        {4, 5, 0, 2, 4},    // 10 degrees: runs on
        {4, 9, 0, -7, -7},  // no such point: no phases, the chain breaks
        {4, 5, 0, 0, 2},
        {5, 6, 1, 0, std::hypot(6 - 2 * std::sin(ten), 7 - 2 * std::cos(ten))},  // another line attribute
    };
    const int n = int(std::size(segments));
    std::vector<int32_t> from(n + 1), to(n + 1), attr_a(n + 1), attr_b(n + 1, 4);
    std::vector<double> start(n + 1, -7), end(n + 1, -7);
    for (int s = 1; s <= n; ++s) {
        from[s] = segments[s - 1].from;
        to[s] = segments[s - 1].to;
        attr_a[s] = segments[s - 1].a;
    }
    double x[7], y[7];
    for (int k = 0; k < 7; ++k) x[k] = points[k][0], y[k] = points[k][1];
    PlotPolyline line{6, x, y, n, from.data(), to.data(), attr_a.data(), attr_b.data(), start.data(), end.data()};
    ASSERT_EQ(plot_polyline_phases_compute(&m, &line), 0);
    for (int s = 1; s <= n; ++s) {
        EXPECT_NEAR(start[s], segments[s - 1].start, 1e-12) << s;
        EXPECT_NEAR(end[s], segments[s - 1].end, 1e-12) << s;
    }
    line.end_phases = nullptr;
    EXPECT_EQ(plot_polyline_phases_compute(&m, &line), -1);
    model_free_all(&m);
}

// Lines square to the first sign vector (143, 22, 26) take their sign from the second,
// (26, -143, -22), and lines square to both from the third, (22, 26, -143). Each end keeps
// the phase of its position along the line: the reversed edge swaps the pair.
TEST_F(EdgePhase, LinesSquareToTheFirstSignVectorTakeTheNextOne)
{
    struct Case {
        std::array<double, 3> v;
        double sign;  // of the edge from the origin along v
    } cases[] = {
        {{0, 26, -22}, -1},          // 26 * 0 - 143 * 26 + 22 * 22 < 0
        {{0, -26, 22}, +1},          // the same line the other way
        {{3234, 3822, -21021}, +1},  // square to both: 22 vx + 26 vy - 143 vz > 0
        {{-3234, -3822, 21021}, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.v[0] << ", " << c.v[1] << ", " << c.v[2]);
        model_free_all(&m);
        m = ProjectModel{};
        build({{1, 2, 0, 0}, {3, 4, 0, 0}}, {{0, 0, 0}, c.v, c.v, {0, 0, 0}});
        ASSERT_EQ(model_part_edge_data_ensure(&m, kPart), 0);
        const double len = std::sqrt(c.v[0] * c.v[0] + c.v[1] * c.v[1] + c.v[2] * c.v[2]);
        const auto forward = phases(1), back = phases(2);
        EXPECT_NEAR(forward.first, 0, 1e-9);
        EXPECT_NEAR(forward.second, c.sign * len, 1e-9);
        EXPECT_NEAR(back.first, c.sign * len, 1e-9);
        EXPECT_NEAR(back.second, 0, 1e-9);
    }
}
