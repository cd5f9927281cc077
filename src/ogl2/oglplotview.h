// The plot view's sheet view record and the window's steps that need no window: fitting
// a sheet, zooming by percentage, the camera of a sheet window and taking a new record.
// Sheet units: 40 per millimetre (1016 per inch), y up.
#pragma once
#include <cstdint>

#include "geometry/oglrect.h"
#include "ogl2/viewref.h"

struct ProjectModel;
struct ViewTransform;

enum : int32_t { PLOT_VIEW_ID = 0x40000000 };

// Which sheet the plot view shows (persistent id, 0 none) and which part of it: the
// aspect-fit flags (1 keep width, 4 keep all visible, 8 no fit) and the window x0, x1,
// y0, y1 in sheet units.
struct PlotSheetView {
    int32_t sheet_id;
    int32_t flags;
    double x0, x1, y0, y1;
};

// Sheet 0, flags 2, window 0..4000 both ways.
void ogl2_plot_sheet_view_init(PlotSheetView* record);
// Fits the record's window to the aspect (the record changes), then an orthographic
// transform of the window in sheet units, depth -1..1, identity model-view.
void ogl2_plot_camera_setup(ViewTransform* vt, PlotSheetView* record, double aspect);
// The sheet's paper with a margin of a 25th of its larger side, flags keep all visible;
// an unknown sheet counts as 4000 x 4000.
void ogl2_view_fit_sheet(ProjectModel* model, PlotSheetView* record);
// The window that shows the paper at percent of its true size on a screen of dpi dots
// per inch over the view's rectangle, about the paper centre (centre 1, or when the
// window misses the paper) or the centre of the paper part in sight. 0, or -1 (record
// unchanged) for a percentage or dpi not above 0 or an empty view rectangle.
int ogl2_plot_view_zoom_window(ProjectModel* model, PlotSheetView* record, double dpi, const ViewRect& rect,
                               double percent, int centre);
// Takes a new record for the window `ref` names: 1 set (dirty becomes 1), 2 equal to the
// current one (dirty untouched), -1 unknown sheet, -2 refused by the running input
// session (asked with kind 8 for the same sheet, 1 for another).
int ogl2_plot_sheet_view_take(ProjectModel* model, PlotSheetView* current, int* dirty, const PlotSheetView* next,
                              ViewRef ref);
