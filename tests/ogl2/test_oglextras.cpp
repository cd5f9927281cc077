// The extras stage calls the annotation drawers in their order through one OpenGL draw
// sink, leaves the symbols and labels out for a section cut-out, and traces each step.
#include "ogl2/oglextras.h"

#include <algorithm>
#include <string>
#include <vector>

#include "annotation/annview.h"
#include "annotation/drawsink.h"
#include "geometry/oglrect.h"
#include "geometry/oglview.h"
#include "ogl2/ogldisprec.h"
#include "ogl2/oglcanvas.h"
#include "ogl2/oglsink.h"

#include <cairo.h>
#include "support/evlogring.h"

#include "pixdrawn.h"
#include "scenegl.h"
#include "testfbo.h"

namespace {

using scenegl::SceneGl;

// The recorder callback takes no user pointer, so it reports through these two file-wide lists.
// They must be emptied before each pass that is checked.
std::vector<std::string> calls;
std::vector<const DrawSink*> sinks;

void note_call(const char* name, const DrawSink* sink)
{
    calls.push_back(name);
    // A step reported without a sink adds only its name, which keeps null out of the comparison of
    // sinks.
    if (sink) sinks.push_back(sink);
}

struct OglExtras : SceneGl {};

// Runs the extras stage once for the whole model and once for section 5, with a recorder noting
// the drawers. It then compares their names, the sinks they were given and the markers in the
// event log.
TEST_F(OglExtras, DrawersInOrderThroughOneSink)
{
    TestFbo fbo(32, 32);
    scenegl::fixed_pens_setup(model());
    ViewRect rect{0, 0, 32, 32, 1.0};
    ViewTransform vt;
    ogl2_view_transform_init(&vt);
    // 32 units on 32 pixels, so one view unit is one pixel.
    ogl2_view_projection_set(&vt, VT_ORTHO, 0, 32, 0, 32, -1, 1);
    ViewRecord record;
    ogl2_view_record_init(&record);
    DisplayRecord display{};
    display.pen_scale = 1;
    // The previous recorder is kept and put back at the end, so that later tests do not write into
    // these lists.
    AnnotDrawRecorder old = annot_draw_recorder_set(note_call);
    // With a section number the arrow marks go too, along with the symbols and the three label
    // steps, leaving five of the ten calls.
    const struct {
        int section;
        std::vector<std::string> calls;
    } rows[] = {
        {0,
         {"dim_draw_all", "sect_lines_draw", "sect_titles_draw", "symbol_draw_all", "text_draw_all", "leader_draw_all",
          "annot_part_labels_build", "annot_part_labels_draw", "annot_part_labels_free", "annot_arrow_marks_draw"}},
        {5, {"dim_draw_all", "sect_lines_draw", "sect_titles_draw", "text_draw_all", "leader_draw_all"}},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.section);
        calls.clear(), sinks.clear();
        display.section_number = r.section;
        // A new ring for each row keeps the markers of the first pass out of the second.
        EvlogTestRing ring(1u << 16, 64);
        EXPECT_EQ(ogl2_pass_extras(model(), display, nullptr, record, rect, vt, 0, 0), 0);
        EXPECT_EQ(calls, r.calls);
        // Without a recorded sink the loop below would pass without checking anything.
        ASSERT_FALSE(sinks.empty());
        for (const DrawSink* s : sinks) EXPECT_EQ(s, sinks[0]) << "one sink";
        const std::string stage = "render_ogl2_proj _one_sample ";
        std::vector<std::string> steps;
        // Keeps records of two fields whose second begins with the stage name; rfind from position
        // 0 is a prefix test. "render_ogl2_proj _one_sample 8 b" is cut down to "8 b".
        for (const EvlogRecord& e : ring.records())
            if (e.fields.size() == 2 && e.fields[0].text8 == "OpenGL Marker" && e.fields[1].text8.rfind(stage, 0) == 0)
                steps.push_back(e.fields[1].text8.substr(stage.size()));
        std::reverse(steps.begin(), steps.end());  // the ring lists the newest first
        // The markers are the same for both rows: a step is traced even when its drawers are left
        // out.
        EXPECT_EQ(steps, (std::vector<std::string>{"8 b", "8 c", "8 d", "8 e", "8 f", "9"}));
    }
    annot_draw_recorder_set(old);
    scenegl::fixed_pens_free();
}

