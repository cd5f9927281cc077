/*
 * A combo box that paints its closed face and its list rows with the theme's colours and images.
 * The paint handler works out whether the pointer is over the control and calls PaintFace, which
 * reuses the row drawing methods for the face. The control holds one set of frame images, for the
 * DPI in dpi_, from construction to destruction.
 */
#include "ui2/graycombo.h"

#include <wx/dcbuffer.h>
#include <wx/textctrl.h>

#include "ui2/uidraw.h"

namespace {

constexpr int kFrameImageKind = 5;

// Translates the toolkit's paint flags into the theme's state bits; several may be set at once.
unsigned item_state(int flags, bool enabled)
{
    unsigned state = 0;
    if (flags & wxODCB_PAINTING_CONTROL) state |= UI2_ITEM_COMBOEDIT;
    if (flags & wxODCB_PAINTING_SELECTED) state |= UI2_ITEM_SELECTED;
    if (!enabled) state |= UI2_ITEM_DISABLED;
    return state;
}

}  // namespace

CGrayComboBox::CGrayComboBox(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size, long style)
    : wxOwnerDrawnComboBox(parent, id, wxString(), pos, size, 0, nullptr, style)
{
    dpi_ = ui2_window_dpi_get(this);
    // The typing field sits on the face: it takes the face's colours.
    if (wxWindow* field = GetTextCtrl()) {
        Ui2Color background = 0, text = 0;
        ui2_list_item_colors(&background, &text, item_state(wxODCB_PAINTING_CONTROL, true), 1);
        field->SetBackgroundColour(ui2_wx_color(background));
        field->SetForegroundColour(ui2_wx_color(text));
    }
    // Typing another text than the picked row's leaves no row picked, as the toolkit's
    // own combo box does, so that the text typed back to that row's reads as typing.
    Bind(wxEVT_TEXT, [this](wxCommandEvent& e) {
        e.Skip();
        const int sel = GetSelection();
        wxVListBoxComboPopup* rows = GetVListBoxComboPopup();
        // With the row "Red" picked, typing "Redo" clears the pick. It is cleared in the popup's
        // list because the control's own SetSelection would also replace the typed text.
        if (rows && sel != wxNOT_FOUND && GetString(unsigned(sel)) != GetValue()) rows->SetSelection(wxNOT_FOUND);
    });
    ui2_theme_images_acquire(kFrameImageKind, dpi_);
    // The buffered paint DC in OnPaint needs this style, which stops the toolkit from erasing the
    // background first.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    Bind(wxEVT_PAINT, &CGrayComboBox::OnPaint, this);
    // The hot look depends on where the pointer is at paint time, so entering and leaving each ask
    // for a repaint.
    Bind(wxEVT_ENTER_WINDOW, [this](wxMouseEvent& e) {
        Refresh();
        e.Skip();
    });
    Bind(wxEVT_LEAVE_WINDOW, [this](wxMouseEvent& e) {
        Refresh();
        e.Skip();
    });
}

CGrayComboBox::~CGrayComboBox() { ui2_theme_images_release(kFrameImageKind, dpi_); }

void CGrayComboBox::OnDrawBackground(wxDC& dc, const wxRect& rect, int, int flags) const
{
    Ui2Color background = 0, text = 0;
    ui2_list_item_colors(&background, &text, item_state(flags, IsEnabled()), 1);
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.SetBrush(wxBrush(ui2_wx_color(background)));
    dc.DrawRectangle(rect);
}

void CGrayComboBox::OnDrawItem(wxDC& dc, const wxRect& rect, int item, int flags) const
{
    // With no row picked the face passes wxNOT_FOUND, which is negative, and shows its background
    // without text.
    if (item < 0 || unsigned(item) >= GetCount()) return;
    Ui2Color background = 0, text = 0;
    ui2_list_item_colors(&background, &text, item_state(flags, IsEnabled()), 1);
    dc.SetFont(GetFont());
    dc.SetTextForeground(ui2_wx_color(text));
    dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
    const wxString label = GetString(unsigned(item));
    const int h = dc.GetTextExtent(label.empty() ? wxString("0") : label).y;
    // Centres the label: in a row 20 high a text 14 high starts 3 below the top.
    dc.DrawText(label, rect.x + 1, rect.y + (rect.height - h) / 2);
}

wxRect CGrayComboBox::ArrowRect() const
{
    const wxSize size = GetClientSize();
    const int button = const_cast<CGrayComboBox*>(this)->GetButtonSize().x;
    // Without a button width the arrow box is a square: a client area of 120 by 22 gives x 98 and
    // width 22.
    const int w = button > 0 ? button : size.y;
    return wxRect(size.x - w, 0, w, size.y);
}

void CGrayComboBox::PaintFace(wxDC& dc, bool hot)
{
    // The frame is drawn for the DPI the window has now: it may have moved to another
    // monitor since the last paint.
    const int dpi = ui2_window_dpi_get(this);
    // The new images are acquired before the old ones are released. If that fails, dpi_ and the
    // old images stay, so the destructor still releases what is held.
    if (dpi != dpi_ && ui2_theme_images_acquire(kFrameImageKind, dpi) > 0) {
        ui2_theme_images_release(kFrameImageKind, dpi_);
        dpi_ = dpi;
    }
    const wxRect all(wxPoint(0, 0), GetClientSize());
    const wxRect arrow = ArrowRect();
    OnDrawBackground(dc, all, -1, wxODCB_PAINTING_CONTROL);
    // The face is the selection's text in window colours: never highlighted, no focus.
    const wxRect face(all.x, all.y, arrow.x - all.x, all.height);
    OnDrawItem(dc, face, GetSelection(), wxODCB_PAINTING_CONTROL);
    wxRect frame = all;
    ui2_theme_image_draw(dc, &frame, ui2_theme_image_get(kFrameImageKind, dpi_, 0));
    if (hot && IsEnabled()) {
        dc.SetPen(*wxTRANSPARENT_PEN);
        dc.SetBrush(wxBrush(ui2_wx_color(ui2_theme_highlight())));
        // Drawn before the arrow, which would otherwise be covered, and one pixel smaller on each
        // side.
        dc.DrawRectangle(wxRect(arrow).Deflate(1));
    }
    ui2_drop_arrow_box_draw(dc, this, arrow, IsEnabled() ? 0 : UI2_ARROW_DISABLED);
}

void CGrayComboBox::OnPaint(wxPaintEvent&)
{
    wxAutoBufferedPaintDC dc(this);
    const wxPoint mouse = ScreenToClient(wxGetMousePosition());
    PaintFace(dc, wxRect(GetClientSize()).Contains(mouse));
}
