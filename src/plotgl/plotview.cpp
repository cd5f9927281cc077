// The plot view's album services.
#include "plotgl/plotview.h"

#include "album/albumsheet.h"
#include "album/albumtables.h"
#include "album/sheetent.h"
#include "album/sheetentget.h"
#include "annotation/dimtab.h"
#include "annotation/sectgeom.h"
#include "appearance/hatchpat.h"
#include "geometry/geombox.h"
#include "geometry/sheetgeom.h"
#include "plot/plottable.h"
#include "model/change.h"
#include "model/viewhook.h"
#include "ogl2/oglplotdisp.h"
#include "ogl2/oglprojview.h"
#include "ogl2/pentex.h"

#include <algorithm>

namespace {

enum { ACTION_PLOT_ZOOM = 8 };

// Sends a record to the plot view; a taken one goes into its history and is drawn.
void send(Ogl2PlotDisplay* view, const PlotSheetView& record)
{
    // Only a positive answer adds a history entry; the redraw is asked for either way.
    if (view->sheet_view_set(&record) > 0) view->history_push();
    view->redraw_request(1);
}

}  // namespace

void plot_album_refresh(ProjectModel* model, int sheet)
{
    change_all_parts_notify(model, 0x100000);
    ogl2_pen_shading_table_refresh();
    hatch_pattern_cache_release_all(model);
    dim_draw_cache_free_all(model);
    // Section lines, end symbols and labels are sized for the view they were built in.
    sect_geom_cache_clear_all(model);
    // The caches above are dropped for the whole model whatever the sheet; only the frame corners
    // belong to a single sheet.
    if (sheet <= 0 || sheet_count(model) <= 0) return;
    geom_sheet_corners_invalidate(model, sheet);
}

int plot_display_sheet_index(ProjectModel* model)
{
    const PlotSheetView* record = plot_display_view_state();
    // The record holds a sheet id, which stays apart from the sheet's index. An id that is no
    // longer found gives 0, as does a record without one.
    return record && record->sheet_id ? std::max(0, sheet_index_by_id(model, record->sheet_id)) : 0;
}

void plot_view_sheet_fit(ProjectModel* model, int sheet)
{
    Ogl2PlotDisplay* view = ogl2_plot_window_get();
    if (sheet <= 0 || !view) return;
    PlotSheetView record = {};
    record.sheet_id = sheet_id(model, sheet);
    ogl2_view_fit_sheet(model, &record);
    send(view, record);
}

void plot_show_sheet(ProjectModel* model, int sheet)
{
    if (sheet <= 0) return;
    // Without a plot view the fit does nothing, but the sheet still becomes current and the caches
    // and views are refreshed.
    sheet_make_current(model, sheet);
    plot_view_sheet_fit(model, sheet);
    plot_album_refresh(model, sheet);
    model_view_redraw_all(model);
}

void plot_show_current_sheet(ProjectModel* model)
{
    const int sheet = sheet_current_index(model);
    if (sheet > 0) plot_show_sheet(model, sheet);
}

void plot_show_displayed_sheet(ProjectModel* model) { plot_show_sheet(model, plot_display_sheet_index(model)); }

PlotSheetView* plot_display_view_state()
{
    Ogl2PlotDisplay* view = ogl2_plot_window_get();
    return view ? view->sheet_view() : nullptr;
}

ViewRef plot_display_target() { return ViewRef{ogl2_plot_window_get(), PLOT_VIEW_ID}; }

int plot_zoom_all(ProjectModel* model)
{
    Ogl2PlotDisplay* view = ogl2_plot_window_get();
    const int sheet = plot_display_sheet_index(model);
    // A sheet index above 0 also proves that the view has a record, which is copied below without
    // another check.
    if (!view || sheet <= 0) return -1;
    if (!ogl2_view_action_allowed(plot_display_target(), ACTION_PLOT_ZOOM)) return -2;
    double w, h;
    sheet_paper_size(model, sheet, &w, &h);
    double x0 = 0, x1 = w, y0 = 0, y1 = h;
    // Taken from the paper alone, so far-off entities do not enlarge it: 400 x 300 gives a margin
    // of 40 on each side.
    const double m = std::max(w, h) / 10;
    for (int e = 1; e <= sheet_entity_count(model, sheet); ++e) {
        double c[8], bx0, bx1, by0, by1;
        plot_entity_frame_get(model, sheet, e, c);
        // The box around all four corners also covers a turned frame. Since the window starts as
        // the paper, entities can only widen it.
        geom_box_of_corners(c[0], c[1], c[2], c[3], c[4], c[5], c[6], c[7], &bx0, &bx1, &by0, &by1);
        x0 = std::min(x0, bx0), x1 = std::max(x1, bx1);
        y0 = std::min(y0, by0), y1 = std::max(y1, by1);
    }
    // Works on a copy, so the sheet id and the other fields carry over and the view changes only
    // through send.
    PlotSheetView record = *view->sheet_view();
    // Clears bits 1, 2 and 8, sets bit 4 and keeps the rest: 0x13 becomes 0x14.
    record.flags = (record.flags & ~0xB) | 4;
    record.x0 = x0 - m, record.x1 = x1 + m, record.y0 = y0 - m, record.y1 = y1 + m;
    send(view, record);
    model_view_redraw_all(model);
    return 0;
}
