/*
 * Draws the measuring tool's cross-hair and marker line from records that the model keeps. Both
 * functions follow the same path: fetch the record, leave with 0 if it is inactive, set up a
 * screen batcher, add the lines and free the batcher. Pen, line type and width are batcher state,
 * so they have to be set before the geometry they apply to. Nothing is kept here between calls.
 */
#include "ogl2/oglmeasover.h"

#include <algorithm>

#include "appearance/pen.h"
#include "geometry/oglview.h"
#include "model/measover.h"
#include "ogl2/oglaxes.h"
#include "ogl2/primbatch.h"
#include "geometry/viewpens.h"

namespace {

constexpr double kEndCirclePx = 15;

// A line from (x, y) towards the vanishing point at the given angle: the far end has
// w = 0, so the line leaves the view whatever its extent.
void ray(PrimBatcher* b, double x, double y, double degrees)
{
    ogl2_batch_move_to_2d(b, x, y);
    ogl2_batch_line_to_angle(b, degrees);
}

}  // namespace

int model_measure_arc_draw(ProjectModel* model, const ViewRect& rect, const ViewRecord&, const ViewTransform& t,
                           const DisplayRecord& display, const ViewAxes& axes)
{
    const MeasureCrosshair c = measure_crosshair_get(model);
    if (!c.active) return 0;
    PrimBatcher b;
    if (ogl2_batch_init_screen(model, &b, rect, t, display) != 0) return 0;
    int pens[3];
    view_axis_pens_get(model, pens);
    // axes.order counts axes from 1 while pens counts from 0; the clamp keeps an odd value inside
    // the array, so 0 gives pens[0] and 7 gives pens[2].
    const int horizontal = pens[std::clamp(axes.order[0] - 1, 0, 2)];
    const int vertical = pens[std::clamp(axes.order[1] - 1, 0, 2)];
    ogl2_batch_line_type_set(&b, 1);
    // Two rays each way: one segment between two vanishing points would lie at infinity.
    ogl2_batch_pen_set(&b, horizontal, 0);
    ogl2_batch_line_width_set(&b, horizontal, 2);
    ray(&b, c.x, c.y, 180);
    ray(&b, c.x, c.y, 0);
    ogl2_batch_pen_set(&b, vertical, 0);
    ogl2_batch_line_width_set(&b, vertical, 2);
    ray(&b, c.x, c.y, 270);
    ray(&b, c.x, c.y, 90);
    ogl2_batch_free(&b);
    return 1;
}

int model_measure_marker_draw(ProjectModel* model, const ViewRect& rect, const ViewRecord&,
                              const ViewTransform& t, const DisplayRecord& display)
{
    const MeasureMarkerLine l = measure_marker_line_get(model);
    if (!l.active) return 0;
    PrimBatcher b;
    if (ogl2_batch_init_screen(model, &b, rect, t, display) != 0) return 0;
    const int pen = pen_special_id(16);
    ogl2_batch_line_type_set(&b, 1);
    ogl2_batch_pen_set(&b, pen, 0);
    ogl2_batch_line_width_set(&b, pen, 2);
    ogl2_batch_segment(&b, l.x1, l.y1, l.x2, l.y2);
    // Converts through the batcher's own working view, so the batcher must be initialised first.
    // The radius then stays 15 pixels at any zoom.
    const double r = ogl2_pixels_to_units(kEndCirclePx, rect.width, &b.working);
    const struct {
        double x, y;
        int end;
    } ends[] = {{l.x1, l.y1, 1}, {l.x2, l.y2, 2}};
    for (const auto& e : ends) {
        // Set anew for each end, since the width would otherwise carry over from the line or the
        // previous circle. An active_end that is neither 1 nor 2 leaves both circles thin.
        ogl2_batch_line_width_set(&b, pen, e.end == l.active_end ? 3 : 1);
        ogl2_batch_circle(&b, e.x, e.y, r, 0);
    }
    ogl2_batch_free(&b);
    return 1;
}
