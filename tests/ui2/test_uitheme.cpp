#include "ui2/uitheme.h"

#include <gtest/gtest.h>

#include <cstring>

#include "appearance/pen.h"
#include "model/model.h"
#include "support/themepens.h"
#include "ui2/dockbar.h"
#include "ui2/uiimage.h"

namespace {

// Sets the theme colours the images use and puts the old ones back afterwards.
struct ThemePens : ThemePenGuard {
    ThemePens()
    {
        set(11, 1, 1, 1);     // panel: white
        set(20, 0.5, 0.5, 0.5);
        set(21, 0, 0, 0);
        set(24, 0, 0, 1);     // highlight: blue
        ui2_theme_images_invalidate();
    }
};

uint32_t pixel(const ThemeImage* image, int x, int y)
{
    uint32_t v = 0;
    std::memcpy(&v, image->bits + y * image->row_pitch + x * 4, 4);
    return v;
}

// Premultiplied B, G, R, A of an opaque colour.
uint32_t opaque(Ui2Color c) { return uint32_t(ui2_blue(c)) | uint32_t(ui2_green(c)) << 8 | uint32_t(ui2_red(c)) << 16 | 0xFF000000u; }

}  // namespace

TEST(UiTheme, ColoursAreTheSpecialPens)
{
    ThemePens pens;
    EXPECT_EQ(ui2_theme_color(24), ui2_rgb(0, 0, 255));
    EXPECT_EQ(ui2_theme_control_bg(), ui2_rgb(127, 127, 127));  // 0.5 x 255 truncated
    Ui2Color bg = 0, text = 0;
    ui2_list_item_colors(&bg, &text, UI2_ITEM_SELECTED, 1);
    EXPECT_EQ(bg, ui2_rgb(0, 0, 255));
    EXPECT_EQ(text, ui2_rgb(0, 0, 0));  // pure blue has lightness 0.5: black text
    ThemePens::set(24, 0, 0, 0.4);
    ui2_list_item_colors(&bg, &text, UI2_ITEM_SELECTED, 1);
    EXPECT_EQ(text, ui2_rgb(255, 255, 255));
    ui2_list_item_colors(&bg, &text, UI2_ITEM_SELECTED | UI2_ITEM_DISABLED, 1);
    EXPECT_EQ(bg, ui2_theme_panel_bg());
}

TEST(UiTheme, DpiPixelsRoundLikeMulDiv)
{
    EXPECT_EQ(ui2_dpi_px(96), 1);
    EXPECT_EQ(ui2_dpi_px(120), 1);
    EXPECT_EQ(ui2_dpi_px(144), 2);
    EXPECT_EQ(ui2_dpi_px(192), 2);
    EXPECT_EQ(ui2_muldiv(-3, 1, 2), -2);  // half away from zero
}

TEST(UiTheme, ButtonImageSizesAndColoursAtTwoDpis)
{
    ThemePens pens;
    struct Case {
        int dpi, half_side, padding;
    } cases[] = {{96, 5, 4}, {192, 10, 8}};
    for (const Case& c : cases) {
        ASSERT_EQ(ui2_theme_images_acquire(1, c.dpi), 1);
        const ThemeImage* image = ui2_theme_image_get(1, c.dpi, 0);
        ASSERT_NE(image, nullptr) << c.dpi;
        EXPECT_EQ(image->half_side, c.half_side) << c.dpi;
        EXPECT_EQ(image->pad_left, c.padding) << c.dpi;
        EXPECT_EQ(image->row_pitch, c.half_side * 8 + 4);
        const int n = image->half_side;
        // Centre: the button face; outer corner: the panel; pressed: the highlight.
        EXPECT_EQ(pixel(image, n, n), opaque(ui2_theme_control_bg())) << c.dpi;
        EXPECT_EQ(pixel(image, 0, 0), opaque(ui2_theme_panel_bg())) << c.dpi;
        const ThemeImage* pressed = ui2_theme_image_get(1, c.dpi, UI2_IMG_PRESSED);
        ASSERT_NE(pressed, nullptr);
        EXPECT_EQ(pixel(pressed, n, n), opaque(ui2_theme_highlight()));
        ui2_theme_images_release(1, c.dpi);
    }
}

