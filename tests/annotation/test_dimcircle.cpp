// Radius and diameter dimensions: the circle, the radius line, its text and arrow.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "annotation/annextents.h"
#include "annotation/dimarc.h"
#include "annotation/dimcircle.h"
#include "annotation/dimdrawer.h"
#include "core/mathdeg.h"
#include "dimfix.h"
#include "geometry/planeframe.h"
#include "model/header.h"
#include "model/options.h"
#include "support/planview.h"

namespace {

std::u16string str(const char16_t* s) { return s ? s : u""; }

// A circle of radius 25 about (10, 20, 0) in the plan view through (35, 20), (10, 45)
// and (-15, 20): point 1 lies at 90 degrees.
struct Circle {
    DimFix f;
    ViewTransform vt = geomtest::plan_view();
    int d = 0;
    explicit Circle(int kind = 4, std::vector<Point3> pts = {{35, 20, 0}, {10, 45, 0}, {-15, 20, 0}})
    {
        f.points(pts);
        model_unit_set(f.m, u"mm");
        model_scale_set(f.m, 1);
        d = f.dim(kind, {1, 2, 3});
        dim_circ_line_factor_set(f.m, d, 1, 0);
        dim_text_along_set(f.m, d, 0.5, 0);
    }
    int build()
    {
        DimSelector sel{};
        dim_selector_init(f.m, 0, d, &sel);
        return dim_geometry_build(f.m, &sel, 0, &vt, 0, 0, 1, nullptr, 0, nullptr);
    }
    void draw(RecSink* rec)
    {
        ViewRecord view{};
        ogl2_view_record_init(&view);
        view.kind = 1;
        opt_show_dims_set(f.m, 1);
        dim_draw_all(f.m, rec->sink(), &view, &vt, 0, 0);
    }
    const DimDrawCache* cache() { return dim_draw_cache_get(f.m, 0, d); }
    Point3 world(const Point3& plane)
    {
        Point3 w{};
        geom_plane_point_to_world_pt(&plane, &w, &cache()->plane);
        return w;
    }
};

void expect_at(const Point3& p, double x, double y, double z, const char* what)
{
    EXPECT_NEAR(p.x, x, 1e-9) << what;
    EXPECT_NEAR(p.y, y, 1e-9) << what;
    EXPECT_NEAR(p.z, z, 1e-9) << what;
}

TEST(DimCircle, ValueTextByKindAndPrefix)
{
    struct Row {
        int kind;
        const char16_t* prefix;
        std::u16string text;
    };
    for (const Row& row : {Row{4, u"", u"R 25"}, Row{33, u"", u"\u2205 50"}, Row{33, u"ca.", u"ca. \u2205 50"},
                           Row{4, u"ca.", u"ca. 25"}}) {
        Circle c(row.kind);
        dim_prefix_set(c.f.m, c.d, row.prefix, 0);
        ASSERT_EQ(c.build(), 0) << row.kind;
        EXPECT_NEAR(c.cache()->circular->radius, 25, 1e-9);
        EXPECT_EQ(str(c.cache()->texts[0].text), row.text);
        EXPECT_EQ(c.cache()->computed, 1);
    }
}

TEST(DimCircle, RadiusLineByModeAndFactor)
{
    struct Row {
        int mode;
        double factor, along;
        Point3 inner, outer, anchor;
    };
    // The radius line points at circle point 1, straight up from the centre.
    for (const Row& r : {Row{2, 1.5, 0.5, {10, 20, 0}, {10, 57.5, 0}, {10, 57.5, 0}},
                         Row{3, 1.5, 0.5, {10, -5, 0}, {10, 57.5, 0}, {10, 57.5, 0}},
                         Row{0, 1.5, 0, {10, 45, 0}, {10, 57.5, 0}, {10, 82.5, 0}},
                         Row{0, 1, 1, {10, 45, 0}, {10, 45, 0}, {10, 20, 0}}}) {
        Circle c;
        dim_circ_line_mode_set(c.f.m, c.d, r.mode, 0);
        dim_circ_line_factor_set(c.f.m, c.d, r.factor, 0);
        dim_text_along_set(c.f.m, c.d, r.along, 0);
        ASSERT_EQ(c.build(), 0) << r.mode;
        const DimCircleWork* w = c.cache()->circular;
        expect_at(w->pts[3].world, r.inner.x, r.inner.y, r.inner.z, "inner end");
        expect_at(w->pts[4].world, r.outer.x, r.outer.y, r.outer.z, "outer end");
        expect_at(c.world(c.cache()->texts[0].anchor), r.anchor.x, r.anchor.y, r.anchor.z, "text anchor");
        // One arrow, its tip at the inner end, opening towards the outer end.
        const DimDrawPrim* t = c.cache()->terms;
        EXPECT_EQ(t[0].type, 4);
        expect_at(c.world(t[0].end), r.inner.x, r.inner.y, r.inner.z, "arrow tip");
        EXPECT_GT(c.world(t[0].start).y, r.inner.y);
        EXPECT_EQ(t[3].type, 0);
        EXPECT_EQ(c.cache()->ext_lines[0].type, 0);
    }
}

TEST(DimCircle, LineAngleTurnsTheRadiusLine)
{
    Circle c;
    dim_circ_line_angle_set(c.f.m, c.d, -90, 0);  // from point 1 at 90 degrees round to 0
    ASSERT_EQ(c.build(), 0);
    expect_at(c.cache()->circular->pts[3].world, 35, 20, 0, "inner end");
}

TEST(DimCircle, CentreCrossOnlyDrawsTwoLinesAndNoText)
{
    Circle c;
    dim_circ_subkind_set(c.f.m, c.d, 1, 0);
    RecSink rec;
    c.draw(&rec);
    ASSERT_EQ(c.cache()->computed, 1);
    EXPECT_EQ(rec.count("text"), 0);
    EXPECT_EQ(rec.count("triangle"), 0);
    EXPECT_EQ(rec.count("line"), 2);
    // The cross lies along the view's axes through the centre, one terminator size long.
    const DimDrawPrim* l = c.cache()->dim_lines;
    const double size = c.cache()->unit_factor * dim_style_get(c.f.m, c.d, 0)->mass_begrenzungsgroesse_mm;
    expect_at(c.world(l[4].start), 10 - size / 2, 20, 0, "cross x");
    expect_at(c.world(l[5].end), 10, 20 + size / 2, 0, "cross y");
}

TEST(DimCircle, DrawnWithTextAndOneArrow)
{
    Circle c;
    RecSink rec;
    c.draw(&rec);
    EXPECT_EQ(rec.count("triangle"), 1);
    bool found = false;
    for (const SinkCall& call : rec.calls) found |= call.op == "text" && call.text.find(u"R 25") == 0;
    EXPECT_TRUE(found);
}

TEST(DimCircle, ExtentsSpanTheRadiusLine)
{
    Circle c;
    dim_circ_line_mode_set(c.f.m, c.d, 2, 0);
    dim_circ_line_factor_set(c.f.m, c.d, 1.5, 0);
    double box3[6] = {1e9, 1e9, 1e9, -1e9, -1e9, -1e9}, box2[4] = {1e9, 1e9, -1e9, -1e9};
    dim_extents_all(c.f.m, 1, 0, 0, box3, box2, 0, 0);
    ASSERT_EQ(c.cache()->computed, 1);
    const double margin = 1.6 * dim_style_get(c.f.m, c.d, 0)->mass_text_hoehe_mm_oder_inch * c.cache()->unit_factor;
    EXPECT_NEAR(box3[1], 20 - margin, 1e-6);
    EXPECT_NEAR(box3[4], 57.5 + margin, 1e-6);
    EXPECT_NEAR(box3[0], 10 - margin, 1e-6);
}

TEST(DimCircle, CollinearPointsFailTheBuild)
{
    Circle c(4, {{0, 0, 0}, {10, 0, 0}, {30, 0, 0}});
    EXPECT_EQ(c.build(), -1);
    EXPECT_EQ(c.cache()->computed, 0);
    EXPECT_EQ(c.cache()->texts[0].present, 0);
}

// An arc of radius 100 about the origin from 0 to 90 degrees, through its middle.
struct Arc : Circle {
    Arc() : Circle(4, {{100, 0, 0}, {100 * std::sqrt(0.5), 100 * std::sqrt(0.5), 0}, {0, 100, 0}})
    {
        dim_circ_subkind_set(f.m, d, 2, 0);
        dim_decimals_set(f.m, d, 4, 0);
    }
    double size() { return cache()->unit_factor * dim_style_get(f.m, d, 0)->mass_begrenzungsgroesse_mm; }
    // Where arrow set s opens: its first corner relative to the tip, in the world.
    Point3 arrow_opening(int s)
    {
        const DimDrawPrim& t = cache()->terms[3 * s];
        const Point3 a = world(t.start), tip = world(t.end);
        return Point3{a.x - tip.x, a.y - tip.y, a.z - tip.z};
    }
};

TEST(DimArcLength, ValueArcAndArrowsOnTheMeasuredArc)
{
    Arc a;
    ASSERT_EQ(a.build(), 0);
    const DimDrawCache* c = a.cache();
    EXPECT_EQ(c->circular, nullptr);
    EXPECT_EQ(str(c->texts[0].text), u"157.0796");
    // The dimension arc lies on the measured one, the text above its middle.
    const DimDrawPrim* l = c->dim_lines;
    EXPECT_EQ(l[0].type, 3);
    EXPECT_NEAR(l[0].size, 100, 1e-9);
    EXPECT_NEAR(l[0].end.z, 90, 1e-9);
    EXPECT_EQ(l[1].type, 0);
    expect_at(a.world(l[0].start), 0, 0, 0, "arc centre");
    const double h = 100 * std::sqrt(0.5);
    expect_at(a.world(c->texts[0].anchor), h, h, 0, "text anchor");
    // No room needed beyond the measured points: zero-length extension lines.
    for (const DimDrawPrim& e : c->ext_lines) expect_at(a.world(e.end), a.world(e.start).x, a.world(e.start).y, 0, "ext");
    // Arrows at both ends, heads inside the arc.
    expect_at(a.world(c->terms[0].end), 100, 0, 0, "start tip");
    expect_at(a.world(c->terms[3].end), 0, 100, 0, "end tip");
    EXPECT_GT(a.arrow_opening(0).y, 0);
    EXPECT_GT(a.arrow_opening(1).x, 0);

    RecSink rec;
    a.draw(&rec);
    EXPECT_EQ(rec.count("triangle"), 2);
    EXPECT_EQ(rec.count("text"), 1);
}

TEST(DimArcLength, ACentredTextCutsTheArc)
{
    Arc a;
    dim_text_position_apply(a.f.m, a.d, 1, 2, 0, 0);
    ASSERT_EQ(a.build(), 0);
    const DimDrawPrim* l = a.cache()->dim_lines;
    for (int i : {0, 1}) {
        EXPECT_EQ(l[i].type, 3);
        EXPECT_GT(l[i].end.z, 0);
    }
    EXPECT_LT(l[0].end.z + l[1].end.z, 90);
    // The pieces end and start on either side of the middle, 45 degrees round.
    EXPECT_GT(a.world(Point3{l[1].start.x + 100 * math_cos_deg(l[1].end.x), 0,
                             l[1].start.z + 100 * math_sin_deg(l[1].end.x)}).y, 70.72);
}

TEST(DimArcLine, TheGapFollowsTheTextAnywhereOnTheCircle)
{
    // Arcs of radius 10 about the origin with a text box of 2 x 2 across the circle at
    // the given angle: the first piece stops before it, the second starts after it.
    for (double at : {5.0, 100.0, 255.0, 355.0}) {
        DimDrawCache c{};
        const double x = 10 * math_cos_deg(at), z = 10 * math_sin_deg(at);
        const double box[8] = {x - 1, z - 1, x + 1, z - 1, x + 1, z + 1, x - 1, z + 1};
        std::copy(box, box + 8, c.text_box);
        const double start = at - 60;
        const Point3 origin{};
        dim_arc_line_build(&c, &origin, 10, 120, start, start + 120, 0, 1, 0.5, 1);
        const DimDrawPrim* l = c.dim_lines;
        ASSERT_EQ(l[1].type, 3) << at;
        EXPECT_NEAR(math_angle_norm360(l[0].end.x - start), 0, 1e-9) << at;
        // A box half 1.05 wide at radius 10 spans about 6 degrees either side.
        EXPECT_NEAR(math_angle_norm360(at - (l[0].end.x + l[0].end.z)), 6, 0.5) << at;
        EXPECT_NEAR(math_angle_norm360(l[1].end.x - at), 6, 0.5) << at;
        EXPECT_NEAR(math_angle_norm360(l[1].end.x + l[1].end.z - start), 120, 1e-9) << at;
    }
}

TEST(DimArcLength, OutsideFactorAndWideTextTurnTheArrowsOut)
{
    Arc a;
    dim_circ_line_factor_set(a.f.m, a.d, 1.2, 0);
    dim_prefix_set(a.f.m, a.d, std::u16string(80, u'x').c_str(), 0);
    ASSERT_EQ(a.build(), 0);
    const DimDrawCache* c = a.cache();
    EXPECT_NEAR(c->dim_lines[0].size, 120, 1e-9);
    // Extension lines from the measured points out past the dimension arc.
    expect_at(a.world(c->ext_lines[0].end), 120 + a.size() / 2, 0, 0, "ext 0 end");
    expect_at(a.world(c->terms[0].end), 120, 0, 0, "start tip");
    EXPECT_LT(a.arrow_opening(0).y, 0);
    EXPECT_LT(a.arrow_opening(1).x, 0);
}

}  // namespace
