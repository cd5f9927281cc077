// Printing: where sheets land on the pages (cells, turns, zoom), the document's pages
// and name, printer failures, and the printer device's pens, clips, pictures and raster
// decision, drawn onto cairo image surfaces.
#include "album/albumsheet.h"
#include "album/plistfix.h"
#include "album/sheetentget.h"
#include "album/sheetlist.h"
#include "annotation/textextent.h"
#include "annotation/drawsink.h"
#include "appearance/img.h"
#include "ogl2/pixdrawn.h"
#include "plot/filedevfix.h"
#include "plot/plotelem.h"
#include "plot/plotexport.h"
#include "plotgl/plotglraster.h"
#include "plotgl/plotprdev.h"
#include "plotgl/plotprint.h"
#include "plot/plotrender.h"
#include "support/pgmink.h"

#include <cairo-pdf.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace {

using filedev::A4Sheet;

// The page's place of a sheet point under a world transform.
void at(const cairo_matrix_t& m, double x, double y, double* ox, double* oy)
{
    *ox = x, *oy = y;
    cairo_matrix_transform_point(&m, ox, oy);
}

TEST(PrintPlace, CellsFollowTheOrderAndTopRowFirst)
{
    PrintSettings st;
    st.columns = st.rows = 2;
    const double cw = 1000, ch = 2000, s = 3;
    struct Case {
        int order, slot, column, row;
        double dx, dy;
    } cases[] = {
        {0, 0, 0, 0, 0, -ch * s},  {0, 1, 1, 0, cw * s, -ch * s}, {0, 2, 0, 1, 0, 0},
        {0, 3, 1, 1, cw * s, 0},   {1, 1, 0, 1, 0, 0},            {1, 2, 1, 0, cw * s, -ch * s},
    };
    for (const Case& c : cases) {
        st.order = c.order;
        const PrintPlacement p = print_place(500, 800, c.slot, st, cw, ch, s);
        EXPECT_EQ(p.column, c.column) << c.order << " " << c.slot;
        EXPECT_EQ(p.row, c.row) << c.order << " " << c.slot;
        EXPECT_DOUBLE_EQ(p.world.x0, c.dx);
        EXPECT_DOUBLE_EQ(p.world.y0, c.dy);
    }
}

TEST(PrintPlace, AutomaticTurnAndZoom)
{
    PrintSettings st;
    st.rotation = -1;
    st.zoom = -1;
    // A landscape sheet in a portrait cell turns counter-clockwise and fits its long side.
    PrintPlacement p = print_place(400, 200, 0, st, 100, 300, 1);
    EXPECT_EQ(p.rotation, 1);
    EXPECT_DOUBLE_EQ(p.zoom, 0.5);  // min(100 / 200, 300 / 400)
    double x, y;
    // Lower left corner of the sheet (logical (0, 0)) and its lower right (400, 0) after
    // the turn: the bottom edge runs up the cell's left side.
    at(p.world, 0, 0, &x, &y);
    EXPECT_NEAR(x, 100, 1e-9);
    EXPECT_NEAR(y, 0, 1e-9);
    at(p.world, 400, 0, &x, &y);
    EXPECT_NEAR(x, 100, 1e-9);
    EXPECT_NEAR(y, -200, 1e-9);
    // In a landscape cell it stays as it is.
    p = print_place(400, 200, 0, st, 300, 100, 1);
    EXPECT_EQ(p.rotation, 0);
    EXPECT_DOUBLE_EQ(p.zoom, 0.5);
}

TEST(PrintPlace, ZoomNearOneAddsNoScalingAndCentringUsesTheTurnedSize)
{
    PrintSettings st;
    st.zoom = 1 + std::ldexp(1.0, -21);
    PrintPlacement p = print_place(400, 200, 0, st, 1000, 1000, 2);
    EXPECT_EQ(p.world.xx, 1);
    EXPECT_EQ(p.world.yy, 1);
    st.zoom = 2;
    st.centre = 1;
    p = print_place(400, 200, 0, st, 1000, 1000, 1);
    EXPECT_EQ(p.world.xx, 2);
    EXPECT_DOUBLE_EQ(p.world.x0, 100);   // (1000 - 800) / 2
    EXPECT_DOUBLE_EQ(p.world.y0, -300);  // (1000 - 400) / -2
}

