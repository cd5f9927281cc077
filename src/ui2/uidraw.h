// Drawing helpers of the owner-drawn bars and controls on the toolkit's device
// contexts: themed images as nine slices, centred control text cut to its room.
#pragma once
#include <wx/window.h>
#include <wx/dc.h>
#include <wx/gdicmn.h>

#include "ui2/uiimage.h"
#include "ui2/uitheme.h"

inline wxColour ui2_wx_color(Ui2Color c) { return wxColour(ui2_red(c), ui2_green(c), ui2_blue(c)); }
// Text over a colour: black on HSL lightness 0.5 or more, else white.
Ui2Color ui2_text_color_on(Ui2Color under);

// Draws the image over the rectangle, then moves the rectangle in by the image's
// padding; nothing (the rectangle kept) for a null image. The image's pixels are the
// screen's: under a desktop scale, where the DC counts logical pixels, the rectangle and
// the padding are taken in the DC's logical pixels.
void ui2_theme_image_draw(wxDC& dc, wxRect* rect, const ThemeImage* image);
// The text as it fits width pixels in the DC's font: whole when it fits; else its longest
// start that fits with "\u2026" after it, the last keep characters (a switch's state mark)
// after the ellipsis while two characters of the start fit with them; empty when not even
// "\u2026" fits.
wxString ui2_text_fit(const wxDC& dc, const wxString& text, int width, int keep);
// The text (mnemonic marks taken out) in the glyph colour and the DC's font, centred; a
// text wider than the rectangle is cut as ui2_text_fit cuts it, never narrowed. Returns
// the text as drawn.
wxString ui2_control_text_draw(wxDC& dc, const wxRect& rect, const wxString& text, int keep = 0);
// A push button of the bars and dialogs in its state (UI2_IMG_* bits): the kind-1 image
// of its DPI, with_icon its command's icon from the small tool bar list (dimmed unless
// hot) where the command has one, then its label, a switch's state mark kept when the
// label is cut. Returns the rectangle of the label; shown, when given, receives the
// label as drawn.
wxRect ui2_button_custom_draw(wxDC& dc, const wxWindow* button, int command, int state, int with_icon,
                              wxString* shown = nullptr);
// The window's DPI (96 without a window).
int ui2_window_dpi_get(const wxWindow* window);
// Owner-drawn controls show focus: repaint on gaining and losing it.
void ui2_refresh_on_focus(wxWindow* window);
// Makes the control's font bold when it is at most normal weight. A control that can
// keep it (a Ui2KeepBold one) then makes every font it is given later bold too: 0. Any
// other control is made bold this once: 1. -8003 without a control.
int ui2_control_bold_font_set(wxWindow* window);
// Sets font on the control when it holds a font; otherwise first makes it a bold copy of
// the control's font (so one font serves several controls); then redraws the control.
void control_font_bold_set(wxWindow* control, wxFont* font);
// The bold variant of a font of at most normal weight, else the font itself.
wxFont ui2_bold_font_make(const wxFont& font);

// What ui2_control_bold_font_set turns on in a control that keeps its font bold.
class Ui2BoldFontKeeper {
public:
    virtual ~Ui2BoldFontKeeper() = default;
    int keep_bold = 0;
};

// A control class whose later fonts (a dialog's font, a DPI's) stay bold once keeping
// is on.
template <class Base>
class Ui2KeepBold : public Base, public Ui2BoldFontKeeper {
public:
    using Base::Base;
    bool SetFont(const wxFont& font) override { return Base::SetFont(keep_bold ? ui2_bold_font_make(font) : font); }
};
enum : int { UI2_ARROW_DISABLED = 0x10 };
// The drop-down glyph (U+25BC) at 0.65 of the window's font height, centred in the
// rightmost arrow_width pixels of the rectangle, in the glyph colour (panel colour with
// UI2_ARROW_DISABLED); the rectangle's right edge then moves to that area's left edge.
void ui2_drop_arrow_draw(wxDC& dc, const wxWindow* window, wxRect* rect, int arrow_width, int flags);
// The arrow over a whole box, two logical pixels to the left.
void ui2_drop_arrow_box_draw(wxDC& dc, const wxWindow* window, const wxRect& box, int flags);
