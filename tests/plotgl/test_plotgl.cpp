// The OpenGL plot device on llvmpipe: a sheet drawn into a render target and read back.
#include <GL/glew.h>

#include "album/albumsheet.h"
#include "album/albumtables.h"
#include "annotation/drawsink.h"
#include "annotation/textparams.h"
#include "appearance/img.h"
#include "core/memheap.h"
#include "geometry/oglview.h"
#include "model/model.h"
#include "ogl2/glyphatlas.h"
#include "ogl2/glyphsheet.h"
#include "ogl2/oglcanvas.h"
#include "ogl2/oglfbo.h"
#include "ogl2/oglshader.h"
#include "ogl2/ogltexcache.h"
#include "ogl2/displayfix.h"
#include "ogl2/pixdrawn.h"
#include "plot/plotelem.h"
#include "plotgl/plotgl.h"
#include "plotgl/plotglkeep.h"

#include <cairo.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace {

constexpr int kSize = 200;

// Sheet 1 (id 101): 4000 x 4000 sheet units (100 mm square), white paper; own pen 3 red.
// The window shows -1000..5000 both ways over 200 x 200 pixels: 30 units a pixel.
struct PlotGl : OglDisplayFixture {
    ProjectModel* m = nullptr;
    FrameBuffer fb = {};
    RenderTarget scene = {};
    OverlayCanvas canvas = {};
    FrameBufferBinding binding = {};
    ViewTransform vt = {};
    PlotGlContext c = {};

    void SetUp() override
    {
        OglDisplayFixture::SetUp();
        ogl2_builtin_textures_create();
        model_create(&m, 0);
        album_sheet_add(m);
        sheet_set_id(m, 1, 101);
        AlbumSheet* s = sheet_get(m, 1);
        s->paper[0] = s->paper[1] = 4000;
        s->own_pen_count = 8;
        s->pen_colours = static_cast<double(*)[3]>(mem_heap_calloc(SHEET_PEN_SLOTS, sizeof(double[3])));
        s->pen_widths = static_cast<double*>(mem_heap_calloc(SHEET_PEN_SLOTS, sizeof(double)));
        sheet_set_pen_colour(m, 1, 3, 1, 0, 0);
        sheet_set_pen_width(m, 1, 3, 0.1);
        ogl2_framebuffer_create(&fb);
        ogl2_fbo_resize(&fb, kSize, kSize);
        ogl2_target_create(&scene);
        ASSERT_EQ(ogl2_target_resize(&scene, kSize, kSize, &fb), 0);
        ogl2_canvas_create(&canvas, kSize, kSize);
        window(-1000, 5000);
    }
    void TearDown() override
    {
        ogl2_canvas_free(&canvas);
        ogl2_target_free(&scene);
        ogl2_fbo_free(&fb);
        model_release(m);
        OglDisplayFixture::TearDown();
    }
    void window(double lo, double hi)
    {
        ogl2_view_transform_init(&vt);
        ogl2_view_projection_set(&vt, 1, lo, hi, lo, hi, -1, 1);
    }
    // A context for the window: device kind 0 (screen) or 1 (paper), the pass flags.
    void start(int kind, int pass)
    {
        plotdev_gl_init(&c, m);
        c.viewport = ViewRect{0, 0, kSize, kSize, 1.0};
        c.sheet_transform = &vt;
        c.binding = &binding;
        c.fb = &fb;
        c.scene = &scene;
        c.canvas = &canvas;
        c.device_kind = kind;
        c.pass_flags = pass;
        c.base.sheet = 1;
    }
    // RGBA of the target at (x, y), y up.
    uint32_t at(int x, int y)
    {
        std::vector<uint32_t> all((size_t)scene.texture_width * scene.texture_height);
        glBindTexture(GL_TEXTURE_2D, scene.texture);
        glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, all.data());
        glBindTexture(GL_TEXTURE_2D, 0);
        return all[(size_t)y * scene.texture_width + x];
    }
    // Calls f(x, row, pixel) for every canvas pixel with ink (B, G, R, A; rows from the top).
    template <class F>
    void each_inked(F f)
    {
        cairo_surface_flush(canvas.surface);
        const unsigned char* data = cairo_image_surface_get_data(canvas.surface);
        const int stride = cairo_image_surface_get_stride(canvas.surface);
        for (int row = 0; row < kSize; ++row)
            for (int x = 0; x < kSize; ++x)
                if (scenegl::drawn(data, size_t(stride), x, row)) f(x, row, data + row * stride + 4 * x);
    }
    // A horizontal stroke in pen 3 across the sheet at y = 2000 (pixel row 100).
    void stroke()
    {
        const PlotDevice* d = c.base.device;
        d->pen(&c.base, 3);
        d->line_type(&c.base, 1);
        d->move_clipped(&c.base, 500, 2005);
        d->draw_clipped(&c.base, 3500, 2005);
    }
};

