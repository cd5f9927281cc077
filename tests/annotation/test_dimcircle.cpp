// Radius and diameter dimensions: the circle, the radius line, its text and arrow.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "annotation/dimcircle.h"
#include "annotation/dimdrawer.h"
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

TEST(DimCircle, CollinearPointsFailTheBuild)
{
    Circle c(4, {{0, 0, 0}, {10, 0, 0}, {30, 0, 0}});
    EXPECT_EQ(c.build(), -1);
    EXPECT_EQ(c.cache()->computed, 0);
    EXPECT_EQ(c.cache()->texts[0].present, 0);
}

}  // namespace
