// The measurement list: adding from the preview line only while measuring, the growth
// rule's slots, a list that cannot grow keeping its newest item, the preview text
// field's length, and the radius command's circle of marker segments.
#include "model/measlist.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <utility>

#include "appearance/pen.h"
#include "model/interstate.h"
#include "model/measmark.h"
#include "model/measover.h"
#include "model/options.h"
#include "model/previewrect.h"
#include "support/failalloc.h"
#include "support/modelfix.h"

namespace {

struct Measuring : ::testing::Test {
    HeapModel model;
    void take(double x, int flags = 3)
    {
        opt_measure_mode_set(model, 2);
        measure_preview_start(model, 0, 0, 0);
        measure_preview_end_set(model, x, 0, 0);
        measure_preview_text_set(model, u"d");
        measure_add(model, flags, 16);
    }
};

}  // namespace

TEST_F(Measuring, AddsThePreviewOnlyWhileMeasuringAndShown)
{
    measure_preview_start(model, 1, 2, 3);
    measure_add(model, 3, 16);  // mode 0
    EXPECT_EQ(measure_count_get(model), 0);
    opt_measure_mode_set(model, 1);
    measure_preview_shown_set(model, 0);
    measure_add(model, 3, 16);
    EXPECT_EQ(measure_count_get(model), 0);

    take(5);
    ASSERT_EQ(measure_count_get(model), 1);
    EXPECT_EQ(model->interaction.measurements.last, 63);  // 52 slots asked, doubled from 32
    EXPECT_EQ(std::u16string(measure_text_get(model, 1)), u"d");
    double x, y, z;
    measure_first_point_get(model, 1, &x, &y, &z);
    EXPECT_EQ(x, 0);
    EXPECT_EQ(z, 0);
    measure_second_point_get(model, 1, &x, &y, &z);
    EXPECT_EQ(x, 5);
    take(6, 2);  // no text without flag 1
    EXPECT_EQ(measure_text_get(model, 2)[0], 0);
    opt_measure_mode_set(model, 0);
    EXPECT_EQ(measure_preview_shown_get(model), 0);
}

// Items 2 and 3 after a first with other flags: each getter reads its own item.
TEST_F(Measuring, StoredItemsCarryTheDrawingDefaults)
{
    take(1, 2);
    take(2, 3);
    take(3, 1);
    const int pen = pen_special_id(16);
    for (int i : {2, 3}) {
        EXPECT_EQ(measure_pen_get(model, i), pen) << i;
        EXPECT_EQ(measure_line_type_get(model, i), 1) << i;
        EXPECT_EQ(measure_width_addend_get(model, i), 3) << i;
        EXPECT_EQ(measure_arrowhead_angle_get(model, i), 25.0) << i;
        EXPECT_EQ(measure_view_window_get(model, i), 0) << i;
        EXPECT_EQ(measure_width_factor_get(model, i), 1.0) << i;
        EXPECT_EQ(measure_arrowhead_factor_get(model, i), 1.0) << i;
        EXPECT_EQ(measure_style_get(model, i), 1) << i;
        EXPECT_EQ(model->interaction.measurements.items[i].arrowheads, 1) << i;
    }
    EXPECT_EQ(measure_flags_get(model, 1), 2);
    EXPECT_EQ(measure_flags_get(model, 2), 3);
    EXPECT_EQ(measure_flags_get(model, 3), 1);
    EXPECT_EQ(std::u16string(measure_text_get(model, 1)), u"");
    EXPECT_EQ(std::u16string(measure_text_get(model, 3)), u"d");
}

TEST_F(Measuring, ListThatCannotGrowAddsNothing)
{
    for (int i = 1; i <= 13; ++i) take(i);  // 13 + 51 items fill the 64 slots with item 0
    {
        FailAlloc fail(1, true);
        take(99);
    }
    EXPECT_EQ(measure_count_get(model), 13);
    double x, y, z;
    measure_second_point_get(model, 13, &x, &y, &z);
    EXPECT_EQ(x, 13);  // the newest item is untouched
    take(14);
    EXPECT_EQ(measure_count_get(model), 14);
    EXPECT_EQ(model->interaction.measurements.last, 127);
}

TEST(MeasureGrowth, RuleOfTheOneBasedLists)
{
    Measurement* items = nullptr;
    int32_t last = 0;
    EXPECT_EQ(measure_list_resize(&items, &last, 2147483647LL), -8002);
    ASSERT_EQ(measure_list_resize(&items, &last, 200), 0);
    EXPECT_EQ(last, 255);
    ASSERT_EQ(measure_list_resize(&items, &last, 20), 0);  // 21 slots: halved while a quarter is left
    EXPECT_EQ(last, 63);
    EXPECT_EQ(measure_list_resize(&items, &last, 0), 0);
    EXPECT_EQ(items, nullptr);
}