constexpr uint32_t WHITE = 0xffffffff, CLEAR = 0;
unsigned alpha(uint32_t p) { return p >> 24; }
unsigned red(uint32_t p) { return p & 0xff; }

}  // namespace

TEST_F(PlotGl, ScreenPaperHasShadowAndMarginBandPaperHasNeither)
{
    sheet_get(m, 1)->margins[0] = 400;  // 10 mm on the left only
    for (int kind : {0, 1}) {
        start(kind, 0);
        c.base.device->begin_page(&c.base, 1);
        c.base.device->end_page(&c.base, 1);
        EXPECT_EQ(at(100, 100), WHITE) << kind;
        // x = 1000 + 15 units is inside the band 0..400.
        const uint32_t band = at(34, 100);
        const uint32_t shadow = at(31, 100);  // x = -70: just left of the paper
        if (kind == 0) {
            EXPECT_NEAR(red(band), 191, 2) << "black at 0.25 over white";
            EXPECT_GT(alpha(shadow), 0u);
            EXPECT_EQ(red(shadow), 0u);
        } else {
            EXPECT_EQ(band, WHITE);
            EXPECT_EQ(shadow, CLEAR);
        }
        plotdev_gl_clear(&c);
    }
    EXPECT_EQ(glGetError(), (GLenum)GL_NO_ERROR);
}

// The shadow band is l = a tenth of the shorter paper side wide; across a side its shade
// runs along the shadow texture's bottom row from the middle (at the paper's edge) to
// its start (l outside), in black of the texture's own alpha.
TEST_F(PlotGl, TheShadowBandTakesItsShadeAcrossTheSideFromTheTexture)
{
    std::vector<uint8_t> shade(256 * 256);
    ogl2_builtin_shadow_pixels(shade.data());
    // x -600..400, y 1500..2500: 5 units a pixel; row 100 is y = 2002.5, along the left side.
    ogl2_view_transform_init(&vt);
    ogl2_view_projection_set(&vt, 1, -600, 400, 1500, 2500, -1, 1);
    start(0, 0);
    c.base.device->begin_page(&c.base, 1);
    c.base.device->end_page(&c.base, 1);
    const double l = 400;  // 0.1 x 4000
    for (int column : {45, 60, 80, 100, 118}) {
        const double x = -600 + 5 * (column + 0.5);
        const double u = 0.5 * (1 + x / l);
        const int want = shade[size_t(std::lround(u * 255))];
        const uint32_t p = at(column, 100);
        EXPECT_NEAR(int(alpha(p)), want, 3) << "x = " << x;
        EXPECT_EQ(p & 0xffffff, 0u) << "black, x = " << x;
    }
    EXPECT_EQ(at(30, 100), CLEAR) << "x = -447.5: past the band";
    EXPECT_EQ(at(140, 100), WHITE) << "the paper";
    plotdev_gl_clear(&c);
}

// The margin band covers the paper between its edge and each margin, black at a quarter
// over the paper, which stays opaque; inside the margins the paper is untouched.
TEST_F(PlotGl, TheMarginBandCoversEachSideUpToItsMargin)
{
    AlbumSheet* s = sheet_get(m, 1);
    s->margins[0] = 400, s->margins[1] = 200, s->margins[2] = 800, s->margins[3] = 100;
    window(0, 4000);  // 20 units a pixel: pixel i is centred at 20 i + 10
    start(0, 0);
    c.base.device->begin_page(&c.base, 1);
    c.base.device->end_page(&c.base, 1);
    const struct {
        const char* where;
        int x, y;
        bool band;
    } spots[] = {
        {"left, in", 5, 100, true},    {"left, out", 25, 100, false},  {"bottom, in", 100, 5, true},
        {"bottom, out", 100, 15, false}, {"right, in", 170, 100, true}, {"right, out", 155, 100, false},
        {"top, in", 100, 197, true},   {"top, out", 100, 190, false},  {"corner", 2, 2, true},
    };
    for (const auto& spot : spots) {
        const uint32_t p = at(spot.x, spot.y);
        EXPECT_EQ(alpha(p), 255u) << spot.where;
        if (spot.band) EXPECT_NEAR(int(red(p)), 191, 2) << spot.where;
        else EXPECT_EQ(p, WHITE) << spot.where;
    }
    plotdev_gl_clear(&c);
}

