/*
 * Draws the entries of the pen, line-type and layer combos and handles the optional button at the
 * left of each list entry. OnDrawItem asks the derived class for a bitmap through DrawEntry; that
 * paints the background with EntryBackground, which also draws the button and returns the space
 * left for the content. Mouse events of the list pass through OnListMouse first, which keeps the
 * last position and the pressed state that the button drawing reads. The items' strings matter for
 * the layer combo, while pens and line types are drawn from the item's index.
 */
#include "ui2/ownercombo.h"

#include <algorithm>
#include <cmath>
#include <string>

#include <wx/dcmemory.h>
#include <wx/image.h>
#include <wx/renderer.h>
#include <wx/settings.h>
#include <wx/vlbox.h>

#include "appearance/linetype.h"
#include "appearance/pen.h"
#include "appearance/layer.h"
#include "model/model.h"
#include "model/options.h"
#include "core/strwc.h"
#include "platform/strtab.h"
#include "ui2/toolicon.h"
#include "ui2/uidraw.h"
#include "ui2/uitext.h"
#include "ui2/uiwindow.h"

namespace {

// Paddings of an entry's content; the system's focus border is one pixel here.
constexpr int kMarginX = 1, kMarginY = 1;

// Translates the combo's paint flags into the state bits by which ui2_list_item_colors picks the
// entry's colours.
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
    // A bitmap needs at least one pixel each way, so an empty size is raised to 1.
    wxBitmap bitmap(std::max(size.x, 1), std::max(size.y, 1), 24);
    wxMemoryDC dc(bitmap);
    dc.SetFont(font);
    dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
    draw(dc, wxRect(wxPoint(0, 0), size));
    // The bitmap is released from the drawing context before it is handed out, since a selected
    // bitmap must not be used elsewhere.
    dc.SelectObject(wxNullBitmap);
    return bitmap;
}

