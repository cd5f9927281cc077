// The interactive overlay read back on the software rasteriser: the cursor circle and
// cross at their pixel sizes and widths, nothing for a view that is not the target, the
// rubber band, the measurement with and without ruler and label, bounded ruler ticks,
// which views ask for an overlay repaint, and labels that read over any picture.
#include "ogl2/ogloverlay.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <string>
#include <vector>

#include "appearance/pen.h"
#include "core/colour.h"
#include "geometry/oglrect.h"
#include "geometry/oglview.h"
#include "model/options.h"
#include "ogl2/oglaxes.h"
#include "ogl2/oglcanvas.h"
#include "ogl2/ogldisprec.h"
#include "ogl2/oglfbo.h"
#include "ogl2/oglprojview.h"
#include "ogl2/oglscene.h"
#include "ogl2/oglcantext.h"
#include "ogl2/ogltexcache.h"
#include "ogl2/pentex.h"
#include "ogl2/primbatch.h"

#include "pixdrawn.h"
#include "scenegl.h"
#include "testfbo.h"

namespace {

using scenegl::SceneGl;

constexpr int W = 1000, H = 100;
int window_tag;
const ViewRef kView{&window_tag, 0};
OverlayInput given;

void fill(ProjectModel*, OverlayInput* out) { *out = given; }

struct OglOverlay : SceneGl {
    std::unique_ptr<TestFbo> fbo;
    OverlayCanvas canvas{};
    ViewRect rect{0, 0, W, H, double(W) / H};
    ViewTransform vt{};
    ViewRecord record{};
    ViewAxes axes{};
    DisplayRecord display{};
    FrameBufferBinding binding{};
    Ogl2OverlayInputFn old = nullptr;

    void SetUp() override
    {
        SceneGl::SetUp();
        scenegl::fixed_pens_setup(model());
        fbo = std::make_unique<TestFbo>(W, H);
        glClearColor(0, 0, 0, 0);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        ogl2_canvas_create(&canvas, W, H);
        ogl2_canvas_clip_region(&canvas, 0, 0, W, H);  // as the paint does per view
        // A plan view of 0..W x 0..H units, one unit a pixel.
        ogl2_view_record_init(&record);
        record.kind = 1;
        ogl2_view_transform_init(&vt);
        ogl2_view_projection_set(&vt, VT_ORTHO, 0, W, 0, H, -1, 1);
        ogl2_view_combined_update(&vt);
        display.pen_scale = 1;
        given = OverlayInput{};
        given.target = kView;
        given.mouse_x = 500.5 / W, given.mouse_y = 50.5 / H;  // the centre of pixel (500, 50)
        old = ogl2_overlay_input_hook_set(fill);
        opt_pick_radius_set(model(), 0.02);
    }
    void TearDown() override
    {
        ogl2_overlay_input_hook_set(old);
        ogl2_canvas_free(&canvas);
        fbo.reset();
        scenegl::fixed_pens_free();
        SceneGl::TearDown();
    }
    int draw(ViewRef view = kView)
    {
        int dirty[4] = {std::numeric_limits<int>::max(), std::numeric_limits<int>::max(), 0, 0};
        return ogl2_view_overlay_draw(model(), &display, binding, canvas, view, rect, record, vt, axes, dirty);
    }
    std::vector<uint8_t> pixels()
    {
        std::vector<uint8_t> p(W * H * 4);
        glReadPixels(0, 0, W, H, GL_RGBA, GL_UNSIGNED_BYTE, p.data());
        return p;
    }
    static bool on(const std::vector<uint8_t>& p, int x, int y) { return scenegl::drawn(p.data(), W * 4, x, y); }
    static bool near(const std::vector<uint8_t>& p, int x, int y)
    {
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx)
                if (on(p, x + dx, y + dy)) return true;
        return false;
    }
    int canvas_covered()
    {
        cairo_surface_flush(canvas.surface);
        const unsigned char* data = cairo_image_surface_get_data(canvas.surface);
        const int stride = cairo_image_surface_get_stride(canvas.surface);
        int n = 0;
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x) n += scenegl::drawn(data, size_t(stride), x, y);
        return n;
    }
};

