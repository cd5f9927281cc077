// Sheet texts read the same way on every output: a turned text and a dimension text
// whose axes are given (skewed, as in an axonometric view) have the same direction, the
// same up side and no mirror in the DXF entity, the PDF device's text matrix and the glyph
// placement of the drawer that the plot view and the printer share; and the sample's own
// dimension text in its PDF and DXF.
#include "annotation/textdraw.h"
#include "annotation/textparams.h"
#include "attributes/attrreg.h"
#include "blockfile/bfcontainer.h"
#include "filedevfix.h"
#include "model/options.h"
#include "plot/plotdxf.h"
#include "plot/plotpdf.h"
#include "plot/plotrender.h"
#include "support/loadfix.h"
#include "support/projscene.h"

#include <cairo.h>

#include <cmath>
#include <cstdio>
#include <memory>

namespace {

using filedev::A4Sheet;

double degrees(double x, double y) { return std::atan2(y, x) * 180 / M_PI; }

// An angle difference folded into (-180, 180].
double turn(double a, double b)
{
    double d = std::fmod(a - b, 360.0);
    if (d <= -180) d += 360;
    if (d > 180) d -= 360;
    return d;
}

struct Frame {
    double along, up;  // directions of the base line and of the glyphs' up side, degrees
};

// The frame a DXF TEXT entity shows: its rotation, and the up side leaning by the
// oblique angle (positive to the right).
Frame dxf_frame(const std::string& groups_text)
{
    const std::vector<std::string> l = filedev::lines_of(groups_text);
    double rotation = 0, oblique = 0;
    for (size_t i = 0; i + 1 < l.size(); i += 2) {
        if (l[i] == "50") rotation = std::stod(l[i + 1]);
        if (l[i] == "51") oblique = std::stod(l[i + 1]);
    }
    return {rotation, rotation + 90 - oblique};
}

// The PDF text matrix: the first column is the base line, the second the up side.
Frame pdf_frame(const std::string& content)
{
    double m[6] = {};
    const size_t bt = content.find("BT ");
    if (bt == std::string::npos ||
        std::sscanf(content.c_str() + bt, "BT %lf %lf %lf %lf %lf %lf Tm", &m[0], &m[1], &m[2], &m[3], &m[4], &m[5]) != 6)
        return {NAN, NAN};
    return {degrees(m[0], m[1]), degrees(m[2], m[3])};
}

// The layout-to-device matrix the drawer gives its glyphs (device y down, layout y
// down): the base line is the layout's x, the up side its -y, both taken back to y up.
Frame drawn_frame(const TextDrawParams& p)
{
    static double seen[6];
    seen[0] = NAN;
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 64, 64);
    cairo_t* cr = cairo_create(surface);
    const TextGlyphSink sink{[](void*, cairo_t*, FontFace*, const double* m, double, int, const uint32_t*,
                                const double*, const double*) {
                                 std::copy(m, m + 6, seen);
                                 return 0;
                             },
                             nullptr};
    text_draw_glyph_sink_set(cr, &sink);
    TextGraphics g{cr, 0};
    const TextTransform t{0, 0, 1, 40, {-1e300, -1e300, 1e300, 1e300}};
    const PenColorFn colours{[](int, double* r, double* gr, double* b, void*) { *r = *gr = *b = 0; }, nullptr};
    text_draw_gdiplus(&g, &t, 32, -32, &p, &colours, nullptr, nullptr);
    text_draw_glyph_sink_set(cr, nullptr);
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
    return {degrees(seen[0], -seen[1]), degrees(-seen[2], seen[3])};
}

struct TextDirections : A4Sheet {
    TextDrawParams params(const char16_t* text) const
    {
        TextDrawParams p{};
        p.text = text;
        p.face = u"DejaVu Sans";
        p.anchor_kind = 12;
        p.height = 3;
        p.pen = 1;
        return p;
    }
};

}  // namespace

