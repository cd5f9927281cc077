#include "model/modelbox.h"

#include "appearance/apptables.h"
#include "annotation/secttab.h"
#include "appearance/camset.h"
#include "geometry/camsetup.h"
#include "geometry/oglview.h"
#include "geometry/viewproj.h"
#include "model/options.h"
#include "support/albumfix.h"
#include "attributes/partprops.h"
#include "core/list.h"
#include "core/mathvec.h"
#include "groupfix.h"
#include "model/clipbox.h"
#include "model/header.h"
#include "model/parttab.h"
#include "model/partvis.h"
#include "model/pointtab.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cfloat>
#include <cmath>
#include <vector>

namespace {

struct ModelBox : GroupFix {
    std::array<double, 6> part_box(int p, int* rc)
    {
        std::array<double, 6> b{};
        *rc = model_part_box(&m, p, &b[0], &b[1], &b[2], &b[3], &b[4], &b[5]);
        return b;
    }
};

}  // namespace

TEST_F(ModelBox, InsanePointsLeaveThePartEmptyAndOutOfTheModelBox)
{
    parts(2, {{1e12, 1e12, 1e12}, {1, 2, 3}});
    int rc = 0;
    const auto b = part_box(1, &rc);
    EXPECT_EQ(rc, -2);
    EXPECT_EQ(b[0], INFINITY);
    EXPECT_EQ(b[1], -INFINITY);
    Point3 lo{}, hi{};
    ASSERT_EQ(model_box(&m, &lo, &hi), 0);
    EXPECT_DOUBLE_EQ(lo.x, 1 - 0.5);  // one point: every axis is flat
    EXPECT_DOUBLE_EQ(hi.z, 3 + 0.5);
}

TEST_F(ModelBox, FlatAxesAreWidenedByHalfAMillimetreInTheProjectUnit)
{
    for (const char16_t* unit : {u"mm", u"inch"}) {
        SCOPED_TRACE(unit == std::u16string(u"mm") ? "metric" : "imperial");
        model_free_all(&m);
        parts(2, {{0, 0, 7}, {10, 5, 7}});
        model_unit_set(&m, unit);
        const double pad = unit == std::u16string(u"mm") ? 0.5 : 0.5 / 25.4;
        Point3 lo{}, hi{};
        ASSERT_EQ(model_box(&m, &lo, &hi), 0);
        EXPECT_DOUBLE_EQ(lo.z, 7 - pad);
        EXPECT_DOUBLE_EQ(hi.z, 7 + pad);
        EXPECT_DOUBLE_EQ(hi.x, 10);
    }
}

TEST_F(ModelBox, ModelBoxIsCachedUntilGeometryChanges)
{
    parts(2, {{0, 0, 0}, {10, 5, 7}});
    groups({{u"G", 0}});
    group_refpoint_count_set(&m, 1, 1);
    group_refpoint_set(&m, 1, 1, -4, 1, 1, 0);
    Point3 lo{}, hi{};
    EXPECT_EQ(model_box(&m, &lo, &hi), 0);
    EXPECT_DOUBLE_EQ(lo.x, -4);  // group reference points count
    EXPECT_EQ(model_box(&m, &lo, &hi), 1);
    model_point_set(&m, 0, 2, 20, 5, 7);
    EXPECT_EQ(model_box(&m, &lo, &hi), 1);
    EXPECT_DOUBLE_EQ(hi.x, 10);  // still the cached box
    model_part_box_caches_reset(&m, 2);
    EXPECT_EQ(model_box(&m, &lo, &hi), 0);
    EXPECT_DOUBLE_EQ(hi.x, 20);
    ProjectModel empty{};
    EXPECT_EQ(model_box(&empty, &lo, &hi), -1);
    EXPECT_EQ(lo.x, 0);
}

