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
#include "ogl2/oglcanvas.h"
#include "ogl2/oglfbo.h"
#include "ogl2/ogltexcache.h"
#include "ogl2/displayfix.h"
#include "plot/plotgl.h"
#include "plot/plotglkeep.h"

#include <cairo.h>
#include <gtest/gtest.h>

#include <algorithm>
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
    // start() stores the addresses of the members above in this context, so they have to stay in
    // place while it is in use.
    PlotGlContext c = {};

    void SetUp() override
    {
        // The base goes first here and last in TearDown, because creating and deleting GL objects
        // needs a current context.
        OglDisplayFixture::SetUp();
        ogl2_builtin_textures_create();
        model_create(&m, 0);
        album_sheet_add(m);
        sheet_set_id(m, 1, 101);
        AlbumSheet* s = sheet_get(m, 1);
        s->paper[0] = s->paper[1] = 4000;
        s->own_pen_count = 8;
        // Both pen arrays are put in place before the setters below fill slot 3. They are
        // allocated with SHEET_PEN_SLOTS entries, although the sheet counts only 8 pens of its
        // own.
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
        // Both axes get the same range, so pixels stay square. The range over 200 pixels gives the
        // scale: window(0, 4000) means 20 units a pixel.
        ogl2_view_transform_init(&vt);
        ogl2_view_projection_set(&vt, 1, lo, hi, lo, hi, -1, 1);
    }
    // A context for the window: device kind 0 (screen) or 1 (paper), the pass flags.
    void start(int kind, int pass)
    {
        // Initialising comes first, since it supplies the device table the tests call through, and
        // the fields below are then set on top. Each start() in the tests is matched by a
        // plotdev_gl_clear() once the page has ended.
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
        // glGetTexImage returns the whole level, so the buffer is sized by the texture's own
        // dimensions, and the index below uses its width as the row length.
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
        // Cairo requires a flush before the pixels of a surface are read directly, or pending
        // drawing may be missing from them.
        cairo_surface_flush(canvas.surface);
        const unsigned char* data = cairo_image_surface_get_data(canvas.surface);
        // Rows are stepped by the stride, which cairo may make longer than 4 bytes times the
        // width.
        const int stride = cairo_image_surface_get_stride(canvas.surface);
        for (int row = 0; row < kSize; ++row)
            for (int x = 0; x < kSize; ++x)
                if (data[row * stride + 4 * x + 3] != 0) f(x, row, data + row * stride + 4 * x);
    }
    // A horizontal stroke in pen 3 across the sheet at y = 2000 (pixel row 100).
    void stroke()
    {
        const PlotDevice* d = c.base.device;
        d->pen(&c.base, 3);
        d->line_type(&c.base, 1);
        // 2005 lies inside a pixel row instead of on its border: in the window 0..4000 it falls on
        // 2005 / 20 = 100.25.
        d->move_clipped(&c.base, 500, 2005);
        d->draw_clipped(&c.base, 3500, 2005);
    }
};

constexpr uint32_t WHITE = 0xffffffff, CLEAR = 0;
// These match the words returned by at(): on a little-endian machine the first byte, red, is the
// lowest and alpha the highest. The canvas bytes are in another order and are read one by one
// instead.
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
            // A quarter of black over white leaves 255 * 0.75 = 191. The tolerance takes up
            // rounding in the blend.
            EXPECT_NEAR(red(band), 191, 2) << "black at 0.25 over white";
            // Off the paper nothing lies behind the shadow, so it shows as black with some alpha.
            // On the paper device the same pixel keeps the cleared value 0.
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

