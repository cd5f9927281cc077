// The plot view's services around the album: which sheet it shows, showing another one,
// refreshing cached album data and zooming to everything on the sheet.
#pragma once

struct PlotSheetView;
struct ProjectModel;
struct ViewRef;

// Invalidates cached album data after a change (part changes, pen shading, symbol
// patterns, dimension drawings) and marks the frame corners of that sheet's entities
// stale (0 = none).
void plot_album_refresh(ProjectModel* model, int sheet);
// Index of the sheet the plot view shows; 0 without a plot view or a known sheet.
int plot_display_sheet_index(ProjectModel* model);
// Makes the sheet current and shows it fitted in the plot view, with a history entry;
// nothing for sheet <= 0.
// Gives the plot view the sheet's id and fits the view to it; nothing without a plot view.
void plot_view_sheet_fit(ProjectModel* model, int sheet);
void plot_show_sheet(ProjectModel* model, int sheet);
void plot_show_current_sheet(ProjectModel* model);
void plot_show_displayed_sheet(ProjectModel* model);
// The plot view's record; null without a plot view.
PlotSheetView* plot_display_view_state();
// The plot view and its view id; a null window without one.
ViewRef plot_display_target();
// The window of the paper and of every entity's frame with a margin of a tenth of the
// paper's larger side, records history and redraws. 0, -1 without a plot view or a shown
// sheet, -2 refused by the input layer.
int plot_zoom_all(ProjectModel* model);