TEST_F(ModelBox, ListBoxesAndViewBoxes)
{
    parts(3, {{0, 0, 0}, {10, 5, 7}, {-3, 2, 1}});
    double v[6];
    Point3 centre{9, 9, 9};
    IntList empty{};
    model_parts_box_ex(&m, &empty, &centre, &v[0], &v[1], &v[2], &v[3], &v[4], &v[5]);
    EXPECT_EQ((std::array<double, 6>{v[0], v[1], v[2], v[3], v[4], v[5]}), (std::array<double, 6>{}));
    EXPECT_EQ(centre.x, 9);
    int32_t zero[] = {0, 0};
    IntList only_zero{1, 1, zero};
    model_parts_box_ex(&m, &only_zero, &centre, &v[0], &v[1], &v[2], &v[3], &v[4], &v[5]);
    EXPECT_EQ(centre.x, 0);
    EXPECT_EQ(v[0], DBL_MAX);
    EXPECT_EQ(v[1], -DBL_MAX);
    int32_t two[] = {0, 1, 2};
    IntList first_two{2, 2, two};
    model_parts_box_ex(&m, &first_two, &centre, &v[0], &v[1], &v[2], &v[3], &v[4], &v[5]);
    EXPECT_DOUBLE_EQ(centre.y, 2.5);
    layer_defaults_set(&m);
    attr_part_visibility_set(&m, 3, 1);  // hidden parts leave the view's box
    model_parts_box_in_view(&m, &v[0], &v[1], &v[2], &v[3], &v[4], &v[5], 0, 0, 0, 0, 0, 0);
    EXPECT_DOUBLE_EQ(v[0], 0);
    EXPECT_DOUBLE_EQ(v[3], 5);
}

TEST(ClipBox, BoundsHoldWithinTheTolerance)
{
    ClipBox clip{};
    EXPECT_EQ(model_clip_box_contains_xyz(-1e9, 0, 0, &clip), 1);
    EXPECT_EQ(model_clip_box_contains_xyz(-1e9, 0, 0, nullptr), 1);
    clip.flags = CLIP_MIN_X;
    clip.min_x = 10;
    EXPECT_EQ(model_clip_box_contains_xyz(10 - std::ldexp(1.0, -21), 0, 0, &clip), 1);
    EXPECT_EQ(model_clip_box_contains_xyz(9.99, 0, 0, &clip), 0);
    const Point3 p{11, -1e9, 1e9};
    EXPECT_EQ(model_clip_box_contains_point(&p, &clip), 1);
    const double box[6] = {0, 0, 0, 5, 1, 1};
    clip.min_x = 5;
    EXPECT_EQ(model_clip_box_touches_box(box, &clip), 1);
    clip.min_x = 6;
    EXPECT_EQ(model_clip_box_touches_box(box, &clip), 0);
    clip.flags = CLIP_MAX_Z;
    clip.max_z = -1;
    EXPECT_EQ(model_clip_box_touches_box(box, &clip), 0);
}

namespace {

// The screen rectangle of the points through an axonometric view with these angles.
std::array<double, 4> projected(ProjectModel* m, const std::vector<std::array<double, 3>>& pts, double a, double b)
{
    ViewTransform vt;
    ogl2_view_transform_init(&vt);
    ogl2_view_camera_for_kind(m, &vt, 5, a, b, scene_camera_settings(m));
    std::array<double, 4> r{DBL_MAX, -DBL_MAX, DBL_MAX, -DBL_MAX};
    for (const auto& p : pts) {
        double x, y;
        geom_project_to_screen(&vt, p[0], p[1], p[2], &x, &y);
        r[0] = std::min(r[0], x), r[1] = std::max(r[1], x), r[2] = std::min(r[2], y), r[3] = std::max(r[3], y);
    }
    return r;
}

}  // namespace