TEST_F(Measuring, PreviewTextIsCutToItsField)
{
    const std::u16string text(300, u'x');
    measure_preview_text_set(model, text.c_str());
    EXPECT_EQ(std::u16string(measure_preview_text_get(model)).size(), 129u);
}

TEST_F(Measuring, CircleMarkerClosesAndStartsOnX)
{
    const Point3 c{10, 20, 30}, axis{0, 0, 5};
    MeasureSegment templ{};
    templ.style1 = 2;
    templ.screen_sized = 1;
    measure_marker_circle_add(model, &c, &axis, 4, &templ, 128);
    ASSERT_EQ(measure_seg_count_get(model), 128);
    MeasureSegment first, last;
    measure_marker_copy(model, &first, 1);
    measure_marker_copy(model, &last, 128);
    EXPECT_NEAR(first.start.x, 14, 1e-12);
    EXPECT_NEAR(first.start.y, 20, 1e-12);
    EXPECT_NEAR(first.start.z, 30, 1e-12);
    EXPECT_NEAR(last.end.x, first.start.x, 1e-12);
    EXPECT_NEAR(last.end.y, first.start.y, 1e-12);
    EXPECT_EQ(first.screen_sized, 0);
    EXPECT_EQ(first.style1, 2);
    Point3 anchor;
    measure_marker_anchor_get(model, &anchor);
    EXPECT_NEAR(anchor.x, 14, 1e-12);
    measure_markers_clear(model);
    EXPECT_EQ(measure_seg_count_get(model), 0);
}

TEST_F(Measuring, PreviewRectangleCornersAndTheFlatFlag)
{
    preview_rect_set(model, 0, 0, 2, 1, 0, 0, 0, 0, 0, 0, 5, 0);
    const PreviewRect* r = view_rubber_band_get(model);
    const double want[4][2] = {{0, 0}, {2, 0}, {2, 1}, {0, 1}};
    for (int k = 0; k < 4; ++k) {
        double c[2];
        preview_rect_corner(c, r, k);
        EXPECT_EQ(c[0], want[k][0]) << k;
        EXPECT_EQ(c[1], want[k][1]) << k;
    }
    EXPECT_EQ(r->flat, 0);
    preview_rect_set(model, 1, 1, 3, 0, 0, 0, 0, 0, 0, 0, 5, 90);
    EXPECT_EQ(r->flat, 1);
    // The line width follows the cursor's from 2 pixels on, whatever its sign.
    for (const auto& [cursor, width] : {std::pair{0, 1}, {1, 1}, {-3, 3}, {4, 4}}) {
        opt_cursor_line_width_set(model, cursor);
        preview_rect_set(model, 0, 0, 2, 1, 0, 0, 0, 0, 0, 0, 5, 0);
        EXPECT_EQ(r->line_width, width) << cursor;
    }
    opt_cursor_line_width_set(model, 0);

    // A 3 x 2 rectangle at (1, 1) turned about its first corner: the width runs along the
    // turned x axis, the height along the turned y axis.
    const struct {
        double angle;
        double corners[4][2];
    } turned[] = {
        {90, {{1, 1}, {1, 4}, {-1, 4}, {-1, 1}}},
        {180, {{1, 1}, {-2, 1}, {-2, -1}, {1, -1}}},
        {270, {{1, 1}, {1, -2}, {3, -2}, {3, 1}}},
        {-90, {{1, 1}, {1, -2}, {3, -2}, {3, 1}}},
        {30, {{1, 1}, {1 + 1.5 * std::sqrt(3.0), 2.5}, {1.5 * std::sqrt(3.0), 2.5 + std::sqrt(3.0)}, {0, 1 + std::sqrt(3.0)}}},
    };
    for (const auto& t : turned) {
        preview_rect_set(model, 1, 1, 3, 2, 0, 0, 0, 0, 0, 0, 5, t.angle);
        EXPECT_EQ(r->flat, 0);
        for (int k = 0; k < 4; ++k) {
            double c[2];
            preview_rect_corner(c, r, k);
            EXPECT_NEAR(c[0], t.corners[k][0], 1e-12) << t.angle << " corner " << k;
            EXPECT_NEAR(c[1], t.corners[k][1], 1e-12) << t.angle << " corner " << k;
        }
    }
    EXPECT_EQ(view_rubber_band_take(model), 1);
    EXPECT_EQ(r->kind, 0);
}