// Pick radius 0.02 over 1,000 pixels: a cursor unit of 10 pixels, so the circle has a
// radius of 10 pixels and the cross reaches 3.5 pixels from the cursor.
TEST_F(OglOverlay, CircleAndCrossSizes)
{
    given.shape_bits = CURSOR_CIRCLE_CROSS;
    EXPECT_EQ(draw(), 0) << "lines only: nothing for the canvas";
    const std::vector<uint8_t> p = pixels();
    for (auto [x, y] : {std::pair{510, 50}, {490, 50}, {500, 60}, {500, 40}}) EXPECT_TRUE(on(p, x, y)) << x << "," << y;
    for (auto [x, y] : {std::pair{497, 50}, {503, 50}, {500, 47}, {500, 53}}) EXPECT_TRUE(on(p, x, y)) << x << "," << y;
    for (auto [x, y] : {std::pair{506, 50}, {494, 50}, {500, 56}, {500, 44}, {505, 55}})
        EXPECT_FALSE(on(p, x, y)) << x << "," << y;
}

// The cursor line width option: 1 and -1 draw one pixel, -3 three.
TEST_F(OglOverlay, CrossWidths)
{
    given.shape_bits = CURSOR_CIRCLE_CROSS;
    for (auto [option, rows] : {std::pair{1, 1}, {-1, 1}, {-3, 3}}) {
        SCOPED_TRACE(option);
        opt_cursor_line_width_set(model(), option);
        glClear(GL_COLOR_BUFFER_BIT);
        draw();
        const std::vector<uint8_t> p = pixels();
        int n = 0;
        for (int y = 45; y <= 55; ++y) n += on(p, 502, y);
        EXPECT_EQ(n, rows);
    }
}

// Another view of the window, a view of another window, or no input layer at all: nothing
// drawn, 0. The target view gets the cursor: its circle around the cursor and its text
// right of it.
TEST_F(OglOverlay, OnlyTheTargetView)
{
    given.shape_bits = CURSOR_CIRCLE_CROSS | CURSOR_STROKE_CROSS;
    given.cursor_text_shown = 1;
    std::u16string text = u"x 100";
    std::copy(text.begin(), text.end(), given.cursor_text);
    int other_window = 0;
    EXPECT_EQ(draw(ViewRef{&window_tag, 1}), 0);
    EXPECT_EQ(draw(ViewRef{&other_window, 0}), 0);
    ogl2_overlay_input_hook_set(nullptr);
    EXPECT_EQ(draw(), 0);
    EXPECT_EQ(canvas_covered(), 0);
    std::vector<uint8_t> p = pixels();
    int covered = 0;
    for (int i = 0; i < W * H; ++i) covered += on(p, i % W, i / W);
    EXPECT_EQ(covered, 0);
    ogl2_overlay_input_hook_set(fill);
    EXPECT_EQ(draw(), 1);
    p = pixels();
    for (auto [x, y] : {std::pair{510, 50}, {490, 50}, {500, 60}, {500, 40}}) EXPECT_TRUE(on(p, x, y)) << x << "," << y;
    EXPECT_TRUE(ogl2_canvas_has_ink(&canvas, 505, 0, W - 505, H)) << "the cursor text, right of the cursor";
    EXPECT_FALSE(ogl2_canvas_has_ink(&canvas, 0, 0, 500, H)) << "nothing left of the cursor";
}

// The rubber band stored by the interaction, in view-window units.
TEST_F(OglOverlay, RubberBand)
{
    given.band.kind = 1;
    given.band.x = 100.5, given.band.y = 20.5, given.band.width = 200, given.band.height = 50;
    given.band.pen = pen_special_id(16);
    EXPECT_EQ(draw(), 1);
    const std::vector<uint8_t> p = pixels();
    EXPECT_TRUE(on(p, 200, 20));
    EXPECT_TRUE(on(p, 200, 70));
    EXPECT_TRUE(on(p, 100, 45));
    EXPECT_TRUE(on(p, 300, 45));
    EXPECT_FALSE(on(p, 200, 45)) << "an outline";
}