void fill(wxDC& dc, const wxRect& rect, Ui2Color colour)
{
    // Without a pen the brush covers exactly the rectangle, with no outline in another colour.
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

// Tries the most detailed text first and falls back to shorter ones until one fits the available
// width: number with width in mm, then name, then the bare number. The caller supplies the
// measuring function, so the choice does not depend on a drawing context.
void pen_item_text(ProjectModel* model, int mode, int pen, int in_list, int available, Ui2TextWidthFn width,
                   void* user, char16_t* out, int capacity)
{
    if (capacity < 1) return;
    out[0] = 0;
    if (pen == 0) {
        strtab_load(24229, out, capacity);
        return;
    }
    // The text stays empty here, as out was terminated above.
    if (mode == PEN_MODE_NONE) return;
    if (mode == PEN_MODE_WIDTH && in_list) {
        const char16_t* format = pen >= 100 ? u"%3d   %.2f %s" : u"% 2d   %.2f %s";
        wc_format(out, size_t(capacity), format, pen, pen_width_get(model, pen), u"mm");
        if (fits(out, available, width, user)) return;
    }
    if (mode == PEN_MODE_NAME || mode == PEN_MODE_WIDTH) {
        const std::u16string name = strtab_load(9678);
        wc_format(out, size_t(capacity), name.c_str(), pen);
        // In width mode the selection field keeps the name even when it is too wide; a list entry,
        // or name mode, goes on to the bare number.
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
        // A component of 0.5 becomes 127.5, which is 128 when rounded and 127 when cut off.
        // Clamping first keeps the result within 0 to 255.
        const double x = std::clamp(c[k], 0.0, 1.0) * 255.0;
        v[k] = int(rounded ? std::lround(x) : x);
    }
    return ui2_rgb(v[0], v[1], v[2]);
}

Ui2Color pen_item_text_color(Ui2Color under) { return ui2_text_color_on(under); }

// Takes the largest step that the DPI reaches, so 120 DPI still gives 16 and 168 DPI gives 24.
int ui2_item_button_icon_size(int dpi)
{
    if (dpi >= 288) return 48;
    if (dpi >= 192) return 32;
    if (dpi >= 144) return 24;
    return 16;
}

Ui2OwnerCombo::Ui2OwnerCombo(wxWindow* parent)
    : wxOwnerDrawnComboBox(parent, wxID_ANY, wxString(), wxDefaultPosition, wxDefaultSize, 0, nullptr,
                           wxCB_READONLY)
{
}

int ui2_entry_focus_shown(int selection_field, int combo_focused, int current, int on_item_button)
{
    // An entry whose button is under the mouse gets no focus frame of its own, because the button
    // draws one instead.
    if (on_item_button) return 0;
    return selection_field ? (combo_focused ? 1 : 0) : (current ? 1 : 0);
}

void Ui2OwnerCombo::OnDrawItem(wxDC& dc, const wxRect& rect, int item, int flags) const
{
    if (item < 0) return;  // an empty selection field
    dc.DrawBitmap(DrawEntry(item, flags, rect.GetSize()), rect.GetPosition());
    wxWindow* focus = wxWindow::FindFocus();
    // The focus may sit in a child window of the combo, which counts as the combo having it.
    const bool focused = focus && (focus == this || IsDescendant(focus));
    const bool field = (flags & wxODCB_PAINTING_CONTROL) != 0;
    if (ui2_entry_focus_shown(field, focused, (flags & wxODCB_PAINTING_SELECTED) != 0, !field && item_button_hit(item)))
        wxRendererNative::Get().DrawFocusRect(const_cast<Ui2OwnerCombo*>(this), dc, rect);
}

// Switching the buttons off leaves the list's handlers bound: item_button_hit then returns 0 and
// the events pass on to the list. The bound flag keeps a second switching on from binding them
// twice.
void Ui2OwnerCombo::ItemButtonsSet(int on)
{
    item_buttons_ = on;
    if (on) item_button_icon_reload();
    if (!on || list_bound_) return;
    // The list's own handlers select on a click: ours run first and keep a click on an
    // item button from reaching them.
    wxWindow* list = GetPopupControl() ? GetPopupControl()->GetControl() : nullptr;
    // The flag stays unset when there is no list yet, so a later call can still bind the handlers.
    if (!list) return;
    for (auto type : {wxEVT_LEFT_DOWN, wxEVT_LEFT_UP, wxEVT_LEFT_DCLICK, wxEVT_MOTION, wxEVT_LEAVE_WINDOW})
        list->Bind(type, &Ui2OwnerCombo::OnListMouse, this);
    list_bound_ = true;
}

void Ui2OwnerCombo::ItemCommandSet(Ui2ItemCommandFn command, void* user)
{
    command_ = command;
    command_user_ = user;
}

// The icon's size depends on the window's DPI, so this has to run again when the DPI or the chosen
// icon set changes. The popup list is a window of its own and is refreshed separately.
void Ui2OwnerCombo::item_button_icon_reload()
{
    const int side = ui2_item_button_icon_size(ui2_dpi_for_window(this));
    // The icon set is a program option, kept in the program's document.
    icon_ = ui2_item_button_icon_load(opt_icon_set_get(model_static()), side);
    Refresh();
    if (GetPopupControl() && GetPopupControl()->GetControl()) GetPopupControl()->GetControl()->Refresh();
}

// Tests the position kept in last_mouse_, not the live mouse, so the handler must store the new
// position before it asks.
int Ui2OwnerCombo::item_button_hit(int item) const
{
    if (!item_buttons_ || item < 0 || !list_bound_) return 0;
    // The list exists once it is bound; asking for it creates nothing.
    auto* list = dynamic_cast<wxVListBox*>(const_cast<Ui2OwnerCombo*>(this)->GetPopupControl()->GetControl());
    if (!list) return 0;
    return ui2_list_item_button_hit(list, item, last_mouse_);
}

int ui2_list_item_button_hit(const wxVListBox* list, int item, const wxPoint& point)
{
    if (!list || item < 0 || size_t(item) >= list->GetItemCount()) return 0;
    const wxRect entry = list->GetItemRect(size_t(item));
    // The button is the square at the entry's left end with the entry's height as its side: in an
    // entry 20 high it covers the first 20 columns. An entry scrolled out of view has an empty
    // rectangle and is not hit.
    return wxRect(entry.x, entry.y, entry.height, entry.height).Contains(point) ? 1 : 0;
}

// A click on a button counts when both the press and the release happen on one. Those events are
// kept from the list, which would otherwise select the entry; everything else is skipped on to it.
void Ui2OwnerCombo::OnListMouse(wxMouseEvent& event)
{
    auto* list = static_cast<wxVListBox*>(event.GetEventObject());
    const wxPoint old = last_mouse_;
    // Leaving the list sets a position outside all entries, so that no button stays hot.
    last_mouse_ = event.GetEventType() == wxEVT_LEAVE_WINDOW ? wxPoint(-1, -1) : event.GetPosition();
    const int item = list->VirtualHitTest(event.GetPosition().y);
    const bool on_button = item != wxNOT_FOUND && item_button_hit(item);
    if (event.GetEventType() == wxEVT_MOTION || event.GetEventType() == wxEVT_LEAVE_WINDOW) {
        // The hot state follows the mouse.
        if (old != last_mouse_) list->Refresh();
        event.Skip();
        return;
    }
    if (event.GetEventType() != wxEVT_LEFT_UP) {
        // Remembers where the press began; a double click arrives in place of a second press and
        // is treated the same way.
        left_down_ = on_button;
        if (!on_button) event.Skip();
        list->Refresh();
        return;
    }
    // The pressed state is read before it is cleared, and it is cleared on each release so that it
    // cannot carry over to the next one.
    const bool clicked = on_button && left_down_;
    left_down_ = false;
    if (!clicked) {
        event.Skip();
        return;
    }
    // The popup is closed before the command runs, so the command may open windows of its own. The
    // item passed is the one under the release.
    Dismiss();
    if (command_) command_(item, command_user_);
}

wxRect Ui2OwnerCombo::EntryBackground(wxDC& dc, const wxRect& rect, int item, int flags, Ui2Color* background,
                                      Ui2Color* text) const
{
    ui2_list_item_colors(background, text, item_state(flags, IsEnabled()), styled_);
    fill(dc, rect, *background);
    // The background fills the whole entry, including the area under the button; only the returned
    // rectangle is narrowed.
    wxRect content = rect;
    ItemButtonDraw(dc, &content, item, flags);
    return content;
}

// Draws the button and moves the rectangle's left edge past it. The rectangle is in the bitmap's
// coordinates, while the hot test works in the list's, which is why it goes by item and not by
// this rectangle. The selection field gets no button.
bool Ui2OwnerCombo::ItemButtonDraw(wxDC& dc, wxRect* rect, int item, int flags) const
{
    if (!item_buttons_ || (flags & wxODCB_PAINTING_CONTROL)) return false;
    const wxRect square(rect->x, rect->y, rect->height, rect->height);
    const bool hot = item_button_hit(item) != 0;
    int state = hot ? int(wxCONTROL_CURRENT) : 0;
    if (hot && left_down_) state |= wxCONTROL_PRESSED;
    auto* self = const_cast<Ui2OwnerCombo*>(this);
    wxRendererNative::Get().DrawPushButton(self, dc, square, state);
    if (icon_.IsOk())
        dc.DrawBitmap(icon_, square.x + (square.width - icon_.GetWidth()) / 2,
                      square.y + (square.height - icon_.GetHeight()) / 2, true);
    if (hot) wxRendererNative::Get().DrawFocusRect(self, dc, wxRect(square).Deflate(3));
    const int gap = ConvertDialogToPixels(wxSize(2, 0)).x;
    rect->x += square.width + gap;
    // With an entry 120 wide and 20 high and a gap of 4, the content starts at 24 and is 96 wide.
    // A very narrow entry ends at width 0 and not below.
    rect->width = std::max(rect->width - square.width - gap, 0);
    return hot;
}

// Each entry has the same height, one line of digits plus the margins, whatever the item. It is
// also the side of the item button, so the dropped widths reckon with it.
wxCoord Ui2OwnerCombo::OnMeasureItem(size_t) const { return GetTextExtent("2560").y + 2 * kMarginY; }

// ---- Pen combo ----

CPenComboBox_omd::CPenComboBox_omd(wxWindow* parent, int with_pen0, int show_disabled)
    : Ui2OwnerCombo(parent), show_disabled_(show_disabled), with_pen0_(with_pen0)
{
    DroppedWidthFourCentimetres();
}

// Sets the document and the number of pens but leaves the entries alone; pen_combo_fill has to
// follow for the list to match.
void pen_combo_document_set(CPenComboBox_omd* combo, ProjectModel* model, int special)
{
    combo->model_ = model;
    combo->pen_count_ = special ? pen_max_id() : pen_count();
}

void CPenComboBox_omd::DocumentAttach(ProjectModel* model)
{
    // Without a model the combo keeps its earlier document and entries.
    if (!model) return;
    pen_combo_document_set(this, model, 0);
    mode_ = PEN_MODE_NUMBER;
    pen_combo_fill();
    colour_kind_ = 3;
}

// The values are used at the next painting; no repaint is requested here.
void CPenComboBox_omd::ModeAndColoursSet(int mode, int colour_kind)
{
    mode_ = mode;
    colour_kind_ = colour_kind;
}

// The strings just give the list its number of items, as DrawFields paints the pens itself.
// Clearing drops the selection, so SelectPen belongs after the fill.
void CPenComboBox_omd::pen_combo_fill()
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
    // Pen 5 is item 5 when the list starts with pen 0 and item 4 otherwise. A pen outside the
    // range selects the first item.
    const int item = pen >= 1 && pen <= pen_count_ ? (with_pen0_ ? pen : pen - 1) : 0;
    if (item < int(GetCount())) SetSelection(item);
}

