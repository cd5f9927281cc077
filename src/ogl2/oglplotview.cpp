// The plot view's sheet view record as plain data.
#include "ogl2/oglplotview.h"

#include "album/albumsheet.h"
#include "geometry/oglview.h"
#include "ogl2/oglprojview.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// The double just below 1016: sheet units per inch as the zoom has always computed them.
constexpr double kUnitsPerInch = 1015.9999999999999;

enum { ACTION_SHEET = 1, ACTION_WINDOW_ONLY = 8 };

void paper_size(ProjectModel* model, int sheet_id, double* w, double* h)
{
    const int sheet = sheet_id ? sheet_index_by_id(model, sheet_id) : 0;
    *w = *h = 4000;
    if (sheet > 0) sheet_paper_size(model, sheet, w, h);
}

}  // namespace

void ogl2_plot_sheet_view_init(PlotSheetView* record)
{
    *record = PlotSheetView{0, 2, 0, 4000, 0, 4000};
}

void ogl2_plot_camera_setup(ViewTransform* vt, PlotSheetView* record, double aspect)
{
    ogl2_window_aspect_fit(record->flags, &record->x0, &record->y0, &record->x1, &record->y1, aspect);
    vt->state = 0;
    for (int i = 0; i < 16; ++i) vt->modelview[i] = i % 5 == 0 ? 1 : 0;
    ogl2_view_projection_set(vt, 1, record->x0, record->x1, record->y0, record->y1, -1, 1);
}

void ogl2_view_fit_sheet(ProjectModel* model, PlotSheetView* record)
{
    double w, h;
    paper_size(model, record->sheet_id, &w, &h);
    const double margin = std::max(std::fabs(w), std::fabs(h)) / 25;
    record->flags = (record->flags & ~(VIEW_FIT_KEEP_WIDTH | 0x2 | VIEW_FIT_NONE)) | VIEW_FIT_SHOW_ALL;
    record->x0 = -margin;
    record->x1 = w + margin;
    record->y0 = -margin;
    record->y1 = h + margin;
}

int ogl2_plot_view_zoom_window(ProjectModel* model, PlotSheetView* record, double dpi, const ViewRect& rect,
                               double percent, int centre)
{
    // A zero percentage or an empty window would divide by zero below.
    if (!(percent > 0) || !(dpi > 0) || rect.width <= 0 || rect.height <= 0) return -1;
    double w, h;
    paper_size(model, record->sheet_id, &w, &h);
    PlotSheetView& r = *record;
    const bool misses = w < r.x0 || r.x1 < 0 || h < r.y0 || r.y1 < 0;
    double cx = w / 2, cy = h / 2, rx = 0.5, ry = 0.5;
    if (!centre && !misses && r.x1 > r.x0 && r.y1 > r.y0) {
        cx = (std::min(r.x1, w) + std::max(r.x0, 0.0)) / 2;
        cy = (std::min(r.y1, h) + std::max(r.y0, 0.0)) / 2;
        rx = (cx - r.x0) / (r.x1 - r.x0);
        ry = (cy - r.y0) / (r.y1 - r.y0);
    }
    const double sx = rect.width / dpi * kUnitsPerInch * 100 / percent;
    const double sy = rect.height / dpi * kUnitsPerInch * 100 / percent;
    r.x0 = cx - sx * rx;
    r.x1 = cx + sx * (1 - rx);
    r.y0 = cy - sy * ry;
    r.y1 = cy + sy * (1 - ry);
    return 0;
}

int ogl2_plot_sheet_view_take(ProjectModel* model, PlotSheetView* current, int* dirty, const PlotSheetView* next,
                              ViewRef ref)
{
    if (std::memcmp(current, next, sizeof *next) == 0) return 2;
    if (next->sheet_id == 0 || sheet_index_by_id(model, next->sheet_id) <= 0) return -1;
    const int kind = next->sheet_id == current->sheet_id ? ACTION_WINDOW_ONLY : ACTION_SHEET;
    if (!ogl2_view_action_allowed(ref, kind)) return -2;
    *current = *next;
    *dirty = 1;
    return 1;
}