TEST(PrintPlace, RotationKindsTurnTheSheetOntoItsOwnBox)
{
    const double a = 40, b = 10;
    struct Case {
        int kind;
        double xx, yx, xy, yy, x0, y0;
    } cases[] = {
        {1, 0, -1, 1, 0, b, 0}, {2, -1, 0, 0, -1, a, -b}, {3, 0, 1, -1, 0, 0, -a}, {7, 1, 0, 0, 1, 0, 0},
    };
    for (const Case& c : cases) {
        cairo_matrix_t m;
        print_rotation_xform(&m, c.kind, a, b);
        EXPECT_EQ(m.xx, c.xx) << c.kind;
        EXPECT_EQ(m.yx, c.yx) << c.kind;
        EXPECT_EQ(m.xy, c.xy) << c.kind;
        EXPECT_EQ(m.yy, c.yy) << c.kind;
        EXPECT_EQ(m.x0, c.x0) << c.kind;
        EXPECT_EQ(m.y0, c.y0) << c.kind;
    }
}

// A printer on an image surface at 30 dpi (A4 landscape is 351 x 248 pixels) that
// records its calls; fail_page makes that start of a page fail.
struct Printer {
    PrintTarget t{};
    cairo_surface_t* surface;
    std::vector<std::string> calls;
    std::u16string name;
    int fail_page = 0;
    int pages = 0;
    Printer()
    {
        surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 351, 248);
        t.cr = cairo_create(surface);
        t.dpi_x = t.dpi_y = 30;
        t.physical_w = t.printable_w = 351;
        t.physical_h = t.printable_h = 248;
        t.user = this;
        t.start_doc = [](PrintTarget* p, const char16_t* n) {
            self(p)->name = n;
            self(p)->calls.push_back("doc");
            return 0;
        };
        t.start_page = [](PrintTarget* p) {
            self(p)->calls.push_back("page");
            cairo_save(p->cr);
            cairo_set_operator(p->cr, CAIRO_OPERATOR_CLEAR);
            cairo_paint(p->cr);
            cairo_restore(p->cr);
            return ++self(p)->pages == self(p)->fail_page ? -1 : 0;
        };
        t.end_page = [](PrintTarget* p) {
            self(p)->calls.push_back("end page");
            return 0;
        };
        t.end_doc = [](PrintTarget* p) {
            self(p)->calls.push_back("end doc");
            return 0;
        };
        t.abort_doc = [](PrintTarget* p) { self(p)->calls.push_back("abort"); };
    }
    ~Printer()
    {
        cairo_destroy(t.cr);
        cairo_surface_destroy(surface);
    }
    static Printer* self(PrintTarget* p) { return static_cast<Printer*>(p->user); }
    // Pixels drawn on, by colour or alpha.
    int inked(int x0, int y0, int x1, int y1)
    {
        cairo_surface_flush(surface);
        const uint8_t* d = cairo_image_surface_get_data(surface);
        const int stride = cairo_image_surface_get_stride(surface);
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) n += scenegl::drawn(d, size_t(stride), x, y);
        return n;
    }
};

// Releases the model's parts lists before the model goes.
struct ListsReleased {
    ProjectModel* m;
    ~ListsReleased() { plist_free_all(m); }
};

struct PrintJob : A4Sheet {
    PrintJob()
    {
        model_doc_title_set(m, u"Kitchen");
        str_copy_bounded(sheet_get(m, 1)->name, u"Front", SHEET_TEXT_UNITS);
    }
};

TEST_F(PrintJob, PagesOpenLazilyAndTheNameNamesALoneSheet)
{
    for (int k = 2; k <= 5; ++k) {
        album_sheet_add(m);
        AlbumSheet* a = sheet_get(m, k);
        a->paper[0] = 11880, a->paper[1] = 8400;
        for (int i = 0; i < 4; ++i) a->margins[i] = 400;
        a->frame_mode = 1;
        a->inner_frame_pen = 2, a->outer_frame_pen = 3;
    }
    Printer one;
    const int first[] = {1};
    EXPECT_EQ(print_job(m, &one.t, first, 1, PrintSettings{}), 0);
    EXPECT_EQ(one.name, u"Kitchen_Front");
    EXPECT_EQ(one.calls, (std::vector<std::string>{"doc", "page", "end page", "end doc"}));
    EXPECT_GT(one.inked(0, 0, 351, 248), 0);

    Printer five;
    const int all[] = {1, 2, 3, 4, 5};
    PrintSettings st;
    st.columns = st.rows = 2;
    st.zoom = -1;
    EXPECT_EQ(print_job(m, &five.t, all, 5, st), 0);
    EXPECT_EQ(five.name, u"Kitchen");
    EXPECT_EQ(five.calls, (std::vector<std::string>{"doc", "page", "end page", "page", "end page", "end doc"}));
    // Page 2 holds sheet 5 alone, top left: the other cells stay empty (the fitted drawing
    // area keeps its margin offset, so the frame reaches a little past its cell).
    EXPECT_GT(five.inked(0, 0, 175, 124), 0);
    EXPECT_EQ(five.inked(200, 0, 351, 248), 0);
    EXPECT_EQ(five.inked(0, 127, 351, 248), 0);

    Printer none;
    EXPECT_EQ(print_job(m, &none.t, all, 0, st), 1);
    EXPECT_TRUE(none.calls.empty());
}

