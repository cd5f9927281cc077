#include "ui2/uidraw.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include <wx/bitmap.h>
#include <wx/control.h>
#include <wx/dcmemory.h>
#include <wx/image.h>
#include <wx/window.h>

#include <wx/imaglist.h>

#include "core/colour.h"
#include "core/str.h"
#include "ui2/cmdui.h"
#include "ui2/toolimages.h"
#include "ui2/uitext.h"

void ui2_theme_image_draw(wxDC& dc, wxRect* rect, const ThemeImage* image)
{
    if (!image || !image->bits || rect->width <= 0 || rect->height <= 0) return;
    // The image's pixels are the screen's at the DPI it was rendered for. Under a desktop
    // scale the DC counts logical pixels, each scale pixels of the screen: the slices are
    // laid out over the screen's pixels, and the picture carries the scale so that it
    // covers the rectangle's logical size.
    const double scale = dc.GetContentScaleFactor() > 1 ? dc.GetContentScaleFactor() : 1.0;
    const int w = int(std::lround(rect->width * scale)), h = int(std::lround(rect->height * scale));
    std::vector<uint8_t> pixels(size_t(w) * size_t(h) * 4, 0);
    if (ui2_theme_image_compose(image, w, h, pixels.data()) == 0) {
        wxImage picture(w, h);
        picture.SetAlpha();
        unsigned char* rgb = picture.GetData();
        unsigned char* alpha = picture.GetAlpha();
        for (size_t i = 0; i < size_t(w) * size_t(h); ++i) {
            const uint8_t* p = &pixels[i * 4];
            const int a = p[3];
            // The toolkit wants straight alpha.
            for (int k = 0; k < 3; ++k) rgb[i * 3 + k] = a ? uint8_t(std::min(255, (p[2 - k] * 255 + a / 2) / a)) : 0;
            alpha[i] = uint8_t(a);
        }
        dc.DrawBitmap(wxBitmap(picture, wxBITMAP_SCREEN_DEPTH, scale), rect->x, rect->y, true);
    }
    const auto logical = [scale](int pixels) { return int(std::lround(pixels / scale)); };
    rect->x += logical(image->pad_left);
    rect->y += logical(image->pad_top);
    rect->width -= logical(image->pad_left) + logical(image->pad_right);
    rect->height -= logical(image->pad_top) + logical(image->pad_bottom);
}

wxString ui2_text_fit(const wxDC& dc, const wxString& text, int width, int keep)
{
    if (dc.GetTextExtent(text).x <= width) return text;
    const wxString ellipsis = wxString::FromUTF8("\xe2\x80\xa6");
    const size_t length = text.length();
    const size_t kept = keep > 0 ? std::min(size_t(keep), length) : 0;
    // With the kept end while two characters of the start show before it (with one,
    // "Solid" and "Shaded" look alike); else without it.
    for (const size_t k : {kept, size_t(0)}) {
        const wxString head = text.Left(length - k), tail = text.Right(k);
        const auto cut = [&](size_t n) {
            wxString start = head.Left(n);
            start.Trim(true);
            return start + ellipsis + tail;
        };
        const size_t least = k ? 2 : 0;
        if (head.length() < least + 1 || dc.GetTextExtent(cut(least)).x > width) continue;
        // The longest start that fits: the widths grow with the start.
        size_t fits = least, over = head.length() - 1;
        if (dc.GetTextExtent(cut(over)).x <= width) return cut(over);
        while (over - fits > 1) {
            const size_t mid = fits + (over - fits) / 2;
            (dc.GetTextExtent(cut(mid)).x <= width ? fits : over) = mid;
        }
        return cut(fits);
    }
    return wxString();
}

wxString ui2_control_text_draw(wxDC& dc, const wxRect& rect, const wxString& text, int keep)
{
    dc.SetTextForeground(ui2_wx_color(ui2_theme_glyph_color()));
    dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
    // Cut, never narrowed: narrowed glyphs thin out into a grey that reads like a
    // disabled control's.
    const wxString shown = ui2_text_fit(dc, wxControl::RemoveMnemonics(text), rect.width, keep);
    const wxSize extent = dc.GetTextExtent(shown);
    dc.DrawText(shown, rect.x + (rect.width - extent.x) / 2, rect.y + (rect.height - extent.y) / 2);
    return shown;
}

int ui2_window_dpi_get(const wxWindow* window)
{
    if (!window) return 96;
    const int dpi = window->GetDPI().x;
    return dpi > 0 ? dpi : 96;
}

void ui2_refresh_on_focus(wxWindow* window)
{
    auto repaint = [window](wxFocusEvent& e) {
        window->Refresh(false);
        e.Skip();
    };
    window->Bind(wxEVT_SET_FOCUS, repaint);
    window->Bind(wxEVT_KILL_FOCUS, repaint);
}

wxFont ui2_bold_font_make(const wxFont& font)
{
    if (!font.IsOk() || font.GetNumericWeight() > wxFONTWEIGHT_NORMAL) return font;
    return font.Bold();
}

int ui2_control_bold_font_set(wxWindow* window)
{
    if (!window) return -8003;
    const wxFont font = window->GetFont();
    const wxFont bold = ui2_bold_font_make(font);
    if (bold != font) window->SetFont(bold);
    auto* keeper = dynamic_cast<Ui2BoldFontKeeper*>(window);
    if (!keeper) return 1;
    keeper->keep_bold = 1;
    return 0;
}

