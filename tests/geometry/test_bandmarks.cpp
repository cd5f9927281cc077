// Banding labels along banded edges and banding direction markers on outlines.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "appearance/layer.h"
#include "model/options.h"
#include "attributes/partprops.h"
#include "core/memheap.h"
#include "core/str.h"
#include "geometry/bandlabel.h"
#include "geometry/bandmark.h"
#include "model/bandentry.h"
#include "model/bandstrip.h"
#include "model/header.h"
#include "model/partdata.h"
#include "model/parttab.h"
#include "model/partvis.h"
#include "partfixture.h"

using geomtest::Edge;
using geomtest::P3;
using geomtest::PartModel;

namespace {

// A flat part: one face over n outline points with edges i -> i + 1 along it.
struct Outline : PartModel {
    Outline() { opt_fields_start_values(&model); }
    ~Outline() override { banding_label_list_free(&list); }
    BandingLabelList list{};

    int flat(const std::vector<P3>& pts)
    {
        const int n = int(pts.size());
        std::vector<int> face;
        std::vector<Edge> edges;
        for (int i = 1; i <= n; ++i) face.push_back(i), edges.push_back({i, i % n + 1, 1, 0});
        return add_part(pts, {face}, edges);
    }
    // A flat part that takes banding labels (an attached element).
    int attached(const std::vector<P3>& pts, int ws = 0x4000)
    {
        const int p = flat(pts);
        EXPECT_EQ(attr_part_workshop_flags_set(&model, p, ws, 0), 0);
        return p;
    }
    static std::vector<P3> polygon(int n, double r)
    {
        std::vector<P3> pts;
        for (int i = 0; i < n; ++i) pts.push_back({r * std::cos(2 * M_PI * i / n), r * std::sin(2 * M_PI * i / n), 0});
        return pts;
    }
    // number: the edge's banding material number (0 none).
    void strip(const std::vector<int>& edges, const char16_t* name, double thickness, int number = 0)
    {
        for (int e : edges) {
            LegacyBandingRecord r{};
            r.present = 1;
            r.order = number;
            str_set_copy(&r.desc.name, name);
            r.desc.thickness = thickness;
            ASSERT_EQ(banding_edge_strip_assign(&model, e, &r), 0);
            banding_record_free(&r);
        }
    }
    std::vector<std::u16string> texts() const
    {
        std::vector<std::u16string> out;
        for (int i = 1; i <= list.count; ++i)
            if (list.items[i].has_text) out.push_back(list.items[i].text);
        return out;
    }
    // One entry of the given state and type per listed edge, with its code.
    void entry(const std::vector<int>& edges, int state, int type, int code)
    {
        BandingEntry r{};
        r.state = state;
        r.type = type;
        r.layer_count = 1;
        r.layers[0].number = 2;
        const int a = banding_entry_find_or_add(&model, &r, 1);
        ASSERT_GT(a, 0);
        for (int e : edges) {
            banding_edge_entry_index_set(&model, e, a);
            banding_edge_value_set(&model, e, code);
        }
    }
    std::vector<std::array<double, 4>> markers(int part)
    {
        std::vector<std::array<double, 4>> out;
        Point3 pos, dir;
        int side;
        for (int i = 0; partdata_wb_point_pair_get(&model, part, i, &pos, &dir, &side) == 0; ++i)
            out.push_back({pos.x, pos.y, dir.x, dir.y});
        return out;
    }
};

TEST_F(Outline, RectangleBandedAllRoundGivesFourRunsLabelledAtTheirMiddles)
{
    const int p = attached({{0, 0, 0}, {10, 0, 0}, {10, 4, 0}, {0, 4, 0}});
    strip({1, 2, 3, 4}, u"Oak", 2);
    ASSERT_EQ(0, banding_part_labels_build(&model, p, &list, 1, 0, nullptr, 1.0, 1.0, 0, 0));
    ASSERT_EQ(4, list.count);
    EXPECT_EQ(4u, texts().size());
    EXPECT_EQ(u"Oak, 2", texts()[0]);
    // Bottom edge: text at x 5, the line offset to the outside (y -0.5) and mitred at
    // both ends only within its own run (open runs: no mitre).
    const BandingLabelItem& b = list.items[1];
    EXPECT_NEAR(5.0, b.text_x, 1e-9);
    EXPECT_NEAR(-0.5 - 0.2, b.text_y, 1e-9);
    EXPECT_NEAR(-0.5, b.y0, 1e-9);
    EXPECT_NEAR(0.0, b.x0, 1e-9);
    EXPECT_EQ(6, b.alignment);
    EXPECT_EQ(0, b.oriented);
}

TEST_F(Outline, SmoothOutlinesFormClosedRunsSplitByMaterial)
{
    const int p = attached(polygon(24, 50));
    attr_part_smoothness_angle_set(&model, p, 20);
    std::vector<int> all;
    for (int e = 1; e <= 24; ++e) all.push_back(e);
    strip(all, u"Ash", 0);
    ASSERT_EQ(0, banding_part_labels_build(&model, p, &list, 2, 0, nullptr, 1.0, 1.0, 0, 0));
    EXPECT_EQ(24, list.count);
    ASSERT_EQ(1u, texts().size());
    EXPECT_EQ(u"Ash", texts()[0]);
    // Closed loop: every line is mitred to its neighbours, so consecutive lines meet.
    for (int i = 1; i <= 24; ++i) {
        const BandingLabelItem& a = list.items[i];
        const BandingLabelItem& b = list.items[i % 24 + 1];
        EXPECT_NEAR(a.x1, b.x0, 1e-9) << i;
        EXPECT_NEAR(a.y1, b.y0, 1e-9) << i;
    }

    banding_label_list_free(&list);
    std::vector<int> half(all.begin() + 12, all.end());
    strip(half, u"Oak", 0);
    ASSERT_EQ(0, banding_part_labels_build(&model, p, &list, 2, 0, nullptr, 1.0, 1.0, 0, 0));
    EXPECT_EQ(24, list.count);
    EXPECT_EQ(2u, texts().size());
}

TEST_F(Outline, LabelTextsAndDrawingKinds)
{
    struct Case {
        const char16_t* name;
        double thickness;
        const char16_t* want;
    } cases[] = {
        {u"Oak", 2, u"Oak, 2"}, {u"", 2, u"2"}, {u"", 0, u""}, {u"Oak", -2, u"Oak, 2"}, {u"Oak", 1e-9, u"Oak"},
        {u"Oak", 0.45, u"Oak, 0.5"},  // one decimal place in a metric project
    };
    for (const Case& c : cases) {
        char16_t* text = nullptr;
        EXPECT_EQ(0, banding_label_text(&model, c.thickness, c.name, &text));
        EXPECT_EQ(std::u16string(c.want), text ? text : u"") << c.thickness;
        mem_heap_free(text);
    }
    model_unit_set(&model, u"inch");
    char16_t* text = nullptr;
    banding_label_text(&model, 0.0625, u"Oak", &text);
    EXPECT_EQ(u"Oak, 0.0625", std::u16string(text));  // four decimal places in an imperial one
    mem_heap_free(text);
    model_unit_set(&model, u"mm");

    // Without the banding-values option a text carries no values; the name may be cut.
    char16_t* name = nullptr;
    double a, b;
    int fa, fb;
    banding_text_values_parse(&model, 1, u"Oak, 12.5", &name, &a, &fa, &b, &fb);
    EXPECT_EQ(u"Oak", std::u16string(name));
    EXPECT_EQ(0, fa);
    EXPECT_EQ(0, fb);
    banding_text_values_parse(&model, 0, u"Oak, 12.5", &name, &a, &fa, &b, &fb);
    EXPECT_EQ(u"Oak, 12.5", std::u16string(name));
    mem_heap_free(name);

    // A label names the edge's banding material number when it has one.
    const int p = attached({{0, 0, 0}, {10, 0, 0}, {10, 4, 0}, {0, 4, 0}});
    strip({1}, u"Oak", 2, 3);
    ASSERT_EQ(0, banding_part_labels_build(&model, p, &list, 1, 0, nullptr, 1.0, 1.0, 0, 0));
    ASSERT_EQ(1u, texts().size());
    EXPECT_EQ(u"Oak, 2 [3]", texts()[0]);

    banding_label_list_free(&list);
    BandingTextSettings settings{2.5, 2.5, 0, 0, 0, {}};
    banding_labels_build(&model, &list, 1, 2, nullptr, &settings, 0, 0);
    EXPECT_EQ(0, list.count);
}

// Which parts take labels, and on which side of the edge the banding line lies: the
// bottom edge of a 10 x 4 rectangle is offset to y -0.5 outside, +0.5 for a flagged part.
TEST_F(Outline, LabelledPartsAndTheirSide)
{
    struct Case {
        const char* what;
        int ws, drawing_kind, hidden;
        int items;
        double bottom_y;
    } cases[] = {
        {"plain part", 0, 0, 0, 0, 0},
        {"attached element", 0x4000, 0, 0, 4, -0.5},
        {"attached element in a plot", 0x4000, 1, 0, 4, -0.5},
        {"flagged part in the 3-D view", 0x8000, 0, 0, 4, 0.5},
        {"flagged part hidden in the 3-D view", 0x8000, 0, 1, 0, 0},
        {"flagged part in a plot", 0x8000, 1, 0, 0, 0},
        {"0x8001 part in a plot", 0x8001, 1, 0, 4, -0.5},
        {"0x8001 part in the 3-D view", 0x8001, 0, 0, 4, 0.5},
        {"0x2000 attached element", 0x6000, 0, 0, 4, 0.5},
    };
    layer_defaults_set(&model);  // every layer shown
    const std::vector<P3> rect = {{0, 0, 0}, {10, 0, 0}, {10, 4, 0}, {0, 4, 0}};
    flat(rect);
    strip({1, 2}, u"Oak", 2);  // the first part is banded too, and stays unlabelled
    for (const Case& c : cases) {
        const int p = attached(rect, c.ws);
        if (c.hidden) attr_part_visibility_set(&model, p, PART_HIDDEN);
        int fe, le;
        model_part_edge_range(&model, p, &fe, &le);
        strip({fe, fe + 1, fe + 2, fe + 3}, u"Oak", 2);
        banding_label_list_free(&list);
        ASSERT_EQ(0, banding_part_labels_build(&model, 1, &list, 1, c.drawing_kind, nullptr, 1.0, 1.0, 0, 0));
        ASSERT_EQ(0, list.count) << c.what;
        ASSERT_EQ(0, banding_part_labels_build(&model, p, &list, 1, c.drawing_kind, nullptr, 1.0, 1.0, 0, 0));
        ASSERT_EQ(c.items, list.count) << c.what;
        if (c.items) {
            EXPECT_NEAR(c.bottom_y, list.items[1].y0, 1e-9) << c.what;
        }
    }
}

// Chains of edges stored either way round, after a banded part of their own: the way a
// chain runs decides the side its line and text lie on, its corners where it is cut into
// runs, and its longest edge where a smooth loop is labelled.
struct Chains : Outline {
    Chains()
    {
        const int first = attached({{0, 0, 0}, {10, 0, 0}, {10, 4, 0}, {0, 4, 0}});
        strip({1, 2, 3, 4}, u"Ash", 1);
        EXPECT_EQ(first, 1);
    }
    // An attached part over the outline with the edges given (part points from 1).
    int outline(const std::vector<P3>& pts, const std::vector<Edge>& edges)
    {
        std::vector<int> face;
        for (int i = 1; i <= int(pts.size()); ++i) face.push_back(i);
        const int p = add_part(pts, {face}, edges);
        EXPECT_EQ(attr_part_workshop_flags_set(&model, p, 0x4000, 0), 0);
        return p;
    }
    // The part's edges by their place in the part (1 = its first).
    std::vector<int> edges(int part, const std::vector<int>& places)
    {
        std::vector<int> out;
        for (int k : places) out.push_back(model_part_first_edge(&model, part) + k - 1);
        return out;
    }
    const BandingLabelItem* labelled() const
    {
        for (int i = 1; i <= list.count; ++i)
            if (list.items[i].has_text) return &list.items[i];
        return nullptr;
    }
};

// Two banded edges along the bottom of a counter-clockwise outline, the first stored from
// its second point back to its first: the chain, found from that edge, turns to run the
// way its other edge is stored, left to right, so the line and text lie outside (below)
// and the text stands upright.
TEST_F(Chains, AChainTurnsWhenItsFirstEdgeStartsOnTheSecond)
{
    const int p = outline({{0, 0, 0}, {8, 0, 0}, {20, 0, 0}, {20, 4, 0}, {0, 4, 0}},
                          {{2, 1, 1, 0}, {2, 3, 1, 0}, {3, 4, 1, 0}, {4, 5, 1, 0}, {5, 1, 1, 0}});
    strip(edges(p, {1, 2}), u"Oak", 2);
    ASSERT_EQ(0, banding_part_labels_build(&model, p, &list, 1, 0, nullptr, 1.0, 1.0, 0, 0));
    ASSERT_EQ(2, list.count);
    for (int i = 1; i <= 2; ++i) {
        EXPECT_NEAR(list.items[i].y0, -0.5, 1e-9) << i;
        EXPECT_NEAR(list.items[i].y1, -0.5, 1e-9) << i;
    }
    EXPECT_NEAR(list.items[1].x0, 0, 1e-9);
    EXPECT_NEAR(list.items[1].x1, 8, 1e-9);
    EXPECT_NEAR(list.items[2].x1, 20, 1e-9);
    // Half of the run's 20 lies on its second edge, 2 along it.
    const BandingLabelItem* t = labelled();
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t, &list.items[2]);
    EXPECT_NEAR(t->text_x, 10, 1e-9);
    EXPECT_NEAR(t->text_y, -0.7, 1e-9);
    EXPECT_NEAR(t->text_angle, 0, 1e-9);
    EXPECT_EQ(t->alignment, 6);
}