// A parts list longer than its table goes on over further whole pages in the same cell,
// each opened as a page of its own; the next sheet takes the next cell of the last of
// them. A table whose height holds no row still ends: one row a page.
TEST_F(PrintJob, ALongTableGoesOnOverFurtherPagesAndTheNextSheetFollowsIt)
{
    ASSERT_EQ(attr_registry_setup(), 0);
    const ListsReleased lists{m};
    for (int i = 1; i <= 40; ++i) {
        const int p = model_part_append_empty(m, 1);
        ASSERT_GT(p, 0);
        const std::u16string name = u"P" + std::u16string(1, char16_t(u'0' + i / 10)) + char16_t(u'0' + i % 10);
        attr_part_name_set(m, p, name.c_str());
    }
    const int list = plist_fix_list(m, {{3, 0, 0, 0, 1}});
    ASSERT_NE(plist_fix_table(m, 1, 1, list, 1000, 8000), nullptr);
    plist_tables_apply_defaults(m, 1);
    // One body row's height, measured as the table measures it.
    TextDrawParams p{};
    p.text = u"Mg";
    p.face = sheet_list_table_font(m, list, 1, 1);
    p.height = 2;
    p.anchor_kind = 12;
    TextExtent e{};
    text_extent_get(&p, &e);
    const double row = (std::max(e.y1, 0.0) - std::min(e.y0, 0.0)) * 40.0;
    ASSERT_GT(row, 0);

    AlbumSheet* second = add_sheet(11880, 8400, u"Second");
    second->frame_mode = 1;
    for (int i = 0; i < 4; ++i) second->margins[i] = 400;
    second->inner_frame_pen = 2, second->outer_frame_pen = 3;
    const int both[] = {1, 2};
    auto pages = [](const Printer& pr) { return int(std::count(pr.calls.begin(), pr.calls.end(), "page")); };

    const struct {
        const char* name;
        double max_height;
        int columns;
        int pages;
    } cases[] = {
        {"ten rows a page, one sheet a page", 10.5 * row, 1, 5},
        {"ten rows a page, two sheets a page", 10.5 * row, 2, 4},
        {"no row fits, one sheet a page", 0.5 * row, 1, 41},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        sheet_entity(m, 1, 1)->list_table.max_height = k.max_height;
        PrintSettings st;
        st.columns = k.columns;
        st.zoom = -1;
        Printer pr;
        EXPECT_EQ(print_job(m, &pr.t, both, 2, st), 0);
        EXPECT_EQ(pages(pr), k.pages);
        EXPECT_EQ(pr.calls.back(), "end doc");
        if (k.columns == 2) {
            // The last page: the table's last rows on the left, the second sheet beside them.
            EXPECT_GT(pr.inked(0, 0, 170, 248), 0);
            EXPECT_GT(pr.inked(181, 0, 351, 248), 0);
        }
    }
}

