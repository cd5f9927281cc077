// The frame's dock bars, tool bar and client pane. The dock bars are the strips along
// the frame's sides that hold the docked bars in rows (the dock manager, dockmgr.h, lays
// them out); they are no windows of their own but paint the frame behind their bars: the
// top one a vertical gradient and the logo at its right end, the others the theme colour.
// The pane sizes the views to its whole area.
#pragma once
#include <wx/bitmap.h>
#include <wx/dc.h>
#include <wx/toolbar.h>

#include "ui2/dockbar.h"
#include "ui2/docklay.h"

struct ProjectModel;

class Ui2DockBar {
public:
    Ui2DockBar(int id, int side);
    virtual ~Ui2DockBar() = default;
    Ui2DockBar(const Ui2DockBar&) = delete;
    Ui2DockBar& operator=(const Ui2DockBar&) = delete;
    int side() const { return side_; }
    int bar_id() const { return bar_id_; }
    // Where the bar lies in the frame's client area; empty while it holds no visible bar.
    const wxRect& area() const { return area_; }
    wxSize GetClientSize() const { return area_.GetSize(); }
    virtual void AreaSet(const wxRect& area) { area_ = area; }
    // Paints the bar's background into rect, given in the frame's client coordinates.
    virtual void DrawBackground(wxDC& dc, const wxRect& rect);
    // Lays the bars of the list out in rows over `length` pixels (the bar's whole length,
    // insets included) and returns its thickness (docklay.h).
    int CalcFixedLayout(DockLayoutList* list, int horizontal, int length) const;
    // The length its bars may fill: inside the insets, plus the extra length.
    int AvailableLength(int length) const { return length - lead_inset - trail_inset + extra; }
    int lead_inset = 0;
    int trail_inset = 0;
    int extra = 0;
    int frozen = 0;

protected:
    int bar_id_;
    int side_;
    wxRect area_;
};

class Ui2DockBarTop : public Ui2DockBar {
public:
    explicit Ui2DockBarTop(int id);
    ~Ui2DockBarTop() override;
    void AreaSet(const wxRect& area) override;
    void DrawBackground(wxDC& dc, const wxRect& rect) override;
    const wxRect& logo_rect() const { return logo_rect_; }
    // The logo as drawn (invalid before the first reload).
    const wxBitmap& logo() const { return logo_; }
    // The background's colour in row y of the bar (the gradient, else colour 22).
    wxColour ColourAt(int y);

private:
    GradientStrip strip_{};
    wxRect logo_rect_;
    int logo_width_ = 0, logo_height_ = 0;
    wxBitmap logo_;
    friend void ui2_dock_bar_top_logo_reload(Ui2DockBarTop* bar, int toolbar_image_size);
    friend void ui2_dock_bar_top_logo_rect_set(Ui2DockBarTop* bar, const wxRect* rect);
};

// The logo at the size for the tool bar images (ui2_logo_size), scaled down to fit the
// logo box; the frame calls it after framing the bar and when the DPI changes.
void ui2_dock_bar_top_logo_reload(Ui2DockBarTop* bar, int toolbar_image_size);
// The logo box in the bar's coordinates (null: none), centred there.
void ui2_dock_bar_top_logo_rect_set(Ui2DockBarTop* bar, const wxRect* rect);
// The program's logo picture at exactly width x height pixels, from its SVG resource;
// an invalid bitmap without the resource or for an empty size.
wxBitmap ui2_logo_icon_load(int width, int height);
// The logo centred in rect and clipped to it; nothing without a logo or for an empty rect.
void ui2_logo_icon_draw(wxDC& dc, const wxBitmap& logo, const wxRect& rect, const wxRect& clip);

class Ui2ToolBar : public wxToolBar {
public:
    Ui2ToolBar(wxWindow* parent, int id);
    ~Ui2ToolBar() override;
    void SetButtonCheck(int command, bool checked);
    // The pick object type changed: buttons of the old type's commands take the
    // matching commands of the new type, with their icons.
    void OnObjectTypeChanged(int old_type, int new_type);
    int registered_dpi() const { return registered_dpi_; }
    int bar_id() const { return bar_id_; }
    // Docked at a side the bar is one column of buttons, else one row; it is laid out
    // again for its new orientation.
    void OnBarStyleChange(int vertical);
    int vertical() const { return HasFlag(wxTB_VERTICAL) ? 1 : 0; }
    // The size that shows every button in the bar's orientation.
    wxSize CalcMaxSize() const;
    // The grip of a docked bar: one separator line across its strip, rect in dc's
    // coordinates; the dock bar behind it is painted first.
    void DrawGripperThemed(wxDC& dc, const wxRect& rect, int horizontal) const;

protected:
    wxSize DoGetBestSize() const override { return CalcMaxSize(); }

private:
    int bar_id_;
    int registered_dpi_ = 0;
};

// The object-type drop-down below the bar's first button: the chosen type other than
// the current one is stored and handed to the bar. Returns the chosen type, 0 for none.
int ui2_object_type_menu(Ui2ToolBar* bar, ProjectModel* model);
// What a choice of the drop-down does: 1 when the type changed (stored, bar told).
int ui2_object_type_choose(Ui2ToolBar* bar, ProjectModel* model, int chosen);

// The tool bars' look from the theme: the frame shows through their background, and a
// button under the pointer takes the highlight colour. Again after a theme change.
void ui2_toolbar_theme_apply();
// Creates the bars that have no window yet (child of parent, id 51500 + i) and gives
// them the buttons of the main frame's layout with the large toolbar images.
void toolbar_bars_create(Ui2ToolBar** bars, int count, wxWindow* parent);
// Every button's large image again, after the images were rebuilt (DPI, icon set).
void toolbar_bars_resize(Ui2ToolBar** bars, int count);

// The window name of the input area, which the pane leaves to lay itself out.
#define UI2_INPUT_AREA_NAME "ui2_input_area"

class Ui2PaneFirst : public wxWindow {
public:
    explicit Ui2PaneFirst(wxWindow* parent);
    int frozen = 0;

private:
    void OnSize(wxSizeEvent& event);
};

void ui2_dock_bar_lead_inset_set(Ui2DockBar* bar, int pixels);
// 1 when the inset changed.
int ui2_dock_bar_trail_inset_set(Ui2DockBar* bar, int pixels);
void ui2_dock_bar_extra_set(Ui2DockBar* bar, int pixels);
void ui2_dock_bar_freeze_set(Ui2DockBar* bar, int flag);
void ui2_pane_freeze_set(Ui2PaneFirst* pane, int flag);
