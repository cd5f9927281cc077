// In-scene overlays on the software rasteriser: kept measurements by view kind, light
// symbols (no disc when off, selected lights last in their own pen), spot-cone frames,
// and the marker-point batch that a reset rebuilds.
#include "ogl2/oglscene.h"

#include <cairo.h>
#include <cstring>

#include "appearance/light.h"
#include "appearance/pen.h"
#include "appearance/pentheme.h"
#include "attributes/attrcol.h"
#include "core/liststr.h"
#include "model/interstate.h"
#include "model/measlist.h"
#include "model/measover.h"
#include "model/options.h"
#include "ogl2/oglaxes.h"
#include "ogl2/oglaxismarks.h"
#include "ogl2/oglbatch.h"
#include "ogl2/oglmeasover.h"
#include "ogl2/oglcanvas.h"
#include "ogl2/oglcantext.h"
#include "ogl2/oglviewdeco.h"
#include "ogl2/primbatch.h"
#include "geometry/viewext.h"
#include "geometry/viewpens.h"

#include "passfix.h"

#include <algorithm>

namespace {

using namespace scenegl;

struct OglScene : PassScene {
    void SetUp() override
    {
        PassScene::SetUp();
        ASSERT_NO_FATAL_FAILURE(load(projscene_row(1)));
        pen_theme_apply(model(), 1);
        fixed_pens_setup(model());
        display.render_mode = RENDER_MODE_VIEW;
        record.kind = 1;
        const double eye[3] = {0, 0, 5000}, target[3] = {0, 0, 0};
        look(eye, target, 32);
        prepare();
        ogl2_matrix_load(&rect, &vt);
    }
    void TearDown() override
    {
        ogl2_overlay_reset();
        measure_list_clear(model());
        measure_overlays_clear(model());
        fixed_pens_free();
        PassScene::TearDown();
    }
    void clear()
    {
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    }
    // Pixels drawn in row y (window units: y pixel = y + 32).
    int row_drawn(const std::vector<unsigned char>& px, int y)
    {
        int n = 0;
        for (int x = 0; x < kSize; ++x) n += drawn(px, x, y + 32);
        return n;
    }
    void measurement(double y, int kind)
    {
        MeasurementList& l = model()->interaction.measurements;
        ASSERT_EQ(measure_list_resize(&l.items, &l.last, l.count + 1), 0);
        Measurement& m = l.items[++l.count];
        m = Measurement{};
        m.first[0] = -20, m.first[1] = y;
        m.second[0] = 20, m.second[1] = y;
        m.pen = 1, m.line_type = 1, m.width_addend = 1, m.width_factor = 1, m.style = 1;
        m.view_window = kind;
    }
    static std::array<int, 3> rgb_at(const std::vector<unsigned char>& px, int x, int y)
    {
        const unsigned char* p = &px[size_t((y + 32) * kSize + x + 32) * 4];
        return {p[0], p[1], p[2]};
    }
    static std::array<int, 3> pen_rgb(int special)
    {
        unsigned char bgra[4];
        ogl2_pen_color_bytes(pen_special_id(special), bgra);
        return {bgra[2], bgra[1], bgra[0]};
    }
};

TEST_F(OglScene, EntryPenByModeAndFacing)
{
    const struct {
        int mode, toward, pen;
    } rows[] = {{0, 0, 0}, {0, 1, 0}, {1, 0, 7}, {1, 1, 7}, {2, 0, pen_special_id(12)},
                {2, 1, pen_special_id(16)}, {3, 0, pen_special_id(17)}, {3, 1, pen_special_id(12)}};
    for (const auto& r : rows) EXPECT_EQ(ogl2_measure_entry_pen(r.mode, 7, r.toward), r.pen) << r.mode << r.toward;
}

// An entry of kind 2 is left out of a plan view; kind 0 shows in every view.
TEST_F(OglScene, MeasurementsOfAnotherViewKindSkipped)
{
    measurement(-9.5, 0);  // on pixel rows 22 and 42
    measurement(10.5, 2);
    for (int kind : {1, 2}) {
        SCOPED_TRACE(kind);
        record.kind = kind;
        clear();
        ogl2_measure_list_draw(model(), rect, vt, display, record, nullptr);
        const std::vector<unsigned char> px = pixels();
        EXPECT_GT(row_drawn(px, -10), 30);
        EXPECT_EQ(row_drawn(px, 10) > 30, kind == 2);
    }
}

// Two lights at the origin, one of them off: the disc shows only for a light that is
// on; with one selected its circle is drawn last, in special pen 16.
TEST_F(OglScene, LightsDiscWhenOnSelectedLast)
{
    opt_show_lights_set(model(), 1);
    LightParams params = {};
    params.type = 3;  // a plain symbol: no cone, no sphere
    const int a = add_part(cube_points({-1, -1, -1}, 2), cube_faces());
    const int b = add_part(cube_points({-1, -1, -1}, 2), cube_faces());
    ASSERT_EQ(scene_light_set(model(), a, &params), 0);
    ASSERT_EQ(scene_light_set(model(), b, &params), 0);
    ASSERT_NE(pen_rgb(16), pen_rgb(39));
    static int selected = 0;
    auto old = ogl2_light_selection_hook_set([](ProjectModel*, int part) { return part == selected ? 1 : 0; });
    const struct {
        const char* what;
        int on, selected;
        bool disc;
    } rows[] = {{"both off", 0, 0, false}, {"both on", 1, 0, true}, {"a selected", 1, a, true},
                {"b selected", 1, b, true}};
    std::array<int, 3> circle[4];
    for (int i = 0; i < 4; ++i) {
        const auto& r = rows[i];
        SCOPED_TRACE(r.what);
        scene_light_on_set(model(), a, r.on);
        scene_light_on_set(model(), b, r.on);
        selected = r.selected;
        clear();
        ogl2_lights_draw(model(), record, rect, vt, display);
        const std::vector<unsigned char> px = pixels();
        EXPECT_EQ(drawn(px, 38, 32), r.disc) << "inside the disc, off the cross";
        circle[i] = rgb_at(px, 0, 13);  // top of the circle, in linear light
    }
    EXPECT_EQ(circle[0], circle[1]);
    EXPECT_NE(circle[1], circle[2]) << "special pen 16 over pen 39";
    EXPECT_EQ(circle[2], circle[3]) << "whichever light is selected";
    ogl2_light_selection_hook_set(old);
    opt_show_lights_set(model(), 0);
}

// An eye inside the cone sees no silhouette and two full rims; seen from the side the
// silhouette lines touch the base a quarter turn round and one partial rim is drawn.
TEST_F(OglScene, ConeSilhouetteAndRims)
{
    const double apex[3] = {0, 0, 0};
    const double up[3] = {0, 0, 1}, side[3] = {1, 0, 0}, away[3] = {0, 0, -1};
    // Along the line of sight the base's frame is the model's frame for the axis.
    const double x[3] = {1, 0, 0}, minus_x[3] = {-1, 0, 0};
    const struct {
        const char* what;
        const double* axis;
        int silhouette, faces, rim_segments;
        const double* u;
    } rows[] = {{"axis towards the eye", up, 0, 1, 72, x}, {"axis across the view", side, 1, 0, 36, nullptr},
                {"axis away from the eye", away, 0, 0, 36, minus_x}};
    PrimBatcher b;
    ASSERT_EQ(ogl2_batch_init_view(model(), &b, rect, vt, display), 0);
    for (const auto& r : rows) {
        SCOPED_TRACE(r.what);
        ConeFrame f;
        ASSERT_EQ(ogl2_cone_frame(vt, apex, r.axis, 30, &f), 1);
        EXPECT_EQ(f.silhouette, r.silhouette);
        EXPECT_EQ(f.base_faces_eye, r.faces);
        if (r.silhouette) {
            EXPECT_NEAR(f.silhouette_angle, 90, 1e-6);
        }
        for (int k = 0; r.u && k < 3; ++k) EXPECT_NEAR(f.u[k], r.u[k], 1e-12) << k;
        EXPECT_EQ(ogl2_cone_rims_draw(&b, f, apex, 10, 30), r.rim_segments);
    }
    ogl2_batch_free(&b);
    const double zero[3] = {0, 0, 0};
    ConeFrame f;
    EXPECT_EQ(ogl2_cone_frame(vt, apex, zero, 30, &f), 0);
}

// The marker points are uploaded once: a point added later is not seen until the reset.
TEST_F(OglScene, OverlayResetRebuildsMarkerPoints)
{
    PointLabelList& l = model()->interaction.marker_points;
    ASSERT_GT(list_point_label_append(1, 2, 0, 19, nullptr, &l), 0);
    EXPECT_EQ(ogl2_marker_points_draw(model(), rect, vt, 1, 4, nullptr), 1);
    EXPECT_EQ(ogl2_marker_point_batch().counts[2], 1);
    EXPECT_GT(covered(pixels()), 0);
    ASSERT_GT(list_point_label_append(5, 2, 0, 19, nullptr, &l), 0);
    ogl2_marker_points_draw(model(), rect, vt, 1, 4, nullptr);
    EXPECT_EQ(ogl2_marker_point_batch().counts[2], 1);
    ogl2_overlay_reset();
    ogl2_marker_points_draw(model(), rect, vt, 1, 4, nullptr);
    EXPECT_EQ(ogl2_marker_point_batch().counts[2], 2);
}

// A plan window of 1,200 units: ticks every 100 from the origin to each edge, every
// tenth long; an origin outside the window across an axis leaves that axis without
// ticks, and an origin far off stops at 5,000 ticks.
TEST_F(OglScene, AxisMarksStepAndBounds)
{
    const struct {
        const char* what;
        double x0, y0;
        int ticks, long_ticks;
    } rows[] = {{"origin near the lower left", -100, -100, 24, 2},
                {"origin left of the window", 200, -100, 14, 1},
                {"origin far below", -100, 1e9, 5000, 500}};
    for (const auto& r : rows) {
        SCOPED_TRACE(r.what);
        ogl2_view_projection_set(&vt, VT_ORTHO, r.x0, r.x0 + 1200, r.y0, r.y0 + 1200, 1, 20000);
        ogl2_view_combined_update(&vt);
        ViewAxes axes{};
        ogl2_axes_setup(model(), &axes, &record, &vt, RENDER_ALL_AXES);
        PrimBatcher b;
        ASSERT_EQ(ogl2_batch_init_user_axes(model(), &b, rect, vt, axes, display), 0);
        AxisMarks m = {};
        m.axis_h = 0, m.axis_v = 1, m.pen_h = m.pen_v = 1;
        m.step = view_tick_step(1200 / 12.0);
        ASSERT_EQ(m.step, 100);
        m.long_every = 10, m.tick_unit = 1200 / 64.0, m.sign = 1;
        int long_ticks = -1;
        EXPECT_EQ(ogl2_axis_marks_draw(&b, vt, axes, m, &long_ticks), r.ticks);
        EXPECT_EQ(long_ticks, r.long_ticks);
        ogl2_batch_free(&b);
    }
}

// The cross-hair spans the whole view through its point, each line in its axis's pen;
// it is drawn by the scene pass, and an inactive one draws nothing.
TEST_F(OglScene, MeasureCrosshairAcrossTheView)
{
    ViewAxes axes{};
    ogl2_axes_setup(model(), &axes, &record, &vt, 0);
    clear();
    measure_crosshair_set(model(), 0, 10, -5);
    ogl2_pass_scene_overlays(model(), display, nullptr, record, rect, vt, axes);
    EXPECT_EQ(covered(pixels()), 0);
    measure_crosshair_set(model(), 1, 10.5, -4.5);
    ogl2_pass_scene_overlays(model(), display, nullptr, record, rect, vt, axes);
    const std::vector<unsigned char> px = pixels();
    EXPECT_EQ(row_drawn(px, -5), kSize) << "edge to edge";
    int column = 0;
    for (int y = 0; y < kSize; ++y) column += drawn(px, 42, y);
    EXPECT_EQ(column, kSize);
    int pens[3];
    view_axis_pens_get(model(), pens);
    if (pens[axes.order[0] - 1] != pens[axes.order[1] - 1]) {
        EXPECT_NE(rgb_at(px, -25, -5), rgb_at(px, 10, 25));
    }
    EXPECT_EQ(rgb_at(px, -25, -5), rgb_at(px, 25, -5));
    EXPECT_EQ(rgb_at(px, 10, -25), rgb_at(px, 10, 25));
}

// The marker line's end circles keep 15 pixels; the active end's circle is the wider,
// whichever end that is.
TEST_F(OglScene, MeasureMarkerLineActiveEndWider)
{
    const auto quadrant = [&](const std::vector<unsigned char>& px, bool upper_left) {
        int n = 0;
        for (int y = 0; y < kSize; ++y)
            for (int x = 0; x < kSize; ++x)
                if ((x < 32 && y >= 32) == upper_left && (x >= 32 && y < 32) != upper_left)
                    n += drawn(px, x, y);
        return n;
    };
    EXPECT_EQ(model_measure_marker_draw(model(), rect, record, vt, display), 0) << "off";
    for (int active : {1, 2}) {
        SCOPED_TRACE(active);
        clear();
        measure_marker_line_set(model(), 1, -16, 16, 16, -16, active);
        ASSERT_EQ(model_measure_marker_draw(model(), rect, record, vt, display), 1);
        const std::vector<unsigned char> px = pixels();
        const int first = quadrant(px, true), second = quadrant(px, false);
        EXPECT_GT(first, 15 * 6) << "a circle, not only the line";
        EXPECT_GT(active == 1 ? first - second : second - first, 60);
        EXPECT_TRUE(drawn(px, 32 - 16, 32 + 16 + 15) || drawn(px, 32 - 16, 32 + 16 + 14))
            << "15 pixels above the first end";
    }
}

// The tripod's arrows: the axis seen end-on in a plan view is left out; none without
// the small-axes flag.
TEST_F(OglScene, SmallAxesSkipAnAxisSeenEndOn)
{
    const double plan[3] = {0, 0, 5000}, axo[3] = {3000, -3000, 3000}, target[3] = {0, 0, 0};
    const struct {
        const char* what;
        const double* eye;
        int flags, axes;
    } rows[] = {{"plan", plan, RENDER_SMALL_AXES, 2}, {"axonometric", axo, RENDER_SMALL_AXES, 3},
                {"flag off", axo, 0, 0}};
    for (const auto& r : rows) {
        SCOPED_TRACE(r.what);
        look(r.eye, target, 32);
        clear();
        display.render_flags = RENDER_MODEL | r.flags;
        EXPECT_EQ(ogl2_small_axes_draw(model(), rect, vt, display, 12, 10, 10), r.axes);
        const int inked = covered(pixels());
        EXPECT_EQ(inked > 20, r.axes > 0) << inked;
    }
}

// The plate frame of a camera view: the rectangle tan(aperture / 2) either side of the
// centre at depth 1, only with the record's flag and the option.
TEST_F(OglScene, PictureFrameOfACameraView)
{
    const double eye[3] = {0, 0, 5000}, target[3] = {0, 0, 0};
    look(eye, target, 1, VT_PERSPECTIVE);  // the window spans -1..1 at depth 1
    record.kind = 6;
    record.camera.aperture = 60;
    record.camera.aspect = 2;
    const struct {
        int flags, option, drawn;
    } rows[] = {{0x20, 1, 1}, {0, 1, 0}, {0x20, 0, 0}};
    for (const auto& r : rows) {
        SCOPED_TRACE(r.flags + r.option);
        record.flags = r.flags;
        opt_show_image_plate_border_set(model(), r.option);
        clear();
        EXPECT_EQ(ogl2_picture_frame_draw(model(), record, rect, vt, display), r.drawn);
        const std::vector<unsigned char> px = pixels();
        int right = 0;  // x = tan 30 = 0.577: column 50 or 51
        for (int x = 49; x <= 52; ++x) right += drawn(px, x, 32);
        EXPECT_EQ(right > 0, r.drawn == 1);
        EXPECT_FALSE(drawn(px, 32, 32)) << "nothing in the middle";
        EXPECT_FALSE(drawn(px, 32, 56)) << "aspect 2: the top edge at 0.29";
    }
    // A two-point camera looking up at a slope of 0.5 shifts its picture by it, and the
    // plate with it: the lower edge at 0.5 - 0.29 (row 38), the upper at 0.79 (row 57).
    record.flags = 0x20;
    opt_show_image_plate_border_set(model(), 1);
    record.camera.flags = 1;
    const double from[3] = {0, 0, 0}, up_to[3] = {100, 0, 50};
    std::copy(from, from + 3, record.camera.eye);
    std::copy(up_to, up_to + 3, record.camera.target);
    clear();
    EXPECT_EQ(ogl2_picture_frame_draw(model(), record, rect, vt, display), 1);
    const std::vector<unsigned char> px = pixels();
    auto column = [&](int y0, int y1) {
        bool any = false;
        for (int y = y0; y <= y1; ++y) any = any || drawn(px, 32, y);
        return any;
    };
    EXPECT_TRUE(column(37, 40)) << "lower edge";
    EXPECT_TRUE(column(56, 58)) << "upper edge";
    EXPECT_FALSE(column(21, 24)) << "not where the unshifted lower edge lies";
    record.camera.flags = 0;
    opt_show_image_plate_border_set(model(), 0);
}

// Letters and ruler numbers: in a plan view two numbers and two letters, more with
// continuous labels but bounded for a window far off the origin; none while animated.
TEST_F(OglScene, EdgeLabelsByKindAndFlags)
{
    OverlayCanvas canvas;
    ogl2_canvas_create(&canvas, kSize, kSize);
    ogl2_canvas_clip_region(&canvas, 0, 0, kSize, kSize);
    CanvasTextContext text;
    const auto draw = [&](int flags) {
        ogl2_canvas_text_context_init(&text, &canvas, &rect, &vt);
        display.render_flags = RENDER_MODEL | flags;
        return ogl2_view_edge_labels_draw(model(), record, vt, display, text, 3);
    };
    EXPECT_EQ(draw(RENDER_ALL_AXES), 4);
    EXPECT_EQ(draw(RENDER_ALL_AXES | RENDER_ANIMATION), 0);
    EXPECT_EQ(draw(0), 0);
    opt_axis_labels_continuous_set(model(), 1);
    EXPECT_GT(draw(RENDER_ALL_AXES), 4);
    ogl2_view_projection_set(&vt, VT_ORTHO, 1e12, 1e12 + 64, -32, 32, 1, 20000);
    ogl2_view_combined_update(&vt);
    EXPECT_LE(draw(RENDER_ALL_AXES), 2 * 5003 + 2);
    opt_axis_labels_continuous_set(model(), 0);
    ogl2_canvas_free(&canvas);
}

// Axonometric letters: the z letter goes straight up from the origin whatever the tilt
// of the axis's image. A front view rolled by 45 degrees over a window above the origin:
// the vertical ray meets it, the tilted images of x and z miss it, y is seen end-on.
TEST_F(OglScene, AxonometricLettersTakeTheScreenAnglesOfTheAxes)
{
    OverlayCanvas canvas;
    ogl2_canvas_create(&canvas, kSize, kSize);
    ogl2_canvas_clip_region(&canvas, 0, 0, kSize, kSize);
    const double eye[3] = {0, -5000, 0}, target[3] = {0, 0, 0};
    ogl2_view_transform_init(&vt);
    ogl2_view_modelview_look_at(&vt, eye, target, 45);
    ogl2_view_projection_set(&vt, VT_ORTHO, -10, 10, 20, 40, 1, 20000);
    ogl2_view_combined_update(&vt);
    record.kind = 5;
    CanvasTextContext text;
    ogl2_canvas_text_context_init(&text, &canvas, &rect, &vt);
    display.render_flags = RENDER_MODEL | RENDER_ALL_AXES;
    EXPECT_EQ(ogl2_view_edge_labels_draw(model(), record, vt, display, text, 3), 1);
    // Only the z letter, in the z axis's pen, where the upward ray leaves the window: the
    // top edge above the origin, hanging from it.
    int pens[3];
    view_axis_pens_get(model(), pens);
    OverlayCanvas want;
    ogl2_canvas_create(&want, kSize, kSize);
    ogl2_canvas_clip_region(&want, 0, 0, kSize, kSize);
    CanvasTextContext want_text;
    ogl2_canvas_text_context_init(&want_text, &want, &rect, &vt);
    ASSERT_EQ(ogl2_canvas_text_draw(model(), &want_text, 0, 40, u"Z", 3, pens[2], 3, 0, 0, nullptr), 1);
    EXPECT_TRUE(ogl2_canvas_has_ink(&canvas, kSize / 2, kSize / 2, kSize / 2, kSize / 2));
    cairo_surface_flush(canvas.surface);
    cairo_surface_flush(want.surface);
    const size_t bytes = size_t(cairo_image_surface_get_stride(want.surface)) * size_t(kSize);
    EXPECT_EQ(std::memcmp(cairo_image_surface_get_data(canvas.surface), cairo_image_surface_get_data(want.surface),
                          bytes),
              0)
        << "the letters drawn are not the z letter alone at the top edge";
    ogl2_canvas_free(&want);
    ogl2_canvas_free(&canvas);
}

// A ray from inside the window leaves it by the edge it meets; one from outside leaves by
// the far edge, not the one it enters by; a ray that misses it gets no place.
TEST_F(OglScene, AxisLabelPlaceByExitEdge)
{
    const struct {
        double x, y, dx, dy;
        int code;
        double ex, ey;
    } rows[] = {{0, 0, 1, 0.5, 7, 32, 16}, {0, 0, -1, 0, 1, -32, 0}, {0, 0, 0.2, 1, 3, 6.4, 32},
                {0, 0, 0, -1, 9, 0, -32}, {40, 0, 1, 0, 0, 0, 0}, {0, 0, 0, 0, 0, 0, 0},
                {-40, 0, 1, 0, 7, 32, 0},  {0, -40, 0.2, 1, 3, 14.4, 32}};
    for (const auto& r : rows) {
        double x = 0, y = 0;
        EXPECT_EQ(ogl2_axis_label_place(vt, r.x, r.y, r.dx, r.dy, &x, &y), r.code) << r.dx << " " << r.dy;
        if (r.code) {
            EXPECT_NEAR(x, r.ex, 1e-9);
            EXPECT_NEAR(y, r.ey, 1e-9);
        }
    }
}

// A part's position number is drawn at its box centre only while numbers are shown.
TEST_F(OglScene, PositionNumbersWhileShown)
{
    OverlayCanvas canvas;
    ogl2_canvas_create(&canvas, kSize, kSize);
    ogl2_canvas_clip_region(&canvas, 0, 0, kSize, kSize);
    CanvasTextContext text;
    ogl2_canvas_text_context_init(&text, &canvas, &rect, &vt);
    const int part = add_part(cube_points({-5, -5, -5}, 10), cube_faces());
    ASSERT_EQ(attr_position_no_set(model(), 4, part, u"12"), 0);
    EXPECT_EQ(ogl2_position_numbers_draw(model(), record, vt, text), 0);
    opt_show_position_numbers_set(model(), 1);
    EXPECT_EQ(ogl2_position_numbers_draw(model(), record, vt, text), 1);
    opt_show_position_numbers_set(model(), 0);
    ogl2_canvas_free(&canvas);
}

} // namespace
