// The grid pass of the snap search: grid points, the origin, axis ticks and the axis
// lines of the working plane; in perspective views the corners of the grid cell
// under the cursor.
#include <cmath>

#include "geometry/localframe.h"
#include "geometry/viewproj.h"
#include "interaction/snapwork.h"
#include "interaction/viewmsg.h"
#include "model/options.h"

namespace {

// What the pass found: a plane position and maybe a result type.
struct GridHit {
    bool found;
    double u, v;
    int type, name_id;
    uint64_t flags;
};

// Nearest multiple of step, ties towards zero.
double round_to(double x, double step)
{
    const double q = x / step, f = std::floor(std::fabs(q)), frac = std::fabs(q) - f;
    const double n = frac > 0.5 ? f + 1 : f;
    return std::copysign(n * step, q) + 0.0;
}

double tick_step(const ViewTransform* vt)
{
    const double w = std::fmax(std::fabs(vt->x1 - vt->x0), std::fabs(vt->y1 - vt->y0)) / 12;
    return std::pow(10.0, std::floor(std::log10(15 * w)) - 1);
}

void hit_set(GridHit* h, double u, double v, int type, int name_id, uint64_t flags)
{
    *h = {true, u, v, type, name_id, flags};
}

// Near one axis line: the line itself, or its nearest tick. along: the cursor's
// coordinate along the line; axis_type 28 (first axis) or 29 (second).
void axis_line(const SnapSearch* s, int phase, double along, double r, double step, int axis_type,
               uint64_t tick_flags, GridHit* h)
{
    const bool axes = ui2_view_all_axes_shown() != 0;
    const double tick = round_to(along, step);
    const bool line_result = (s->flags & SNAP_AXES) && axes;
    double at = tick;
    int type = line_result ? axis_type : 0;
    uint64_t flags = line_result ? SNAP_AXES : 0;
    if (std::fabs(tick - along) > r) {
        if (phase == -1) return;
        at = along;
    } else if (s->flags & SNAP_AXIS_TICKS) {
        const bool shown = opt_snap_axis_tick_get(s->model) && axes;
        type = shown ? PICK_AXIS_TICK : 0;
        flags = shown ? tick_flags : 0;
    }
    const int name = type == PICK_AXIS_TICK ? 16607 : 7241;
    if (axis_type == PICK_AXIS_SECOND) hit_set(h, 0, at, type, name, flags);
    else hit_set(h, at, 0, type, name, flags);
}

void ortho_pass(const SnapSearch* s, int phase, double cx, double cy, double r, GridHit* h)
{
    const PickContext* c = s->ctx;
    if (c->view_kind == 5 && std::fabs(std::sin(c->elevation * M_PI / 180)) > 1e-8)
        r /= std::fabs(std::sin(c->elevation * M_PI / 180));
    const double gx = opt_grid_step_get(s->model, c->plane_axes[0]), gy = opt_grid_step_get(s->model, c->plane_axes[1]);
    if (phase != 1 && opt_snap_grid_get(s->model) && s->grid_shown && std::fabs(opt_grid_step_get(s->model, 1)) > 0x1p-20) {
        const double u = round_to(cx, gx), v = round_to(cy, gy);
        if (std::hypot(u - cx, v - cy) <= r) hit_set(h, u, v, PICK_GRID, 7593, SNAP_GRID);
        return;
    }
    const double step = tick_step(s->vt);
    const bool axes = ui2_view_all_axes_shown() != 0;
    if (std::fabs(cx) < r) {
        if (std::fabs(cy) < r && (s->flags & SNAP_AXIS_TICKS) && opt_snap_axis_tick_get(s->model))
            // With the axes hidden the origin is found but names nothing.
            hit_set(h, 0, 0, axes ? PICK_AXIS_TICK : 0, 7247, axes ? 0x30 : 0);
        else
            axis_line(s, phase, cy, r, step, PICK_AXIS_SECOND, 0x30, h);
    } else if (std::fabs(cy) < r) {
        axis_line(s, phase, cx, r, step, PICK_AXIS_FIRST, 0x20 | (c->plane_axes[0] & 1 ? 0x10 : 0), h);
    }
}

// Perspective: the first grid cell corner (or the origin without a grid) whose
// image lies within r of the cursor in x and in y.
void perspective_pass(const SnapSearch* s, double cx, double cy, double r, GridHit* h)
{
    const PickContext* c = s->ctx;
    double cand[4][2] = {{0, 0}};
    int n = 1;
    if (s->grid_shown) {
        const double gx = opt_grid_step_get(s->model, c->plane_axes[0]);
        const double gy = opt_grid_step_get(s->model, c->plane_axes[1]);
        const double ux[2] = {std::trunc(cx / gx) * gx, (std::trunc(cx / gx) + std::copysign(1.0, cx)) * gx};
        const double vy[2] = {std::trunc(cy / gy) * gy, (std::trunc(cy / gy) + std::copysign(1.0, cy)) * gy};
        const int order[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
        for (int k = 0; k < 4; ++k) cand[k][0] = ux[order[k][0]], cand[k][1] = vy[order[k][1]];
        n = 4;
    }
    for (int k = 0; k < n; ++k) {
        const double l[3] = {cand[k][0], cand[k][1], 0};
        double w[3], sx, sy;
        scene_local_to_world(s->model, w, l, 1);
        geom_project_to_screen(s->vt, w[0], w[1], w[2], &sx, &sy);
        if (std::fabs(sx - c->x) >= r || std::fabs(sy - c->y) >= r) continue;
        if (s->grid_shown) hit_set(h, l[0], l[1], PICK_GRID, 7593, SNAP_GRID);
        else if (ui2_view_all_axes_shown()) hit_set(h, 0, 0, PICK_AXIS_TICK, 16607, 0x30);
        else hit_set(h, 0, 0, 0, 16607, 0);
        return;
    }
}

// The plane position as local, world, view and plane coordinates of the context.
void hit_store(SnapSearch* s, const GridHit& h)
{
    PickContext* c = s->ctx;
    const int kind = c->view_kind;
    const double u = kind < 0 && kind >= -3 ? -h.u : h.u;
    double l[3] = {u, h.v, 0};
    if (kind == 2 || kind == -2) l[0] = u, l[1] = 0, l[2] = h.v;
    if (kind == 3 || kind == -3) l[0] = 0, l[1] = u, l[2] = h.v;
    c->plane_u = u;
    c->plane_v = h.v;
    double w[3];
    scene_local_to_world(s->model, w, l, 1);
    c->local = {l[0], l[1], l[2]};
    c->world = {w[0], w[1], w[2]};
    geom_project_to_screen(s->vt, w[0], w[1], w[2], &c->snap_x, &c->snap_y);
    PickResult* r = s->result;
    r->type = h.type;
    r->name_id = h.type ? h.name_id : 0;
    r->flags = h.type ? h.flags : 0;
}

}  // namespace

int snap_grid_axes(SnapSearch* s, int phase)
{
    PickContext* c = s->ctx;
    c->snap_x = c->x;
    c->snap_y = c->y;
    c->plane_u = c->cursor_u;
    c->plane_v = c->cursor_v;
    double cx = c->x, cy = c->y;
    const double r = c->tolerance;
    if (c->view_kind == 5 || c->view_kind == 6) {
        if (s->sm->plane_restrict && s->params && std::fabs(s->params->plane_offset) > r) return 0;
        cx = c->cursor_u;
        cy = c->cursor_v;
    }
    GridHit h{};
    if (s->vt->kind == VT_ORTHO) ortho_pass(s, phase, cx, cy, r, &h);
    else perspective_pass(s, cx, cy, r, &h);
    if (!h.found) return 0;
    hit_store(s, h);
    return s->result->type != 0;
}
