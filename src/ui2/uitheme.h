// The colour theme of bars, dialogs and owner-drawn controls. Theme colour n (1..51)
// is the screen colour of special pen n of the open document's pen table, so a theme
// switch of the pens recolours the whole interface.
#pragma once
#include <cstdint>

// A colour as 0x00BBGGRR.
using Ui2Color = uint32_t;

inline Ui2Color ui2_rgb(int r, int g, int b) { return Ui2Color(r & 255) | Ui2Color(g & 255) << 8 | Ui2Color(b & 255) << 16; }
inline int ui2_red(Ui2Color c) { return int(c & 255); }
inline int ui2_green(Ui2Color c) { return int(c >> 8 & 255); }
inline int ui2_blue(Ui2Color c) { return int(c >> 16 & 255); }

// Theme colour n: the special pen n + 128, each component x 255 truncated.
Ui2Color ui2_theme_color(int n);
Ui2Color ui2_color_dialog_text(); // 10: texts of bar children; black when the pen cannot be read
Ui2Color ui2_theme_panel_bg();    // 11: dock bars, bars, item backgrounds
Ui2Color ui2_theme_control_bg();  // 20: button face
Ui2Color ui2_theme_glyph_color(); // 21: button text, arrows
Ui2Color ui2_theme_highlight();   // 24: pressed, hot and selected
Ui2Color ui2_theme_panel_text();  // 42

// The system colours the unthemed item colours fall back to.
enum Ui2SysColor : int {
    UI2_SYS_FACE,
    UI2_SYS_GRAYTEXT,
    UI2_SYS_BTNTEXT,
    UI2_SYS_HIGHLIGHT,
    UI2_SYS_HIGHLIGHTTEXT,
    UI2_SYS_WINDOW,
    UI2_SYS_WINDOWTEXT,
};
// Where the system colours come from (the toolkit in the program; null restores a
// fixed light scheme). Returns the previous source.
using Ui2SysColorFn = Ui2Color (*)(int which);
Ui2SysColorFn ui2_sys_color_source_set(Ui2SysColorFn fn);
Ui2Color ui2_sys_color(int which);

// Item states of owner-drawn lists.
enum : unsigned { UI2_ITEM_SELECTED = 1, UI2_ITEM_DISABLED = 4, UI2_ITEM_COMBOEDIT = 0x1000 };
// Background and text of a list item in the theme or in the system colours.
void ui2_list_item_colors(Ui2Color* background, Ui2Color* text, unsigned state, int themed);
// a x b / c rounded half away from zero; -1 for c = 0.
int ui2_muldiv(int a, int b, int c);
// One logical pixel at the DPI.
int ui2_dpi_px(int dpi);
// 1 when the HSL lightness of the colour is below 0.5 (white text reads on it).
int ui2_color_is_dark(Ui2Color c);
// The contrast of two colours, 1 to 21 (text wants 4.5 and more).
double ui2_contrast_ratio(Ui2Color a, Ui2Color b);
// The text colour when it reads on the background with a contrast of 4.5 or more,
// else black or white, whichever contrasts more.
Ui2Color ui2_color_readable(Ui2Color text, Ui2Color back);

// Drops the cached theme images (the special pens changed) and redraws the frame.
void ui2_theme_cache_reset();
// Invalidates the main frame with all its children (nothing without a frame).
void ui2_main_frame_redraw_all();
