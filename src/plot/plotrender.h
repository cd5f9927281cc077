// The sheet renderer: draws one album sheet through a plot device, the same way on
// screen, on paper and into files: its elements, each by the device position of its
// kind, inside the drawing area; then the frame, the fold marks, the header and the date
// line.
#pragma once

struct PlotContext;
struct ProjectModel;

// Draws the sheet (1-based) through the context's device; always 0. The sheet is the
// album's current sheet while it is drawn; the previous current sheet comes back after.
int plot_render_sheet(PlotContext* c, int sheet);
// The first part of the sheet's first part-set view (its resolved references); 0 none.
int plot_sheet_first_partset_part(ProjectModel* model, int sheet);
// Frame mode 1: the inner rectangle in the inner frame pen, the margin rectangle in the
// outer one (inset by half that pen's width plus 4 units on paper). Mode 2 loads line
// type 1 and draws nothing; mode 0 does nothing.
void plot_draw_sheet_frame(PlotContext* c, ProjectModel* model, int sheet);
// The marks in the margin band where a sheet larger than A4 folds down to filing size;
// none in imperial projects and on A4.
void plot_draw_fold_marks(PlotContext* c, ProjectModel* model, int sheet);
