// The printer's raster tiles from the GL plot device: the sample kitchen's front view on
// an A4 landscape sheet printed onto a cairo image surface, its pixels where the GL
// device draws the sheet, chunk seams and rows in place, and texts left to the printer.
#include <GL/glew.h>

#include "album/albumsheet.h"
#include "core/str.h"
#include "geometry/oglview.h"
#include "geometry/plotxform.h"
#include "geometry/sheetgeom.h"
#include "ogl2/oglcanvas.h"
#include "ogl2/ogldisprec.h"
#include "ogl2/oglfbo.h"
#include "ogl2/oglstart.h"
#include "plotgl/plotgl.h"
#include "plotgl/plotglraster.h"
#include "plotgl/plotprdev.h"
#include "plotgl/plotprint.h"
#include "plot/plotrender.h"
#include "support/albumfix.h"

#include "ogl2/scenegl.h"

#include <cairo.h>

#include <cmath>
#include <cstdlib>
#include <vector>

namespace {

constexpr double kW = 11880, kH = 8400;
constexpr double kDpi = 40;  // A4 landscape: 468 x 331 pixels
const double kPixels = kDpi / 1016;  // pixels per sheet unit

// A printer on a transparent image surface: the physical paper is the printable area.
struct ImagePrinter {
    PrintTarget t{};
    cairo_surface_t* surface;
    ImagePrinter()
    {
        const int w = int(std::ceil(kW * kPixels)), h = int(std::ceil(kH * kPixels));
        surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
        t.cr = cairo_create(surface);
        t.dpi_x = t.dpi_y = kDpi;
        t.physical_w = t.printable_w = w;
        t.physical_h = t.printable_h = h;
        t.start_doc = [](PrintTarget*, const char16_t*) { return 0; };
        t.start_page = [](PrintTarget*) { return 0; };
        t.end_page = [](PrintTarget*) { return 0; };
        t.end_doc = [](PrintTarget*) { return 0; };
    }
    ~ImagePrinter()
    {
        cairo_destroy(t.cr);
        cairo_surface_destroy(surface);
    }
    int width() const { return cairo_image_surface_get_width(surface); }
    int height() const { return cairo_image_surface_get_height(surface); }
    // Premultiplied ARGB of the pixel at (x, y), y down.
    uint32_t at(int x, int y)
    {
        cairo_surface_flush(surface);
        const uint8_t* d = cairo_image_surface_get_data(surface);
        return *reinterpret_cast<const uint32_t*>(d + y * cairo_image_surface_get_stride(surface) + 4 * x);
    }
};

// Ink: visibly darker than white paper (a transparent pixel is white paper).
bool inked_argb(uint32_t p)
{
    const int a = int(p >> 24);
    int dark = 0;
    for (int k = 0; k < 3; ++k) dark += a - int((p >> (8 * k)) & 0xff);  // premultiplied: a - c
    return dark > 40;
}

// The share of a's inked pixels that have ink in b within 2 pixels.
double agreement(const std::vector<bool>& a, const std::vector<bool>& b, int w, int h)
{
    int inked = 0, matched = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            if (!a[size_t(y) * w + x]) continue;
            ++inked;
            bool near = false;
            for (int dy = -2; dy <= 2 && !near; ++dy)
                for (int dx = -2; dx <= 2 && !near; ++dx) {
                    const int u = x + dx, v = y + dy;
                    near = u >= 0 && v >= 0 && u < w && v < h && b[size_t(v) * w + u];
                }
            matched += near;
        }
    return inked ? double(matched) / inked : 0;
}

// Sheet 1 of the kitchen: A4 landscape with a frame and a header; entity 1 the front
// view at 1:20, shaded.
struct GlRaster : scenegl::SceneGl {
    PlotGlRasterOptions options = {0};