TEST_F(PlotGl, GridOf400ShowsLinesEvery10mm)
{
    sheet_get(m, 1)->grid = 400;
    window(-10, 3990);  // 20 units a pixel: lines through the centres of columns 20, 40, ...
    for (int kind : {0, 1}) {
        start(kind, 0);
        c.base.device->begin_page(&c.base, 1);
        c.base.device->end_page(&c.base, 1);
        std::vector<int> dark;
        for (int x = 1; x < 100; ++x)
            if (red(at(x, 150)) < 250) dark.push_back(x);
        if (kind == 0) {
            EXPECT_EQ(dark, (std::vector<int>{20, 40, 60, 80})) << "a line per 400 units";
            EXPECT_EQ(alpha(at(20, 150)), 255u) << "the paper under a grid line stays opaque";
        }
        else
            EXPECT_TRUE(dark.empty()) << "no grid on paper";
        plotdev_gl_clear(&c);
    }
}

// On screen a gridded paper is the plane program's alone: without that program the paper
// is left out (the shadow beside it stays), while a paper without a grid is a plain quad.
TEST_F(PlotGl, AGriddedPaperNeedsThePlaneProgram)
{
    static const ShaderSourceOps missing = {
        [](const char*, const unsigned char**, size_t*) { return -8010; },
        [](const char*, const unsigned char**, size_t*) { return -8010; },
    };
    ogl2_programs_delete_all();
    const ShaderSourceOps* sources = ogl2_shader_source_ops_set(&missing);
    uint32_t paper[2], shadow[2];
    for (double grid : {400.0, 0.0}) {
        sheet_get(m, 1)->grid = grid;
        start(0, 0);
        c.base.device->begin_page(&c.base, 1);
        c.base.device->end_page(&c.base, 1);
        paper[grid > 0 ? 0 : 1] = at(100, 100), shadow[grid > 0 ? 0 : 1] = at(31, 100);
        plotdev_gl_clear(&c);
    }
    ogl2_shader_source_ops_set(sources);
    ogl2_programs_delete_all();
    EXPECT_EQ(paper[0], CLEAR) << "gridded paper without the program";
    EXPECT_GT(alpha(shadow[0]), 0u);
    EXPECT_EQ(paper[1], WHITE) << "plain paper";
    EXPECT_GT(alpha(shadow[1]), 0u);
}

TEST_F(PlotGl, StrokesTakeTheSheetPenAndPassFlag2DropsThem)
{
    window(0, 4000);  // 2 pixels a millimetre: pen 3 (0.1 mm) draws 1 pixel
    sheet_set_pen_width(m, 1, 3, 2.0);  // 4 pixels
    for (int pass : {0, int(PLOTGL_NO_VECTORS), int(PLOTGL_NO_TEXTS)}) {
        start(1, pass);
        c.base.device->begin_page(&c.base, 1);
        stroke();
        c.base.device->end_page(&c.base, 1);
        int rows = 0;
        for (int y = 90; y < 110; ++y) rows += red(at(100, y)) > 128 && ((at(100, y) >> 8) & 0xff) < 128;
        if (pass == PLOTGL_NO_VECTORS) EXPECT_EQ(rows, 0) << "views and pictures only";
        else EXPECT_NEAR(rows, 4, 1) << pass;
        plotdev_gl_clear(&c);
    }
}

// A filled triangle goes through the batcher onto the sheet, a text block onto the canvas;
// pass flag 1 drops the text only, 2 the fill only.
TEST_F(PlotGl, FillsAndTextBlocksFollowThePassFlags)
{
    const TriangleFill fill = {3, nullptr, nullptr, nullptr, {}, 0};
    TextBlockParams block = {};
    block.text = u"WWW WWW";
    block.anchor_kind = 1;
    block.height = 10;  // millimetres: 400 units, 13 pixels
    block.pen = 3;
    block.block_width = 200;
    for (int pass : {0, int(PLOTGL_NO_TEXTS), int(PLOTGL_NO_VECTORS)}) {
        SCOPED_TRACE(pass);
        start(1, pass);
        ogl2_canvas_clear_rect(&canvas, 0, 0, kSize, kSize);
        ogl2_canvas_clip_region(&canvas, 0, 0, kSize, kSize);
        const PlotDevice* d = c.base.device;
        d->begin_page(&c.base, 1);
        d->fill_triangle(&c.base, 0, 0, 2000, 0, 0, 2000, &fill);
        d->text_block(&c.base, 2500, 3000, &block, nullptr);
        d->end_page(&c.base, 1);
        const uint32_t in_fill = at(43, 43);
        EXPECT_EQ(red(in_fill) > 200 && ((in_fill >> 8) & 0xff) < 60, pass != PLOTGL_NO_VECTORS) << "red pen 3";
        int inked = 0, red_ink = 0;
        each_inked([&](int x, int y, const unsigned char* p) {
            ++inked;
            red_ink += p[3] == 255 && p[2] > 200 && p[1] < 60;
            EXPECT_TRUE(x >= 115 && y < 70) << "near the anchor (125, 67 down): " << x << ", " << y;
        });
        EXPECT_EQ(inked > 20, pass != PLOTGL_NO_TEXTS) << inked;
        if (pass != PLOTGL_NO_TEXTS) {
            EXPECT_GT(red_ink, 5) << "the sheet's pen 3";
        }
        plotdev_gl_clear(&c);
    }
}