// Where a sheet lands on paper whose printable area is smaller: a fixed zoom places the
// whole paper at the corner of the physical paper, whatever the unprintable edge; the
// automatic zoom fits the sheet from the corner of the printable area.
TEST_F(PrintJob, AFixedZoomStartsAtThePapersCornerAnAutomaticOneAtThePrintableAreas)
{
    struct Box {
        int x0 = 1 << 20, y0 = 1 << 20, x1 = -1, y1 = -1;
    };
    auto inked_box = [](Printer& pr) {
        Box b;
        for (int x = 0; x < 351; ++x)
            if (pr.inked(x, 0, x + 1, 248)) b.x0 = std::min(b.x0, x), b.x1 = std::max(b.x1, x);
        for (int y = 0; y < 248; ++y)
            if (pr.inked(0, y, 351, y + 1)) b.y0 = std::min(b.y0, y), b.y1 = std::max(b.y1, y);
        return b;
    };
    auto print = [&](double zoom, bool edge) {
        Printer pr;
        if (edge) {
            pr.t.offset_x = pr.t.offset_y = 20;
            pr.t.printable_w = 311, pr.t.printable_h = 208;
        }
        PrintSettings st;
        st.zoom = zoom;
        const int first[] = {1};
        EXPECT_EQ(print_job(m, &pr.t, first, 1, st), 0);
        return inked_box(pr);
    };
    const Box whole = print(1.0, false), fixed = print(1.0, true), fitted = print(-1, true);
    ASSERT_GE(whole.x1, 0);
    EXPECT_NEAR(fixed.x0, whole.x0, 1);
    EXPECT_NEAR(fixed.y0, whole.y0, 1);
    EXPECT_NEAR(fixed.x1, whole.x1, 1);
    EXPECT_NEAR(fixed.y1, whole.y1, 1);
    // From the printable area's bottom-left corner (20, 228), the margin shrunk with it.
    EXPECT_GE(fitted.x0, 20);
    EXPECT_LE(fitted.y1, 228);
    EXPECT_LT(fitted.x0, 20 + whole.x0);
    EXPECT_GT(fitted.y1, 228 - (248 - whole.y1));
    // The drawing area fitted into the printable area's 311 x 208 pixels: the whole picture
    // scaled by that zoom about the printable area's corner, every side of it.
    double w = 0, h = 0;
    sheet_drawing_size(m, 1, &w, &h);
    const double zoom = std::min(311.0 / 30 * 1016 / w, 208.0 / 30 * 1016 / h);
    ASSERT_LT(zoom, 0.99);
    EXPECT_NEAR(fitted.x0, 20 + zoom * whole.x0, 1.5);
    EXPECT_NEAR(fitted.x1, 20 + zoom * whole.x1, 1.5);
    EXPECT_NEAR(fitted.y0, 228 - zoom * (248 - whole.y0), 1.5);
    EXPECT_NEAR(fitted.y1, 228 - zoom * (248 - whole.y1), 1.5);
}

TEST_F(PrintJob, APrinterFailureStopsTheDocument)
{
    album_sheet_add(m);
    const int sheets[] = {1, 2};
    Printer p;
    p.fail_page = 2;
    EXPECT_EQ(print_job(m, &p.t, sheets, 2, PrintSettings{}), PRINT_ERR_PRINTER);
    EXPECT_EQ(p.calls, (std::vector<std::string>{"doc", "page", "end page", "page", "abort"}));

    // A surface that has gone bad is a failure too, not a finished print.
    Printer broken;
    cairo_surface_finish(broken.surface);
    EXPECT_EQ(print_job(m, &broken.t, sheets, 1, PrintSettings{}), PRINT_ERR_PRINTER);
    EXPECT_EQ(std::count(broken.calls.begin(), broken.calls.end(), "end doc"), 0);
}

TEST_F(PrintJob, PenWidthsAndTheRasterDecision)
{
    EXPECT_EQ(plotdev_gdi_pen_logical_width(0.02 * 40, 1, 1), 1);
    EXPECT_EQ(plotdev_gdi_pen_logical_width(0.25 * 40, 2, 1), 20);
    EXPECT_EQ(plotdev_gdi_pen_plot_width(m, 1, 133), 20);
    EXPECT_EQ(plotdev_gdi_pen_plot_width(m, 1, 144), 14);

    EXPECT_FALSE(plotdev_gdi_needs_raster(m, 1));
    ASSERT_EQ(sheet_entities_reserve(sheet_get(m, 1), 2), 0);
    sheet_set_entity_count(m, 1, 2);
    sheet_entity_set_display_flags(m, 1, 1, 0x200);
    EXPECT_TRUE(plotdev_gdi_needs_raster(m, 1));
    sheet_entity_set_display_flags(m, 1, 1, 0x4);
    EXPECT_FALSE(plotdev_gdi_needs_raster(m, 1));
    sheet_get(m, 1)->print_as_raster = 1;
    EXPECT_TRUE(plotdev_gdi_needs_raster(m, 1));
}