// The model's placement frame, in view-window units: its outline and centre cross, and
// with handles the knobs a fixed number of pixels outside its sides.
TEST_F(OglOverlay, PlacementFrame)
{
    PlacementFrame& f = model()->interaction.placement_frame;
    f = PlacementFrame{};
    f.x = 100.5, f.y = 40.5, f.width = 200, f.height = 40;
    f.handle_mode = 1;
    f.pen = pen_special_id(16);
    EXPECT_EQ(ogl2_view_overlay_needed(model(), kView), 0);
    EXPECT_EQ(draw(), 0) << "not active";
    f.active = 1;
    EXPECT_EQ(ogl2_view_overlay_needed(model(), kView), 1);
    EXPECT_EQ(draw(), 1);
    std::vector<uint8_t> p = pixels();
    for (auto [x, y] : {std::pair{200, 40}, {200, 80}, {100, 60}, {300, 60}, {210, 60}, {200, 62}})
        EXPECT_TRUE(on(p, x, y)) << x << "," << y;
    EXPECT_FALSE(on(p, 250, 70)) << "inside the outline";
    EXPECT_FALSE(on(p, 200, 21)) << "no knobs";
    // With handles: the bottom side's knob 24 pixels below it, a circle of 5 pixels.
    f.handle_mode = 0;
    glClear(GL_COLOR_BUFFER_BIT);
    EXPECT_EQ(draw(), 1);
    p = pixels();
    EXPECT_TRUE(on(p, 200, 21)) << "the knob's top";
    EXPECT_TRUE(on(p, 200, 28)) << "its stroke";
    EXPECT_FALSE(on(p, 200, 16)) << "the knob's middle";
    f = PlacementFrame{};
}

// A preview rectangle of 200 x 30 pixels at (400.5, 10.5) with corner grips, edge grips,
// the top grip and the reference circles on corner 0: handles of 3 pixels, grips 22.5
// pixels out from the corners and the edge middles, centre ticks a quarter in.
TEST_F(OglOverlay, PreviewRectangleGripsTicksAndCircles)
{
    preview_rect_set(model(), 400.5, 10.5, 200, 30, 0, 0, 1, 0, 1, 0, pen_special_id(16), 0);
    given.band = *view_rubber_band_get(model());
    given.band.edge_grips = 2;
    EXPECT_EQ(draw(), 1);
    const std::vector<uint8_t> p = pixels();
    struct Case {
        const char* what;
        int x, y;
        bool drawn;
    };
    const Case cases[] = {
        {"outline", 500, 10, true},
        {"upper centre tick", 500, 33, true},
        {"right centre tick", 550, 25, true},
        {"left centre tick", 450, 25, true},
        {"nothing at the centre", 500, 25, false},
        {"grip of corner 2", 619, 56, true},
        {"inside that grip", 616, 56, false},
        {"grip of corner 3", 381, 56, true},
        {"edge grip on the right", 626, 25, true},
        {"inside that grip", 623, 25, false},
        {"edge grip on the left", 375, 25, true},
        {"top grip stem", 500, 50, true},
        {"top grip stem to its tip", 500, 84, true},
        {"top grip", 503, 66, true},
        {"small reference circle", 397, 10, true},
        {"large reference circle", 395, 10, true},
        {"beyond the circles", 390, 10, false},
    };
    for (const Case& c : cases) EXPECT_EQ(c.drawn ? near(p, c.x, c.y) : on(p, c.x, c.y), c.drawn) << c.what;

    // Split edges leave the handle radius open either side of each edge's middle.
    given.band.split_edges = 1;
    glClear(GL_COLOR_BUFFER_BIT);
    EXPECT_EQ(draw(), 1);
    const std::vector<uint8_t> split = pixels();
    EXPECT_FALSE(on(split, 500, 10));
    EXPECT_TRUE(on(split, 450, 10));
}