TEST_F(PlotGl, APictureIsCroppedToItsFramesBoxAndMissingFrameDropsIt)
{
    window(0, 4000);
    std::vector<uint32_t> blue(16 * 16, 0xffff0000u);  // BGRA: opaque blue
    ImageInfo info = {};
    info.width = 16, info.height = 16;
    const PlotClipShape area = {0, 2000, 2000, 4000, 4000, 0};
    struct Case {
        const char* what;
        PlotClipShape frame;
        bool left_in, right_in;
    } const cases[] = {
        {"frame over the left half", {0, 1000, 2000, 2000, 4000, 0}, true, false},
        {"frame beside the picture", {0, 5000, 2000, 400, 400, 0}, false, false},
    };
    for (const Case& k : cases) {
        start(1, 0);
        c.base.device->begin_page(&c.base, 1);
        c.base.device->clip_push(&c.base, &area);
        c.base.device->clip_push(&c.base, &k.frame);
        c.base.device->image_pixels(&c.base, 1000, 1000, 2000, 2000, 0, &info,
                                    reinterpret_cast<const uint8_t*>(blue.data()), 0);
        c.base.device->clip_pop(&c.base, 2);
        c.base.device->clip_pop(&c.base, 1);
        c.base.device->end_page(&c.base, 1);
        const bool left = at(60, 100) != WHITE, right = at(140, 100) != WHITE;
        EXPECT_EQ(left, k.left_in) << k.what;
        EXPECT_EQ(right, k.right_in) << k.what;
        plotdev_gl_clear(&c);
    }
}

TEST_F(PlotGl, PicturesAreKeptByContentNotByAddress)
{
    window(0, 4000);
    std::vector<uint32_t> pixels(16 * 16, 0xffff0000u);
    ImageInfo info = {};
    info.width = 16, info.height = 16;
    auto draw = [&] {
        start(1, 0);
        c.base.device->begin_page(&c.base, 1);
        c.base.device->image_pixels(&c.base, 1000, 1000, 2000, 2000, 0, &info,
                                    reinterpret_cast<const uint8_t*>(pixels.data()), 0);
        c.base.device->end_page(&c.base, 1);
        plotdev_gl_clear(&c);
        return at(100, 100);
    };
    const int64_t made = plotdev_gl_pictures_made();
    const uint32_t first = draw();
    EXPECT_NE(first, WHITE);
    EXPECT_EQ(draw(), first);
    EXPECT_EQ(plotdev_gl_pictures_made(), made + 1) << "the second drawing takes the kept texture";
    // Other pixels at the same address are another picture.
    std::fill(pixels.begin(), pixels.end(), 0xff0000ffu);
    const uint32_t second = draw();
    EXPECT_EQ(plotdev_gl_pictures_made(), made + 2);
    EXPECT_NE(second, first);
    EXPECT_NE(second, WHITE);
}