// The derived geometry of a 4 x 2 rectangle at one pixel per unit: grips 22.5 units out
// (3 pixels x 3 x 2.5), the corner grips along the diagonals away from the centre, the
// top grip above the edge from corner 2 to corner 3, the centre ticks a quarter out.
TEST_F(Measuring, PreviewRectangleGeometryPlacesGripsAndTicks)
{
    preview_rect_set(model, 0, 0, 4, 2, 0, 0, 1, 0, 0, 0, 5, 0);
    PreviewRect r = *view_rubber_band_get(model);
    preview_rect_geometry(&r, 1);
    const double d = 22.5 * std::sqrt(0.5);
    struct Point {
        const char* what;
        const double* got;
        double x, y;
    } points[] = {
        {"centre", r.centre, 2, 1},
        {"corner grip 0", r.corner_grips[0], -d, -d},
        {"corner grip 2", r.corner_grips[2], 4 + d, 2 + d},
        {"edge grip 0", r.edge_grip_points[0], 2, -22.5},
        {"rotation grip left", r.rotation_grips[0], -22.5, 1},
        {"rotation grip right", r.rotation_grips[1], 26.5, 1},
        {"top grip", r.top_grip, 2, 2 + 25.5},
        {"top tip", r.top_tip, 2, 2 + 45},
        {"upper centre tick", r.centre_ticks[0][0], 2, 1.42},
        {"right centre tick", r.centre_ticks[2][1], 3.16, 1},
    };
    for (const Point& p : points) {
        EXPECT_NEAR(p.got[0], p.x, 1e-9) << p.what;
        EXPECT_NEAR(p.got[1], p.y, 1e-9) << p.what;
    }
    EXPECT_EQ(r.handle_radius, 3);
    EXPECT_EQ(r.circle_radius[1], 5);
    // Turned a quarter, the extents seen swap.
    preview_rect_set(model, 0, 0, 4, 2, 0, 0, 1, 0, 0, 0, 5, 90);
    r = *view_rubber_band_get(model);
    preview_rect_geometry(&r, 2);
    EXPECT_EQ(r.visible_w, 2);
    EXPECT_EQ(r.visible_h, 4);
    EXPECT_EQ(r.handle_radius, 1.5);

    // And its grips turn with it about corner 0: the corners are (0, 0), (0, 4), (-2, 4)
    // and (-2, 0) at one pixel per unit.
    preview_rect_set(model, 0, 0, 4, 2, 0, 0, 1, 0, 0, 0, 5, 90);
    r = *view_rubber_band_get(model);
    preview_rect_geometry(&r, 1);
    const Point turned[] = {
        {"centre", r.centre, -1, 2},
        {"corner grip 0", r.corner_grips[0], d, -d},
        {"corner grip 2", r.corner_grips[2], -2 - d, 4 + d},
        {"edge grip 0", r.edge_grip_points[0], 22.5, 2},
        {"rotation grip left", r.rotation_grips[0], -1, -22.5},
        {"rotation grip right", r.rotation_grips[1], -1, 26.5},
        {"top grip", r.top_grip, -2 - 25.5, 2},
        {"top tip", r.top_tip, -2 - 45, 2},
    };
    for (const Point& p : turned) {
        EXPECT_NEAR(p.got[0], p.x, 1e-9) << "turned: " << p.what;
        EXPECT_NEAR(p.got[1], p.y, 1e-9) << "turned: " << p.what;
    }
}

// The live overlays reach the GL batcher as they are: a point that is not finite must
// switch its overlay off rather than draw from NaN.
TEST_F(Measuring, LiveOverlaysOffForPointsNotFinite)
{
    measure_crosshair_set(model, 1, 3, 4);
    EXPECT_EQ(measure_crosshair_get(model).active, 1);
    measure_crosshair_set(model, 1, NAN, 4);
    EXPECT_EQ(measure_crosshair_get(model).active, 0);
    measure_marker_line_set(model, 1, 0, 0, 5, 5, 7);
    EXPECT_EQ(measure_marker_line_get(model).active, 1);
    EXPECT_EQ(measure_marker_line_get(model).active_end, 1);
    measure_marker_line_set(model, 1, 0, 0, INFINITY, 5, 2);
    EXPECT_EQ(measure_marker_line_get(model).active, 0);
    measure_crosshair_set(model, 1, 3, 4);
    measure_overlays_clear(model);
    EXPECT_EQ(measure_crosshair_get(model).active, 0);
}