TEST_F(TextDirections, TurnedAndDimensionTextsReadAlikeOnEveryOutput)
{
    const double to_rad = M_PI / 180;
    const struct {
        const char* what;
        double angle;        // without axes
        double along, down;  // with axes: their directions, degrees
        bool axes;
        Frame want;
    } rows[] = {
        {"turned by 30 degrees", 30, 0, 0, false, {30, 120}},
        {"turned upside down", 180, 0, 0, false, {180, -90}},
        {"axes of an upright text", 0, 0, -90, true, {0, 90}},
        {"axes along a vertical line", 0, 90, 0, true, {90, 180}},
        // An axonometric dimension lying in the floor: its up side is the floor's depth.
        {"skewed axes, base line 25 degrees, up side 162", 0, 25, -18, true, {25, 162}},
        {"skewed axes, base line 0, up side 126.87", 0, 0, std::atan2(-0.8, 0.6) / to_rad, true, {0, 126.87}},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.what);
        TextDrawParams p = params(u"W 600");
        p.angle = r.angle;
        p.axes_explicit = r.axes;
        p.x_axis[0] = std::cos(r.along * to_rad), p.x_axis[1] = std::sin(r.along * to_rad);
        p.y_axis[0] = std::cos(r.down * to_rad), p.y_axis[1] = std::sin(r.down * to_rad);

        std::string dxf;
        DxfContext d{};
        plotdev_dxf_init(&d, m, DxfWriter{filedev::string_output(&dxf), 0});
        dxf_text_run(&d.base, 4000, 2000, &p, nullptr);
        plotdev_free_base(&d.base);

        std::string bytes;
        auto w = std::make_unique<PdfWriter>();
        ASSERT_EQ(pdf_document_begin(w.get(), m, filedev::string_output(&bytes), 1), 0);
        w->base.sheet = 1;
        pdf_begin_page(&w->base, 1);
        pdf_text_run(&w->base, 4000, 2000, &p, nullptr);
        const std::string content(w->content.data ? w->content.data : "", size_t(w->content.length));
        plotdev_free_base(&w->base);

        const struct {
            const char* output;
            Frame got;
        } outputs[] = {{"DXF", dxf_frame(dxf)}, {"PDF", pdf_frame(content)}, {"screen and printer", drawn_frame(p)}};
        for (const auto& o : outputs) {
            // The PDF writes its matrix with three decimals: a few hundredths of a degree.
            EXPECT_NEAR(turn(o.got.along, r.want.along), 0, 0.1) << o.output;
            EXPECT_NEAR(turn(o.got.up, r.want.up), 0, 0.1) << o.output;
            // The up side lies to the left of the base line: a mirrored text has it on the right.
            EXPECT_GT(turn(o.got.up, o.got.along), 0) << o.output;
        }
    }
}

// The sample kitchen's width dimension "W  600" as the started program draws it, lying in
// the floor of the axonometric view: the PDF device's text matrix has the DXF entity's
// direction and up side.
TEST(KitchenTextDirections, TheSampleDimensionReadsAlikeInPdfAndDxf)
{
    ProjectModel* k = nullptr;
    ASSERT_EQ(model_create(&k, 0), 0);
    ASSERT_EQ(pf_load(k, projscene_kitchen().writer()), 0);
    ASSERT_EQ(attr_registry_setup(), 0);
    opt_fields_start_values(k);
    std::string dxf, bytes;
    DxfContext d{};
    plotdev_dxf_init(&d, k, DxfWriter{filedev::string_output(&dxf), 0});
    plot_render_sheet(&d.base, 1);
    plotdev_free_base(&d.base);
    auto w = std::make_unique<PdfWriter>();
    ASSERT_EQ(pdf_document_begin(w.get(), k, filedev::string_output(&bytes), 1), 0);
    w->compress = 0;
    plot_render_sheet(&w->base, 1);
    ASSERT_EQ(pdf_document_end(w.get(), u"Kitchen"), 0);
    model_release(k);

    const size_t text = dxf.find("\n1\nW  600\n");
    ASSERT_NE(text, std::string::npos) << "the dimension's text entity";
    const Frame want = dxf_frame(dxf.substr(text + 1, 80));
    EXPECT_GT(std::fabs(turn(want.up, want.along + 90)), 10) << "the text lies skewed in the floor";
    // The only text object that is turned on the sheet.
    Frame got{NAN, NAN};
    for (size_t at = bytes.find("BT "); at != std::string::npos; at = bytes.find("BT ", at + 1)) {
        const Frame f = pdf_frame(bytes.substr(at, 120));
        if (std::fabs(turn(f.along, 0)) > 0.1) got = f;
    }
    EXPECT_NEAR(turn(got.along, want.along), 0, 0.1);
    EXPECT_NEAR(turn(got.up, want.up), 0, 0.1);
}