// The raster hook paints its tiles under the page; as raster only, no strokes are drawn.
TEST_F(PrintJob, RasterOnlyPrintsTheTilesAndNoStrokes)
{
    struct Seen {
        int calls = 0, flags = 0;
    } seen;
    plotdev_gdi_raster_hook_set(
        [](ProjectModel*, int, const double*, int w, int h, int flags, uint8_t* px, void* user) {
            static_cast<Seen*>(user)->calls++;
            static_cast<Seen*>(user)->flags = flags;
            // Opaque blue in the tile's top left quarter only.
            for (int y = 0; y < h / 2; ++y)
                for (int x = 0; x < w / 2; ++x) {
                    uint8_t* p = px + 4 * (int64_t(y) * w + x);
                    p[0] = 255, p[3] = 255;
                }
            return 0;
        },
        &seen);
    sheet_get(m, 1)->print_as_raster = 1;
    sheet_get(m, 1)->header[0] = 0;
    Printer p;
    const int sheets[] = {1};
    EXPECT_EQ(print_job(m, &p.t, sheets, 1, PrintSettings{}), 0);
    plotdev_gdi_raster_hook_set(plotdev_gl_raster_tile, nullptr);
    EXPECT_EQ(seen.calls, 1);
    EXPECT_EQ(seen.flags, 1);
    EXPECT_GT(p.inked(10, 10, 170, 118), 150 * 100);
    EXPECT_EQ(p.inked(180, 130, 351, 248), 0);  // the frame's strokes are left out
}

// Zoomed in, the sheet reaches past the page: only what lands on the page is rendered,
// and all of that, however far the whole sheet would reach (at zoom 4000 it is over a
// million pixels wide).
TEST_F(PrintJob, RasterTilesCoverOnlyThePage)
{
    sheet_get(m, 1)->print_as_raster = 1;
    sheet_get(m, 1)->header[0] = 0;
    double W = 0, H = 0;
    sheet_paper_size(m, 1, &W, &H);
    for (double zoom : {3.0, 4000.0}) {
        SCOPED_TRACE(zoom);
        struct Seen {
            double pixels = 0;
            double x0 = 1e300, y0 = 1e300, x1 = -1e300, y1 = -1e300;
        } seen;
        plotdev_gdi_raster_hook_set(
            [](ProjectModel*, int, const double* window, int w, int h, int, uint8_t* px, void* user) {
                Seen& s = *static_cast<Seen*>(user);
                s.pixels += double(w) * h;
                s.x0 = std::min(s.x0, window[0]), s.y0 = std::min(s.y0, window[1]);
                s.x1 = std::max(s.x1, window[2]), s.y1 = std::max(s.y1, window[3]);
                for (int64_t i = 0; i < int64_t(w) * h; ++i) px[4 * i] = 255, px[4 * i + 3] = 255;
                return 0;
            },
            &seen);
        Printer p;
        const int sheets[] = {1};
        PrintSettings zoomed;
        zoomed.zoom = zoom;
        EXPECT_EQ(print_job(m, &p.t, sheets, 1, zoomed), 0);
        plotdev_gdi_raster_hook_set(plotdev_gl_raster_tile, nullptr);
        // The page's 351 x 248 pixels, give or take a row and a column at each edge; the
        // whole sheet would take zoom squared times as many.
        EXPECT_LE(seen.pixels, 353.0 * 250);
        EXPECT_GE(seen.pixels, 351.0 * 248 / 2);
        EXPECT_LT(seen.x1 - seen.x0, W / 2);
        EXPECT_LT(seen.y1 - seen.y0, H / 2);
        EXPECT_GT(p.inked(0, 0, 351, 248), 351 * 248 * 9 / 10) << "the page is covered";
    }
}

// Pictures turn with their angle about their lower left corner.
TEST(PrintDevice, PicturesTurnByTheirAngle)
{
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 100, 100);
    cairo_t* cr = cairo_create(surface);
    cairo_translate(cr, 50, 50);
    PlotPrinterContext c;
    plotdev_gdi_init(&c, nullptr, cr, 1);
    ImageInfo info{};
    info.width = 2, info.height = 1;
    const uint8_t px[8] = {0, 0, 255, 255, 0, 0, 255, 255};
    // 40 wide, 10 high, turned 90 degrees: it stands above the corner.
    c.base.device->image_pixels(&c.base, 0, 0, 40, 10, 90, &info, px, 1);
    cairo_surface_flush(surface);
    const uint8_t* d = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    auto alpha = [&](int x, int y) { return d[y * stride + 4 * x + 3]; };
    EXPECT_EQ(alpha(45, 20), 255);  // above the corner, left of it
    EXPECT_EQ(alpha(70, 45), 0);    // where the unturned picture would be
    plotdev_gdi_free(&c);
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
}