TEST(UiTheme, SetsAreCountedAndRebuiltAfterInvalidation)
{
    ThemePens pens;
    ui2_theme_images_release(4, 96);  // never acquired: nothing happens
    EXPECT_EQ(ui2_theme_images_refs(4, 96), 0);
    ASSERT_EQ(ui2_theme_images_acquire(4, 96), 1);
    ASSERT_EQ(ui2_theme_images_acquire(4, 96), 1);
    EXPECT_EQ(ui2_theme_images_refs(4, 96), 2);
    const ThemeImage* image = ui2_theme_image_get(4, 96, 0);
    ASSERT_NE(image, nullptr);
    const int n = image->half_side;
    EXPECT_EQ(pixel(image, n, n), opaque(ui2_rgb(255, 255, 255)));
    // A colour change shows only after invalidation.
    ThemePens::set(11, 0, 1, 0);
    EXPECT_EQ(pixel(ui2_theme_image_get(4, 96, 0), n, n), opaque(ui2_rgb(255, 255, 255)));
    ui2_theme_images_invalidate();
    EXPECT_EQ(pixel(ui2_theme_image_get(4, 96, 0), n, n), opaque(ui2_rgb(0, 255, 0)));
    ui2_theme_images_release(4, 96);
    EXPECT_NE(ui2_theme_image_get(4, 96, 0), nullptr);
    ui2_theme_images_release(4, 96);
    EXPECT_EQ(ui2_theme_image_get(4, 96, 0), nullptr);
    // Kinds without images fail their build and are not retried.
    ASSERT_EQ(ui2_theme_images_acquire(9, 96), 1);
    EXPECT_EQ(ui2_theme_image_get(9, 96, 0), nullptr);
    ui2_theme_images_release(9, 96);
}

TEST(UiTheme, NineSlicesUseSmallerCornersOnSmallRectangles)
{
    ThemePens pens;
    ASSERT_EQ(ui2_theme_images_acquire(1, 96), 1);
    const ThemeImage* image = ui2_theme_image_get(1, 96, 0);
    ASSERT_NE(image, nullptr);
    ThemeSlice s[9];
    // 4 x 4 pixels: corners of 2 (half the smaller side), taken from the image's corners.
    ASSERT_EQ(ui2_theme_image_slices(image, 4, 4, s), 4);
    EXPECT_EQ(s[0].sw, 2);
    EXPECT_EQ(s[1].sx, 9);  // 2n - c + 1
    EXPECT_EQ(s[3].dx, 2);
    EXPECT_EQ(s[3].dy, 2);
    // 40 x 20: full corners, stretched edges and centre.
    ASSERT_EQ(ui2_theme_image_slices(image, 40, 20, s), 9);
    EXPECT_EQ(s[8].dw, 30);
    EXPECT_EQ(s[8].dh, 10);
    std::vector<uint8_t> px(40 * 20 * 4, 0);
    ASSERT_EQ(ui2_theme_image_compose(image, 40, 20, px.data()), 0);
    uint32_t centre = 0, corner = 0;
    std::memcpy(&centre, &px[(10 * 40 + 20) * 4], 4);
    std::memcpy(&corner, &px[0], 4);
    EXPECT_EQ(centre, pixel(image, 5, 5));
    EXPECT_EQ(corner, pixel(image, 0, 0));
    EXPECT_EQ(ui2_theme_image_compose(nullptr, 4, 4, px.data()), -8003);
    ui2_theme_images_release(1, 96);
}

TEST(UiTheme, GradientStripHalves)
{
    ThemePens pens;
    ThemePens::set(22, 1, 0, 0);
    ThemePens::set(23, 0, 1, 0);
    GradientStrip strip{};
    ui2_gradient_strip_height_set(&strip, 1);
    ASSERT_EQ(ui2_gradient_strip_get(&strip), 1);
    // One row: no first half, the second half starts with the middle colour.
    EXPECT_EQ(strip.rows[0], 0);
    EXPECT_EQ(strip.rows[1], 255);
    EXPECT_EQ(strip.rows[2], 0);
    ui2_gradient_strip_height_set(&strip, 4);
    ASSERT_EQ(ui2_gradient_strip_get(&strip), 1);
    EXPECT_EQ(strip.rows[2], 255);       // row 0: red
    EXPECT_EQ(strip.rows[4 + 1], 255);   // row 1: green
    EXPECT_EQ(strip.rows[12 + 0], 255);  // row 3: the white panel
    ui2_gradient_strip_free(&strip);
    GradientStrip empty{};
    EXPECT_EQ(ui2_gradient_strip_get(&empty), 0);
}