// A closed chain whose last and first edges meet without a corner starts after its first
// corner: the bottom, split at x 4, is one run labelled at its middle, and the loop gives
// four runs, not five.
TEST_F(Chains, AClosedChainStartsAfterItsFirstCorner)
{
    const int p = outline({{4, 0, 0}, {10, 0, 0}, {10, 4, 0}, {0, 4, 0}, {0, 0, 0}},
                          {{1, 2, 1, 0}, {2, 3, 1, 0}, {3, 4, 1, 0}, {4, 5, 1, 0}, {5, 1, 1, 0}});
    strip(edges(p, {1, 2, 3, 4, 5}), u"Oak", 2);
    ASSERT_EQ(0, banding_part_labels_build(&model, p, &list, 1, 0, nullptr, 1.0, 1.0, 0, 0));
    ASSERT_EQ(5, list.count);
    ASSERT_EQ(4u, texts().size());
    bool bottom = false;
    for (int i = 1; i <= list.count; ++i) {
        const BandingLabelItem& t = list.items[i];
        if (!t.has_text || std::fabs(t.text_y + 0.7) > 1e-9) continue;
        EXPECT_FALSE(bottom) << "one text along the bottom";
        bottom = true;
        EXPECT_NEAR(t.text_x, 5, 1e-9);
    }
    EXPECT_TRUE(bottom);
}

