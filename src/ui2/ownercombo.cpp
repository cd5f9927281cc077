#include "ui2/ownercombo.h"

#include <algorithm>
#include <cmath>
#include <string>

#include <wx/dcmemory.h>
#include <wx/image.h>

#include "appearance/linetype.h"
#include "appearance/pen.h"
#include "core/colour.h"
#include "core/strwc.h"
#include "platform/strtab.h"
#include "ui2/uidraw.h"
#include "ui2/uitext.h"
#include "ui2/uiwindow.h"

namespace {

// Paddings of an entry's content; the system's focus border is one pixel here.
constexpr int kMarginX = 1, kMarginY = 1;

unsigned item_state(int flags, bool enabled)
{
    unsigned state = 0;
    if (flags & wxODCB_PAINTING_SELECTED) state |= UI2_ITEM_SELECTED;
    if (flags & wxODCB_PAINTING_CONTROL) state |= UI2_ITEM_COMBOEDIT;
    if (!enabled) state |= UI2_ITEM_DISABLED;
    return state;
}

int dc_text_width(const char16_t* text, void* dc)
{
    return static_cast<wxDC*>(dc)->GetTextExtent(ui2_wx_text(text)).x;
}

bool fits(const char16_t* text, int available, Ui2TextWidthFn width, void* user)
{
    return width(text, user) <= available;
}

// An entry drawn into a memory bitmap: one drawing path for the control, the list and
// the tests.
template <typename Draw>
wxBitmap entry_bitmap(wxSize size, const wxFont& font, Draw draw)
{
    wxBitmap bitmap(std::max(size.x, 1), std::max(size.y, 1), 24);
    wxMemoryDC dc(bitmap);
    dc.SetFont(font);
    dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
    draw(dc, wxRect(wxPoint(0, 0), size));
    dc.SelectObject(wxNullBitmap);
    return bitmap;
}

void fill(wxDC& dc, const wxRect& rect, Ui2Color colour)
{
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.SetBrush(wxBrush(ui2_wx_color(colour)));
    dc.DrawRectangle(rect);
}

void centred_text(wxDC& dc, const wxRect& rect, const char16_t* text, Ui2Color colour)
{
    dc.SetTextForeground(ui2_wx_color(colour));
    dc.DrawLabel(ui2_wx_text(text), rect, wxALIGN_CENTRE);
}

}  // namespace

void pen_item_text(ProjectModel* model, int mode, int pen, int in_list, int available, Ui2TextWidthFn width,
                   void* user, char16_t* out, int capacity)
{
    if (capacity < 1) return;
    out[0] = 0;
    if (pen == 0) {
        strtab_load(24229, out, capacity);
        return;
    }
    if (mode == PEN_MODE_NONE) return;
    if (mode == PEN_MODE_WIDTH && in_list) {
        const char16_t* format = pen >= 100 ? u"%3d   %.2f %s" : u"% 2d   %.2f %s";
        wc_format(out, size_t(capacity), format, pen, pen_width_get(model, pen), u"mm");
        if (fits(out, available, width, user)) return;
    }
    if (mode == PEN_MODE_NAME || mode == PEN_MODE_WIDTH) {
        const std::u16string name = strtab_load(9678);
        wc_format(out, size_t(capacity), name.c_str(), pen);
        if (fits(out, available, width, user) || (mode == PEN_MODE_WIDTH && !in_list)) return;
    }
    wc_format(out, size_t(capacity), u"%d", pen);
}

Ui2Color pen_item_color(ProjectModel* model, int pen, int kind, int rounded)
{
    double c[3] = {0, 0, 0};
    pen_color_get(model, pen, kind == PEN_KIND_SCREEN ? PEN_KIND_SCREEN : 2, &c[0], &c[1], &c[2]);
    int v[3];
    for (int k = 0; k < 3; ++k) {
        const double x = std::clamp(c[k], 0.0, 1.0) * 255.0;
        v[k] = int(rounded ? std::lround(x) : x);
    }
    return ui2_rgb(v[0], v[1], v[2]);
}

