/*
 * Supplies the interface's colours from two sources: the special pens of the static model and a
 * replaceable system colour function. Pen components arrive as fractions and are packed into one
 * integer; the list item code then picks a background and text pair from one source or the other.
 * Lightness and contrast tests choose text that can be read on a given background. Resetting the
 * cache passes on to the theme images, which are rendered from these colours.
 */
#include "ui2/uitheme.h"

#include "appearance/pen.h"
#include "core/colour.h"
#include "model/model.h"
#include "ui2/uiimage.h"

#include <cmath>

namespace {

Ui2Color color_of(double r, double g, double b)
{
    // Clamping has to come before packing, because ui2_rgb keeps only the low 8 bits: 1.2 x 255 =
    // 306 would wrap round to 50.
    auto byte = [](double v) { return v <= 0 ? 0 : v >= 1 ? 255 : int(v * 255); };
    return ui2_rgb(byte(r), byte(g), byte(b));
}

// A light scheme close to the toolkit's default, for runs without a toolkit.
Ui2Color sys_color_fixed(int which)
{
    switch (which) {
    case UI2_SYS_FACE: return ui2_rgb(240, 240, 240);
    case UI2_SYS_GRAYTEXT: return ui2_rgb(109, 109, 109);
    case UI2_SYS_HIGHLIGHT: return ui2_rgb(0, 120, 215);
    case UI2_SYS_HIGHLIGHTTEXT:
    case UI2_SYS_WINDOW: return ui2_rgb(255, 255, 255);
    // Button text and window text end here too and come out black.
    default: return 0;
    }
}

// Never null: the setter puts the fixed scheme in place of a null, so ui2_sys_color calls it
// unchecked.
Ui2SysColorFn sys_color_source = sys_color_fixed;

}  // namespace

Ui2Color ui2_theme_color(int n)
{
    double r = 0, g = 0, b = 0;
    pen_screen_color_raw(model_static(), pen_special_id(n), &r, &g, &b);
    return color_of(r, g, b);
}

Ui2Color ui2_color_dialog_text()
{
    double r = 0, g = 0, b = 0;
    if (pen_color_get(model_static(), pen_special_id(10), PEN_KIND_SCREEN, &r, &g, &b) < 0) return 0;
    return color_of(r, g, b);
}

Ui2Color ui2_theme_panel_bg() { return ui2_theme_color(11); }
Ui2Color ui2_theme_control_bg() { return ui2_theme_color(20); }
Ui2Color ui2_theme_glyph_color() { return ui2_theme_color(21); }
Ui2Color ui2_theme_highlight() { return ui2_theme_color(24); }
Ui2Color ui2_theme_panel_text() { return ui2_theme_color(42); }

Ui2SysColorFn ui2_sys_color_source_set(Ui2SysColorFn fn)
{
    Ui2SysColorFn old = sys_color_source;
    sys_color_source = fn ? fn : sys_color_fixed;
    return old;
}

Ui2Color ui2_sys_color(int which) { return sys_color_source(which); }

double ui2_contrast_ratio(Ui2Color a, Ui2Color b)
{
    auto luminance = [](Ui2Color c) {
        return math_srgb_luminance(ui2_red(c) / 255.0, ui2_green(c) / 255.0, ui2_blue(c) / 255.0);
    };
    return math_luminance_contrast(luminance(a), luminance(b));
}

Ui2Color ui2_color_readable(Ui2Color text, Ui2Color back)
{
    if (ui2_contrast_ratio(text, back) >= 4.5) return text;
    const Ui2Color black = ui2_rgb(0, 0, 0), white = ui2_rgb(255, 255, 255);
    // Grey 128 on white reaches only about 3.95, so it is replaced by black, which has 21 there.
    // On a tie black wins.
    return ui2_contrast_ratio(black, back) >= ui2_contrast_ratio(white, back) ? black : white;
}

int ui2_color_is_dark(Ui2Color c)
{
    double h = 0, s = 0, l = 0;
    math_rgb_to_hsl(&h, &s, &l, ui2_red(c) / 255.0, ui2_green(c) / 255.0, ui2_blue(c) / 255.0);
    // A lightness of exactly 0.5 counts as light. The fixed highlight (0, 120, 215) has 215 / 2 /
    // 255 = 0.42 and is dark.
    return l < 0.5 ? 1 : 0;
}

void ui2_list_item_colors(Ui2Color* background, Ui2Color* text, unsigned state, int themed)
{
    // Disabled and combo edit outrank selected: state 5 (selected and disabled) is plain.
    const bool plain = (state & (UI2_ITEM_DISABLED | UI2_ITEM_COMBOEDIT)) || !(state & UI2_ITEM_SELECTED);
    if (themed) {
        if (plain) {
            *background = ui2_theme_panel_bg();
            *text = ui2_theme_panel_text();
        } else {
            *background = ui2_theme_highlight();
            *text = ui2_color_is_dark(*background) ? ui2_rgb(255, 255, 255) : 0;
        }
        return;
    }
    // The order of the tests sets the same precedence here, so state 5 gets grey text on the face
    // colour.
    if (state & UI2_ITEM_DISABLED) {
        *background = ui2_sys_color(UI2_SYS_FACE);
        *text = ui2_sys_color(UI2_SYS_GRAYTEXT);
    } else if (state & UI2_ITEM_COMBOEDIT) {
        *background = ui2_sys_color(UI2_SYS_FACE);
        *text = ui2_sys_color(UI2_SYS_BTNTEXT);
    } else if (state & UI2_ITEM_SELECTED) {
        *background = ui2_sys_color(UI2_SYS_HIGHLIGHT);
        *text = ui2_sys_color(UI2_SYS_HIGHLIGHTTEXT);
    } else {
        *background = ui2_sys_color(UI2_SYS_WINDOW);
        *text = ui2_sys_color(UI2_SYS_WINDOWTEXT);
    }
}

int ui2_muldiv(int a, int b, int c)
{
    if (c == 0) return -1;
    // The product is formed in double, so a x b cannot overflow an int on the way.
    return int(std::llround(double(a) * b / c));
}

// 120 DPI gives 1.25, so 1 pixel; 144 DPI gives 1.5, so 2. Below 48 DPI the result is 0.
int ui2_dpi_px(int dpi) { return ui2_muldiv(1, dpi, 96); }

void ui2_theme_cache_reset() { ui2_theme_images_invalidate(); }
