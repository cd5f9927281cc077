#include "ui2/uidraw.h"

#include <algorithm>
#include <vector>

#include <wx/bitmap.h>
#include <wx/dcmemory.h>
#include <wx/image.h>
#include <wx/window.h>

#include <wx/imaglist.h>

#include "core/colour.h"
#include "ui2/toolimages.h"

void ui2_theme_image_draw(wxDC& dc, wxRect* rect, const ThemeImage* image)
{
    if (!image || !image->bits || rect->width <= 0 || rect->height <= 0) return;
    const int w = rect->width, h = rect->height;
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
        dc.DrawBitmap(wxBitmap(picture), rect->x, rect->y, true);
    }
    rect->x += image->pad_left;
    rect->y += image->pad_top;
    rect->width -= image->pad_left + image->pad_right;
    rect->height -= image->pad_top + image->pad_bottom;
}

void ui2_control_text_draw(wxDC& dc, const wxRect& rect, const wxString& text)
{
    dc.SetTextForeground(ui2_wx_color(ui2_theme_glyph_color()));
    dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
    wxString shown = text;
    shown.Replace("&&", "\x01");
    shown.Replace("&", "");
    shown.Replace("\x01", "&");
    const wxSize extent = dc.GetTextExtent(shown);
    const int y = rect.y + (rect.height - extent.y) / 2;
    if (extent.x <= rect.width || extent.x <= 0) {
        dc.DrawText(shown, rect.x + (rect.width - extent.x) / 2, y);
        return;
    }
    if (rect.width <= 0 || extent.y <= 0) return;
    // Squeezed into the rectangle: the toolkit lays text out in device pixels, so a user
    // scale narrows the glyphs but keeps their advances, and the end (a switch's state
    // mark) runs out of the button. The text is drawn at its own width, white on black,
    // and that picture, narrowed, is the coverage of the text colour.
    wxBitmap full(extent.x, extent.y, 24);
    {
        wxMemoryDC mem(full);
        mem.SetBackground(*wxBLACK_BRUSH);
        mem.Clear();
        mem.SetFont(dc.GetFont());
        mem.SetTextForeground(*wxWHITE);
        mem.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
        mem.DrawText(shown, 0, 0);
    }
    wxImage cover = full.ConvertToImage();
    cover.Rescale(rect.width, extent.y, wxIMAGE_QUALITY_HIGH);
    const wxColour colour = dc.GetTextForeground();
    wxImage ink(rect.width, extent.y);
    ink.SetAlpha();
    unsigned char* rgb = ink.GetData();
    unsigned char* alpha = ink.GetAlpha();
    const unsigned char* grey = cover.GetData();
    for (size_t i = 0; i < size_t(rect.width) * size_t(extent.y); ++i) {
        rgb[i * 3] = colour.Red(), rgb[i * 3 + 1] = colour.Green(), rgb[i * 3 + 2] = colour.Blue();
        alpha[i] = grey[i * 3 + 1];
    }
    dc.DrawBitmap(wxBitmap(ink), rect.x, y, true);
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

}  // namespace

wxRect ui2_button_custom_draw(wxDC& dc, const wxWindow* button, int command, int state, int with_icon)
{
    wxRect rect(button->GetClientSize());
    const int dpi = ui2_window_dpi_get(button);
    ui2_theme_image_draw(dc, &rect, ui2_theme_image_get(1, dpi, state));
    if (with_icon) button_icon_draw(dc, command, state & UI2_IMG_HOT, ui2_dpi_px(dpi), &rect);
    dc.SetFont(button->GetFont());
    // A text a little wider than the image's inner room takes the padding, up to two
    // pixels from the button's edge: narrowed, it would read like a disabled button's
    // (the padding is the DPI's, which under a desktop scale is twice the logical one).
    wxString label = button->GetLabel();
    label.Replace("&", "");
    const int need = dc.GetTextExtent(label).x;
    const wxRect whole(button->GetClientSize());
    wxRect text = rect;
    if (!with_icon && need > rect.width) {
        const int width = std::min(need, whole.width - 4);
        if (width > rect.width) text = wxRect(whole.x + (whole.width - width) / 2, rect.y, width, rect.height);
    }
    ui2_control_text_draw(dc, text, button->GetLabel());
    return rect;
}

Ui2Color ui2_text_color_on(Ui2Color under)
{
    double h = 0, s = 0, l = 0;
    math_rgb_to_hsl(&h, &s, &l, ui2_red(under) / 255.0, ui2_green(under) / 255.0, ui2_blue(under) / 255.0);
    return l >= 0.5 ? ui2_rgb(0, 0, 0) : ui2_rgb(255, 255, 255);
}
