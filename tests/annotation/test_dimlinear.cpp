// Linear dimension geometry, value texts and text layout.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "annotation/dimlinear.h"
#include "annotation/dimtext.h"
#include "annotation/textangle.h"
#include "appearance/layer.h"
#include "core/mathdeg.h"
#include "dimfix.h"
#include "model/bandentry.h"
#include "model/header.h"
#include "model/options.h"
#include "annotation/dimgeom.h"
#include "geometry/plotxform.h"
#include "geometry/viewproj.h"
#include "support/albumfix.h"
#include "support/planview.h"

namespace {

std::u16string str(const char16_t* s) { return s ? s : u""; }

struct Built {
    DimFix f;
    ViewTransform vt = geomtest::plan_view();
    int d = 0;
    Built()
    {
        model_unit_set(f.m, u"mm");
        model_scale_set(f.m, 1);
    }
    int build(int force = 0)
    {
        DimSelector sel{};
        dim_selector_init(f.m, 0, d, &sel);
        return dim_geometry_build(f.m, &sel, 0, &vt, 0, 0, force, nullptr, 0, nullptr);
    }
    const DimDrawCache* cache() { return dim_draw_cache_get(f.m, 0, d); }
    Point3 pt(int i) { return cache()->linear->pts[i].world; }
};

void expect_point(const Point3& p, double x, double y, double z)
{
    EXPECT_NEAR(p.x, x, 1e-9);
    EXPECT_NEAR(p.y, y, 1e-9);
    EXPECT_NEAR(p.z, z, 1e-9);
}

TEST(DimLinear, DimensionLineByKind)
{
    struct Row {
        int kind;
        double line[6];
        double value;
    };
    // Points 1, 2 measured; 3, 4 a direction along model Y.
    for (Row r : {Row{6, {0, 30, 0, 100, 30, 0}, 100}, Row{7, {0, 0, 30, 100, 0, 30}, 100},
                  Row{12, {30, 0, 0, 30, 20, 0}, 20}, Row{8, {30, 0, 0, 30, 20, 0}, 20}}) {
        Built b;
        b.f.points({{0, 0, 0}, {100, 20, 5}, {0, 0, 0}, {0, 1, 0}});
        b.d = b.f.dim(r.kind, {1, 2, 3, 4}, 30);
        ASSERT_EQ(b.build(), 0) << r.kind;
        expect_point(b.pt(2), r.line[0], r.line[1], r.line[2]);
        expect_point(b.pt(3), r.line[3], r.line[4], r.line[5]);
        EXPECT_NEAR(b.cache()->linear->value, r.value, 1e-9) << r.kind;
        EXPECT_EQ(b.cache()->computed, 1);
        EXPECT_EQ(b.cache()->drawable, 1);
    }
}

// Kinds 0 and 1 of a plan view measure along the screen's y and x axes: each its own value,
// the dimension line along its own axis.
TEST(DimLinear, ViewAxisKindsMeasureAlongTheirOwnScreenAxis)
{
    struct Row {
        int kind;
        double value;
        double line[4];  // x, y of the dimension line's ends
    };
    for (Row r : {Row{0, 20, {-30, 0, -30, 20}}, Row{1, 100, {0, 30, 100, 30}}}) {
        Built b;
        b.f.points({{0, 0, 0}, {100, 20, 5}});
        b.d = b.f.dim(r.kind, {1, 2}, 30);
        ASSERT_EQ(b.build(), 0) << r.kind;
        EXPECT_NEAR(b.cache()->linear->value, r.value, 1e-9) << r.kind;
        EXPECT_NEAR(b.pt(2).x, r.line[0], 1e-9) << r.kind;
        EXPECT_NEAR(b.pt(2).y, r.line[1], 1e-9) << r.kind;
        EXPECT_NEAR(b.pt(3).x, r.line[2], 1e-9) << r.kind;
        EXPECT_NEAR(b.pt(3).y, r.line[3], 1e-9) << r.kind;
    }
}

TEST(DimLinear, RecomputedModelViewTakesTheAxonometricAnglesAndKeepsTheTransform)
{
    struct Row {
        double view[2], axo[2], want[2];
        const char* what;
    };
    for (Row r : {Row{{30, 40}, {10, 20}, {30, 40}, "the current angles"},
                  Row{{0, 0}, {10, 20}, {10, 20}, "none current: the project's"}}) {
        Built b;
        b.f.points({{0, 0, 0}, {100, 0, 0}});
        b.d = b.f.dim(6, {1, 2}, 10);
        opt_view_angles_set(b.f.m, r.view[0], r.view[1]);
        opt_axo_angle_x_set(b.f.m, r.axo[0]);
        opt_axo_angle_z_set(b.f.m, r.axo[1]);
        DimSelector sel{};
        dim_selector_init(b.f.m, 0, b.d, &sel);
        ASSERT_EQ(dim_geometry_build(b.f.m, &sel, 1, &b.vt, 0, 0, 0, nullptr, 0, nullptr), 0) << r.what;
        EXPECT_EQ(b.cache()->view_angle1, r.want[0]) << r.what;
        EXPECT_EQ(b.cache()->view_angle2, r.want[1]) << r.what;
        for (int k = 0; k < 16; ++k) EXPECT_EQ(b.cache()->views[0].combined[k], b.vt.combined[k]) << r.what;
    }
}

TEST(DimLinear, ViewPlaneKindKeepsItsOffsetSideWhenMirrored)
{
    Point3 first{};
    for (bool mirrored : {false, true}) {
        Built b;
        b.f.points({{0, 0, 0}, {50, 0, 0}, {0, 0, 0}, {50, 0, 0}});
        b.d = mirrored ? b.f.dim(2, {1, 2, 4, 3}, 10) : b.f.dim(2, {1, 2, 3, 4}, 10);
        ASSERT_EQ(b.build(), 0);
        EXPECT_NEAR(b.cache()->linear->value, 50, 1e-9);
        if (!mirrored) first = b.pt(2);
        else expect_point(b.pt(2), first.x, first.y, first.z);
    }
}

TEST(DimLinear, ZeroOffsetStillDefinesTheOffsetSide)
{
    Built b;
    b.f.points({{0, 0, 0}, {100, 0, 0}});
    b.d = b.f.dim(6, {1, 2}, 0);
    ASSERT_EQ(b.build(), 0);
    expect_point(b.pt(5), 0, 10, 0);
    EXPECT_GT(std::fabs(b.cache()->plane.normal.z), 0.99);
}

TEST(DimLinear, BuildsOnceUnlessForcedAndFailsOnLostPoints)
{
    Built b;
    b.f.points({{0, 0, 0}, {100, 0, 0}});
    b.d = b.f.dim(6, {1, 2}, 10);
    ASSERT_EQ(b.build(), 0);
    const_cast<DimDrawCache*>(b.cache())->text_angle = 777;
    EXPECT_EQ(b.build(), 0);
    EXPECT_EQ(b.cache()->text_angle, 777);
    EXPECT_EQ(b.build(1), 0);
    EXPECT_NE(b.cache()->text_angle, 777);

    // A point that vanished: the build fails and the dimension is gone.
    model_point_id_set(b.f.m, 0, 2, 9999);
    EXPECT_EQ(b.build(1), -1);
    EXPECT_EQ(b.cache()->computed, 0);
    EXPECT_EQ(b.cache()->linear, nullptr);
    EXPECT_EQ(dim_kind_get(b.f.m, b.d, 0), -1);
}

// A dimension on a hidden layer reports it; only a build asked to fail then fails, and
// the convenience entry gives no record for it.
TEST(DimLinear, AHiddenLayerIsReportedAndFailsOnlyWhenAsked)
{
    Built b;
    b.f.points({{0, 0, 0}, {100, 0, 0}});
    b.f.dim(6, {1, 2}, 10);
    b.d = b.f.dim(6, {1, 2}, 10);
    dim_layer_set(b.f.m, b.d, 7, 0);
    layer_visible_set(b.f.m, 7, 0);
    DimSelector sel{};
    dim_selector_init(b.f.m, 0, b.d, &sel);
    for (int fail : {1, 0}) {
        int hidden = 0;
        const int rc = dim_geometry_build(b.f.m, &sel, 0, &b.vt, 0, 0, 1, &hidden, fail, nullptr);
        EXPECT_EQ(hidden, 1) << fail;
        EXPECT_EQ(rc, fail ? -1 : 0);
        EXPECT_EQ(b.cache()->computed, fail ? 0 : 1);
    }
    dim_draw_cache_first_set(b.f.m, b.d, 0, 0);
    EXPECT_EQ(dim_draw_cache_ensure(b.f.m, 0, b.d), nullptr);
    layer_visible_set(b.f.m, 7, 1);
    EXPECT_EQ(dim_draw_cache_ensure(b.f.m, 0, b.d), b.cache());
    // Text slots outside 0..5 read as absent and take nothing.
    DimDrawCache* c = dim_draw_cache_get(b.f.m, 0, b.d);
    const Point3 at{1, 0, 2};
    for (int i : {-1, 6}) {
        EXPECT_EQ(dim_text_placement_set(c, i, &at, 0, 0, u"x", 3, 12), -1);
        EXPECT_EQ(dim_text_placement_get(c, i)->present, 0);
        EXPECT_EQ(dim_text_placement_get(c, i)->text, nullptr);
        EXPECT_EQ(dim_text_placement_anchor_kind(c, i), 1);
    }
}

TEST(DimLinear, StoredAliasWritesTheEdgeAnglesFromTheNextBuildOn)
{
    Built b;
    b.f.points({{0, 0, 0}, {100, 0, 0}}, {{1, 2}});
    b.d = b.f.dim(20, {1, 2}, 10);
    ASSERT_EQ(b.build(), 0);
    EXPECT_EQ(b.cache()->texts[5].present, 0);
    const std::u16string under = str(dim_style_texts_get(b.f.m, b.d, 0)->mass_stil_untertext);
    ASSERT_FALSE(under.empty());
    EXPECT_NE(under.find(u"\u00b0 / "), std::u16string::npos);
    EXPECT_EQ(under.back(), u'\u00b0');
    ASSERT_EQ(b.build(1), 0);
    EXPECT_EQ(b.cache()->texts[5].present, 1);
    EXPECT_EQ(str(b.cache()->texts[5].text), under);

    // The edge's banding angle and its distance from a right angle, either side of 90.
    for (const double w : {135.0, 30.0}) {
        Built e;
        e.f.points({{0, 0, 0}, {100, 0, 0}}, {{1, 2}});
        BandingEntry r{};
        r.state = 1;
        banding_rec_tail_b_set(&r, w);
        banding_edge_entry_index_set(e.f.m, 1, banding_entry_find_or_add(e.f.m, &r, 1));
        e.d = e.f.dim(20, {1, 2}, 10);
        ASSERT_EQ(e.build(), 0);
        EXPECT_EQ(str(dim_style_texts_get(e.f.m, e.d, 0)->mass_stil_untertext),
                  w > 90 ? u"135.00\u00b0 / 45.00\u00b0" : u"30.00\u00b0 / 60.00\u00b0");
    }
}

TEST(DimLinear, WideTextTurnsTheArrowsOutside)
{
    Built b;
    b.f.points({{0, 0, 0}, {40, 0, 0}});
    b.d = b.f.dim(6, {1, 2}, 10);
    ASSERT_EQ(b.build(), 0);
    EXPECT_EQ(b.cache()->dim_lines[2].type, 0);  // fits: arrows inside
    dim_text_height_set(b.f.m, b.d, 60, 0);
    ASSERT_EQ(b.build(1), 0);
    const DimDrawCache* c = b.cache();
    const double term = 3 * c->unit_factor;
    ASSERT_GT(c->text_block_w, 40 - 2 * term);
    for (int i : {2, 3}) {
        EXPECT_EQ(c->dim_lines[i].type, 1);
        EXPECT_NEAR(std::hypot(c->dim_lines[i].end.x - c->dim_lines[i].start.x,
                               c->dim_lines[i].end.z - c->dim_lines[i].start.z),
                    2 * term, 1e-9);
    }
}

TEST(DimLinear, ExtensionLineModesOutsideTheTableLeaveAGapAtTheObject)
{
    for (int mode : {2, 7, -1}) {
        Built b;
        b.f.points({{0, 0, 0}, {100, 0, 0}});
        b.d = b.f.dim(6, {1, 2}, 30);
        dim_ext_dist_type_set(b.f.m, b.d, mode, 0);
        dim_ext_dist_set(b.f.m, b.d, 5, 0);
        ASSERT_EQ(b.build(), 0);
        const DimDrawPrim& e = b.cache()->ext_lines[1];
        ASSERT_EQ(e.type, 1);
        // From measured point 0 (plane coordinates) 5 towards the line.
        const Point3& m = b.cache()->linear->pts[0].plane;
        EXPECT_NEAR(std::hypot(e.start.x - m.x, e.start.z - m.z), 5 * b.cache()->unit_factor, 1e-9) << mode;
    }
}

// Value texts: the style and the options decide.
struct Texts {
    DimFix f;
    int d = f.dim(6, {});
    DimSelector sel{0, 0, 0, 0};
    Texts()
    {
        model_unit_set(f.m, u"mm");
        sel.dim = d, sel.view_entity = d;
    }
    std::pair<std::u16string, std::u16string> value(double v)
    {
        char16_t text[DIM_TEXT_CAP], raised[DIM_RAISED_CAP];
        dim_value_text_format(f.m, &sel, v, text, raised, dim_style_get(f.m, d, 0), nullptr);
        return {text, raised};
    }
};

TEST(DimText, ValueTexts)
{
    Texts t;
    dim_arch_notation_set(t.f.m, t.d, 1, 0);
    using P = std::pair<std::u16string, std::u16string>;
    EXPECT_EQ(t.value(955), (P{u"95", u"5"}));
    EXPECT_EQ(t.value(1265), (P{u"1.26", u"5"}));
    EXPECT_EQ(t.value(1260), (P{u"1.26", u""}));
    dim_arch_notation_set(t.f.m, t.d, 0, 0);
    dim_decimals_set(t.f.m, t.d, 2, 0);
    EXPECT_EQ(t.value(100.50).first, u"100.5");

    dim_param_name_set(t.f.m, t.d, 0, u"A");
    dim_param_name_mode_set(t.f.m, t.d, 0, 1);
    EXPECT_EQ(t.value(100.5).first, u"A=100.5");
    dim_param_name_mode_set(t.f.m, t.d, 0, 2);
    EXPECT_EQ(t.value(100.5).first, u"A");
    dim_param_name_set(t.f.m, t.d, 0, u"");

    // Both units: the project's first, the other in brackets; an imperial project gives
    // its inches first and the millimetres (value x 25.4) in brackets.
    opt_dim_text_mode_set(t.f.m, 2);
    const struct {
        const char16_t* unit;
        double value;
        const char16_t* text;
    } both[] = {{u"mm", 25.4, u"25.4mm (1\")"},
                {u"mm", 38.1, u"38.1mm (1 1/2\")"},
                {u"inch", 2, u"2\" (50.8mm)"},
                {u"inch", 1.5, u"1 1/2\" (38.1mm)"}};
    for (const auto& b : both) {
        model_unit_set(t.f.m, b.unit);
        dim_decimals_set(t.f.m, t.d, 2, 0);
        const std::u16string got = t.value(b.value).first;
        EXPECT_EQ(got, b.text) << std::string(got.begin(), got.end());
    }
    model_unit_set(t.f.m, u"mm");
    opt_dim_text_mode_set(t.f.m, 0);

    // Zero values hide while the option is on.
    int zero = 0;
    char16_t text[DIM_TEXT_CAP], raised[DIM_RAISED_CAP];
    opt_hide_invisible_dims_set(t.f.m, 1);
    EXPECT_EQ(dim_value_text_format(t.f.m, &t.sel, 0, text, raised, dim_style_get(t.f.m, t.d, 0), &zero), -1);
    EXPECT_EQ(dim_value_text_format(t.f.m, &t.sel, 1e-9, text, raised, dim_style_get(t.f.m, t.d, 0), &zero), -1);
    opt_hide_invisible_dims_set(t.f.m, 0);
    EXPECT_EQ(dim_value_text_format(t.f.m, &t.sel, 0, text, raised, dim_style_get(t.f.m, t.d, 0), &zero), 0);
    EXPECT_EQ(zero, 1);
}

TEST(DimText, TolerancesAndPadding)
{
    Texts t;
    DimStyleTexts* st = dim_style_texts_get(t.f.m, t.d, 0);
    char16_t tol1[DIM_TEXT_CAP], tol2[DIM_TEXT_CAP], padded[DIM_TEXT_CAP], plain[DIM_TEXT_CAP];
    int mode = -1;
    dim_tolerance_texts(t.f.m, u"12", &mode, tol1, tol2, padded, plain, u"", st);
    EXPECT_EQ(mode, 0);
    EXPECT_EQ(str(padded), str(plain));

    dim_tol_plus_set(t.f.m, t.d, 0.1, 0);
    dim_tol_minus_set(t.f.m, t.d, 0.1, 0);
    dim_tolerance_texts(t.f.m, u"12", &mode, tol1, tol2, padded, plain, u"", st);
    EXPECT_EQ(mode, 1);
    EXPECT_EQ(str(tol1), u"\u00b10.1");

    dim_tol_plus_set(t.f.m, t.d, 0.2, 0);
    dim_tol_minus_set(t.f.m, t.d, 0, 0);
    dim_suffix_set(t.f.m, t.d, u"mm", 0);
    dim_prefix_set(t.f.m, t.d, u"ca.", 0);
    dim_tolerance_texts(t.f.m, u"12", &mode, tol1, tol2, padded, plain, u"5", st);
    EXPECT_EQ(mode, 2);
    EXPECT_EQ(str(tol1), u"+0.2");
    EXPECT_EQ(str(tol2), u"-0");
    EXPECT_EQ(str(plain), u"ca. 12");
    // Raised digit: 2 blanks; suffix room int(1.2 * 4) + 1 = 5 blanks; then " mm".
    EXPECT_EQ(str(padded), u"ca. 12" + std::u16string(7, u' ') + u" mm");
}

// A style whose sizes are model units keeps its text the same height in model units in
// an album view of another scale as in the 3-D view, as the unit factor and the gaps do.
TEST(DimText, ModelUnitSizesFollowTheAlbumViewsScale)
{
    DimFix f({{0, 0, 0}, {100, 0, 0}});
    model_unit_set(f.m, u"mm");
    model_scale_set(f.m, 1);
    const int d = f.dim(6, {1, 2}, 10);
    DimStyle* style = dim_style_get(f.m, d, 0);
    style->mass_in_ou = 1;
    style->mass_text_hoehe_mm_oder_inch = 10;
    // The second entity is the view; the first stands before it.
    ASSERT_NE(album_fix_entity(f.m, 1, 1, -10), nullptr);
    SheetEntity* view = album_fix_entity(f.m, 1, 2, 1);
    ASSERT_NE(view, nullptr);
    view->scale = 4;
    const ViewTransform vt = geomtest::plan_view();
    double heights[2] = {0, 0};
    const DimSelector sels[2] = {{0, 0, d, d}, {0, 1, d, 2}};
    for (int k = 0; k < 2; ++k) {
        ASSERT_GE(dim_geometry_build(f.m, &sels[k], 0, &vt, 0, 0, 1, nullptr, 0, nullptr), 0) << k;
        const DimDrawCache* c = dim_draw_cache_get(f.m, 0, d);
        ASSERT_TRUE(c && c->computed) << k;
        heights[k] = c->text_block_h;
    }
    ASSERT_GT(heights[0], 0);
    EXPECT_NEAR(heights[1], heights[0], 1e-6 * heights[0]);
}

TEST(DimText, UprightRule)
{
    EXPECT_NEAR(text_angle_upright(90.00004), 90, 1e-3);
    EXPECT_NEAR(text_angle_upright(90.0002), 270.0002, 1e-9);
    EXPECT_NEAR(text_angle_upright(270), 90, 1e-9);
    EXPECT_NEAR(text_angle_upright(45), 45, 1e-9);
    // Cut, not rounded, for the test only: the angle itself comes back as it was.
    EXPECT_EQ(text_angle_upright(90.00005), 90.00005);
    EXPECT_EQ(text_angle_upright(90.00007), 90.00007);
    EXPECT_EQ(text_angle_upright(45.123456789), 45.123456789);
    EXPECT_NEAR(text_angle_upright(180.123456789), 0.123456789, 1e-9);
}

// A plot dimension (sheet 1, element 3) between two turned views 1 and 2 placed on the
// sheet at plot scale 2; both views plan views until a test moves one, the drawing plane
// the model's x/y plane.
struct TwoViewSheet {
    DimFix f;
    const double pos[2][2] = {{1000, 500}, {3000, 800}};
    const double turn[2] = {90, 30};
    DimDrawCache* c = nullptr;
    void make()
    {
        for (int e = 0; e < 2; ++e) {
            SheetEntity* v = album_fix_entity(f.m, 1, e + 1, 1);
            ASSERT_NE(v, nullptr);
            v->id = 21 + e;
        }
        for (int e = 0; e < 2; ++e) {
            SheetEntity* v = sheet_entity(f.m, 1, e + 1);
            v->pos[0] = pos[e][0], v->pos[1] = pos[e][1], v->rotation = turn[e];
        }
        ASSERT_NE(album_fix_entity(f.m, 1, 3, -23), nullptr);
        ASSERT_EQ(sheet_entity_dim_records_alloc_at(f.m, 1, 3), 0);
        c = dim_draw_cache_get(f.m, 1, 3);
        dim_draw_cache_entities_set(f.m, 1, 3, 1, 2);
        c->two_views = 1;
        c->plot_scale = 2;
        c->views[0] = c->views[1] = geomtest::plan_view();
        const Point3 o{0, 0, 0}, x{1, 0, 0}, y{0, 1, 0};
        Point3 q[3];
        geom_plane_frame_3pts(&o, &x, &y, &q[0], &q[1], &q[2], &c->plane);
    }
    Point3 anchor(const Point3& a, const Point3& b, double t)
    {
        Point3 out{};
        const DimSelector sel{1, 1, 3, 1};
        dim_text_anchor(f.m, &sel, c, &a, &b, t, &out);
        return out;
    }
    // A plane point on the sheet as view 0 or 1 shows it.
    std::pair<double, double> on_sheet(const Point3& p, int view) const
    {
        double s[2];
        const double pq[3] = {p.x, 0, p.z};
        geom_plane_point_to_screen(pq, s, &c->views[view], &c->plane);
        plot_rotate_scale_point(&s[0], &s[1], pos[view][0], pos[view][1], 2, turn[view]);
        return {s[0], s[1]};
    }
};

// A plot dimension whose ends lie in two turned views: the anchor is interpolated on
// the sheet and carried back into the first view.
TEST(DimGeom, TextAnchorBetweenTwoViewsIsInterpolatedOnTheSheet)
{
    TwoViewSheet s;
    ASSERT_NO_FATAL_FAILURE(s.make());
    const Point3 a{0, 0, 0}, b{40, 0, 10};
    const Point3 anchor = s.anchor(a, b, 0.25);
    const auto sa = s.on_sheet(a, 0), sb = s.on_sheet(b, 1), got = s.on_sheet(anchor, 0);
    EXPECT_NEAR(got.first, sa.first + 0.25 * (sb.first - sa.first), 1e-6);
    EXPECT_NEAR(got.second, sa.second + 0.25 * (sb.second - sa.second), 1e-6);
    EXPECT_NEAR(anchor.y, 0, 1e-12);
}

// Ends in two different views of a reversed record: a through the second entity's view,
// b through the first's; the interpolated anchor comes back through the first entity.
TEST(DimGeom, TextAnchorOfAReversedRecordComesBackThroughTheFirstEntity)
{
    TwoViewSheet s;
    ASSERT_NO_FATAL_FAILURE(s.make());
    s.c->reversed = 1;
    s.c->views[1].modelview[12] = 30;  // the second view looks 30 units further along x
    const Point3 a{40, 0, 10}, b{0, 0, 0};
    const Point3 anchor = s.anchor(a, b, 0.25);
    const auto sa = s.on_sheet(a, 1), sb = s.on_sheet(b, 0), got = s.on_sheet(anchor, 0);
    EXPECT_NEAR(got.first, sa.first + 0.25 * (sb.first - sa.first), 1e-6);
    EXPECT_NEAR(got.second, sa.second + 0.25 * (sb.second - sa.second), 1e-6);
}

}  // namespace