// A Code 128 symbol of 134 modules, 80 mm wide on an A4 landscape sheet shown whole in a
// plot view of 1000 x 720 pixels (13 sheet units a pixel: about 1.8 pixels a module),
// read back from the drawn pixels by an independent decoder.
TEST_F(PlotGl, ABarcodeShownWithTheWholeSheetDecodes)
{
    constexpr int W = 1000, H = 720;
    ogl2_fbo_resize(&fb, W, H);
    ASSERT_EQ(ogl2_target_resize(&scene, W, H, &fb), 0);
    ogl2_canvas_free(&canvas);
    ogl2_canvas_create(&canvas, W, H);
    AlbumSheet* s = sheet_get(m, 1);
    s->paper[0] = 11880, s->paper[1] = 8400;
    ogl2_view_transform_init(&vt);
    ogl2_view_projection_set(&vt, 1, -475, -475 + 13.0 * W, -475, -475 + 13.0 * H, -1, 1);
    start(1, 0);
    c.viewport = ViewRect{0, 0, W, H, double(W) / H};
    const PlotDevice* d = c.base.device;
    d->begin_page(&c.base, 1);
    d->pen(&c.base, 1);
    ASSERT_EQ(plot_draw_barcode(&c.base, 4000, 4000, 3200, 600, u"KITCHEN-A"), 0);
    d->end_page(&c.base, 1);
    plotdev_gl_clear(&c);

    std::vector<uint8_t> rgba(size_t(scene.texture_width) * scene.texture_height * 4);
    glBindTexture(GL_TEXTURE_2D, scene.texture);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    glBindTexture(GL_TEXTURE_2D, 0);
    cairo_surface_t* png = cairo_image_surface_create(CAIRO_FORMAT_RGB24, W, H);
    uint8_t* out = cairo_image_surface_get_data(png);
    const int stride = cairo_image_surface_get_stride(png);
    for (int row = 0; row < H; ++row)  // the target's rows run upwards
        for (int x = 0; x < W; ++x) {
            const uint8_t* p = &rgba[(size_t(H - 1 - row) * scene.texture_width + x) * 4];
            uint8_t* q = out + row * stride + x * 4;
            q[0] = p[2], q[1] = p[1], q[2] = p[0], q[3] = 255;
        }
    // The bars are whole modules: no grey between the pen's black and the paper's white.
    int grey = 0;
    for (int x = 0; x < W; ++x) {
        const uint8_t v = rgba[(size_t((4300 + 475) / 13) * scene.texture_width + x) * 4];
        grey += v > 40 && v < 215;
    }
    EXPECT_EQ(grey, 0) << "grey pixels across the bars";
    cairo_surface_mark_dirty(png);
    const std::string file = std::string(::testing::TempDir()) + "plotgl-barcode.png";
    cairo_surface_write_to_png(png, file.c_str());
    cairo_surface_destroy(png);
    std::string raw;
    if (FILE* z = popen(("zbarimg --raw -q '" + file + "' 2>/dev/null").c_str(), "r")) {
        char buf[256];
        size_t n;
        while ((n = fread(buf, 1, sizeof buf, z)) > 0) raw.append(buf, n);
        pclose(z);
    }
    EXPECT_EQ(raw, "KITCHEN-A\n");
    std::remove(file.c_str());
}

// Runs without an owner's extent slot: skipped when wholly off the window, drawn when any
// part is in it, the canvas's dirty rectangle covering every pixel they inked.
TEST_F(PlotGl, RunsOffTheWindowAreSkippedAndTheDirtyRectangleCoversTheInk)
{
    TextDrawParams text = {};
    text.text = u"WWW";
    text.anchor_kind = 1;
    text.height = 10;  // millimetres: 400 units, 13 pixels
    text.pen = 3;
    struct Case {
        const char* what;
        double x, y;
        bool drawn;
    } const cases[] = {
        {"inside", 2000, 2000, true},
        {"across the left edge", -1600, 2000, true},
        {"across the top edge", 2000, 4700, true},
        {"wholly left of the window", -5000, 2000, false},
        {"wholly above it", 2000, 5200, false},
    };
    // The boxes kept by drawings before this one go: the text is measured here, once.
    plotdev_gl_keep_release();
    const int64_t measured = plotdev_gl_runs_measured();
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        start(1, 0);
        ogl2_canvas_clear_rect(&canvas, 0, 0, kSize, kSize);
        ogl2_canvas_clip_region(&canvas, 0, 0, kSize, kSize);
        c.base.device->begin_page(&c.base, 1);
        c.base.device->text_run(&c.base, k.x, k.y, &text, nullptr);
        c.base.device->end_page(&c.base, 1);
        const int32_t* d = c.canvas_dirty;
        int inked = 0, outside = 0;
        each_inked([&](int x, int row, const unsigned char*) {
            ++inked;
            const int y = kSize - 1 - row;  // window pixels count from the bottom
            outside += x < d[0] || x >= d[2] || y < d[1] || y >= d[3];
        });
        EXPECT_EQ(inked > 10, k.drawn) << inked;
        EXPECT_EQ(d[0] < d[2] && d[1] < d[3], k.drawn);
        EXPECT_EQ(outside, 0);
        plotdev_gl_clear(&c);
    }
    EXPECT_EQ(plotdev_gl_runs_measured(), measured + 1) << "one text measured once";
}