// A textured fill counts u and v in image widths, as the screen does: an image twice as
// high as wide spans v 0..2, one twice as wide as high repeats every half unit of v. The
// triangle's corners carry uv (0, 0), (1, 0) and (0, 1); the images have blue rows below
// and red rows above.
TEST(PrintDevice, TexturedFillsCountBothTextureAxesInImageWidths)
{
    const uint8_t blue[4] = {255, 0, 0, 255}, red[4] = {0, 0, 255, 255};
    const struct {
        const char* what;
        int width, height;
        double v;
        bool blue;
    } rows[] = {
        {"tall: low", 1, 2, 0.125, true},  {"tall: up to 1 is still the lower half", 1, 2, 0.8, true},
        {"wide: first blue", 4, 2, 0.125, true}, {"wide: first red", 4, 2, 0.375, false},
        {"wide: repeated blue", 4, 2, 0.625, true}, {"wide: repeated red", 4, 2, 0.875, false},
        {"square", 2, 2, 0.25, true},        {"square", 2, 2, 0.75, false},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.what);
        std::vector<uint8_t> px(size_t(4) * r.width * r.height);
        for (int row = 0; row < r.height; ++row)  // the first row is the bottom one
            for (int i = 0; i < r.width; ++i)
                std::copy(row < r.height / 2 ? blue : red, (row < r.height / 2 ? blue : red) + 4,
                          px.begin() + 4 * (row * r.width + i));
        ImageInfo info{};
        info.width = r.width, info.height = r.height;
        TriangleFill fill{};
        fill.image = &info, fill.pixels = px.data();
        fill.uvw[1][0] = 1, fill.uvw[2][1] = 1;

        cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 100, 100);
        cairo_t* cr = cairo_create(surface);
        cairo_translate(cr, 10, 90);
        PlotPrinterContext c;
        plotdev_gdi_init(&c, nullptr, cr, 1);
        c.base.device->fill_triangle(&c.base, 0, 0, 80, 0, 0, 80, &fill);
        cairo_surface_flush(surface);
        const uint8_t* d = cairo_image_surface_get_data(surface);
        const int stride = cairo_image_surface_get_stride(surface);
        const uint8_t* at = d + int(std::lround(90 - 80 * r.v)) * stride + 4 * 14;  // u = 0.05
        EXPECT_EQ(at[3], 255);
        EXPECT_EQ(at[0] > at[2], r.blue) << "blue " << int(at[0]) << ", red " << int(at[2]);
        plotdev_gdi_free(&c);
        cairo_destroy(cr);
        cairo_surface_destroy(surface);
    }
}

TEST(PrintDevice, ClipShapesRoundTheirHalfSizes)
{
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 400, 400);
    cairo_t* cr = cairo_create(surface);
    cairo_translate(cr, 200, 200);
    PlotContext c{};
    c.clip_depth = 2;
    c.clips[0] = PlotClipShape{0, 10, -10, 30.2, 100, 0};  // half width 30.2 x 0.5 x 2 + 0.5 -> 30
    c.clips[1] = PlotClipShape{5, 0, 0, 1, 1, 0};          // an unknown kind clips nothing
    print_clip_paths(&c, cr, 2);
    double x0, y0, x1, y1;
    cairo_clip_extents(cr, &x0, &y0, &x1, &y1);
    EXPECT_DOUBLE_EQ(x0, -10);
    EXPECT_DOUBLE_EQ(x1, 50);
    EXPECT_DOUBLE_EQ(y0, -80);
    EXPECT_DOUBLE_EQ(y1, 120);
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
}

}  // namespace