TEST_F(PlotGl, GridOf400ShowsLinesEvery10mm)
{
    sheet_get(m, 1)->grid = 400;
    // Column 20 covers 390 to 410 units, with the line at 400 in its middle. Starting the window
    // at 0 would put the lines on the borders between two columns.
    window(-10, 3990);  // 20 units a pixel: lines through the centres of columns 20, 40, ...
    for (int kind : {0, 1}) {
        start(kind, 0);
        c.base.device->begin_page(&c.base, 1);
        c.base.device->end_page(&c.base, 1);
        std::vector<int> dark;
        // Column 0 holds the paper's edge at x = 0 and is left out. Row 150 is centred on y =
        // 3000, halfway between the grid lines at 2800 and 3200, so only upright lines can darken
        // it.
        for (int x = 1; x < 100; ++x)
            if (red(at(x, 150)) < 250) dark.push_back(x);
        if (kind == 0) EXPECT_EQ(dark, (std::vector<int>{20, 40, 60, 80})) << "a line per 400 units";
        else EXPECT_TRUE(dark.empty()) << "no grid on paper";
        plotdev_gl_clear(&c);
    }
}

TEST_F(PlotGl, StrokesTakeTheSheetPenAndPassFlag2DropsThem)
{
    window(0, 4000);  // 2 pixels a millimetre: pen 3 (0.1 mm) draws 1 pixel
    // 2 mm are 80 units, at 20 units a pixel 4 rows. This replaces the 0.1 mm set in SetUp, which
    // would be too thin to count reliably.
    sheet_set_pen_width(m, 1, 3, 2.0);  // 4 pixels
    for (int pass : {0, int(PLOTGL_NO_VECTORS), int(PLOTGL_NO_TEXTS)}) {
        start(1, pass);
        c.base.device->begin_page(&c.base, 1);
        stroke();
        c.base.device->end_page(&c.base, 1);
        int rows = 0;
        // White paper has full red too, so the low green is what tells the stroke from it. Column
        // 100 is well inside the stroke's 500 to 3500 units, away from its ends.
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
    // 200 mm are 8000 units, twice the width of the sheet.
    block.block_width = 200;
    for (int pass : {0, int(PLOTGL_NO_TEXTS), int(PLOTGL_NO_VECTORS)}) {
        SCOPED_TRACE(pass);
        start(1, pass);
        // The canvas belongs to the fixture and start() does not wipe it, so ink from the previous
        // pass would otherwise be counted again.
        ogl2_canvas_clear_rect(&canvas, 0, 0, kSize, kSize);
        ogl2_canvas_clip_region(&canvas, 0, 0, kSize, kSize);
        const PlotDevice* d = c.base.device;
        d->begin_page(&c.base, 1);
        d->fill_triangle(&c.base, 0, 0, 2000, 0, 0, 2000, &fill);
        d->text_block(&c.base, 2500, 3000, &block, nullptr);
        d->end_page(&c.base, 1);
        // Pixel (43, 43) is centred on 43.5 * 30 - 1000 = 305 units both ways. 305 + 305 is under
        // 2000, so it lies inside the triangle.
        const uint32_t in_fill = at(43, 43);
        // Both sides are truth values: the pixel must be red exactly when fills are allowed. With
        // the fill dropped it is white, which passes the red test but fails the green one.
        EXPECT_EQ(red(in_fill) > 200 && ((in_fill >> 8) & 0xff) < 60, pass != PLOTGL_NO_VECTORS) << "red pen 3";
        int inked = 0, red_ink = 0;
        each_inked([&](int x, int y, const unsigned char* p) {
            ++inked;
            // Only fully opaque pixels are judged by colour, since the smoothed edges of letters
            // are partly transparent.
            red_ink += p[3] == 255 && p[2] > 200 && p[1] < 60;
            // The anchor x = 2500 falls on column (2500 + 1000) / 30 = 116.7, and y = 3000 lies
            // 66.7 rows from the top. The text grows right and up from there, so the limits leave
            // only a little slack.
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
    // A clip is given by its centre and size: this one covers the whole sheet, 0 to 4000 both
    // ways. The first frame below covers x from 0 to 2000, the second 4800 to 5200.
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
        // The clips come off in reverse order, the inner one as 2 and then the outer one as 1.
        c.base.device->clip_pop(&c.base, 2);
        c.base.device->clip_pop(&c.base, 1);
        c.base.device->end_page(&c.base, 1);
        // The picture spans 1000 to 3000 units, pixels 50 to 150, and the first frame ends at
        // pixel 100. Columns 60 and 140 therefore sample the picture on either side of that edge.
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
    // Captures by reference, so a later change to the pixels is seen by the next call. Each call
    // starts and clears a context of its own, which means a kept texture has to outlive the
    // context that made it.
    auto draw = [&] {
        start(1, 0);
        c.base.device->begin_page(&c.base, 1);
        c.base.device->image_pixels(&c.base, 1000, 1000, 2000, 2000, 0, &info,
                                    reinterpret_cast<const uint8_t*>(pixels.data()), 0);
        c.base.device->end_page(&c.base, 1);
        plotdev_gl_clear(&c);
        return at(100, 100);
    };
    // The counter is not tied to a context and may already have counted pictures from other tests,
    // so only the difference is checked.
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

// Runs without an owner's extent slot: skipped when wholly off the window, drawn when any
// part is in it, the canvas's dirty rectangle covering every pixel they inked.
TEST_F(PlotGl, RunsOffTheWindowAreSkippedAndTheDirtyRectangleCoversTheInk)
{
    TextDrawParams text = {};
    text.text = u"WWW";
    text.anchor_kind = 1;
    text.height = 10;  // millimetres: 400 units, 13 pixels
    text.pen = 3;
    // The window ends at -1000 and 5000. A run at x = -1600 begins 20 pixels outside and reaches
    // in. One at y = 4700 is 400 units high and crosses the top, while one at 5200 starts above
    // it.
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
    const int64_t measured = plotdev_gl_runs_measured();
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        start(1, 0);
        ogl2_canvas_clear_rect(&canvas, 0, 0, kSize, kSize);
        ogl2_canvas_clip_region(&canvas, 0, 0, kSize, kSize);
        c.base.device->begin_page(&c.base, 1);
        c.base.device->text_run(&c.base, k.x, k.y, &text, nullptr);
        c.base.device->end_page(&c.base, 1);
        // The rectangle is read before plotdev_gl_clear() below. It holds left, bottom, right and
        // top, with the right and top edges not included.
        const int32_t* d = c.canvas_dirty;
        int inked = 0, outside = 0;
        each_inked([&](int x, int row, const unsigned char*) {
            ++inked;
            const int y = kSize - 1 - row;  // window pixels count from the bottom
            outside += x < d[0] || x >= d[2] || y < d[1] || y >= d[3];
        });
        EXPECT_EQ(inked > 10, k.drawn) << inked;
        // A skipped run must leave the rectangle empty, so that nothing is marked as changed for
        // it.
        EXPECT_EQ(d[0] < d[2] && d[1] < d[3], k.drawn);
        EXPECT_EQ(outside, 0);
        plotdev_gl_clear(&c);
    }
    // The five cases share text, font size and pen and differ only in position, so one measurement
    // serves them all, even across cleared contexts.
    EXPECT_EQ(plotdev_gl_runs_measured(), measured + 1) << "one text measured once";
}

TEST(PlotGlCaption, NamesStandardPapersAndMeasuresOthers)
{
    // Sizes are in sheet units of 40 to the millimetre: 8400 x 11880 is 210 x 297 mm.
    EXPECT_EQ(plotdev_gl_paper_string_id(8400, 11880), 11300);
    EXPECT_EQ(plotdev_gl_paper_string_id(11880, 8400), 11300) << "landscape";
    EXPECT_EQ(plotdev_gl_paper_string_id(47560, 33640), 11292);
    EXPECT_EQ(plotdev_gl_paper_string_id(8636, 11176), 11307) << "Letter before ANSI A";
    EXPECT_EQ(plotdev_gl_paper_string_id(10000, 10000), 0);
    // A thousandth of a unit is already too much: the size is then treated as no standard paper,
    // and the answer is 0.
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
    // A size without a name is written out in millimetres instead: 10000 / 40 = 250.
    EXPECT_NE(square.find(u"250"), std::u16string::npos);
    EXPECT_NE(square.find(u" x "), std::u16string::npos);
    EXPECT_NE(square.find(u" mm); "), std::u16string::npos);
    // The length given includes the terminator, so 8 units hold 7 characters.
    plotdev_gl_sheet_caption(m, 1, 10000, 10000, out, 8);
    EXPECT_EQ(std::u16string(out).size(), 7u) << "cut to the buffer";
    model_release(m);
}