// A smooth closed loop (an octagon turning 45 degrees at each point, smoothed up to 50) is
// labelled at the middle of the first of its longest edges: its four diagonals are equally
// long, the first of them is the loop's second edge.
TEST_F(Chains, ASmoothLoopIsLabelledOnTheFirstOfItsLongestEdges)
{
    const std::vector<P3> octagon = {{3, 0, 0}, {7, 0, 0}, {10, 3, 0}, {10, 7, 0},
                                     {7, 10, 0}, {3, 10, 0}, {0, 7, 0}, {0, 3, 0}};
    std::vector<Edge> around;
    for (int i = 1; i <= 8; ++i) around.push_back({i, i % 8 + 1, 1, 0});
    const int p = outline(octagon, around);
    attr_part_smoothness_angle_set(&model, p, 50);
    strip(edges(p, {1, 2, 3, 4, 5, 6, 7, 8}), u"Oak", 2);
    ASSERT_EQ(0, banding_part_labels_build(&model, p, &list, 1, 0, nullptr, 1.0, 1.0, 0, 0));
    ASSERT_EQ(8, list.count);
    const BandingLabelItem* t = labelled();
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t, &list.items[2]);
    // Near the middle (8.5, 1.5) of that edge, outside the loop.
    EXPECT_LT(std::hypot(t->text_x - 8.5, t->text_y - 1.5), 1.0);
    EXPECT_GT(t->text_x - t->text_y, 7.0);
}