namespace {

// A grey PGM (P5) read whole: width, height and the pixels.
using pgmink::Pgm;
using pgmink::ink_agreement;
using pgmink::read_pgm;

// The job on a cairo PDF surface of w x h millimetres, as a printer's print-to-file gives
// it: 600 dots per inch onto points. print_job's answer.
int print_to_pdf(ProjectModel* m, const std::string& path, const int* sheets, int count, const PrintSettings& st,
                 double w_mm = 297, double h_mm = 210)
{
    cairo_surface_t* surface = cairo_pdf_surface_create(path.c_str(), w_mm / 25.4 * 72, h_mm / 25.4 * 72);
    PrintTarget t{};
    t.cr = cairo_create(surface);
    cairo_scale(t.cr, 72.0 / 600, 72.0 / 600);
    t.dpi_x = t.dpi_y = 600;
    t.physical_w = t.printable_w = w_mm / 25.4 * 600;
    t.physical_h = t.printable_h = h_mm / 25.4 * 600;
    t.start_doc = [](PrintTarget*, const char16_t*) { return 0; };
    t.start_page = [](PrintTarget*) { return 0; };
    t.end_page = [](PrintTarget* p) {
        cairo_show_page(p->cr);
        return 0;
    };
    t.end_doc = [](PrintTarget* p) {
        cairo_surface_finish(cairo_get_target(p->cr));
        return cairo_surface_status(cairo_get_target(p->cr)) == CAIRO_STATUS_SUCCESS ? 0 : -1;
    };
    const int rc = print_job(m, &t, sheets, count, st);
    cairo_destroy(t.cr);
    cairo_surface_destroy(surface);
    return rc;
}

TEST_F(PrintJob, APrintedDocumentReadsBackAsTheExportedOne)
{
    add_sheet(11880, 8400, u"Second sheet");
    const std::string printed = (dir / "printed.pdf").string(), exported = (dir / "exported").string();
    const int sheets[] = {1, 2};
    EXPECT_EQ(print_to_pdf(m, printed, sheets, 2, PrintSettings{}), 0);
    ASSERT_EQ(plot_export_sheets(m, PLOT_EXPORT_PDF, sheets, 2, exported.c_str(), u"Kitchen"), 0);

    int status = -1;
    filedev::run("qpdf --check '" + printed + "' >/dev/null 2>&1", &status);
    EXPECT_EQ(status, 0);
    const std::string info = filedev::run("pdfinfo '" + printed + "'", &status);
    EXPECT_NE(info.find("Pages:           2"), std::string::npos) << info;
    EXPECT_NE(info.find("841.89 x 595.276"), std::string::npos) << info;

    // The printer shows its glyphs with their characters: the texts stay text.
    const std::string text = filedev::run("pdftotext '" + printed + "' - 2>/dev/null");
    EXPECT_NE(text.find("Cut list Kitchen"), std::string::npos) << text;
    EXPECT_NE(text.find("Second sheet"), std::string::npos) << text;
    // Both rasters of the first page carry the same ink, the header's glyphs included.
    for (const std::string& f : {printed, exported + ".pdf"})
        filedev::run("pdftoppm -r 40 -gray -f 1 -l 1 '" + f + "' '" + f + "'", &status);
    const Pgm a = read_pgm(printed + "-1.pgm"), b = read_pgm(exported + ".pdf-1.pgm");
    ASSERT_GT(a.w, 0);
    ASSERT_EQ(a.w, b.w);
    ASSERT_EQ(a.h, b.h);
    EXPECT_GE(ink_agreement(a, b), 0.98);
    EXPECT_GE(ink_agreement(b, a), 0.98);
}

// A word of a document as pdftotext places it: its box in points (y down) and its text.
struct Word {
    double x0, y0, x1, y1;
    std::string text;
};

std::vector<Word> words_of(const std::string& pdf)
{
    const std::string out = filedev::run("pdftotext -bbox '" + pdf + "' - 2>/dev/null");
    std::vector<Word> words;
    for (size_t at = out.find("<word "); at != std::string::npos; at = out.find("<word ", at + 1)) {
        Word w{};
        int end = 0;
        if (std::sscanf(out.c_str() + at, "<word xMin=\"%lf\" yMin=\"%lf\" xMax=\"%lf\" yMax=\"%lf\">%n", &w.x0,
                        &w.y0, &w.x1, &w.y1, &end) != 4 || end == 0)
            continue;
        const size_t from = at + size_t(end), to = out.find("</word>", from);
        if (to == std::string::npos) break;
        w.text = out.substr(from, to - from);
        words.push_back(w);
    }
    return words;
}

bool boxes_overlap(const Word& a, const Word& b)
{
    return std::min(a.x1, b.x1) - std::max(a.x0, b.x0) > 0.05 && std::min(a.y1, b.y1) - std::max(a.y0, b.y0) > 0.05;
}

// The part of a raster inside a box of points at the given dots per inch.
Pgm crop(const Pgm& p, double x0, double y0, double x1, double y1, double dpi)
{
    const double k = dpi / 72;
    const int l = std::max(0, int(x0 * k)), t = std::max(0, int(y0 * k));
    const int r = std::min(p.w, int(std::ceil(x1 * k))), b = std::min(p.h, int(std::ceil(y1 * k)));
    Pgm out;
    if (r <= l || b <= t) return out;
    out.w = r - l, out.h = b - t;
    for (int y = t; y < b; ++y)
        out.px.insert(out.px.end(), p.px.begin() + size_t(y) * p.w + l, p.px.begin() + size_t(y) * p.w + r);
    return out;
}

// A cell whose text is longer than its column: the paper shows it cut at the column, and
// the printed document keeps the whole text placed inside the column, where search finds
// it (a reader drops a run whose hidden part reaches past the paper's edge, and reads one
// reaching over the next cell into that cell). The cut cell is column 2 of three, cut at
// its end, its start or both, on a sheet printed as it is and on one turned onto portrait
// paper; a name that fits is printed whole.
TEST_F(PrintJob, ATextCutAtItsColumnStaysWholeInsideTheColumnInTheDocument)
{
    ASSERT_EQ(attr_registry_setup(), 0);
    const ListsReleased lists{m};
    const std::string kLong = "Side panel left with a long name";
    for (const char16_t* name : {u"Door", u"Side panel left with a long name"}) {
        const int p = model_part_append_empty(m, 1);
        ASSERT_GT(p, 0);
        attr_part_name_set(m, p, name);
    }
    const int list = plist_fix_list(m, {{1, 7, 0, -1, 0}, {3, 0, 0, 0, 1}, {1, 7, 0, -1, 0}});
    // Near the sheet's right edge, where the whole name would run past the paper's.
    ASSERT_NE(plist_fix_table(m, 1, 1, list, 10000, 7000), nullptr);
    sheet_list_table_set_font_height(m, 1, 1, 2.5);
    plist_tables_apply_defaults(m, 1);
    for (int c = 1; c <= 3; ++c) sheet_list_table_set_column_width(m, 1, 1, c, c == 2 ? 12 : 10);
    // The quantities keep away from column 2's edges (the cells have no padding).
    plist_column_flags_update1(m, list, 3, 3, 2);
    const int sheets[] = {1};
    const struct {
        const char* name;
        int align;  // 0 left, 1 centred, 2 right
        bool turned;
    } cases[] = {
        {"cut at its end", 0, false},
        {"cut at its end, turned", 0, true},
        {"cut at its start", 2, false},
        {"cut at both ends", 1, false},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        plist_column_flags_update1(m, list, 2, 3, k.align);
        const std::string printed = (dir / "printed.pdf").string();
        PrintSettings st;
        st.rotation = k.turned ? 1 : 0;
        ASSERT_EQ(print_to_pdf(m, printed, sheets, 1, st, k.turned ? 210 : 297, k.turned ? 297 : 210), 0);

        const std::string text = filedev::run("pdftotext '" + printed + "' - 2>/dev/null");
        EXPECT_NE(text.find(kLong), std::string::npos) << text;
        EXPECT_NE(text.find("Door"), std::string::npos) << text;
        // The whole text is one run, clear of the quantities beside it in columns 1 and 3.
        const std::vector<Word> words = words_of(printed);
        const auto named = std::find_if(words.begin(), words.end(), [&](const Word& w) { return w.text == kLong; });
        ASSERT_NE(named, words.end());
        int quantities = 0;
        for (const Word& w : words) {
            if (w.text != "1") continue;
            ++quantities;
            EXPECT_FALSE(boxes_overlap(*named, w)) << "name " << named->x0 << " " << named->y0 << " " << named->x1
                                                    << " " << named->y1 << ", quantity " << w.x0 << " " << w.y0;
        }
        EXPECT_GE(quantities, 4);
        if (k.turned) continue;

        // The ink is the PDF device's, which cuts the whole run with the column's clip
        // path: the table's region of both rasters agrees.
        const std::string exported = (dir / "exported").string();
        ASSERT_EQ(plot_export_sheets(m, PLOT_EXPORT_PDF, sheets, 1, exported.c_str(), u"Kitchen"), 0);
        double x0 = 1e9, y0 = 1e9, x1 = -1e9, y1 = -1e9;
        for (const Word& w : words)
            if (w.text != "Cut" && w.text.find("Kitchen") == std::string::npos)
                x0 = std::min(x0, w.x0), y0 = std::min(y0, w.y0), x1 = std::max(x1, w.x1), y1 = std::max(y1, w.y1);
        for (const std::string& f : {printed, exported + ".pdf"})
            filedev::run("pdftoppm -r 150 -gray '" + f + "' '" + f + "'");
        const Pgm a = crop(read_pgm(printed + "-1.pgm"), x0 - 10, y0 - 3, x1 + 120, y1 + 3, 150);
        const Pgm b = crop(read_pgm(exported + ".pdf-1.pgm"), x0 - 10, y0 - 3, x1 + 120, y1 + 3, 150);
        ASSERT_GT(a.w, 0);
        ASSERT_EQ(a.w, b.w);
        ASSERT_EQ(a.h, b.h);
        EXPECT_GE(ink_agreement(a, b), 0.97);
        EXPECT_GE(ink_agreement(b, a), 0.97);
    }
}

}  // namespace

