// Colour science: transfer function, matrices, lightness-hue-saturation, black bodies.
#include "appearance/oglcolor.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

TEST(OglColor, SrgbTransferBothBranches)
{
    // 0.0031308 sits at the join of the two branches and still encodes on the straight one: 12.92
    // * 0.0031308 = 0.040449936. The value 0.5 takes the power branch.
    double r = 0.0031308, g = 0.5, b = 1.0;
    ogl2_srgb_encode(&r, &g, &b);
    EXPECT_NEAR(r, 0.040449936, 1e-9);
    EXPECT_NEAR(g, 0.735356983, 1e-6);
    EXPECT_NEAR(b, 1.0, 1e-9);

    // The inputs lie either side of the decoding join. 0.0404499 is divided by 12.92, while
    // 0.04045 itself already takes the power formula, and the second check makes sure the curve
    // does not step down there.
    r = 0.0404499, g = 0.04045, b = 0;
    ogl2_srgb_decode(&r, &g, &b);
    EXPECT_NEAR(r, 0.0404499 / 12.92, 1e-9);
    EXPECT_GT(g, 0.0404499 / 12.92 - 1e-6);
    EXPECT_NEAR(g, std::pow((0.04045 + 0.055) / 1.055, 2.4), 1e-8);

    // Over-range triples scale by the largest channel first; negatives become 0.
    r = 2, g = 1, b = -0.5;
    // Dividing by the largest channel, 2, turns the triple into 1, 0.5 and a negative value before
    // the curve is applied, hence the 0.5 in the expected green.
    ogl2_srgb_decode(&r, &g, &b);
    EXPECT_NEAR(r, 1.0, 1e-7);
    EXPECT_NEAR(g, std::pow((0.5 + 0.055) / 1.055, 2.4), 1e-7);
    EXPECT_EQ(b, 0);
}

TEST(OglColor, MatricesFromSrgbPrimariesMatchTheCurrentOnes)
{
    double to_xyz[9], to_rgb[9], cur_xyz[9], cur_rgb[9];
    // The primaries go in as x, y pairs for red, green and blue, followed by the white point.
    ASSERT_EQ(ogl2_color_rgb_xyz_matrices(to_xyz, to_rgb, 0.64, 0.33, 0.30, 0.60, 0.15, 0.06, 0.3127, 0.3290), 0);
    ogl2_color_matrices_get(cur_xyz, cur_rgb);
    for (int i = 0; i < 9; ++i) {
        EXPECT_NEAR(to_xyz[i], cur_xyz[i], 5e-6) << i;
        EXPECT_NEAR(to_rgb[i], cur_rgb[i], 5e-5) << i;
    }
    // A white point with y = 0 cannot be scaled to unit luminance, so the call must fail.
    EXPECT_EQ(ogl2_color_rgb_xyz_matrices(to_xyz, nullptr, 0.64, 0.33, 0.30, 0.60, 0.15, 0.06, 0.3127, 0.0), -1);
    // Red and green share one chromaticity here, which makes the matrix singular, so no inverse
    // exists.
    EXPECT_EQ(ogl2_color_rgb_xyz_matrices(nullptr, to_rgb, 0.3, 0.3, 0.3, 0.3, 0.15, 0.06, 0.3127, 0.329), -1);
}

TEST(OglColor, TemperatureClampsAndLandsOnKnownColours)
{
    struct Case {
        double kelvin, written;
        double r, g, b;
    } cases[] = {
        {1000, 1667, 1.0, 0.467, 0.0},
        {6504, 6504, 1.0, 0.975, 0.997},
        {2700, 2700, 1.0, 0.682, 0.358},
        {40000, 25000, -1, -1, -1},
    };
    for (const Case& c : cases) {
        double k = c.kelvin, r, g, b;
        ogl2_color_temperature_to_rgb(&k, &r, &g, &b);
        // The temperature is passed by pointer and comes back limited: 1000 becomes 1667 and 40000
        // becomes 25000.
        EXPECT_EQ(k, c.written);
        // A negative r marks a row that tests only the limit, not the colour.
        if (c.r < 0) continue;
        EXPECT_NEAR(r, c.r, 0.01) << c.kelvin;
        EXPECT_NEAR(g, c.g, 0.01) << c.kelvin;
        EXPECT_NEAR(b, c.b, 0.01) << c.kelvin;
    }
}

TEST(OglColor, LightnessHueSaturationRoundTrips)
{
    double l, h, s;
    ogl2_color_rgb_to_lch(&l, &h, &s, 0, 0, 0);
    EXPECT_EQ(l, 0);
    EXPECT_EQ(h, 0);
    EXPECT_EQ(s, 0);
    ogl2_color_rgb_to_lch(&l, &h, &s, 1, 1, 1);
    // Hue is left unchecked for white because a grey has no meaningful hue.
    EXPECT_NEAR(l, 1, 1e-6);
    EXPECT_NEAR(s, 0, 1e-4);

    const double colours[][3] = {{0.2, 0.4, 0.6}, {0.9, 0.1, 0.1}, {0.05, 0.5, 0.05}, {0.3, 0.3, 0.7}};
    for (const auto& c : colours) {
        double r, g, b;
        ogl2_color_rgb_to_lch(&l, &h, &s, c[0], c[1], c[2]);
        ogl2_color_lch_to_rgb(&r, &g, &b, l, h, s);
        EXPECT_NEAR(r, c[0], 1e-6);
        EXPECT_NEAR(g, c[1], 1e-6);
        EXPECT_NEAR(b, c[2], 1e-6);
    }
    // Full saturation lies on the gamut boundary for every hue.
    for (int i = 0; i < 36; ++i) {
        double r, g, b;
        ogl2_color_lch_to_rgb(&r, &g, &b, 0.5, i / 36.0, 1.0);
        double lo = std::min({r, g, b}), hi = std::max({r, g, b});
        // A colour is on the boundary when its smallest channel is 0 or its largest is 1.
        EXPECT_TRUE(std::fabs(lo) < 1e-6 || std::fabs(hi - 1) < 1e-6) << i << ": " << r << " " << g << " " << b;
    }
}