    void SetUp() override
    {
        SceneGl::SetUp();
        ASSERT_EQ(ogl2_create_hard_coded_textures(), 0);
        ogl2_builtin_textures_create();
        ASSERT_NO_FATAL_FAILURE(load(projscene_kitchen()));
        SheetEntity* e = album_fix_entity(model(), 1, 1, 2);
        ASSERT_NE(e, nullptr);
        AlbumSheet* s = sheet_get(model(), 1);
        s->entity_count = 1;  // the view alone: the GL picture is compared without the sheet's texts
        s->paper[0] = kW, s->paper[1] = kH;
        for (int k = 0; k < 4; ++k) s->margins[k] = 400, s->insets[k] = 200;
        s->frame_mode = 1;
        s->inner_frame_pen = 2, s->outer_frame_pen = 3;
        s->header[0] = 0;
        e->scale = 20;
        e->pos[0] = 5000, e->pos[1] = 2500;
        e->display_flags = (ogl2_render_flags_from_options() & ~RENDER_ANTI_ALIASING) | 0x100;
        geom_sheet_corners_invalidate(model(), 1);
    }
    // Smaller chunks than the printer's own tiles take.
    void chunks_set(int chunk)
    {
        options.chunk = chunk;
        plotdev_gdi_raster_hook_set(plotdev_gl_raster_tile, &options);
    }
    void TearDown() override
    {
        plotdev_gdi_raster_hook_set(plotdev_gl_raster_tile, nullptr);
        ogl2_builtin_textures_free();
        ogl2_destroy_hard_coded_textures();
        SceneGl::TearDown();
    }
    void set_header(const char16_t* text)
    {
        AlbumSheet* s = sheet_get(model(), 1);
        str_copy_bounded(s->header, text, SHEET_TEXT_UNITS);
        str_copy_bounded(s->font, u"DejaVu Sans", SHEET_TEXT_UNITS);
        s->header_pen = 5, s->header_height = 5, s->header_width = 0;
    }
    void print(ImagePrinter& p)
    {
        const int sheets[] = {1};
        ASSERT_EQ(print_job(model(), &p.t, sheets, 1, PrintSettings{}), 0);
    }
    // The page pixel (y down) of the front view's model point (x, z).
    void page_of(double x, double z, int* px, int* py)
    {
        ViewTransform view;
        ogl2_view_transform_init(&view);
        geom_sheet_element_extents(model(), &view, 0, 1, 1, nullptr);
        double sx, sy;
        plot_model_point_to_sheet(model(), &view, x, -100, z, &sx, &sy, 1, 1);
        *px = int(sx * kPixels), *py = int((kH - sy) * kPixels);
    }
    // The sheet drawn in one piece by the GL device on white paper at the page's pixels
    // (pass flags as the printer asks for them): inked pixels, y down.
    std::vector<bool> gl_sheet(int w, int h, int pass)
    {
        PlotGlTargets t;
        EXPECT_EQ(plotdev_gl_targets_make(&t, w, h), 0);
        ViewTransform vt;
        ogl2_view_transform_init(&vt);
        ogl2_view_projection_set(&vt, VT_ORTHO, 0, w / kPixels, kH - h / kPixels, kH, -1, 1);
        PlotGlContext c;
        plotdev_gl_init(&c, model());
        c.viewport = ViewRect{0, 0, w, h, double(w) / h};
        c.sheet_transform = &vt;
        plotdev_gl_targets_attach(&c, &t);
        c.display_flags_removed = 0x1A;
        c.pass_flags = pass;
        plot_render_sheet(&c.base, 1);
        plotdev_gl_clear(&c);
        const RenderTarget& scene = t.scene;
        std::vector<uint32_t> all(size_t(scene.texture_width) * scene.texture_height);
        glBindTexture(GL_TEXTURE_2D, scene.texture);
        glGetTexImage(GL_TEXTURE_2D, 0, GL_BGRA, GL_UNSIGNED_BYTE, all.data());
        glBindTexture(GL_TEXTURE_2D, 0);
        std::vector<bool> ink(size_t(w) * h);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) ink[size_t(y) * w + x] = inked_argb(all[size_t(h - 1 - y) * scene.texture_width + x]);
        plotdev_gl_targets_free(&t);
        return ink;
    }
    std::vector<bool> page_ink(ImagePrinter& p)
    {
        std::vector<bool> ink(size_t(p.width()) * p.height());
        for (int y = 0; y < p.height(); ++y)
            for (int x = 0; x < p.width(); ++x) ink[size_t(y) * p.width() + x] = inked_argb(p.at(x, y));
        return ink;
    }
};

struct Spot {
    double x, z;
    const char* what;
};
const Spot kDoor = {300, 460, "Base 60 door"}, kWall = {1125, 1800, "Wall 105 door"},
           kGap = {825, 1150, "between the rows"};

}  // namespace

// A sheet printed as a raster is the GL device's picture of it, row for row, whether the
// tile is rendered in one chunk or in many small ones (their seams and order must not
// show).
TEST_F(GlRaster, ARasterSheetPrintsTheGlPictureAtItsPlace)
{
    sheet_get(model(), 1)->print_as_raster = 1;
    // 0: the printer's tiles as they are from the start, with no hook installed.
    for (int chunk : {0, 64}) {
        if (chunk) chunks_set(chunk);
        ImagePrinter p;
        print(p);
        const std::vector<bool> printed = page_ink(p), drawn = gl_sheet(p.width(), p.height(), PLOTGL_NO_TEXTS);
        EXPECT_GE(agreement(printed, drawn, p.width(), p.height()), 0.98) << "chunk " << chunk;
        EXPECT_GE(agreement(drawn, printed, p.width(), p.height()), 0.98) << "chunk " << chunk;
        for (const Spot& s : {kDoor, kWall}) {
            int x, y;
            page_of(s.x, s.z, &x, &y);
            EXPECT_TRUE(inked_argb(p.at(x, y))) << s.what << ", chunk " << chunk;
        }
        int x, y;
        page_of(kGap.x, kGap.z, &x, &y);
        EXPECT_FALSE(inked_argb(p.at(x, y))) << kGap.what << ", chunk " << chunk;
    }
}