// The sink draws in view-window units: a line and a filled polygon.
TEST_F(OglExtras, GlSinkDraws)
{
    TestFbo fbo(32, 32);
    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT);
    scenegl::fixed_pens_setup(model());
    ViewRect rect{0, 0, 32, 32, 1.0};
    ViewTransform vt;
    ogl2_view_transform_init(&vt);
    ogl2_view_projection_set(&vt, VT_ORTHO, 0, 64, 0, 64, -1, 1);  // two units a pixel
    DisplayRecord display{};
    display.pen_scale = 1;
    GlDrawSink sink;
    // No canvas is passed, as this test draws only a line and triangles.
    ASSERT_EQ(sink_gl_init(model(), &sink, display, nullptr, rect, vt), 0);
    DrawSink* s = &sink.base;
    s->table->set_pen(s, 1);
    // At two units a pixel, y = 9 falls at 4.5, inside pixel row 4, and the line runs from column
    // 2 to 30.
    s->table->move_to(s, 4, 9);
    s->table->line_to(s, 60, 9);
    TriangleFill fill{};
    fill.pen = 1;
    // The two triangles share the diagonal from (20, 30) to (40, 50) and form a square, which
    // covers pixels 10 to 20 across and 15 to 25 up.
    s->table->triangle(s, 20, 30, 40, 30, 40, 50, &fill);
    s->table->triangle(s, 20, 30, 40, 50, 20, 50, &fill);
    // The sink is ended before glReadPixels, so the checks look at finished output and not at a
    // batch still being filled.
    sink_gl_free(&sink);
    std::vector<uint8_t> px(32 * 32 * 4);
    glReadPixels(0, 0, 32, 32, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
    // glReadPixels returns the bottom row first, so y counts upwards here as it does in the
    // projection.
    auto on = [&](int x, int y) { return scenegl::drawn(px.data(), 32 * 4, x, y); };
    EXPECT_TRUE(on(16, 4)) << "the line at y = 9 units";
    EXPECT_FALSE(on(16, 8));
    EXPECT_TRUE(on(15, 20)) << "inside the square";
    EXPECT_FALSE(on(25, 20));
    scenegl::fixed_pens_free();
}

} // namespace

// Pass flag 2 drops strokes and fills and keeps texts, flag 1 the reverse.
TEST_F(OglExtras, GlSinkPassFlags)
{
    scenegl::fixed_pens_setup(model());
    ViewRect rect{0, 0, 32, 32, 1.0};
    ViewTransform vt;
    ogl2_view_transform_init(&vt);
    ogl2_view_projection_set(&vt, VT_ORTHO, 0, 64, 0, 64, -1, 1);
    // Each flag value gets its own framebuffer and canvas, so nothing drawn under one value can
    // count for the next.
    for (int flags : {0, 1, 2}) {
        TestFbo fbo(32, 32);
        glClearColor(0, 0, 0, 0);
        glClear(GL_COLOR_BUFFER_BIT);
        // Texts are looked for on this canvas, strokes and fills in the framebuffer, so the two
        // kinds of output are checked apart.
        OverlayCanvas canvas;
        ogl2_canvas_create(&canvas, 32, 32);
        ogl2_canvas_clip_region(&canvas, 0, 0, 32, 32);
        DisplayRecord display{};
        display.pen_scale = 1;
        display.pass_flags = flags;
        GlDrawSink sink;
        ASSERT_EQ(sink_gl_init(model(), &sink, display, &canvas, rect, vt), 0);
        DrawSink* s = &sink.base;
        s->table->set_pen(s, 1);
        s->table->move_to(s, 4, 9);
        s->table->line_to(s, 60, 9);
        TriangleFill fill{};
        fill.pen = 1;
        // In pixels the corners are (20, 20), (31, 20) and (31, 31), so the pixel (29, 22) read
        // below lies inside.
        s->table->triangle(s, 40, 40, 62, 40, 62, 62, &fill);
        TextDrawParams p{};
        p.text = u"MM";
        p.anchor_kind = 1;
        p.face = u"DejaVu Sans";
        p.height = 20;
        p.pen = 1;
        s->table->text(s, 4, 30, &p, nullptr);
        sink_gl_free(&sink);
        std::vector<uint8_t> px(32 * 32 * 4);
        glReadPixels(0, 0, 32, 32, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
        const bool line = scenegl::drawn(px.data(), 32 * 4, 16, 4);
        const bool triangle = scenegl::drawn(px.data(), 32 * 4, 29, 22);
        // Cairo requires a flush before the pixels of an image surface are read directly.
        cairo_surface_flush(canvas.surface);
        const unsigned char* data = cairo_image_surface_get_data(canvas.surface);
        // Cairo chooses the row length, which may be more than four bytes times the width.
        const size_t stride = size_t(cairo_image_surface_get_stride(canvas.surface));
        // Counting inked pixels anywhere avoids depending on the exact glyph shapes.
        int inked = 0;
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 32; ++x) inked += scenegl::drawn(data, stride, x, y);
        EXPECT_EQ(line, flags != 2) << "flags " << flags;
        EXPECT_EQ(triangle, flags != 2) << "flags " << flags;
        EXPECT_EQ(inked > 0, flags != 1) << "flags " << flags;
        ogl2_canvas_free(&canvas);
    }
    scenegl::fixed_pens_free();
}