Ui2Color pen_item_text_color(Ui2Color under)
{
    double h = 0, s = 0, l = 0;
    math_rgb_to_hsl(&h, &s, &l, ui2_red(under) / 255.0, ui2_green(under) / 255.0, ui2_blue(under) / 255.0);
    return l >= 0.5 ? ui2_rgb(0, 0, 0) : ui2_rgb(255, 255, 255);
}

Ui2OwnerCombo::Ui2OwnerCombo(wxWindow* parent)
    : wxOwnerDrawnComboBox(parent, wxID_ANY, wxString(), wxDefaultPosition, wxDefaultSize, 0, nullptr,
                           wxCB_READONLY)
{
}

void Ui2OwnerCombo::OnDrawItem(wxDC& dc, const wxRect& rect, int item, int flags) const
{
    if (item < 0) return;  // an empty selection field
    dc.DrawBitmap(DrawEntry(item, flags, rect.GetSize()), rect.GetPosition());
}

wxCoord Ui2OwnerCombo::OnMeasureItem(size_t) const { return GetTextExtent("2560").y + 2 * kMarginY; }

// ---- Pen combo ----

CPenComboBox_omd::CPenComboBox_omd(wxWindow* parent, int with_pen0, int show_disabled)
    : Ui2OwnerCombo(parent), show_disabled_(show_disabled), with_pen0_(with_pen0)
{
}

void CPenComboBox_omd::DocumentSet(ProjectModel* model, int special)
{
    model_ = model;
    pen_count_ = special ? pen_max_id() : pen_count();
}

void CPenComboBox_omd::DocumentAttach(ProjectModel* model)
{
    if (!model) return;
    DocumentSet(model, 0);
    mode_ = PEN_MODE_NUMBER;
    Fill();
    colour_kind_ = 3;
}

void CPenComboBox_omd::ModeAndColoursSet(int mode, int colour_kind)
{
    mode_ = mode;
    colour_kind_ = colour_kind;
}

void CPenComboBox_omd::Fill()
{
    Freeze();
    SetValue(wxString());
    Clear();
    if (with_pen0_) Append(wxString());
    for (int pen = 1; pen <= pen_count_; ++pen) Append(wxString::Format("%d", pen));
    Thaw();
}

void CPenComboBox_omd::SelectPen(int pen)
{
    const int item = pen >= 1 && pen <= pen_count_ ? (with_pen0_ ? pen : pen - 1) : 0;
    if (item < int(GetCount())) SetSelection(item);
}

wxBitmap CPenComboBox_omd::DrawEntry(int item, int flags, wxSize size) const
{
    return entry_bitmap(size, GetFont(), [&](wxDC& dc, const wxRect& rect) {
        Ui2Color background = 0, text = 0;
        ui2_list_item_colors(&background, &text, item_state(flags, IsEnabled()), styled_);
        fill(dc, rect, background);
        if (item >= 0) DrawFields(dc, rect, PenOf(item), flags);
    });
}