namespace {

// Runs of several sizes (4 to 53 pixels high: the bitmap's and the outline's ranges),
// anchors, turns, stretches, styles and pens, and a wrapped block.
struct ScreenTexts : PlotGl {
    struct Run {
        const char16_t* text;
        double x, y, height, angle, width_value;
        int anchor, pen, bold;
    };
    // Apart from each other: where a red text crosses a black one, antialiased edges mix
    // the pens differently.
    static constexpr Run kRuns[] = {
        {u"Across the edge", -1300, 3700, 10, 0, 0, 1, 1, 0}, {u"Cabinet A", 1200, 3300, 10, 0, 0, 1, 1, 0},
        {u"Drawer 12", 2000, 3100, 3, 0, 0, 5, 3, 0},         {u"Worktop", 2800, 2000, 8, 30, 0, 1, 3, 0},
        {u"Pl", 300, 1300, 40, 0, 0, 12, 1, 0},               {u"Wide", 400, 1100, 8, 0, 1.6, 7, 1, 0},
        {u"Bold side", 3000, 1800, 9, -75, 0, 3, 3, 1},
    };
    void SetUp() override
    {
        PlotGl::SetUp();
        if (!ogl2_glyph_renderer_get()->ready) ogl2_glyph_atlas_create(ogl2_glyph_renderer_get());
    }
    // Draws the texts with device kind 0 (screen) or 1 (paper), clipped to the canvas
    // region (x, y, w, h).
    void draw(int kind, const int* region)
    {
        start(kind, 0);
        ogl2_canvas_clear_rect(&canvas, 0, 0, kSize, kSize);
        ogl2_canvas_clip_region(&canvas, region[0], region[1], region[2], region[3]);
        const PlotDevice* d = c.base.device;
        d->begin_page(&c.base, 1);
        for (const Run& r : kRuns) {
            TextDrawParams t = {};
            t.text = r.text, t.height = r.height, t.angle = r.angle, t.width_value = r.width_value;
            t.anchor_kind = r.anchor, t.pen = r.pen, t.bold = uint8_t(r.bold);
            d->text_run(&c.base, r.x, r.y, &t, nullptr);
        }
        TextBlockParams block = {};
        block.text = u"Tall unit with doors";
        block.anchor_kind = 7;
        block.height = 6;
        block.pen = 3;
        block.block_width = 1200;
        d->text_block(&c.base, 2400, 700, &block, nullptr);
        d->end_page(&c.base, 1);
        plotdev_gl_clear(&c);
    }
    // The paper's pixels as the window shows them: the canvas composed over the target
    // (premultiplied), R, G, B per pixel, rows from the bottom.
    std::vector<int> seen(bool with_canvas = true)
    {
        std::vector<uint32_t> target((size_t)scene.texture_width * scene.texture_height);
        glBindTexture(GL_TEXTURE_2D, scene.texture);
        glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, target.data());
        glBindTexture(GL_TEXTURE_2D, 0);
        cairo_surface_flush(canvas.surface);
        const unsigned char* top = cairo_image_surface_get_data(canvas.surface);
        const int stride = cairo_image_surface_get_stride(canvas.surface);
        std::vector<int> out;
        for (int y = 0; y < kSize; ++y)
            for (int x = 0; x < kSize; ++x) {
                const unsigned char* p = top + (kSize - 1 - y) * stride + 4 * x;
                const uint32_t t = target[(size_t)y * scene.texture_width + x];
                const int under[3] = {int(t & 0xff), int((t >> 8) & 0xff), int((t >> 16) & 0xff)};
                const int over[4] = {p[2], p[1], p[0], p[3]};
                for (int k = 0; k < 3; ++k)
                    out.push_back(with_canvas ? over[k] + under[k] * (255 - over[3]) / 255 : under[k]);
            }
        return out;
    }
    // Ink of the canvas alone over the paper (its alpha summed).
    int64_t canvas_ink()
    {
        int64_t ink = 0;
        each_inked([&](int x, int row, const unsigned char* p) {
            if (x >= 33 && x < 167 && row >= 33 && row < 167) ink += p[3];
        });
        return ink;
    }
};

// Green's darkness: every pen here (black, red) has none of it.
int64_t darkness(const std::vector<int>& rgb)
{
    int64_t ink = 0;
    for (size_t i = 1; i < rgb.size(); i += 3) ink += 255 - rgb[i];
    return ink;
}

}  // namespace