// Mode 1 (a measuring command): the segment and the arrowhead; mode 2 (the distance
// dialog) adds the ruler ticks across the line and the label on the canvas.
TEST_F(OglOverlay, MeasurementModes)
{
    given.measure.shown = 1;
    given.measure.start[0] = 100, given.measure.start[1] = 50.5;
    given.measure.end[0] = 900, given.measure.end[1] = 50.5;
    std::u16string text = u"800";
    std::copy(text.begin(), text.end(), given.measure.text);
    opt_measure_mode_set(model(), 0);
    EXPECT_EQ(draw(), 0);
    for (int mode : {1, 2}) {
        SCOPED_TRACE(mode);
        opt_measure_mode_set(model(), mode);
        glClear(GL_COLOR_BUFFER_BIT);
        ogl2_canvas_clear_rect(&canvas, 0, 0, W, H);
        ogl2_canvas_clip_region(&canvas, 0, 0, W, H);
        EXPECT_EQ(draw(), 1);
        const std::vector<uint8_t> p = pixels();
        EXPECT_TRUE(on(p, 500, 50)) << "the segment";
        EXPECT_TRUE(on(p, 890, 52)) << "the arrowhead";
        int across = 0;
        for (int x = 110; x < 850; ++x) across += on(p, x, 53);
        EXPECT_EQ(across > 0, mode == 2) << "ticks";
        EXPECT_EQ(canvas_covered() > 0, mode == 2) << "label";
    }
}

// The ruler's step on a plan view 1,200 units wide is 100 units; a measurement far off
// the screen is cut at 5,000 ticks, and a non-finite one draws none.
TEST_F(OglOverlay, RulerTicks)
{
    ogl2_view_projection_set(&vt, VT_ORTHO, 0, 1200, 0, 100, -1, 1);
    ogl2_view_combined_update(&vt);
    rect.width = 1200;
    const double inf = std::numeric_limits<double>::infinity();
    const struct {
        const char* what;
        double end_x;
        int ticks;
    } rows[] = {{"1,000 units", 1000, 9}, {"far off", 1e12, 5000}, {"not finite", inf, 0}};
    for (const auto& r : rows) {
        SCOPED_TRACE(r.what);
        PrimBatcher b;
        ASSERT_EQ(ogl2_batch_init_screen(model(), &b, rect, vt, display), 0);
        const double start[3] = {0, 10, 0}, end[3] = {r.end_x, 10, 0};
        EXPECT_EQ(ogl2_measure_ticks_draw(model(), &b, rect, vt, record, start, end), r.ticks);
        ogl2_batch_free(&b);
    }
}

// In perspective the y axis vanishes at the view's centre, 5 cursor units (50 pixels)
// right of the cursor: its stroke runs solid to 4 units, then fades part of the way
// (between full and faded alpha) and ends at the vanishing point.
TEST_F(OglOverlay, AxisStrokeEndsAtNearVanishingPoint)
{
    const double eye[3] = {0, -1000, 0}, target[3] = {0, 0, 0};
    ogl2_view_modelview_look_at(&vt, eye, target, 0);
    ogl2_view_projection_set(&vt, VT_PERSPECTIVE, -50, 50, -5, 5, 10, 20000);
    ogl2_view_combined_update(&vt);
    axes = ViewAxes{};
    axes.axes[1][1] = 1;  // the other two axes are left out (zero)
    given.shape_bits = CURSOR_AXIS_STROKES;
    given.mouse_x = 0.45, given.mouse_y = 50.5 / H;
    draw();
    const std::vector<uint8_t> p = pixels();
    // Blended over transparent black the written alpha is the stroke's alpha squared.
    auto level = [&](int x) { return std::sqrt(p[size_t(50 * W + x) * 4 + 3] / 255.0); };
    EXPECT_NEAR(level(475), 1.0, 0.01) << "solid from 1 to 4 units";
    EXPECT_GT(level(498), 0.7) << "above the faded alpha of one half";
    EXPECT_LT(level(498), 0.95);
    EXPECT_EQ(level(504), 0) << "nothing beyond the vanishing point";
}

