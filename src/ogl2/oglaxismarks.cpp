// Axis lines and their ticks in orthographic views.
#include <GL/glew.h>

#include "ogl2/oglaxismarks.h"

#include "geometry/viewproj.h"
#include "model/options.h"
#include "ogl2/oglaxes.h"
#include "ogl2/ogldisprec.h"
#include "ogl2/primbatch.h"
#include "geometry/viewext.h"
#include "geometry/viewpens.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

constexpr int kMaxTicks = 5000;

// One point of the plane of the two axes (w 0: a direction).
void to(PrimBatcher* b, const AxisMarks& m, double h, double v, double w, bool move)
{
    double p[3] = {0, 0, 0};
    p[m.axis_h] = h;
    p[m.axis_v] = v;
    if (move) ogl2_batch_move_to(b, p[0], p[1], p[2], w, 0);
    else ogl2_batch_line_to(b, p[0], p[1], p[2], w);
}

// Ticks along one axis from the origin (at screen position at, window lo..hi) in steps
// of step; across lies the other axis. vertical: the axis is the vertical one.
int ticks(PrimBatcher* b, const AxisMarks& m, bool vertical, double at, double lo, double hi, double step,
          int* long_ticks)
{
    const double d = step;
    if (!(d > 0) || !std::isfinite(d)) return 0;
    const double r = 5 * m.tick_unit;
    int n = 0;
    for (int dir : {1, -1}) {
        const double room = dir > 0 ? hi - at : at - lo;
        const int count = room > 0 ? int(std::min(std::floor(room / d), double(kMaxTicks))) : 0;
        for (int j = 1; j <= count; ++j) {
            const bool is_long = m.long_every > 0 && j % m.long_every == 0;
            const double half = is_long ? r : 0.55 * r, along = dir * j * step;
            if (vertical) {
                to(b, m, -half, along, 1, true);
                to(b, m, half, along, 1, false);
            } else {
                to(b, m, along, -half, 1, true);
                to(b, m, along, half, 1, false);
            }
            ++n;
            if (is_long && long_ticks) ++*long_ticks;
        }
    }
    return n;
}

}  // namespace

int ogl2_axis_marks_draw(PrimBatcher* b, const ViewTransform& t, const ViewAxes& axes, const AxisMarks& m,
                         int* long_ticks)
{
    if (long_ticks) *long_ticks = 0;
    double sx, sy;
    geom_project_to_screen(&t, axes.origin[0], axes.origin[1], axes.origin[2], &sx, &sy);
    int n = 0;
    ogl2_batch_pen_set(b, m.pen_v, 0);
    to(b, m, 0, -1, 0, true);
    to(b, m, 0, 0, 1, false);
    to(b, m, 0, 1, 0, false);
    if (sx >= std::min(t.x0, t.x1) && sx <= std::max(t.x0, t.x1))
        n += ticks(b, m, true, sy, std::min(t.y0, t.y1), std::max(t.y0, t.y1), m.step, long_ticks);
    ogl2_batch_pen_set(b, m.pen_h, 0);
    to(b, m, -1, 0, 0, true);
    to(b, m, 0, 0, 1, false);
    to(b, m, 1, 0, 0, false);
    const double band = 5 * m.tick_unit;
    if (sy + band >= std::min(t.y0, t.y1) && sy - band <= std::max(t.y0, t.y1)) {
        // Mirrored kinds run the horizontal axis right to left: count the room in its own
        // direction.
        const double at = m.sign < 0 ? -sx : sx;
        const double lo = m.sign < 0 ? -std::max(t.x0, t.x1) : std::min(t.x0, t.x1);
        const double hi = m.sign < 0 ? -std::min(t.x0, t.x1) : std::max(t.x0, t.x1);
        n += ticks(b, m, false, at, lo, hi, m.step, long_ticks);
    }
    return n;
}

void ogl2_axis_marks_ortho(ProjectModel* model, const ViewRect& rect, const ViewRecord& record,
                           const ViewTransform& t, const DisplayRecord& display, const ViewAxes& axes)
{
    glStencilFunc(GL_ALWAYS, 32, 0xFF);
    glStencilOp(GL_KEEP, GL_KEEP, GL_REPLACE);
    glStencilMask(32);
    glEnable(GL_STENCIL_TEST);
    PrimBatcher b;
    if ((display.render_flags & RENDER_ALL_AXES) && ogl2_batch_init_user_axes(model, &b, rect, t, axes, display) == 0) {
        int pens[3];
        view_axis_pens_get(model, pens);
        const double extent = std::max(std::fabs(t.x1 - t.x0), std::fabs(t.y1 - t.y0)) / 12;
        AxisMarks m = {};
        m.axis_h = std::clamp(axes.order[0] - 1, 0, 2);
        m.axis_v = std::clamp(axes.order[1] - 1, 0, 2);
        m.pen_h = pens[m.axis_h];
        m.pen_v = pens[m.axis_v];
        m.step = extent > 0 ? view_tick_step(extent) : 0;
        m.long_every = 10;
        m.tick_unit = rect.width > 0 ? ogl2_pixels_to_units(1, rect.width, &t) : 0;
        m.sign = record.kind < 0 ? -1 : 1;
        ogl2_batch_line_type_set(&b, 1);
        ogl2_batch_line_width_set(&b, 0, opt_axis_cross_line_width_get(model));
        ogl2_axis_marks_draw(&b, t, axes, m, nullptr);
        ogl2_batch_free(&b);
    }
    glDisable(GL_STENCIL_TEST);
    glStencilMask(~0u);
}