// On screen the texts come from the glyph atlas into the target; on paper cairo fills
// them on the canvas. The window must show the same ink in the same places, up to
// antialiasing.
TEST_F(ScreenTexts, FromTheGlyphAtlasTheyMatchTheCanvasFill)
{
    const int whole[4] = {0, 0, kSize, kSize};
    draw(1, whole);
    ASSERT_GT(canvas_ink(), 0);
    const std::vector<int> filled = seen();
    draw(0, whole);
    EXPECT_EQ(canvas_ink(), 0) << "no text left to the canvas";
    const std::vector<int> atlas = seen();
    // Paper only: the shadow and the caption are the screen's own.
    int64_t far_off = 0, inked = 0, colour_off = 0;
    for (int y = 35; y < 165; ++y)
        for (int x = 35; x < 165; ++x) {
            const size_t i = 3 * (size_t(y) * kSize + x);
            const int d = std::abs(filled[i + 1] - atlas[i + 1]);
            inked += filled[i + 1] < 200;
            far_off += d > 128;
            // Where both are solid ink, the pen is the same.
            if (filled[i + 1] < 40 && atlas[i + 1] < 40) colour_off += std::abs(filled[i] - atlas[i]) > 48;
        }
    EXPECT_GT(inked, 300);
    EXPECT_LT(far_off, inked / 20) << "pixels off by over half: " << far_off << " of " << inked << " inked";
    EXPECT_EQ(colour_off, 0);
    const double ratio = double(darkness(atlas)) / double(darkness(filled));
    EXPECT_NEAR(ratio, 1.0, 0.1) << "the same amount of ink";
    EXPECT_EQ(glGetError(), (GLenum)GL_NO_ERROR);
}

TEST_F(ScreenTexts, KeepTheCanvasClipAndAShapedClipLeavesThemToCairo)
{
    // An upright clip box: the atlas's texts stop at its edges.
    const int box[4] = {60, 60, 80, 80};
    draw(0, box);
    const std::vector<int> clipped = seen(false);
    int64_t inside = 0, outside = 0;
    for (int y = 35; y < 165; ++y)
        for (int x = 35; x < 165; ++x) {
            const bool in = x >= 60 && x < 140 && y >= 60 && y < 140;
            (in ? inside : outside) += clipped[3 * (size_t(y) * kSize + x) + 1] < 250;
        }
    EXPECT_GT(inside, 50);
    EXPECT_EQ(outside, 0);
    // A turned clip, as inside a turned view: cairo fills the texts on the canvas.
    start(0, 0);
    ogl2_canvas_clear_rect(&canvas, 0, 0, kSize, kSize);
    ogl2_canvas_clip_region(&canvas, 0, 0, kSize, kSize);
    ogl2_canvas_rotate(&canvas, 100, 100, 20);
    TextDrawParams t = {};
    t.text = u"Turned";
    t.height = 10;
    t.anchor_kind = 5;
    t.pen = 1;
    c.base.device->begin_page(&c.base, 1);
    c.base.device->text_run(&c.base, 2000, 2000, &t, nullptr);
    EXPECT_EQ(ogl2_glyph_sheet_pending(), 0);
    c.base.device->end_page(&c.base, 1);
    plotdev_gl_clear(&c);
    EXPECT_GT(canvas_ink(), 1000);
}

// A parts-list cell pushes a clip box as wide as its column and writes its text through
// it: on the screen (glyph atlas) as on paper (cairo on the canvas) the text ends at the
// box, and after the pop texts are free again.
TEST_F(ScreenTexts, AClipPushedOnTheDeviceCutsTheTextsUntilItsPop)
{
    // The box: sheet x 1500..2500, y 1500..2500, pixels 83..117 both ways.
    const PlotClipShape column{0, 2000, 2000, 1000, 1000, 0};
    for (int kind : {0, 1}) {
        SCOPED_TRACE(kind ? "paper" : "screen");
        start(kind, 0);
        ogl2_canvas_clear_rect(&canvas, 0, 0, kSize, kSize);
        ogl2_canvas_clip_region(&canvas, 0, 0, kSize, kSize);
        TextDrawParams cell = {};
        cell.text = u"Base 60 II door";
        cell.face = u"DejaVu Sans";
        cell.height = 6;
        cell.anchor_kind = 12;
        cell.pen = 1;
        const PlotDevice* d = c.base.device;
        d->begin_page(&c.base, 1);
        const int depth = d->clip_push(&c.base, &column);
        d->text_run(&c.base, 1600, 2000, &cell, nullptr);
        d->clip_pop(&c.base, depth);
        d->text_run(&c.base, 1600, 500, &cell, nullptr);  // below the box, unclipped
        d->end_page(&c.base, 1);
        plotdev_gl_clear(&c);
        const std::vector<int> rgb = seen();
        int in_box = 0, beside_box = 0, free_run = 0;
        for (int y = 35; y < 165; ++y)  // the paper
            for (int x = 35; x < 165; ++x) {
                if (rgb[3 * (size_t(y) * kSize + x) + 1] > 200) continue;
                if (y >= 75) (x >= 83 && x <= 117 ? in_box : beside_box)++;
                else if (x > 118) free_run++;
            }
        EXPECT_GT(in_box, 20) << "the cell's text inside its column";
        EXPECT_EQ(beside_box, 0) << "the cell's text past its column";
        EXPECT_GT(free_run, 20) << "a text after the pop reaches past the box";
    }
}

