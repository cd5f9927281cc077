// The frame's dock bars, tool bar and client pane as windows. Their ids (beyond the
// toolkit's window ids) are kept as fields. The dock bars are fixed
// panels: the top one (gradient and logo) carries the tool bar, the left one the group
// tree bar; the pane sizes the views to its whole area.
#pragma once
#include <wx/bitmap.h>
#include <wx/panel.h>
#include <wx/toolbar.h>

#include "ui2/dockbar.h"

struct ProjectModel;

class Ui2DockBar : public wxPanel {
public:
    Ui2DockBar(wxWindow* parent, int id, int side);
    ~Ui2DockBar() override = default;
    int side() const { return side_; }
    int bar_id() const { return bar_id_; }
    int lead_inset = 0;
    int trail_inset = 0;
    int extra = 0;
    int frozen = 0;

protected:
    virtual void DrawBackground(wxDC& dc, const wxRect& rect);
    void OnPaint(wxPaintEvent& event);
    int bar_id_;
    int side_;
};

class Ui2DockBarTop : public Ui2DockBar {
public:
    Ui2DockBarTop(wxWindow* parent, int id);
    ~Ui2DockBarTop() override;
    const wxRect& logo_rect() const { return logo_rect_; }
    // The logo as drawn (invalid before the first reload).
    const wxBitmap& logo() const { return logo_; }
    // The tool bar's gripper, in the bar's coordinates (empty: none).
    void GripperRectSet(const wxRect& rect);
    const wxRect& gripper_rect() const { return gripper_rect_; }
    // The background's colour in row y (the gradient, else colour 22).
    wxColour ColourAt(int y);

protected:
    void DrawBackground(wxDC& dc, const wxRect& rect) override;

private:
    GradientStrip strip_{};
    wxRect logo_rect_;
    wxRect gripper_rect_;
    int logo_width_ = 0, logo_height_ = 0;
    wxBitmap logo_;
    friend void ui2_dock_bar_top_logo_reload(Ui2DockBarTop* bar, int toolbar_image_size);
    friend void ui2_dock_bar_top_logo_rect_set(Ui2DockBarTop* bar, const wxRect* rect);
};

// The logo at the size for the tool bar images (ui2_logo_size), scaled down to fit the
// logo box; the frame calls it after framing the bar and when the DPI changes.
void ui2_dock_bar_top_logo_reload(Ui2DockBarTop* bar, int toolbar_image_size);
// The logo box in the bar's coordinates (null: none), centred there; redraws.
void ui2_dock_bar_top_logo_rect_set(Ui2DockBarTop* bar, const wxRect* rect);
// The program's logo picture at exactly width x height pixels, from its SVG resource;
// an invalid bitmap without the resource or for an empty size.
wxBitmap ui2_logo_icon_load(int width, int height);

class Ui2ToolBar : public wxToolBar {
public:
    Ui2ToolBar(wxWindow* parent, int id);
    ~Ui2ToolBar() override;
    void SetButtonCheck(int command, bool checked);
    // The pick object type changed: buttons of the old type's commands take the
    // matching commands of the new type, with their icons.
    void ObjectTypeChanged(int old_type, int new_type);
    int registered_dpi() const { return registered_dpi_; }
    int bar_id() const { return bar_id_; }

private:
    int bar_id_;
    int registered_dpi_ = 0;
};

// The object-type drop-down below the bar's first button: the chosen type other than
// the current one is stored and handed to the bar. Returns the chosen type, 0 for none.
int ui2_object_type_menu(Ui2ToolBar* bar, ProjectModel* model);
// What a choice of the drop-down does: 1 when the type changed (stored, bar told).
int ui2_object_type_choose(Ui2ToolBar* bar, ProjectModel* model, int chosen);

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
