// Runs and blocks drawn onto an image surface, read back pixel by pixel.
#include <gtest/gtest.h>

#include <cairo.h>

#include <algorithm>
#include <climits>

#include "annotation/textdraw.h"

namespace {

// Draws single runs and wrapped blocks into an in-memory image and judges them by the pixels left
// behind. The fixture owns the surface and its context; the drawing calls get the context through
// the graphics record, next to a transform and a pen colour callback. After a draw, the inked
// rectangle is scanned from the alpha channel and compared with the anchor, the reported bounds or
// another draw. Tests that scan more than one draw wipe the surface in between, since older ink
// would widen the rectangle.
struct Ink {
    int x0 = INT_MAX, y0 = INT_MAX, x1 = INT_MIN, y1 = INT_MIN;  // inclusive pixel rows and columns
    // The start values are inverted, x1 below x0, so an image without ink reports false without a
    // separate flag.
    bool any() const { return x1 >= x0; }
};

void red(int, double* r, double* g, double* b, void*) { *r = 1, *g = 0, *b = 0; }

struct TextDraw : ::testing::Test {
    static constexpr int W = 400, H = 300;
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, W, H);
    cairo_t* cr = cairo_create(surface);
    TextGraphics g{cr, 0};
    // One pixel per view unit and per text unit; y up in view, down on the surface.
    TextTransform t{0, 0, 1, 1, {0, -H, W, 0}};
    PenColorFn colours{red, nullptr};

    ~TextDraw() override
    {
        cairo_destroy(cr);
        cairo_surface_destroy(surface);
    }
    // Finds the smallest rectangle around pixels that are at least half opaque, so faint
    // antialiased fringes do not widen it. Byte 3 of a pixel is the alpha on a little-endian
    // machine, as ARGB32 is stored as a native 32-bit word.
    Ink ink()
    {
        cairo_surface_flush(surface);
        const unsigned char* data = cairo_image_surface_get_data(surface);
        const int stride = cairo_image_surface_get_stride(surface);
        Ink k;
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x)
                if (data[y * stride + 4 * x + 3] >= 128)
                    k.x0 = std::min(k.x0, x), k.x1 = std::max(k.x1, x), k.y0 = std::min(k.y0, y),
                    k.y1 = std::max(k.y1, y);
        return k;
    }
    // Makes the pixels transparent again. The clear operator is needed because painting a
    // transparent source over the image would change nothing, and the save and restore pair keeps
    // that operator away from later draws.
    void clear()
    {
        cairo_save(cr);
        cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
        cairo_paint(cr);
        cairo_restore(cr);
    }
};

TextDrawParams run(const char16_t* text, int anchor)
{
    TextDrawParams p{};
    p.text = text;
    p.anchor_kind = anchor;
    p.face = u"DejaVu Sans";
    p.height = 40;
    p.pen = 3;
    return p;
}

}  // namespace

TEST_F(TextDraw, BaselineAndCentreOnTheAnchor)
{
    TextDrawParams p = run(u"HH", 12);
    int bounds[4] = {};
    ASSERT_EQ(text_draw_gdiplus(&g, &t, 100, -100, &p, &colours, nullptr, bounds), 1);
    Ink k = ink();
    ASSERT_TRUE(k.any());
    // y1 is the last inked row; adding 1 gives its lower edge, which is what meets the baseline.
    EXPECT_NEAR(k.y1 + 1, 100, 1) << "capitals stand on the baseline";
    EXPECT_NEAR(k.y0, 100 - 40, 3) << "a capital is about the text height tall";
    EXPECT_LE(bounds[0], k.x0);
    EXPECT_GE(bounds[2], k.x1);
    cairo_surface_flush(surface);
    // One column in from the left edge and five rows below the top lies in the left stem of the H,
    // where the pixel is fully covered. Bytes run blue, green, red, alpha on a little-endian
    // machine.
    const unsigned char* px = cairo_image_surface_get_data(surface) + (k.y0 + 5) * cairo_image_surface_get_stride(surface) + 4 * (k.x0 + 1);
    EXPECT_EQ(px[2], 255) << "red from the pen colour";
    EXPECT_EQ(px[1], 0);

    clear();
    p.anchor_kind = 5;
    ASSERT_EQ(text_draw_gdiplus(&g, &t, 200, -150, &p, &colours, nullptr, bounds), 1);
    EXPECT_NEAR((bounds[0] + bounds[2]) / 2.0, 200, 1);
    EXPECT_NEAR((bounds[1] + bounds[3]) / 2.0, -150, 1) << "bounds count y upwards";
    k = ink();
    EXPECT_NEAR((k.x0 + k.x1 + 1) / 2.0, 200, 2);
}

