// Pen colours by kind, widths, palettes, special pens and colour themes.
#include <gtest/gtest.h>

#include <vector>

#include "model/options.h"
#include "appearance/pen.h"
#include "appearance/pentheme.h"
#include "apptest.h"
#include "core/colour.h"

namespace {

struct Rgb {
    double r = -1, g = -1, b = -1;
};

// A model with the start-up pens: palettes for 1..128 and theme 12 for the special pens.
struct PenModel : AppModel {
    PenModel()
    {
        for (int p = 0; p <= PEN_MAX_ID; ++p) {
            Rgb c;
            pen_default_color_get(p, &c.r, &c.g, &c.b);
            pen_screen_color_set(m, p, c.r, c.g, c.b);
        }
        pen_plot_defaults_set(m);
    }
    Rgb color(int pen, int kind, int* rc = nullptr)
    {
        Rgb c;
        const int k = pen_color_get(m, pen, kind, &c.r, &c.g, &c.b);
        if (rc) *rc = k;
        return c;
    }
};

double lightness(const Rgb& c)
{
    double h, s, l;
    math_rgb_to_hsl(&h, &s, &l, c.r, c.g, c.b);
    return l;
}

TEST(Pen, ColourByKind)
{
    PenModel m;
    int rc;
    // Pen 1 is never dimmed: -1 with its own screen colour left for the caller.
    Rgb c = m.color(1, PEN_KIND_DIMMED, &rc);
    EXPECT_EQ(rc, -1);
    EXPECT_EQ(c.r, 0);
    EXPECT_EQ(c.g, 1);
    EXPECT_EQ(c.b, 1);
    // Black pens have no dimmed colour either.
    pen_screen_color_set(m, 9, 0, 0, 0);
    m.color(9, PEN_KIND_DIMMED, &rc);
    EXPECT_EQ(rc, -1);
    // Special pens answer with their screen colour for every kind (140 is 7F7F7F).
    c = m.color(140, 2, &rc);
    EXPECT_EQ(rc, 0);
    EXPECT_DOUBLE_EQ(c.r, 127.0 / 255);
    // Ordinary pens: the plot colour for any kind but 1 and 4; pen 0 is black.
    c = m.color(11, 3);
    EXPECT_EQ(c.g, 0.25);
    c = m.color(0, 1);
    EXPECT_EQ(c.r + c.g + c.b, 0);
    // Numbers from outside (a damaged file) read pen 1 instead of memory beyond the table.
    for (int bad : {-5, 180, 1 << 30}) {
        c = m.color(bad, 1);
        EXPECT_EQ(c.g, 1) << bad;
        EXPECT_EQ(pen_screen_color_component(m, bad, 2), 1) << bad;
    }
}

TEST(Pen, DimmingMovesLightnessTowardTheMiddle)
{
    PenModel m;
    const struct {
        double l_in, l_out;
    } rows[] = {{0.5, 0.6}, {0.6, 0.48}, {0.2, 0.36}};
    for (const auto& row : rows) {
        Rgb in;
        math_hsl_to_rgb(&in.r, &in.g, &in.b, 0.3, 0.5, row.l_in);
        pen_screen_color_set(m, 5, in.r, in.g, in.b);
        int rc;
        const Rgb out = m.color(5, PEN_KIND_DIMMED, &rc);
        EXPECT_EQ(rc, 0);
        EXPECT_NEAR(lightness(out), row.l_out, 1e-12) << row.l_in;
        double h, s, l;
        math_rgb_to_hsl(&h, &s, &l, out.r, out.g, out.b);
        EXPECT_NEAR(s, 0.4, 1e-9);
    }
}

TEST(Pen, Widths)
{
    PenModel m;
    EXPECT_EQ(pen_width_get(m, 7), 1.0);
    EXPECT_EQ(pen_width_get(m, -3), pen_width_get(m, 3));
    EXPECT_EQ(pen_width_get(m, 140), 0);
    const double w3 = pen_width_get(m, 3);
    for (int bad : {0, 129, -1}) pen_width_set(m, bad, 9);
    EXPECT_EQ(pen_width_get(m, 3), w3);
    EXPECT_EQ(pen_width_get(m, 129), 0);
    EXPECT_EQ(pen_width_get(m, 1), 0.35);

    // Relative to pen 1: 0.7 mm at scale 2 is 4 pixels; pen 1 without width counts 0.35 mm.
    EXPECT_EQ(pen_width_pixels(m, 6, 2), 4);
    pen_width_set(m, 1, 0);
    EXPECT_EQ(pen_width_pixels(m, 6, 2), 4);
    EXPECT_EQ(pen_width_pixels(m, 5, 1), 1);  // 0.1 / 0.35 rounds to 0
    EXPECT_EQ(pen_width_pixels(m, 0, 5), 1);
    pen_width_set(m, 6, 1e300);
    EXPECT_GE(pen_width_pixels(m, 6, 2), 1);

    EXPECT_EQ(pen_line_scale_get(m), -1);
    pen_line_scale_set(m, 3);
    EXPECT_EQ(pen_line_scale_get(m), 3);
}

TEST(Pen, DefaultsAndNumbering)
{
    Rgb a, b;
    pen_default_color_get(21, &a.r, &a.g, &a.b);
    pen_default_color_get(1, &b.r, &b.g, &b.b);
    EXPECT_EQ(a.r, b.r);
    EXPECT_EQ(a.g, b.g);
    EXPECT_EQ(a.b, b.b);
    EXPECT_EQ(pen_default_width_get(7), 1.0);
    EXPECT_EQ(pen_default_width_get(0), 0);
    // Special pens from theme 12: pen 133 is 808080 there (FFCB00 in theme 1).
    pen_default_color_get(133, &a.r, &a.g, &a.b);
    EXPECT_DOUBLE_EQ(a.r, 128.0 / 255);
    pen_default_color_get(180, &a.r, &a.g, &a.b);
    EXPECT_EQ(a.r + a.g + a.b, 0);

    // The pen blocks could not be read: ordinary pens go back to the palette.
    PenModel m;
    pen_screen_color_set(m, 2, 0.1, 0.1, 0.1);
    pen_screen_color_set(m, 150, 0.1, 0.1, 0.1);
    pen_defaults_apply(m);
    EXPECT_EQ(pen_screen_color_component(m, 2, 0), 1);
    EXPECT_EQ(pen_screen_color_component(m, 150, 0), 0.1);

    EXPECT_EQ(pen_special_id(0), 0);
    EXPECT_EQ(pen_special_id(51), 179);
    EXPECT_EQ(pen_special_index(128), 0);
    EXPECT_EQ(pen_special_index(180), 0);
    EXPECT_EQ(pen_special_index(129), 1);
    EXPECT_EQ(pen_special_id_5(), 133);
    EXPECT_EQ(pen_special_id_16(), 144);
    EXPECT_EQ(pen_special_cycle_id(1), 175);
    EXPECT_EQ(pen_special_cycle_id(6), 175);
    EXPECT_EQ(pen_special_cycle_id(5), 179);
}

// The remainder is taken toward zero: positive numbers fold into 1..n, negative ones stay
// negative (their absolute value selects the pen where a getter meets them).
TEST(Pen, IndexWrapFoldsWithTheRemainderTowardZero)
{
    const struct {
        int in, out;
    } rows[] = {{129, 1}, {128, 128}, {1, 1},     {257, 1},   {0, 0},
                {-1, -1}, {-2, -2},   {-128, 0},  {-129, -1}, {INT32_MIN, 0}};
    for (const auto& row : rows) EXPECT_EQ(pen_index_wrap(row.in, 128), row.out) << row.in;
    EXPECT_EQ(pen_index_wrap(5, 0), 1);
}

TEST(PenTheme, TablesAndUserTheme)
{
    Rgb c;
    pen_theme_color_get(52, 1, &c.r, &c.g, &c.b);
    EXPECT_EQ(c.r + c.g + c.b, 0);
    EXPECT_EQ(pen_theme_color_rgb(0, 1), 0u);
    EXPECT_EQ(pen_theme_color_rgb(1, 3), 0xDDDDDDu);
    EXPECT_EQ(pen_theme_color_rgb(2, 7), 0x5B7F8Eu);
    EXPECT_EQ(pen_theme_color_rgb(10, 9), pen_theme_color_rgb(10, 10));
    EXPECT_EQ(pen_theme_color_rgb(10, 12), 0xFFCB00u);
    EXPECT_EQ(pen_theme_color_rgb(51, 12), 0x00FFFFu);
    // Numbers other than 2..12 are theme 1.
    EXPECT_EQ(pen_theme_color_rgb(2, 0), pen_theme_color_rgb(2, 1));
    EXPECT_EQ(pen_theme_color_rgb(2, 13), pen_theme_color_rgb(2, 1));

    pen_user_theme_set(3, 0x123456);
    pen_user_theme_set(0, 0xFFFFFF);
    pen_user_theme_set(52, 0xFFFFFF);
    pen_theme_color_get(3, 11, &c.r, &c.g, &c.b);
    EXPECT_DOUBLE_EQ(c.g, double(0x34) / 255);
    pen_user_theme_set(3, 0);
}

TEST(PenTheme, DetectWithinHalfAStep)
{
    PenModel m;
    pen_theme_apply(m, 3);
    EXPECT_EQ(pen_theme_get(m), 3);
    pen_theme_set(m, 0);
    EXPECT_EQ(pen_theme_detect(m), 3);
    const double r = pen_screen_color_component(m, 150, 0);
    pen_screen_color_set_component(m, 150, 0, r - 0.0019);
    EXPECT_EQ(pen_theme_detect(m), 3);
    pen_screen_color_set_component(m, 150, 0, r - 0.002);
    EXPECT_EQ(pen_theme_detect(m), 11);
    // A stored number wins over the colours.
    pen_theme_apply(m, 1);
    pen_theme_set(m, 5);
    EXPECT_EQ(pen_theme_detect(m), 5);
}

std::vector<int> icon_sets_applied;

TEST(PenTheme, CycleAndIconSet)
{
    const int expected_theme[3] = {1, 2, 12};
    const int expected_icons[3] = {1, 2, 0};  // light themes 1, dark theme 2, default 12
    // Without a hook the option follows; with one, the hook takes each new set (the tool
    // bar is drawn again there), and the option stays to it.
    for (bool hooked : {false, true}) {
        PenModel m;
        opt_icon_set_apply(m, 2);
        icon_sets_applied.clear();
        const PenThemeIconSetApply hook = [](ProjectModel* model, int set) {
            icon_sets_applied.push_back(set);
            opt_icon_set_apply(model, set);
        };
        const PenThemeIconSetApply old = pen_theme_icon_set_apply_set(hooked ? hook : nullptr);
        for (int k = 0; k < 3; ++k) {
            pen_theme_cycle(m);
            EXPECT_EQ(pen_theme_get(m), expected_theme[k]) << k;
            EXPECT_EQ(opt_icon_set_get(m), expected_icons[k]) << k;
            EXPECT_EQ(pen_screen_color_component(m, 129 + 1, 0),
                      double(pen_theme_color_rgb(2, expected_theme[k]) >> 16) / 255);
        }
        pen_theme_icon_set_apply_set(old);
        EXPECT_EQ(icon_sets_applied, hooked ? (std::vector<int>{1, 2, 0}) : (std::vector<int>{})) << hooked;
    }
}

TEST(PenTheme, BlendOfGradientColoursIsInLinearLight)
{
    PenModel m;
    pen_screen_color_set(m, 153, 0, 0, 0);
    pen_screen_color_set(m, 154, 1, 1, 1);
    Rgb c;
    pen_theme_blend_25_26(m, &c.r, &c.g, &c.b);
    EXPECT_NEAR(c.r, 0.7353569, 1e-6);  // sRGB of linear 0.5
    EXPECT_EQ(c.r, c.b);
}

}  // namespace