TEST_F(Outline, MarkersByCode)
{
    // Code 1 on a rectangle: one marker at the top-left corner along the outline.
    const int p = flat({{0, 0, 0}, {10, 0, 0}, {10, 4, 0}, {0, 4, 0}});
    entry({1, 2, 3, 4}, 2, 0, 1);
    EXPECT_EQ(1, banding_markers_build(&model, p));
    auto m = markers(p);
    ASSERT_EQ(1u, m.size());
    EXPECT_EQ(0.0, m[0][0]);
    EXPECT_EQ(4.0, m[0][1]);
    EXPECT_NEAR(0.0, m[0][2], 1e-12);
    EXPECT_NEAR(-1.0, m[0][3], 1e-12);  // toward point 1

    // Code 0: 24 equal sides give point 1, 10 equal sides the middle of the first side.
    const int round = flat(polygon(24, 10));
    const int first = model.edges.count - 23;
    std::vector<int> edges;
    for (int e = first; e < first + 24; ++e) edges.push_back(e);
    entry(edges, 2, 0, 0);
    EXPECT_EQ(1, banding_markers_build(&model, round));
    m = markers(round);
    ASSERT_EQ(1u, m.size());
    EXPECT_NEAR(10.0, m[0][0], 1e-12);
    EXPECT_NEAR(0.0, m[0][1], 1e-12);

    const int ten = flat(polygon(10, 10));
    edges.clear();
    for (int e = model.edges.count - 9; e <= model.edges.count; ++e) edges.push_back(e);
    entry(edges, 2, 0, 0);
    EXPECT_EQ(1, banding_markers_build(&model, ten));
    m = markers(ten);
    ASSERT_EQ(1u, m.size());
    const auto pts = polygon(10, 10);
    EXPECT_NEAR((pts[0][0] + pts[1][0]) / 2, m[0][0], 1e-9);
    EXPECT_NEAR((pts[0][1] + pts[1][1]) / 2, m[0][1], 1e-9);
}