wxBitmap CPenComboBox_omd::DrawEntry(int item, int flags, wxSize size) const
{
    return entry_bitmap(size, GetFont(), [&](wxDC& dc, const wxRect& rect) {
        Ui2Color background = 0, text = 0;
        const wxRect content = EntryBackground(dc, rect, item, flags, &background, &text);
        if (item >= 0) DrawFields(dc, content, PenOf(item), flags);
    });
}

// With both colour kinds the entry is split into a wide field with the text and a square as wide
// as the entry is high. The screen colour normally fills the field and the other the square;
// swapped, the square moves to the left and keeps the screen colour, and the field takes the
// other.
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
        // The ink is chosen against the colour that lies under the text, which is the second one
        // when swapped.
        ink = pen_item_text_color(swapped ? b : a);
    }
    char16_t text[64];
    // This equals the width of the text field drawn below: an entry 100 wide and 20 high leaves 78
    // with the square and 98 without.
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
    DroppedWidthFourCentimetres();
}

void linetype_combo_fill(CLinetypeCombo* combo)
{
    combo->SetValue(wxString());
    combo->Clear();
    // Item n - 1 stands for line type n; selecting, reading and drawing rely on this order.
    for (int n = 1; n <= linetype_count(); ++n) combo->Append(wxString::Format("%d", n));
}