void CPenComboBox_omd::DrawFields(wxDC& dc, const wxRect& rect, int pen, int flags) const
{
    const bool both = (colour_kind_ & 3) == 3;
    const bool swapped = both && (colour_kind_ & PEN_COLOURS_SWAPPED);
    const int h = rect.height;
    Ui2Color a = 0, b = 0, ink = 0;
    if (!IsEnabled() && !show_disabled_) {
        a = b = ui2_sys_color(UI2_SYS_FACE), ink = ui2_sys_color(UI2_SYS_GRAYTEXT);
    } else if (pen == 0) {
        a = b = ui2_sys_color(UI2_SYS_WINDOW), ink = ui2_sys_color(UI2_SYS_WINDOWTEXT);
    } else {
        a = pen_item_color(model_, pen, both ? PEN_KIND_SCREEN : colour_kind_ & 3, both);
        b = both ? pen_item_color(model_, pen, 2, 1) : a;
        ink = pen_item_text_color(swapped ? b : a);
    }
    char16_t text[64];
    const int available = rect.width - 2 - (both ? h : 0);
    pen_item_text(model_, mode_, pen, !(flags & wxODCB_PAINTING_CONTROL), available, dc_text_width, &dc, text, 64);
    const int top = rect.y + kMarginY, inner = h - 2 * kMarginY;
    if (!both) {
        const wxRect field(rect.x + kMarginX, top, rect.width - 2 * kMarginX, inner);
        fill(dc, field, a);
        return centred_text(dc, field, text, ink);
    }
    const wxRect square(swapped ? rect.x + kMarginX : rect.GetRight() + 1 - h + kMarginX, top, h - 2 * kMarginX,
                        inner);
    const wxRect field(swapped ? rect.x + h + kMarginX : rect.x + kMarginX, top, rect.width - h - 2 * kMarginX, inner);
    fill(dc, square, swapped ? a : b);
    fill(dc, field, swapped ? b : a);
    centred_text(dc, field, text, ink);
}

// ---- Line-type combo ----

CLinetypeCombo::CLinetypeCombo(wxWindow* parent, ProjectModel* model)
    : Ui2OwnerCombo(parent), model_(model)
{
}

void CLinetypeCombo::Fill()
{
    SetValue(wxString());
    Clear();
    for (int n = 1; n <= linetype_count(); ++n) Append(wxString::Format("%d", n));
}

void CLinetypeCombo::SelectLinetype(int linetype)
{
    const int item = linetype >= 1 && linetype <= linetype_count() ? linetype - 1 : 0;
    if (item < int(GetCount())) SetSelection(item);
}

int CLinetypeCombo::SelectedLinetype() const
{
    const int item = GetSelection();
    return item == wxNOT_FOUND ? 1 : item + 1;
}

wxBitmap CLinetypeCombo::DrawEntry(int item, int flags, wxSize size) const
{
    return entry_bitmap(size, GetFont(), [&](wxDC& dc, const wxRect& rect) {
        Ui2Color background = 0, text = 0;
        ui2_list_item_colors(&background, &text, item_state(flags, IsEnabled()), styled_);
        fill(dc, rect, background);
        if (item >= 0) DrawBand(dc, rect, item + 1, ui2_wx_color(text), ui2_wx_color(background));
    });
}

void CLinetypeCombo::DrawBand(wxDC& dc, const wxRect& rect, int linetype, const wxColour& ink,
                              const wxColour& gap) const
{
    const int dpi = ui2_dpi_for_window(const_cast<CLinetypeCombo*>(this));
    const int h = BandHeight(dpi);
    const int cells = int(std::lround(linetype_pattern_length(model_, linetype) / 25.4 * dpi));
    // An indent of two spaces keeps the band off the edges.
    const int indent = dc.GetTextExtent("  ").x;
    const int left = rect.x + indent + kMarginX, right = rect.GetRight() + 1 - indent - kMarginX;
    if (h < 1 || cells < 1 || right <= left) return;
    std::string ink_cells(size_t(cells), 0);
    auto mark = [](void* target, int cell, double coverage) {
        (*static_cast<std::string*>(target))[size_t(cell)] = coverage > 0.5;
    };
    if (linetype_pattern_rasterize(model_, linetype, cells, &ink_cells, h, mark) < 0) return;
    wxImage band(right - left, h);
    for (int x = 0; x < band.GetWidth(); ++x) {
        const wxColour& c = ink_cells[size_t(x % cells)] ? ink : gap;
        for (int y = 0; y < h; ++y) band.SetRGB(x, y, c.Red(), c.Green(), c.Blue());
    }
    dc.DrawBitmap(wxBitmap(band), left, rect.y + (rect.height - h) / 2);
}
