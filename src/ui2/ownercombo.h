// Owner-drawn combo boxes of the foot bar and the auto dialogs: pens as coloured fields
// with their number, width or name, and line types as their dash band. Each entry is
// drawn into a memory bitmap of its size and then copied, so what an entry shows can be
// read back (DrawEntry).
#pragma once
#include <wx/odcombo.h>

#include "ui2/uitheme.h"

struct ProjectModel;

enum : int {
    PEN_MODE_NONE = 0,
    PEN_MODE_NUMBER = 1,
    PEN_MODE_NAME = 2,
    PEN_MODE_WIDTH = 3,
    // Colour kinds: 1 screen, 2 plot, 3 both; the flag swaps the two fields of kind 3.
    PEN_COLOURS_SWAPPED = 8,
};

// Measures a text in pixels (the control's font).
using Ui2TextWidthFn = int (*)(const char16_t* text, void* user);
// The text of a pen entry in a display mode, into out (capacity units): pen 0 "No Line";
// mode 1 the number; mode 2 "Pen n", the number when that is wider than available;
// mode 3 "Pen n" in the selection field, in the list the number, width and "mm", then
// "Pen n", then the number, whichever first fits.
void pen_item_text(ProjectModel* model, int mode, int pen, int in_list, int available, Ui2TextWidthFn width,
                   void* user, char16_t* out, int capacity);
// The pen's colour of a kind (1 screen, else plot) as 0..255 components, rounded or cut.
Ui2Color pen_item_color(ProjectModel* model, int pen, int kind, int rounded);
// Black on colours of lightness 0.5 or more, else white.
Ui2Color pen_item_text_color(Ui2Color under);

// 1 when the point (list coordinates) lies on the item button of the list's entry: a
// square at the entry's left, its side the entry's height.
int ui2_list_item_button_hit(const wxVListBox* list, int item, const wxPoint& point);

// Run for the entry whose item button was clicked, in place of selecting it.
using Ui2ItemCommandFn = void (*)(int item, void* user);

// The item-button icon's side at a DPI: 48 from 288, 32 from 192, 24 from 144, else 16.
int ui2_item_button_icon_size(int dpi);
// An entry shows the focus rectangle round itself when it has the focus: the selection
// field while the combo has it, a list entry while it is the current one; never while
// the mouse is over the entry's item button. 1 when drawn.
int ui2_entry_focus_shown(int selection_field, int combo_focused, int current, int on_item_button);

// The frame the combos share: read-only, entries measured on "2560" and drawn through
// DrawEntry into a bitmap. With item buttons each list entry starts with a small push
// button (a square of the entry's height); a click on it runs the item command for that
// entry and closes the list without changing the selection.
class Ui2OwnerCombo : public wxOwnerDrawnComboBox {
public:
    explicit Ui2OwnerCombo(wxWindow* parent);
    void SetStyled(int styled) { styled_ = styled; }
    void ItemButtonsSet(int on);
    void ItemCommandSet(Ui2ItemCommandFn command, void* user);
    // 1 when item buttons are on and the last mouse position over the list lies on the
    // item button of the entry.
    int item_button_hit(int item) const;
    // Loads the icon again for the window's DPI and redraws.
    void item_button_icon_reload();
    // The least width of the drop-down list in pixels.
    int PopupMinWidth() const { return m_widthMinPopup; }
    // Entry item as drawn in state flags (wxODCB_PAINTING_CONTROL, _SELECTED), size w x h.
    virtual wxBitmap DrawEntry(int item, int flags, wxSize size) const = 0;

protected:
    void OnDrawItem(wxDC& dc, const wxRect& rect, int item, int flags) const override;
    wxCoord OnMeasureItem(size_t item) const override;
    // The button of a list entry at the left of rect, which then starts past it; true when
    // the mouse is over it. Nothing for the selection field or without item buttons.
    bool ItemButtonDraw(wxDC& dc, wxRect* rect, int item, int flags) const;
    // An entry's colours by state, its background filled and its item button drawn: the
    // rectangle left for the content.
    wxRect EntryBackground(wxDC& dc, const wxRect& rect, int item, int flags, Ui2Color* background,
                           Ui2Color* text) const;
    int item_buttons() const { return item_buttons_; }
    // Pens and line types drop down four centimetres wide at the window's DPI, the item
    // button's square more when the entries have one.
    void DroppedWidthFourCentimetres();
    int styled_ = 0;

private:
    void OnListMouse(wxMouseEvent& event);
    int item_buttons_ = 0;
    Ui2ItemCommandFn command_ = nullptr;
    void* command_user_ = nullptr;
    wxPoint last_mouse_{-1, -1};
    bool left_down_ = false;
    wxBitmap icon_;
    bool list_bound_ = false;
};

class CPenComboBox_omd : public Ui2OwnerCombo {
public:
    CPenComboBox_omd(wxWindow* parent, int with_pen0, int show_disabled);
    friend void pen_combo_document_set(CPenComboBox_omd* combo, ProjectModel* model, int special);
    // The foot bar's and the engine's set-up: the document, number mode, both colours.
    void DocumentAttach(ProjectModel* model);
    void pen_combo_mode_set(int mode) { mode_ = mode; }
    void ModeAndColoursSet(int mode, int colour_kind);
    void pen_combo_fill();
    // Pen n: entry n - 1 (n with pen 0) for 1..count, else entry 0.
    void SelectPen(int pen);
    int PenOf(int item) const { return with_pen0_ ? item : item + 1; }
    wxBitmap DrawEntry(int item, int flags, wxSize size) const override;

private:
    void DrawFields(wxDC& dc, const wxRect& rect, int pen, int flags) const;

    ProjectModel* model_ = nullptr;
    int mode_ = PEN_MODE_NAME;
    int show_disabled_;
    int with_pen0_;
    int pen_count_ = 128;
    int colour_kind_ = 1;
};

class CLinetypeCombo : public Ui2OwnerCombo {
public:
    CLinetypeCombo(wxWindow* parent, ProjectModel* model);
    // Line type n: entry n - 1 for 1..count, else entry 0.
    void linetype_combo_select(int linetype);
    // The selected line type; 1 when nothing is selected.
    int linetype_combo_selected() const;
    wxBitmap DrawEntry(int item, int flags, wxSize size) const override;
    // The band's height at a DPI: DPI / 48 pixels.
    static int BandHeight(int dpi) { return dpi / 48; }

private:
    void DrawBand(wxDC& dc, const wxRect& rect, int linetype, const wxColour& ink, const wxColour& gap) const;

    ProjectModel* model_;
};

// Layers by name: entry n - 1 names layer n (its name, or its number when it has none).
class CLayerComboBox : public Ui2OwnerCombo {
public:
    CLayerComboBox(wxWindow* parent, int item_buttons);
    // The layers of the document, the current one selected (the first when there is none).
    void Fill(ProjectModel* model);
    // The drop-down as wide as the widest name, with room for the item buttons.
    void layer_combo_dropped_width();
    // The selected layer; 0 when nothing is selected.
    int SelectedLayer() const;
    wxBitmap DrawEntry(int item, int flags, wxSize size) const override;
};

// The pen combo's document and pens: 128, or 179 with the special pens.
void pen_combo_document_set(CPenComboBox_omd* combo, ProjectModel* model, int special);
// The line-type combo emptied and filled with the numbers of the line types.
void linetype_combo_fill(CLinetypeCombo* combo);