TEST_F(Outline, MarkersByRunsAndRefusals)
{
    // Two opposite banded edges: the states differ, one marker at each run's start.
    const int p = flat({{0, 0, 0}, {10, 0, 0}, {10, 4, 0}, {0, 4, 0}});
    entry({1, 3}, 2, 0, 5);
    EXPECT_EQ(2, banding_markers_build(&model, p));
    auto m = markers(p);
    ASSERT_EQ(2u, m.size());
    EXPECT_EQ(10.0, m[0][0]);  // run of edge 3 comes first after edge 2 (state 0)
    EXPECT_EQ(4.0, m[0][1]);
    EXPECT_EQ(0.0, m[1][0]);
    EXPECT_EQ(0.0, m[1][1]);

    // Any edge in state 1: no markers at all.
    const int q = flat({{0, 0, 0}, {10, 0, 0}, {10, 4, 0}, {0, 4, 0}});
    const int e0 = model.edges.count - 3;
    entry({e0, e0 + 1, e0 + 2}, 2, 0, 1);
    entry({e0 + 3}, 1, 0, 1);
    EXPECT_EQ(0, banding_markers_build(&model, q));
    EXPECT_TRUE(markers(q).empty());
}

// Banding only: flat (no faces, or no thickness), with edges, every one of them banded.
TEST_F(Outline, BandingOnlyPartsAreFlatWithEveryEdgeBanded)
{
    const std::vector<P3> square = {{0, 0, 0}, {10, 0, 0}, {10, 4, 0}, {0, 4, 0}};
    const std::vector<Edge> around = {{1, 2, 0, 0}, {2, 3, 0, 0}, {3, 4, 0, 0}, {4, 1, 0, 0}};
    const int board = add_part(geomtest::box(10, 4, 19), geomtest::kBoxFaces, geomtest::edges_of(geomtest::kBoxFaces));
    const int strip_only = add_part(square, {}, around);
    const int face = flat(square);
    const int gap = add_part(square, {}, around);
    const int bare = add_part(square, {});
    std::vector<int> banded, unbanded;
    for (int p : {board, strip_only, face, gap})
        for (int e = model_part_first_edge(&model, p); e >= 1 && e <= model_part_last_edge(&model, p); ++e)
            (p == gap && e == model_part_first_edge(&model, p) + 2 ? unbanded : banded).push_back(e);
    entry(banded, 2, 3, 0);
    entry(unbanded, 1, 3, 0);  // state 1 is no banding
    const struct {
        const char* what;
        int part, expected;
    } cases[] = {
        {"a board 19 thick", board, 0},       {"an outline of strips", strip_only, 1},
        {"a flat face", face, 1},            {"an outline with one edge unbanded", gap, 0},
        {"a part without edges", bare, 0},   {"no part", bare + 1, 0},
    };
    for (const auto& c : cases) EXPECT_EQ(part_is_banding_only(&model, c.part), c.expected) << c.what;
}

TEST_F(Outline, OutlineWithMissingEdgesGetsNoMarkers)
{
    // Four outline points but only three edges: the loop is shorter than the outline.
    const int p = add_part({{0, 0, 0}, {10, 0, 0}, {10, 4, 0}, {0, 4, 0}}, {{1, 2, 3, 4}},
                           {{1, 2, 1, 0}, {2, 3, 1, 0}, {3, 4, 1, 0}});
    entry({1, 2, 3}, 2, 0, 1);
    EXPECT_EQ(0, banding_markers_build(&model, p));
    EXPECT_TRUE(markers(p).empty());
}

}  // namespace
