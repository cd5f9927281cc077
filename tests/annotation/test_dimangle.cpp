// Angle dimensions between two lines and the distance of a point from a line.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "album/albumsheet.h"
#include "annotation/annextents.h"
#include "annotation/dimangle.h"
#include "annotation/dimdrawer.h"
#include "core/mathdeg.h"
#include "dimfix.h"
#include "geometry/planeframe.h"
#include "model/header.h"
#include "model/options.h"
#include "model/parttab.h"
#include "support/albumfix.h"
#include "support/planview.h"

namespace {

struct AngleScene {
    DimFix f;
    ViewTransform vt = geomtest::plan_view();
    int d = 0;
    AngleScene(const std::vector<Point3>& pts, int kind, int sub, double radius = 50, double t = 0.5)
    {
        f.points(pts);
        model_unit_set(f.m, u"mm");
        model_scale_set(f.m, 1);
        std::vector<int> refs;
        for (int i = 1; i <= int(pts.size()) && i <= 4; ++i) refs.push_back(i);
        d = f.dim(kind, refs);
        dim_angle_subkind_set(f.m, d, sub, 0);
        dim_arc_radius_set(f.m, d, radius, 0);
        dim_text_along_set(f.m, d, t, 0);
    }
    int build(int force = 0)
    {
        DimSelector sel{};
        dim_selector_init(f.m, 0, d, &sel);
        return dim_geometry_build(f.m, &sel, 0, &vt, 0, 0, force, nullptr, 0, nullptr);
    }
    const DimDrawCache* cache() { return dim_draw_cache_get(f.m, 0, d); }
    std::u16string text() { return cache()->texts[0].present ? cache()->texts[0].text : u""; }
    Point3 world(const Point3& plane)
    {
        Point3 w{};
        geom_plane_point_to_world_pt(&plane, &w, &cache()->plane);
        return w;
    }
    int prims()
    {
        int n = 0;
        for (const DimDrawPrim& p : cache()->dim_lines) n += p.type != 0;
        for (const DimDrawPrim& p : cache()->terms) n += p.type != 0;
        for (const DimDrawPrim& p : cache()->ext_lines) n += p.type != 0;
        return n;
    }
};

bool starts_with(const std::u16string& s, const std::u16string& prefix) { return s.compare(0, prefix.size(), prefix) == 0; }

TEST(DimAngle, RightAngleReadsByItsSubKind)
{
    const double h = 50 * std::sqrt(0.5);
    struct Row {
        const char* what;
        std::vector<Point3> pts;
        int sub;
        const char16_t* text;
        double anchor_x, anchor_y;
    };
    // Line 1 along +x from the vertex; line 2 along +y, or across the vertex with its
    // longer part along -y (the vertex two thirds along it).
    const std::vector<Point3> ends = {{0, 0, 0}, {100, 0, 0}, {0, 0, 0}, {0, 100, 0}};
    const std::vector<Point3> inside = {{0, 0, 0}, {100, 0, 0}, {0, -100, 0}, {0, 50, 0}};
    for (const Row& r : {Row{"ends, 1", ends, 1, u"90\u00b0", h, h}, Row{"ends, 2", ends, 2, u"270\u00b0", -h, -h},
                         Row{"ends, 3", ends, 3, u"90\u00b0", -h, h}, Row{"ends, 5", ends, 5, u"90\u00b0", h, -h},
                         Row{"inside, 1", inside, 1, u"90\u00b0", h, -h},
                         Row{"inside, 2", inside, 2, u"270\u00b0", -h, h},
                         Row{"inside, 3", inside, 3, u"90\u00b0", -h, -h},
                         Row{"inside, 5", inside, 5, u"90\u00b0", h, h}}) {
        AngleScene s(r.pts, 3, r.sub);
        ASSERT_EQ(s.build(), 0) << r.what;
        EXPECT_TRUE(starts_with(s.text(), r.text)) << r.what;
        const Point3 a = s.world(s.cache()->texts[0].anchor);
        EXPECT_NEAR(a.x, r.anchor_x, 1e-6) << r.what;
        EXPECT_NEAR(a.y, r.anchor_y, 1e-6) << r.what;
        EXPECT_EQ(s.cache()->computed, 1) << r.what;
        // Arrow heads on both ends of the arc, the arc itself.
        EXPECT_EQ(s.cache()->terms[0].type, 4) << r.what;
        EXPECT_EQ(s.cache()->terms[3].type, 4) << r.what;
        EXPECT_EQ(s.cache()->dim_lines[0].type, 3) << r.what;
    }
}

// Lines crossing inside both: leg 1 runs to point 1 while the vertex lies in the first
// half of line 1, to point 0 past it, and leg 2 goes by line 1's parameter too, to
// point 2 or to point 3. Line 2 runs at 45 degrees through the vertex (30, 0).
TEST(DimAngle, CrossingLinesTakeLegTwoByTheParameterOnLineOne)
{
    struct Row {
        const char* what;
        std::vector<Point3> pts;
        const char16_t* text;
    };
    for (const Row& r : {Row{"t1 0.3, t2 0.3", {{0, 0, 0}, {100, 0, 0}, {0, -30, 0}, {100, 70, 0}}, u"135\u00b0"},
                         Row{"t1 0.7, t2 0.3", {{-40, 0, 0}, {60, 0, 0}, {0, -30, 0}, {100, 70, 0}}, u"135\u00b0"},
                         Row{"t1 0.7, t2 0.7", {{-40, 0, 0}, {60, 0, 0}, {-40, -70, 0}, {60, 30, 0}}, u"135\u00b0"},
                         Row{"t1 0.3, t2 0.7", {{0, 0, 0}, {100, 0, 0}, {-40, -70, 0}, {60, 30, 0}}, u"135\u00b0"}}) {
        AngleScene s(r.pts, 3, 1);
        ASSERT_EQ(s.build(), 0) << r.what;
        EXPECT_TRUE(starts_with(s.text(), r.text)) << r.what;
    }
}

TEST(DimAngle, DrawerDrawsTheArcItsArrowsAndTheValue)
{
    AngleScene s({{0, 0, 0}, {100, 0, 0}, {0, 0, 0}, {0, 100, 0}}, 3, 1);
    opt_show_dims_set(s.f.m, 1);
    ViewRecord view{};
    ogl2_view_record_init(&view);
    view.kind = 1;
    RecSink rec;
    dim_draw_all(s.f.m, rec.sink(), &view, &s.vt, 0, 0);
    EXPECT_EQ(s.cache()->computed, 1);
    EXPECT_EQ(rec.count("triangle"), 2);
    ASSERT_EQ(rec.count("text"), 1);
    // The arc's points lie on the circle of radius 50 about the vertex.
    int on_arc = 0;
    for (const SinkCall& c : rec.calls)
        if ((c.op == "line" || c.op == "move") && std::fabs(std::hypot(c.v[0], c.v[1]) - 50) < 1e-6) ++on_arc;
    EXPECT_GT(on_arc, 8);
}

TEST(DimAngle, ZoomExtentsSpanTheEndsOfTheArc)
{
    // Two dimensions, the measured one second: a right angle read inside its legs, the
    // arc of radius 80 from (80, 0) to (0, 80).
    AngleScene t({{0, 0, 0}, {100, 0, 0}, {0, 0, 0}, {0, 100, 0}}, 3, 1);
    const int second = t.f.dim(3, {1, 2, 3, 4});
    dim_angle_subkind_set(t.f.m, second, 1, 0);
    dim_arc_radius_set(t.f.m, second, 80, 0);
    dim_text_along_set(t.f.m, second, 0.5, 0);
    dim_kind_set(t.f.m, t.d, -1, 0);  // the first one deleted
    double box3[6] = {1e9, 1e9, 1e9, -1e9, -1e9, -1e9}, box2[4] = {1e9, 1e9, -1e9, -1e9};
    dim_extents_all(t.f.m, 1, 0, 0, box3, box2, 0, 0);
    const DimDrawCache* c = dim_draw_cache_get(t.f.m, 0, second);
    ASSERT_TRUE(c && c->computed);
    const double margin = 1.6 * dim_style_get(t.f.m, second, 0)->mass_text_hoehe_mm_oder_inch * c->unit_factor;
    EXPECT_NEAR(box3[0], 0 - margin, 1e-6);
    EXPECT_NEAR(box3[3], 80 + margin, 1e-6);
    EXPECT_NEAR(box3[1], 0 - margin, 1e-6);
    EXPECT_NEAR(box3[4], 80 + margin, 1e-6);
    EXPECT_EQ(box2[0], 1e9) << "a plan view widens the 3-D box only";
}

TEST(DimAngle, SubKindOneArcSweepsFromLegOne)
{
    AngleScene s({{0, 0, 0}, {100, 0, 0}, {0, 0, 0}, {0, 100, 0}}, 3, 1);
    ASSERT_EQ(s.build(), 0);
    const DimDrawPrim* arc = s.cache()->dim_lines;
    ASSERT_EQ(arc[0].type, 3);
    EXPECT_NEAR(arc[0].end.x, 0, 1e-9);
    EXPECT_NEAR(arc[0].end.z, 90, 1e-9);
    EXPECT_NEAR(arc[0].size, 50, 1e-9);
    EXPECT_EQ(arc[1].type, 0) << "the text stands off the arc";
}

TEST(DimAngle, ReadingOnTheOtherSideIsStoredReordered)
{
    // The legs span 90 degrees, sub-kind 2 asks for the side beyond 180; line 1 crosses
    // the vertex, so the dimension takes sub-kind 1.
    AngleScene s({{-40, 0, 0}, {100, 0, 0}, {0, 0, 0}, {0, 100, 0}}, 3, 2);
    int32_t before[4];
    for (int j = 0; j < 4; ++j) before[j] = dim_ref_of(s.f.m, s.d, j, 0)->id;
    ASSERT_EQ(s.build(), 0);
    const int order[4] = {1, 0, 3, 2};
    for (int j = 0; j < 4; ++j) EXPECT_EQ(dim_ref_of(s.f.m, s.d, j, 0)->id, before[order[j]]) << j;
    EXPECT_EQ(dim_angle_subkind_get(s.f.m, s.d, 0), 1);
    const std::u16string first = s.text();
    EXPECT_TRUE(starts_with(first, u"90\u00b0"));
    // A later build starts from the stored values: same legs, same reading, kept order.
    ASSERT_EQ(s.build(1), 0);
    EXPECT_EQ(dim_angle_subkind_get(s.f.m, s.d, 0), 1);
    EXPECT_EQ(dim_ref_of(s.f.m, s.d, 0, 0)->id, before[1]);
    EXPECT_EQ(s.text(), first);
}

TEST(DimAngle, TextBeyondTheArcAndTextsTooWideForIt)
{
    const std::vector<Point3> right = {{0, 0, 0}, {100, 0, 0}, {0, 0, 0}, {0, 100, 0}};
    // t = 1.3: the arc runs on past leg 2 up to the text.
    AngleScene past(right, 3, 1, 50, 1.3);
    ASSERT_EQ(past.build(), 0);
    const DimDrawPrim* arc = past.cache()->dim_lines;
    const double last_end = arc[1].type == 3 ? arc[1].end.x + arc[1].end.z : arc[0].end.x + arc[0].end.z;
    EXPECT_NEAR(last_end, 90 * 1.3, 1e-9) << "past leg 2";

    // A small radius: the text does not fit, the arrows turn outside and the arc runs
    // twice the terminator size beyond both legs.
    AngleScene tight(right, 3, 1, 5, 0.5);
    ASSERT_EQ(tight.build(), 0);
    const double term = tight.cache()->unit_factor * dim_style_get(tight.f.m, tight.d, 0)->mass_begrenzungsgroesse_mm;
    const double delta = term / 5 * 360 / M_PI;
    const DimDrawPrim* a = tight.cache()->dim_lines;
    EXPECT_NEAR(a[0].end.x, -delta, 1e-9);
    const double end = a[1].type == 3 ? a[1].end.x + a[1].end.z : a[0].end.x + a[0].end.z;
    EXPECT_NEAR(std::fmod(end + 360, 360), 90 + delta, 1e-6);
    // Set 0 sits on leg 1 at plane angle 0 and now points away from the arc (down).
    EXPECT_LT(tight.cache()->terms[0].start.z, 0);
}

TEST(DimAngle, HiddenZeroAndUnusablePoints)
{
    // 0.2 degrees shown without decimals reads "0°": hidden by the option, yet built.
    AngleScene zero({{0, 0, 0}, {100, 0, 0}, {0, 0, 0}, {100, 0.35, 0}}, 3, 1);
    dim_decimals_set(zero.f.m, zero.d, 0, 0);
    opt_hide_invisible_dims_set(zero.f.m, 1);
    ASSERT_EQ(zero.build(), 0);
    EXPECT_EQ(zero.cache()->computed, 1);
    EXPECT_EQ(zero.cache()->drawable, 1);
    EXPECT_EQ(zero.prims(), 0);
    EXPECT_EQ(zero.cache()->texts[0].present, 0);
    // Sub-kind 4 between lines a hair apart, shown as "0": hidden, and built alike.
    AngleScene on({{0, 0, 0}, {100, 0, 0}, {0, 0.0001, 0}, {100, 0.0001, 0}}, 3, 4, 30);
    dim_decimals_set(on.f.m, on.d, 0, 0);
    opt_hide_invisible_dims_set(on.f.m, 1);
    ASSERT_EQ(on.build(), 0);
    EXPECT_EQ(on.cache()->computed, 1);
    EXPECT_EQ(on.prims(), 0);
    EXPECT_EQ(on.cache()->texts[0].present, 0);

    // Four points off one plane in an axonometric view.
    AngleScene skew({{0, 0, 0}, {100, 0, 0}, {0, 0, 10}, {0, 100, 30}}, 3, 1);
    dim_view_kind_set(skew.f.m, skew.d, 5, 0);
    EXPECT_EQ(skew.build(), -1);
    // Parallel lines meet nowhere.
    AngleScene parallel({{0, 0, 0}, {100, 0, 0}, {0, 10, 0}, {100, 10, 0}}, 3, 1);
    EXPECT_EQ(parallel.build(), -1);
}

TEST(DimPointLine, SubKindFourStandsOnTheClosestLegAtTheArcRadius)
{
    // Points 0-2 and 1-3 are equally close (1-3 closer by less than the tolerance): the
    // pair listed first, 0-2, gives the vertex 0 and leg 1 towards point 1.
    AngleScene s({{0, 0, 0}, {100, 0, 0}, {0, 40, 0}, {100, 40 - 1e-8, 0}}, 3, 4, 30);
    ASSERT_EQ(s.build(), 0);
    const std::u16string text = s.text();
    EXPECT_TRUE(starts_with(text, u"40")) << std::string(text.begin(), text.end());
    const DimAngleWork* w = s.cache()->angle;
    EXPECT_NEAR(w->pts[5].world.x, 30, 1e-6);
    EXPECT_NEAR(w->pts[5].world.y, 0, 1e-6);
    EXPECT_NEAR(w->pts[6].world.x, 30, 1e-6);
    EXPECT_NEAR(w->pts[6].world.y, 40, 1e-6);
    EXPECT_EQ(s.cache()->terms[0].type, 4);

    // Clearly closer, 1-3 takes over: the line stands 30 from point 1 towards point 0.
    AngleScene t({{0, 0, 0}, {100, 0, 0}, {0, 40, 0}, {100, 39, 0}}, 3, 4, 30);
    ASSERT_EQ(t.build(), 0);
    EXPECT_NEAR(t.cache()->angle->pts[5].world.x, 70, 1e-6);
    EXPECT_NEAR(t.cache()->angle->pts[5].world.y, 0, 1e-6);
}

TEST(DimPointLine, DistanceOfThePointFromTheLine)
{
    AngleScene s({{0, 0, 0}, {100, 0, 0}, {30, 40, 0}}, 34, 0);
    ASSERT_EQ(s.build(), 0);
    const std::u16string text = s.text();
    EXPECT_TRUE(starts_with(text, u"40")) << std::string(text.begin(), text.end());
    const DimAngleWork* w = s.cache()->angle;
    ASSERT_NE(w, nullptr);
    EXPECT_NEAR(w->pts[2].world.x, 30, 1e-9);
    EXPECT_NEAR(w->pts[2].world.y, 40, 1e-9);
    EXPECT_NEAR(w->pts[3].world.x, 30, 1e-9);
    EXPECT_NEAR(w->pts[3].world.y, 0, 1e-9);
    EXPECT_EQ(s.cache()->terms[0].type, 4);
    EXPECT_EQ(s.cache()->ext_lines[0].type, 0) << "no extension lines";

    // A point on the line spans no drawing plane.
    AngleScene on({{0, 0, 0}, {100, 0, 0}, {30, 0, 0}}, 34, 0);
    EXPECT_EQ(on.build(), -1);
}

TEST(DimPointLine, SubKindFourInThreeDimensionalViewsMeasuresToThePartsEdge)
{
    // Part 7 holds the first line along x at y = 0, part 8 the second at y = 40. The
    // sheet view explodes along y: part 8's box centre lies 40 off, so its points (and
    // the reference points on them) are drawn 40 further out, part 7's stay.
    struct Row {
        const char* what;
        int view_kind;
        bool edge;
        double x2;  // where the second line starts
        double value;
    };
    for (const Row& row : {Row{"3-D view, the edge joins the second line", 5, true, 0, 40},
                           Row{"3-D view, the point beyond the edge's end: its line", 5, true, 150, 40},
                           Row{"3-D view, no edge: the exploded reference points", 5, false, 0, 80},
                           Row{"plan view: the exploded points in the view plane", 1, true, 0, 80}}) {
        DimFix f;
        f.points({{0, 0, 0}, {100, 0, 0}, {row.x2, 40, 0}, {row.x2 + 100, 40, 0}},
                 row.edge ? std::vector<std::pair<int, int>>{{3, 4}} : std::vector<std::pair<int, int>>{});
        const int edges = row.edge ? 1 : 0;
        model_part_set_data(f.m, 1, 1, 1, 2, 1, 0, 1, 0);
        ASSERT_EQ(model_part_append_with_data(f.m, 0, 0, 1, 3, 4, 1, 0, 1, edges), 2);
        attr_part_pid_set(f.m, 2, 8);

        SheetEntity* view = album_fix_entity(f.m, 1, 1, 1);
        ASSERT_NE(view, nullptr);
        view->id = 11;
        view->explosion[1] = 1;
        SheetEntity* e = album_fix_entity(f.m, 1, 2, -23);
        ASSERT_NE(e, nullptr);
        e->id = 12;
        e->attached[0] = e->attached[1] = 11;
        ASSERT_EQ(sheet_entity_dim_records_alloc(e), 0);
        const int model_dim = dim_append(f.m, 1);
        dim_init_from_style(f.m, 2, 1, dim_style_get(f.m, model_dim, 0), dim_style_texts_get(f.m, model_dim, 0));
        dim_kind_set(f.m, 2, 3, 1);
        dim_view_kind_set(f.m, 2, row.view_kind, 1);
        dim_layer_set(f.m, 2, 1, 1);
        dim_angle_subkind_set(f.m, 2, 4, 1);
        dim_arc_radius_set(f.m, 2, 30, 1);
        dim_text_along_set(f.m, 2, 0.5, 1);
        for (int j = 0; j < 4; ++j) {
            DimRef r = DimFix::point_ref(j + 1);
            if (j >= 2) r.owner_id = 8;
            dim_ref_set(f.m, 2, j, &r, 1);
        }

        const ViewTransform vt = geomtest::plan_view();
        DimSelector sel{};
        dim_selector_init(f.m, 1, 2, &sel);
        ASSERT_EQ(dim_geometry_build(f.m, &sel, 0, &vt, 0, 0, 1, nullptr, 0, nullptr), 0) << row.what;
        const DimDrawCache* c = dim_draw_cache_get(f.m, 1, 2);
        ASSERT_NE(c->angle, nullptr) << row.what;
        EXPECT_NEAR(c->angle->pts[2].world.y, 80, 1e-9) << row.what << ": the reference point is exploded";
        EXPECT_NEAR(c->angle->shown, row.value, 1e-9) << row.what;
    }
}

}  // namespace