// Pen 0 draws nothing. With a slot, a text wholly outside the visible box is skipped and
// one that reaches into it is drawn, from its anchor; without a slot every text is drawn.
TEST_F(TextDraw, PenZeroAndCulling)
{
    TextDrawParams p = run(u"Text", 1);
    int bounds[4] = {7, 7, 7, 7};
    p.pen = 0;
    EXPECT_EQ(text_draw_gdiplus(&g, &t, 100, -100, &p, &colours, nullptr, bounds), 0);
    EXPECT_FALSE(ink().any());
    EXPECT_EQ(bounds[0], 7) << "no bounds for an undrawn text";

    // The visible box: x 200..400, y -300..-150 (view units, y up).
    p.pen = 1;
    const TextTransform narrow{0, 0, 1, 1, {200, -H, W, -150}};
    // At x 170 the text starts 30 units left of the box and runs into it. At y -160 its foot is 10
    // units below the top edge at -150, whereas at y -100 it stands wholly above.
    const struct {
        const char* what;
        double x, y;
        int drawn;
    } rows[] = {
        {"left of the box", 50, -200, 0},
        {"above the box", 250, -100, 0},
        {"inside", 250, -200, 1},
        {"reaching in from the left", 170, -200, 1},
        {"reaching in from above", 250, -160, 1},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.what);
        for (const bool slotted : {true, false}) {
            clear();
            TextExtentCache slot{};
            const int want = slotted ? r.drawn : 1;
            EXPECT_EQ(text_draw_gdiplus(&g, &narrow, r.x, r.y, &p, &colours, slotted ? &slot : nullptr, nullptr), want)
                << slotted;
            const Ink k = ink();
            ASSERT_EQ(k.any(), want == 1) << slotted;
            if (!k.any()) continue;
            // Anchor 1 is the lower left corner of the text's box: its ink starts there
            // and rises above it.
            EXPECT_NEAR(k.x0, r.x, 6) << slotted;
            EXPECT_LE(k.y1, -r.y) << slotted;
            EXPECT_GE(k.y0, -r.y - 60) << slotted;
        }
    }
}

TEST_F(TextDraw, WidthValueStretches)
{
    const FontMetrics m = text_metrics_get(u"DejaVu Sans", 0, 0);
    TextDrawParams p = run(u"MMM", 1);
    int natural[4], doubled[4];
    // The width value is average character width over text height, and the height is the
    // typographic ascent, so this ratio asks for the face's natural width and must match the value
    // 0.
    p.width_value = m.avg_char_width / m.typo_ascent;
    text_draw_gdiplus(&g, &t, 10, -100, &p, &colours, nullptr, natural);
    p.width_value = 0;
    int plain[4];
    text_draw_gdiplus(&g, &t, 10, -100, &p, &colours, nullptr, plain);
    EXPECT_NEAR(plain[2] - plain[0], natural[2] - natural[0], 1);
    p.width_value = 2 * m.avg_char_width / m.typo_ascent;
    text_draw_gdiplus(&g, &t, 10, -100, &p, &colours, nullptr, doubled);
    EXPECT_NEAR(doubled[2] - doubled[0], 2 * (natural[2] - natural[0]), 2);
}

TEST_F(TextDraw, BlockWrapsLeftOfItsAnchor)
{
    TextBlockParams b{};
    b.text = u"one two three four five six";
    b.anchor_kind = 7;
    b.face = u"DejaVu Sans";
    b.height = 10;
    b.pen = 2;
    // With the right edge on x 300 and a width of 50, ink may lie between columns 250 and 300; the
    // foot at y -200 is surface row 200.
    b.block_width = 50;
    ASSERT_EQ(text_draw_record(&g, &t, 300, -200, &b, &colours, nullptr), 1);
    const Ink k = ink();
    ASSERT_TRUE(k.any());
    EXPECT_LE(k.x1, 300);
    EXPECT_GE(k.x0, 250);
    EXPECT_GT(k.x1, 290) << "lines are set against the right edge";
    EXPECT_LE(k.y1, 200);
    EXPECT_GT(k.y1 - k.y0, 40) << "several lines";
}

// Axes given outright turn the text as the matching angle does; the run's offset goes
// along the text's own direction.
TEST_F(TextDraw, ExplicitAxesDrawAsTheMatchingAngle)
{
    // y_axis points down the text, which at angle 0 is (0, -1) with y up. At 90 the text runs up
    // the view, so an offset of 20 along it reduces the surface row by 20.
    struct Case {
        double angle, x_axis[2], y_axis[2];
        int dx, dy;  // surface pixels an offset of 20 along the text moves it
    } const cases[] = {{0, {1, 0}, {0, -1}, 20, 0}, {90, {0, 1}, {1, 0}, 0, -20}};
    for (const Case& c : cases) {
        TextDrawParams p = run(u"Hq", 1);
        p.angle = c.angle;
        ASSERT_EQ(text_draw_gdiplus(&g, &t, 200, -150, &p, &colours, nullptr, nullptr), 1);
        const Ink turned = ink();
        ASSERT_TRUE(turned.any());
        clear();
        // The angle goes back to 0 so that the axes alone turn the text.
        p.angle = 0;
        p.axes_explicit = 1;
        std::copy(c.x_axis, c.x_axis + 2, p.x_axis);
        std::copy(c.y_axis, c.y_axis + 2, p.y_axis);
        ASSERT_EQ(text_draw_gdiplus(&g, &t, 200, -150, &p, &colours, nullptr, nullptr), 1);
        const Ink axes = ink();
        EXPECT_EQ(axes.x0, turned.x0) << c.angle;
        EXPECT_EQ(axes.y0, turned.y0) << c.angle;
        EXPECT_EQ(axes.x1, turned.x1) << c.angle;
        EXPECT_EQ(axes.y1, turned.y1) << c.angle;
        clear();
        p.offset_x = 20;
        ASSERT_EQ(text_draw_gdiplus(&g, &t, 200, -150, &p, &colours, nullptr, nullptr), 1);
        const Ink moved = ink();
        EXPECT_EQ(moved.x0 - axes.x0, c.dx) << c.angle;
        EXPECT_EQ(moved.y0 - axes.y0, c.dy) << c.angle;
        clear();
    }
}
