// The plot view's services around the album: what the frame and the document ask of it.
#pragma once

struct ProjectModel;

// Re-evaluates the album after a change and refreshes that sheet (0 = none).
void plot_album_refresh(ProjectModel* model, int sheet);
// Index of the sheet the plot view shows; 0 without a plot view.
int plot_display_sheet_index(ProjectModel* model);
// Shows the sheet in the plot view; until the plot output lands it makes the sheet current.
void plot_show_sheet(ProjectModel* model, int sheet);