// A sheet text block without a block width stands on its anchor as the anchor kind says:
// kind 3 starts at the anchor and hangs below it, kind 9 ends there, kind 1 stands on it.
// The file devices lay texts out the same way, so the plot view and an export agree.
TEST_F(ScreenTexts, ABlockStandsOnItsAnchorByItsKind)
{
    // Columns: 0 the ink starts at the anchor, 1 is centred on it, 2 ends at it; rows: 0
    // the ink hangs below the anchor, 1 is centred on it, 2 stands on it.
    const struct {
        int anchor, column, row;
    } kinds[] = {{1, 0, 2}, {2, 0, 1}, {3, 0, 0}, {5, 1, 1}, {7, 2, 2}, {9, 2, 0}, {6, 1, 0}};
    // The anchor: sheet (2000, 2000), pixel (100, 100) of 30 units each.
    const double ax = 100, ay = 100;
    for (const auto& k : kinds) {
        SCOPED_TRACE(k.anchor);
        start(0, 0);
        ogl2_canvas_clear_rect(&canvas, 0, 0, kSize, kSize);
        ogl2_canvas_clip_region(&canvas, 0, 0, kSize, kSize);
        TextBlockParams b = {};
        b.text = u"Plan";
        b.face = u"DejaVu Sans";
        b.anchor_kind = k.anchor;
        b.height = 10;  // 400 units, 13 pixels
        b.pen = 1;
        c.base.device->begin_page(&c.base, 1);
        c.base.device->text_block(&c.base, 2000, 2000, &b, nullptr);
        c.base.device->end_page(&c.base, 1);
        plotdev_gl_clear(&c);
        const std::vector<int> rgb = seen();
        int x0 = kSize, y0 = kSize, x1 = -1, y1 = -1;
        for (int y = 35; y < 165; ++y)
            for (int x = 35; x < 165; ++x)
                if (rgb[3 * (size_t(y) * kSize + x) + 1] < 128)
                    x0 = std::min(x0, x), x1 = std::max(x1, x + 1), y0 = std::min(y0, y), y1 = std::max(y1, y + 1);
        ASSERT_GE(x1, 0) << "no ink on the paper";
        EXPECT_GT(x1 - x0, 25) << "one line, wider than high";
        // Ink starts or ends at most a side bearing (across) or the box's room above the
        // capitals and below the base line (up and down) inside the anchor.
        const double across = k.column == 0 ? x0 - ax : k.column == 2 ? ax - x1 : 0;
        const double up = k.row == 0 ? ay - y1 : k.row == 2 ? y0 - ay : 0;
        const double mid_x = k.column == 1 ? (x0 + x1) / 2.0 - ax : 0, mid_y = k.row == 1 ? (y0 + y1) / 2.0 - ay : 0;
        EXPECT_TRUE(across >= -1 && across <= 3 && std::fabs(mid_x) <= 2.5) << x0 << ".." << x1;
        EXPECT_TRUE(up >= -1 && up <= 5 && std::fabs(mid_y) <= 2.5) << y0 << ".." << y1;
    }
}

TEST(PlotGlCaption, NamesStandardPapersAndMeasuresOthers)
{
    EXPECT_EQ(plotdev_gl_paper_string_id(8400, 11880), 11300);
    EXPECT_EQ(plotdev_gl_paper_string_id(11880, 8400), 11300) << "landscape";
    EXPECT_EQ(plotdev_gl_paper_string_id(47560, 33640), 11292);
    EXPECT_EQ(plotdev_gl_paper_string_id(8636, 11176), 11307) << "Letter before ANSI A";
    EXPECT_EQ(plotdev_gl_paper_string_id(10000, 10000), 0);
    EXPECT_EQ(plotdev_gl_paper_string_id(8400.001, 11880), 0);

    ProjectModel* m = nullptr;
    model_create(&m, 0);
    album_sheet_add(m);
    char16_t out[256];
    plotdev_gl_sheet_caption(m, 1, 8400, 11880, out, 256);
    const std::u16string a4(out);
    EXPECT_NE(a4.find(u"(A4); "), std::u16string::npos);
    EXPECT_NE(a4.find(u": 0"), std::u16string::npos);
    plotdev_gl_sheet_caption(m, 1, 10000, 10000, out, 256);
    const std::u16string square(out);
    EXPECT_NE(square.find(u"250"), std::u16string::npos);
    EXPECT_NE(square.find(u" x "), std::u16string::npos);
    EXPECT_NE(square.find(u" mm); "), std::u16string::npos);
    plotdev_gl_sheet_caption(m, 1, 10000, 10000, out, 8);
    EXPECT_EQ(std::u16string(out).size(), 7u) << "cut to the buffer";
    model_release(m);
}