TEST_F(ModelBox, ExplodedAlbumViewsMoveEveryPartByItsOffset)
{
    // Two one-point parts: their box centres are the points, so the offsets are the
    // points times the factors.
    parts(2, {{10, 0, 0}, {0, 20, 4}});
    layer_defaults_set(&m);
    SheetEntity* e = album_fix_entity(&m, 1, 1, 5);
    ASSERT_NE(e, nullptr);
    e->explosion[0] = e->explosion[1] = e->explosion[2] = 0.5;
    double v[6];
    model_parts_box_in_view(&m, &v[0], &v[1], &v[2], &v[3], &v[4], &v[5], 1, 1, 0, 0, 0, 0);
    EXPECT_EQ((std::array<double, 6>{v[0], v[1], v[2], v[3], v[4], v[5]}), (std::array<double, 6>{0, 15, 0, 30, 0, 6}));
    model_parts_box_padded(&m, &v[0], &v[1], &v[2], &v[3], &v[4], &v[5], 1, 1, 0, 0, 0, 0);
    EXPECT_EQ(v[1], 15);
    // The 3-D view never explodes.
    model_parts_box_in_view(&m, &v[0], &v[1], &v[2], &v[3], &v[4], &v[5], 0, 0, 0, 0, 0, 0);
    EXPECT_EQ(v[1], 10);
    // Projected: every moved point, for the album view; the plain points for the 3-D view.
    std::array<double, 4> r{};
    model_parts_box_projected(&m, &r[0], &r[1], &r[2], &r[3], 0, 30, 50, 1, 1);
    const auto want = projected(&m, {{15, 0, 0}, {0, 30, 6}}, 30, 50);
    for (int k = 0; k < 4; ++k) EXPECT_NEAR(r[size_t(k)], want[size_t(k)], 1e-9);
    model_parts_box_projected(&m, &r[0], &r[1], &r[2], &r[3], 0, 30, 50, 0, 0);
    const auto plain = projected(&m, {{10, 0, 0}, {0, 20, 4}}, 30, 50);
    for (int k = 0; k < 4; ++k) EXPECT_NEAR(r[size_t(k)], plain[size_t(k)], 1e-9);
}

TEST_F(ModelBox, ProjectedBoxTakesSectionPartsOnlyWithTheOption)
{
    parts(2, {{0, 0, 0}, {100, 0, 0}});
    layer_defaults_set(&m);
    model_part_kind_set(&m, 2, 11);
    ASSERT_EQ(model_section_tables_reserve(&m, 1), 0);
    sect_count_set(&m, 1);  // a section part has its role where there are sections
    std::array<double, 4> r{};
    model_parts_box_projected(&m, &r[0], &r[1], &r[2], &r[3], 0, 30, 50, 0, 0);
    const auto one = projected(&m, {{0, 0, 0}}, 30, 50);
    EXPECT_NEAR(r[1], one[1], 1e-9) << "the section part is left out";
    opt_show_sections_in_axo_set(&m, 1);
    model_parts_box_projected(&m, &r[0], &r[1], &r[2], &r[3], 0, 30, 50, 0, 0);
    const auto both = projected(&m, {{0, 0, 0}, {100, 0, 0}}, 30, 50);
    EXPECT_NEAR(r[1], both[1], 1e-9);
    EXPECT_NEAR(r[0], both[0], 1e-9);
}

TEST_F(ModelBox, ProjectedBoxOfManyPartsLeavesTheHiddenOnesOut)
{
    // Enough parts to be split over threads; the extremes lie in different slices.
    const int n = 3000;
    std::vector<std::array<double, 3>> coords;
    for (int i = 1; i <= n; ++i) coords.push_back({double(i), double((i * 7919) % 1000), double((i * 104729) % 500)});
    coords[1499] = {1e5, -1e5, 1e5};
    parts(n, coords);
    layer_defaults_set(&m);
    attr_part_visibility_set(&m, 1500, PART_HIDDEN);
    coords.erase(coords.begin() + 1499);
    std::array<double, 4> r{};
    model_parts_box_projected(&m, &r[0], &r[1], &r[2], &r[3], 0, 30, 50, 0, 0);
    EXPECT_EQ(r, projected(&m, coords, 30, 50));
}