TEST_F(OglOverlay, WhichViewsNeedARepaint)
{
    const struct {
        const char* what;
        ViewRef view;
        int shape, text, band, shown, mode;
        int needed;
    } rows[] = {
        {"target, nothing", kView, 0, 0, 0, 0, 0, 0},
        {"another view", ViewRef{&window_tag, 2}, 1, 1, 1, 1, 1, 0},
        {"cursor shape", kView, CURSOR_AXIS_STROKES, 0, 0, 0, 0, 1},
        {"cursor text", kView, 0, 1, 0, 0, 0, 1},
        {"rubber band", kView, 0, 0, 1, 0, 0, 1},
        {"measurement, mode 0", kView, 0, 0, 0, 1, 0, 0},
        {"measurement not shown", kView, 0, 0, 0, 0, 2, 0},
        {"measurement shown", kView, 0, 0, 0, 1, 2, 1},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.what);
        given.shape_bits = r.shape, given.cursor_text_shown = r.text, given.band.kind = r.band;
        given.measure.shown = r.shown;
        opt_measure_mode_set(model(), r.mode);
        EXPECT_EQ(ogl2_view_overlay_needed(model(), r.view), r.needed);
    }
}

// The window composes a view again when its overlay drew last frame (to erase it) or
// has something to draw now; otherwise a mouse move costs no repaint.
TEST_F(OglOverlay, WindowRecomposesOnlyForOverlays)
{
    ProjDisplayState state;
    ogl2_proj_display_state_init(&state, 1);
    EXPECT_EQ(ogl2_proj_display_overlay_redraw_needed(&state, model(), kView), 0);
    state.overlay_results[0] = 1;
    EXPECT_EQ(ogl2_proj_display_overlay_redraw_needed(&state, model(), kView), 1) << "erase what it drew";
    state.overlay_results[0] = 0;
    given.shape_bits = CURSOR_CIRCLE_CROSS;
    EXPECT_EQ(ogl2_proj_display_overlay_redraw_needed(&state, model(), kView), 1);
    EXPECT_EQ(ogl2_proj_display_overlay_redraw_needed(&state, model(), ViewRef{&window_tag, 9}), 0);
}

// What the canvas shows over a picture of one colour, as the window composes it: per
// pixel the premultiplied canvas over the picture.
struct Composed {
    std::vector<uint8_t> rgb;  // W x H x 3, the canvas's rows from the top
    std::vector<uint8_t> text;  // 1 where the pixel is mostly the text's own colour
};

Composed compose(OverlayCanvas& canvas, const uint8_t under[3], const uint8_t pen[3])
{
    cairo_surface_flush(canvas.surface);
    const unsigned char* data = cairo_image_surface_get_data(canvas.surface);
    const int stride = cairo_image_surface_get_stride(canvas.surface);
    Composed c{std::vector<uint8_t>(size_t(W) * H * 3), std::vector<uint8_t>(size_t(W) * H)};
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            const unsigned char* p = data + size_t(y) * stride + x * 4;  // B, G, R, A premultiplied
            const int a = p[3];
            bool own = a >= 128;
            for (int k = 0; k < 3; ++k) {
                const int premultiplied = p[2 - k];
                c.rgb[(size_t(y) * W + x) * 3 + k] = uint8_t(premultiplied + (255 - a) * under[k] / 255);
                if (a > 0 && std::abs(premultiplied * 255 / a - pen[k]) > 8) own = false;
            }
            c.text[size_t(y) * W + x] = own;
        }
    return c;
}

double luminance(const uint8_t rgb[3]) { return math_srgb_luminance(rgb[0] / 255.0, rgb[1] / 255.0, rgb[2] / 255.0); }