void control_font_bold_set(wxWindow* control, wxFont* font)
{
    if (!control || !font) return;
    if (!font->IsOk()) {
        *font = control->GetFont();
        font->SetWeight(wxFONTWEIGHT_BOLD);
    }
    control->SetFont(*font);
    control->Refresh();
}

void ui2_drop_arrow_draw(wxDC& dc, const wxWindow* window, wxRect* rect, int arrow_width, int flags)
{
    wxFont font = window ? window->GetFont() : *wxNORMAL_FONT;
    const int height = font.GetPixelSize().y > 0 ? font.GetPixelSize().y : dc.GetCharHeight();
    font.SetPixelSize(wxSize(0, std::max(1, int(height * 0.65))));
    dc.SetFont(font);
    dc.SetTextForeground(ui2_wx_color((flags & UI2_ARROW_DISABLED) ? ui2_theme_panel_bg() : ui2_theme_glyph_color()));
    dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
    const wxString glyph(wxUniChar(0x25BC));
    const wxSize extent = dc.GetTextExtent(glyph);
    const int left = rect->GetRight() + 1 - arrow_width;
    dc.DrawText(glyph, left + (arrow_width - extent.x) / 2, rect->y + (rect->height - extent.y) / 2);
    rect->width = std::max(0, left - rect->x);
}

void ui2_drop_arrow_box_draw(wxDC& dc, const wxWindow* window, const wxRect& box, int flags)
{
    wxRect shifted(box.x - 2, box.y, box.width, box.height);
    ui2_drop_arrow_draw(dc, window, &shifted, box.width, flags);
}

namespace {

// The image half mixed with the highlight colour, as a dimmed icon that is not hot.
wxBitmap icon_blend_half(const wxBitmap& icon)
{
    wxImage image = icon.ConvertToImage();
    const Ui2Color hl = ui2_theme_highlight();
    const int mix[3] = {ui2_red(hl), ui2_green(hl), ui2_blue(hl)};
    unsigned char* rgb = image.GetData();
    const size_t n = size_t(image.GetWidth()) * size_t(image.GetHeight());
    for (size_t i = 0; i < n; ++i)
        for (int k = 0; k < 3; ++k) rgb[i * 3 + k] = uint8_t((rgb[i * 3 + k] + mix[k] + 1) / 2);
    return wxBitmap(image);
}

// Draws the command's icon at the left of the rectangle and narrows the text's room:
// the icon and two pixels come off the left, the icon less two pixels off the right.
void button_icon_draw(wxDC& dc, int command, int hot, int px, wxRect* text)
{
    wxImageList* list = toolbar_image_list_get();
    const int index = toolbar_image_index_of_command(command);
    if (!list || index < 0 || index >= list->GetImageCount()) return;
    const int size = toolbar_icon_size_get();
    const wxBitmap icon = list->GetBitmap(index);
    if (!icon.IsOk()) return;
    const int y = text->y + (text->height - size) / 2;
    dc.DrawBitmap(hot ? icon : icon_blend_half(icon), text->x + px, y, true);
    text->x += size + 2 * px;
    text->width -= (size + 2 * px) + (size - 2 * px);
}

// The length of a switch's state mark at the end of its label (" \u2713", " -"), kept
// when the label is cut; 0 for a command without one.
int button_mark_length(int command, const wxString& label)
{
    if (!ui2_cmd_ui_mark_string(command)) return 0;
    for (int on = 0; on <= 1; ++on) {
        const wxString mark = ui2_wx_text(str_label_with_mark(u"", u" ", on));
        if (label.length() > mark.length() && label.EndsWith(mark)) return int(mark.length());
    }
    return 0;
}

}  // namespace

wxRect ui2_button_custom_draw(wxDC& dc, const wxWindow* button, int command, int state, int with_icon, wxString* shown)
{
    wxRect rect(button->GetClientSize());
    const int dpi = ui2_window_dpi_get(button);
    ui2_theme_image_draw(dc, &rect, ui2_theme_image_get(1, dpi, state));
    if (with_icon) button_icon_draw(dc, command, state & UI2_IMG_HOT, ui2_dpi_px(dpi), &rect);
    dc.SetFont(button->GetFont());
    // A text a little wider than the image's inner room takes the padding, up to two
    // pixels from the button's edge, before it is cut.
    const wxString label = wxControl::RemoveMnemonics(button->GetLabel());
    const int need = dc.GetTextExtent(label).x;
    const wxRect whole(button->GetClientSize());
    wxRect text = rect;
    if (!with_icon && need > rect.width) {
        const int width = std::min(need, whole.width - 4);
        if (width > rect.width) text = wxRect(whole.x + (whole.width - width) / 2, rect.y, width, rect.height);
    }
    const wxString drawn = ui2_control_text_draw(dc, text, button->GetLabel(), button_mark_length(command, label));
    if (shown) *shown = drawn;
    return rect;
}

Ui2Color ui2_text_color_on(Ui2Color under)
{
    double h = 0, s = 0, l = 0;
    math_rgb_to_hsl(&h, &s, &l, ui2_red(under) / 255.0, ui2_green(under) / 255.0, ui2_blue(under) / 255.0);
    return l >= 0.5 ? ui2_rgb(0, 0, 0) : ui2_rgb(255, 255, 255);
}