// The sink is zeroed and given only its function table, because the setters tested here just
// change fields of its batch.
TEST(GlSink, LineWidthsAreWholePixels)
{
    GlDrawSink sink{};
    sink.base.table = sink_gl_table();
    DrawSink* s = &sink.base;
    // Widths are cut down to whole pixels and never fall below one: 3.9 gives 3, while 0.7 and -2
    // both give 1.
    const struct { double width; float pixels; } rows[] = {{0.7, 1}, {3.9, 3}, {-2, 1}, {12, 12}};
    for (const auto& r : rows) {
        s->table->set_line_width(s, r.width);
        EXPECT_EQ(sink.batch.line_width, r.pixels) << r.width;
    }
    EXPECT_FALSE(s->table->polygon) << "callers fill polygons as triangles";
    s->table->set_pen(s, 180);
    EXPECT_EQ(sink.batch.pen, 0) << "pens above 179 are ignored";
}

// Texts are placed and culled through the view window: offsets -x0 and -y0, pixels per
// view unit and per text unit, and the window's corners turned by the view's rotation.
TEST(GlSink, TextTransformFollowsTheWindowAndItsRotation)
{
    // The window set below is 100 by 40 units on 200 by 80 pixels, so both directions have 2
    // pixels a unit. Divided by the 4 passed to the call, that gives the expected 0.5 per text
    // unit.
    const ViewRect rect{0, 0, 200, 80, 2.5};
    ViewTransform vt;
    ogl2_view_transform_init(&vt);
    vt.x0 = -50, vt.x1 = 50, vt.y0 = -20, vt.y1 = 20;
    // visible holds the low corner, then the high one, after the offsets. Unrotated it is 0 to 100
    // by 0 to 40, with its centre at (50, 20). A quarter turn about that centre swaps the half
    // sizes 50 and 20, giving x from 30 to 70 and y from -30 to 70.
    const struct {
        double rotation;
        double visible[4];
    } rows[] = {{0, {0, 0, 100, 40}}, {90, {30, -30, 70, 70}}};
    for (const auto& r : rows) {
        SCOPED_TRACE(r.rotation);
        // Only the rotation changes between rows, and the offsets and scales must not follow it.
        vt.rotation = r.rotation;
        const TextTransform t = sink_gl_text_transform(rect, vt, 4);
        EXPECT_EQ(t.offset_x, 50);
        EXPECT_EQ(t.offset_y, 20);
        EXPECT_EQ(t.pixels_per_unit, 2);
        EXPECT_EQ(t.pixels_per_text_unit, 0.5);
        for (int k = 0; k < 4; ++k) EXPECT_NEAR(t.visible[k], r.visible[k], 1e-9) << k;
    }
}