// The share of the pixels two pixels off the text (its nearest text pixel 2 or sqrt 5
// away) that contrast with the text's colour at 4.5 or more; the count of text pixels.
double share_readable(const Composed& c, const uint8_t pen[3], int* text_pixels)
{
    *text_pixels = 0;
    int ring = 0, readable = 0;
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            if (c.text[size_t(y) * W + x]) {
                ++*text_pixels;
                continue;
            }
            int nearest = 100;
            for (int dy = -2; dy <= 2; ++dy)
                for (int dx = -2; dx <= 2; ++dx) {
                    const int u = x + dx, v = y + dy;
                    if (u >= 0 && u < W && v >= 0 && v < H && c.text[size_t(v) * W + u])
                        nearest = std::min(nearest, dx * dx + dy * dy);
                }
            if (nearest != 4 && nearest != 5) continue;
            ++ring;
            readable += math_luminance_contrast(luminance(&c.rgb[(size_t(y) * W + x) * 3]), luminance(pen)) >= 4.5;
        }
    return ring ? double(readable) / ring : 0;
}

// The measured value (special pen 15) and the view's name (special pen 29) over the
// view's dark background and over parts of the sample kitchen's colours: next to their
// letters nearly every pixel contrasts with the text at 4.5:1 or more.
TEST_F(OglOverlay, LabelsReadOverAnyPicture)
{
    const uint8_t unders[][3] = {{64, 64, 64}, {170, 170, 170}, {165, 48, 48}, {66, 222, 104}, {255, 255, 255}};
    given.measure.shown = 1;
    given.measure.start[0] = 100, given.measure.start[1] = 50.5;
    given.measure.end[0] = 900, given.measure.end[1] = 50.5;
    const std::u16string value = u"1250.5";
    std::copy(value.begin(), value.end(), given.measure.text);
    for (int label : {15, 29}) {
        SCOPED_TRACE(label);
        ogl2_canvas_clear_rect(&canvas, 0, 0, W, H);
        ogl2_canvas_clip_region(&canvas, 0, 0, W, H);
        if (label == 15) {
            opt_measure_mode_set(model(), 2);
            ASSERT_EQ(draw(), 1);
        } else {
            CanvasTextContext text;
            ogl2_canvas_text_context_init(&text, &canvas, &rect, &vt);
            ViewLabelLayout layout;
            ogl2_view_label_layout(model(), &layout, record, vt, display, text);
            ASSERT_EQ(ogl2_view_name_draw(model(), record, display, text, layout), 1);
        }
        double r, g, b;
        ogl2_pen_color_rgb(pen_special_id(label), &r, &g, &b);
        const uint8_t pen[3] = {math_unit_to_byte(r), math_unit_to_byte(g), math_unit_to_byte(b)};
        for (const auto& under : unders) {
            SCOPED_TRACE(testing::Message() << int(under[0]) << "," << int(under[1]) << "," << int(under[2]));
            int text_pixels = 0;
            const double share = share_readable(compose(canvas, under, pen), pen, &text_pixels);
            EXPECT_GT(text_pixels, 30);
            EXPECT_GE(share, 0.95);
        }
    }
}

// The view's name sits inside the upper right corner; an animated view shows none.
TEST_F(OglOverlay, ViewNameHiddenWhileAnimated)
{
    EXPECT_EQ(std::u16string(ogl2_view_name_text(4)), u"---");
    EXPECT_NE(std::u16string(ogl2_view_name_text(5)), u"");
    CanvasTextContext text;
    ogl2_canvas_text_context_init(&text, &canvas, &rect, &vt);
    ViewLabelLayout layout;
    ogl2_view_label_layout(model(), &layout, record, vt, display, text);
    EXPECT_GT(layout.name_x, W * 0.9);
    EXPECT_LT(layout.name_x, W);
    EXPECT_GT(layout.name_y, H * 0.8);
    EXPECT_GT(layout.axes_size, 0);
    display.render_flags = RENDER_MODEL | RENDER_ANIMATION;
    EXPECT_EQ(ogl2_view_name_draw(model(), record, display, text, layout), 0);
    EXPECT_EQ(canvas_covered(), 0);
    display.render_flags = RENDER_MODEL;
    EXPECT_EQ(ogl2_view_name_draw(model(), record, display, text, layout), 1);
    EXPECT_GT(canvas_covered(), 0);
}

} // namespace