void CLinetypeCombo::linetype_combo_select(int linetype)
{
    const int item = linetype >= 1 && linetype <= linetype_count() ? linetype - 1 : 0;
    if (item < int(GetCount())) SetSelection(item);
}

int CLinetypeCombo::linetype_combo_selected() const
{
    const int item = GetSelection();
    // No selection reads as line type 1, so the result is a usable number even then.
    return item == wxNOT_FOUND ? 1 : item + 1;
}

wxBitmap CLinetypeCombo::DrawEntry(int item, int flags, wxSize size) const
{
    return entry_bitmap(size, GetFont(), [&](wxDC& dc, const wxRect& rect) {
        Ui2Color background = 0, text = 0;
        const wxRect content = EntryBackground(dc, rect, item, flags, &background, &text);
        if (item >= 0) DrawBand(dc, content, item + 1, ui2_wx_color(text), ui2_wx_color(background));
    });
}

// Rasterizes one period of the pattern into a row of cells, one per pixel column, and repeats it
// along the band.
void CLinetypeCombo::DrawBand(wxDC& dc, const wxRect& rect, int linetype, const wxColour& ink,
                              const wxColour& gap) const
{
    const int dpi = ui2_dpi_for_window(const_cast<CLinetypeCombo*>(this));
    const int h = BandHeight(dpi);
    // The pattern length is in millimetres: 12.7 mm at 96 DPI makes 48 cells.
    const int cells = int(std::lround(linetype_pattern_length(model_, linetype) / 25.4 * dpi));
    // An indent of two spaces keeps the band off the edges.
    const int indent = dc.GetTextExtent("  ").x;
    const int left = rect.x + indent + kMarginX, right = rect.GetRight() + 1 - indent - kMarginX;
    // Besides sparing an empty image, this keeps the cell count above zero for the remainder taken
    // below.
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

// ---- Layer combo ----

CLayerComboBox::CLayerComboBox(wxWindow* parent, int item_buttons) : Ui2OwnerCombo(parent)
{
    if (item_buttons) ItemButtonsSet(1);
}

void CLayerComboBox::Fill(ProjectModel* model)
{
    Freeze();
    SetValue(wxString());
    Clear();
    for (int layer = 1; layer <= layer_count(); ++layer) {
        const char16_t* name = layer_name_get(model, layer);
        // A layer without a name is listed by its number with three digits, such as 007.
        Append(name && name[0] ? ui2_wx_text(name) : wxString::Format("%03d", layer));
    }
    const int current = opt_current_layer_get(model);
    // Layer n is item n - 1; a current layer outside the list selects the first entry.
    if (GetCount() > 0) SetSelection(current >= 1 && current <= int(GetCount()) ? current - 1 : 0);
    Thaw();
}

void Ui2OwnerCombo::DroppedWidthFourCentimetres()
{
    // Four centimetres at 25.4 mm to the inch, in whole numbers: 96 DPI gives 38400 / 254 = 151
    // pixels. Multiplying before dividing keeps the precision.
    const int width = ui2_dpi_for_window(this) * 4 * 100 / 254;
    SetPopupMinWidth(width + (item_buttons() ? OnMeasureItem(0) : 0));
}

// Measures the entries present, so it has to run after Fill. The button's share is the same height
// plus gap that ItemButtonDraw takes off the content.
void CLayerComboBox::layer_combo_dropped_width()
{
    int widest = 0;
    for (unsigned i = 0; i < GetCount(); ++i) widest = std::max(widest, GetTextExtent(GetString(i)).x);
    const int h = OnMeasureItem(0);
    const int buttons = item_buttons() ? h + ConvertDialogToPixels(wxSize(2, 0)).x : 0;
    // A tenth is added to the widest name, so 100 pixels become 110, and the scroll bar gets its
    // own room.
    SetPopupMinWidth(buttons + widest * 11 / 10 + 2 * kMarginX + wxSystemSettings::GetMetric(wxSYS_VSCROLL_X));
}

int CLayerComboBox::SelectedLayer() const
{
    const int item = GetSelection();
    // Here 0 means no selection, unlike the line-type combo, which answers 1.
    return item == wxNOT_FOUND ? 0 : item + 1;
}

wxBitmap CLayerComboBox::DrawEntry(int item, int flags, wxSize size) const
{
    return entry_bitmap(size, GetFont(), [&](wxDC& dc, const wxRect& rect) {
        Ui2Color background = 0, text = 0;
        const wxRect content = EntryBackground(dc, rect, item, flags, &background, &text);
        // An item outside the list still gets its background, but no label is looked up for it.
        if (item < 0 || item >= int(GetCount())) return;
        const wxRect label(content.x + kMarginX, content.y, content.width - 2 * kMarginX, content.height);
        dc.SetTextForeground(ui2_wx_color(text));
        dc.DrawLabel(GetString(unsigned(item)), label, wxALIGN_LEFT | wxALIGN_CENTRE_VERTICAL);
    });
}