// The side sign follows the drawing plane's normal: y over x, z over both, each taken
// negatively but y; the mirrored views -1 to -3 turn it.
TEST(DimGeom, SideSignByThePlanesNormalTurnedInMirroredViews)
{
    const struct {
        int view_kind;
        Point3 normal;
        int sign;
    } cases[] = {
        {1, {0, 0, 1}, -1}, {-1, {0, 0, 1}, 1},  {2, {0, -1, 0}, -1}, {-2, {0, -1, 0}, 1},
        {3, {1, 0, 0}, -1}, {-3, {1, 0, 0}, 1},  {4, {0, 0, 1}, -1},  {-4, {0, 0, 1}, -1},
        {2, {0.6, 0.8, 0}, 1}, {-2, {0.6, 0.8, 0}, -1}, {1, {0, 0, 0}, 0},
    };
    for (const auto& c : cases) {
        PlaneFrame plane{};
        plane.normal = c.normal;
        EXPECT_EQ(dim_side_sign(c.view_kind, &plane), c.sign)
            << c.view_kind << " (" << c.normal.x << ", " << c.normal.y << ", " << c.normal.z << ")";
    }
}

// A value text beyond an end of the dimension line: beside the line, the line reaches out
// to the text's far side; across the line's direction before its start, to the text's near
// side; otherwise, or with the ends in two views, the line keeps its ends. A stretched
// line takes the view of its other end.
TEST(DimGeom, ATextBeyondAnEndStretchesTheDimensionLineToIt)
{
    const struct {
        const char* what;
        double x0, x1, z0, z1;  // the value box, before it grows by 1.05
        int two_views;
        double start, end;
        int start_view, end_view;
    } cases[] = {
        {"beside, beyond the end", 110, 130, 5, 10, 0, 0, 130.5, 0, 0},
        {"beside, before the start", -30, -10, 5, 10, 0, -30.5, 100, 0, 0},
        {"across, before the start", -30, -10, -5, 5, 0, -9.5, 100, 0, 0},
        {"across, beyond the end", 110, 130, -5, 5, 0, 0, 100, 0, 1},
        {"beside, beyond the end of ends in two views", 110, 130, 5, 10, 1, 0, 100, 0, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        DimDrawCache cache{};
        cache.two_views = c.two_views;
        const double box[8] = {c.x0, c.z0, c.x1, c.z0, c.x1, c.z1, c.x0, c.z1};
        std::copy(box, box + 8, cache.value_box);
        std::copy(box, box + 8, cache.text_box);
        dim_line_with_gap(&cache, Point3{0, 0, 0}, Point3{100, 0, 0}, 2, -1);
        const DimDrawPrim& line = cache.dim_lines[0];
        EXPECT_EQ(line.type, 1);
        EXPECT_EQ(cache.dim_lines[1].type, 0) << "no gap";
        EXPECT_NEAR(line.start.x, c.start, 1e-9);
        EXPECT_NEAR(line.end.x, c.end, 1e-9);
        EXPECT_NEAR(line.start.z, 0, 1e-9);
        EXPECT_NEAR(line.end.z, 0, 1e-9);
        EXPECT_EQ(line.start_view, c.start_view);
        EXPECT_EQ(line.end_view, c.end_view);
    }
}

namespace {

// The layout of the value text "12" of the fixture's dimension, measured with the given
// anchor kind, about the origin without rotation.
const DimDrawCache* laid_out(Texts& t, int measure_anchor_kind)
{
    DimDrawCache* c = dim_draw_cache_get(t.f.m, 0, t.d);
    if (!c) return nullptr;
    c->unit_factor = 1;
    const Point3 anchor{0, 0, 0};
    dim_text_layout(t.f.m, &t.sel, c, &anchor, u"12", u"", 0, 0, measure_anchor_kind, 1, 1, 0,
                    dim_style_get(t.f.m, t.d, 0), dim_style_texts_get(t.f.m, t.d, 0));
    return c;
}

}  // namespace

// Upper and lower tolerances: both beside the value at one x; the lower one sits half a
// text height (not a tolerance text height) below the value's baseline.
TEST(DimText, TheLowerToleranceSitsHalfATextHeightBelowTheValue)
{
    Texts t;
    DimStyle* style = dim_style_get(t.f.m, t.d, 0);
    style->mass_text_hoehe_mm_oder_inch = 4;
    style->mass_toleranz_faktor1 = 0.7;
    style->mass_toleranz_faktor2 = 0.6;
    dim_tol_plus_set(t.f.m, t.d, 0.2, 0);
    dim_tol_minus_set(t.f.m, t.d, 0.1, 0);
    const DimDrawCache* c = laid_out(t, 12);
    ASSERT_NE(c, nullptr);
    const DimTextPlacement &value = c->texts[0], &upper = c->texts[3], &lower = c->texts[4];
    ASSERT_TRUE(value.present && upper.present && lower.present);
    EXPECT_FALSE(c->texts[2].present) << "the symmetric slot";
    EXPECT_EQ(str(lower.text), u"-0.1");
    EXPECT_NEAR(lower.y_offset, value.y_offset - 0.5 * 4, 1e-9);
    EXPECT_NEAR(lower.x_offset, upper.x_offset, 1e-9);
    EXPECT_GT(lower.x_offset, 0);
    EXPECT_NEAR(lower.height, 0.6 * 4, 1e-9);
    EXPECT_NEAR(upper.height, 0.6 * 4, 1e-9);
}

// Measured with anchor kind 18 the text lies left of the anchor, and its boxes are turned
// over in x: they come out as those of the text measured from its left end (kind 12).
TEST(DimText, AnchorKind18MirrorsTheBoxesInX)
{
    Texts t;
    double boxes[2][2][8];
    for (int k = 0; k < 2; ++k) {
        const DimDrawCache* c = laid_out(t, k == 0 ? 12 : 18);
        ASSERT_NE(c, nullptr);
        std::copy(c->text_box, c->text_box + 8, boxes[k][0]);
        std::copy(c->value_box, c->value_box + 8, boxes[k][1]);
    }
    ASSERT_GT(boxes[0][0][2] - boxes[0][0][0], 1.0) << "the text has a width";
    EXPECT_LT(boxes[0][0][0], 0.1 * boxes[0][0][2]) << "kind 12 starts near the anchor";
    for (int b = 0; b < 2; ++b)
        for (int i = 0; i < 8; ++i) EXPECT_NEAR(boxes[1][b][i], boxes[0][b][i], 1e-6) << b << " " << i;
}