// A shaded view on a vector sheet: its picture lands where the view is, and the tiles are
// transparent around it (the page's paper stays untouched there).
TEST_F(GlRaster, AShadedViewPrintsItsPictureUnderTheVectors)
{
    chunks_set(128);
    ImagePrinter p;
    print(p);
    int x, y;
    page_of(kDoor.x, kDoor.z, &x, &y);
    EXPECT_TRUE(inked_argb(p.at(x, y))) << kDoor.what;
    EXPECT_EQ(p.at(40, p.height() / 2), 0u) << "paper left of the view";

    // Without the hook the same page has no picture there (the view's line drawing, which
    // the vector pass now strokes as well, is left out: only the picture counts here).
    plotdev_gdi_raster_hook_set(nullptr, nullptr);
    ImagePrinter bare;
    print(bare);
    EXPECT_FALSE(inked_argb(bare.at(x, y))) << kDoor.what;
}

// Printed as a raster, the header still prints, from the printer's texts: the GL tiles
// leave texts out.
TEST_F(GlRaster, RasterOnlyPrintsTheImageAndTheTexts)
{
    sheet_get(model(), 1)->print_as_raster = 1;
    set_header(u"Cut list Kitchen");
    ImagePrinter with_header;
    print(with_header);
    sheet_get(model(), 1)->header[0] = 0;
    ImagePrinter without;
    print(without);
    int differ = 0;
    for (int y = 0; y < with_header.height(); ++y)
        for (int x = 0; x < with_header.width(); ++x) differ += with_header.at(x, y) != without.at(x, y);
    EXPECT_GT(differ, 50) << "the header's glyphs";
    int dx, dy;
    page_of(kDoor.x, kDoor.z, &dx, &dy);
    EXPECT_TRUE(inked_argb(with_header.at(dx, dy))) << "the view's picture";
}

// A tile rendered in chunks is the tile rendered whole, pixel for pixel: each chunk shows
// its own share of the window, its rows in their place (the tile's rows run from the
// top), and uneven last chunks are cut, not stretched.
TEST_F(GlRaster, ChunksPutTheirShareOfTheWindowInPlace)
{
    // The sheet's lower left 6000 x 4000 units (the view's middle third) at 25 units a
    // pixel: 240 x 160 pixels, in chunks of 64 that leave a 48-wide column and a 32-high row.
    const double window[4] = {1000, 500, 7000, 4500};
    const int w = 240, h = 160;
    std::vector<uint8_t> whole(size_t(w) * h * 4), chunked(whole.size());
    PlotGlRasterOptions one = {256}, small = {64};
    ASSERT_EQ(plotdev_gl_raster_tile(model(), 1, window, w, h, 3, whole.data(), &one), 0);
    ASSERT_EQ(plotdev_gl_raster_tile(model(), 1, window, w, h, 3, chunked.data(), &small), 0);
    int inked = 0, differ = 0;
    for (size_t i = 0; i < whole.size(); i += 4) {
        const uint32_t a = *reinterpret_cast<const uint32_t*>(&whole[i]);
        inked += inked_argb(a);
        for (int k = 0; k < 4; ++k)
            if (std::abs(int(whole[i + k]) - int(chunked[i + k])) > 24) {
                ++differ;
                break;
            }
    }
    EXPECT_GT(inked, w * h / 10) << "the view's picture fills the tile";
    EXPECT_LE(differ, w * h / 200) << differ << " of " << w * h << " pixels differ";
    // The door stands where the sheet puts it, in both.
    int x, y;
    page_of(kDoor.x, kDoor.z, &x, &y);
    const int tx = int((x / kPixels - window[0]) / 25), ty = int((window[3] - (kH - y / kPixels)) / 25);
    ASSERT_TRUE(tx >= 0 && tx < w && ty >= 0 && ty < h) << tx << ", " << ty;
    for (const auto* px : {&whole, &chunked})
        EXPECT_TRUE(inked_argb(*reinterpret_cast<const uint32_t*>(&(*px)[(size_t(ty) * w + tx) * 4])));
}

TEST_F(GlRaster, BadTilesAreRefused)
{
    std::vector<uint8_t> px(16 * 16 * 4, 7);
    const double ok[4] = {0, 0, 100, 100}, flat[4] = {0, 0, 100, 0}, nan[4] = {0, 0, NAN, 100};
    EXPECT_EQ(plotdev_gl_raster_tile(model(), 1, flat, 16, 16, 1, px.data(), nullptr), PLOTGL_RASTER_BAD_TILE);
    EXPECT_EQ(plotdev_gl_raster_tile(model(), 1, nan, 16, 16, 1, px.data(), nullptr), PLOTGL_RASTER_BAD_TILE);
    EXPECT_EQ(plotdev_gl_raster_tile(model(), 1, ok, 0, 16, 1, px.data(), nullptr), PLOTGL_RASTER_BAD_TILE);
    EXPECT_EQ(px[0], 7) << "a refused tile is left as it was";
    // An empty corner of the sheet: fully transparent.
    EXPECT_EQ(plotdev_gl_raster_tile(model(), 1, ok, 16, 16, 3, px.data(), nullptr), 0);
    for (uint8_t b : px) ASSERT_EQ(b, 0);
}
