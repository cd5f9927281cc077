// View frames and detail links.
#include "plot/plotlink.h"

#include "album/plotextent.h"
#include "album/sheetentget.h"
#include "album/sheetentops.h"
#include "album/sheetkind.h"
#include "core/mathdeg.h"
#include "geometry/plotxform.h"
#include "plot/plotdev.h"
#include "plot/plotelem.h"
#include "plot/plottable.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double kTiny = 0x1p-20;

void pen_and_type(PlotContext* c, int pen, int line_type)
{
    if (c->device->pen) c->device->pen(c, pen);
    if (c->device->line_type) c->device->line_type(c, line_type);
}

void segment(PlotContext* c, double ax, double ay, double bx, double by)
{
    c->device->move_dashed(c, ax, ay, 0);
    c->device->draw_dashed(c, bx, by, std::hypot(bx - ax, by - ay));
}

// The extents corners of a detail entity, seen through the entity `through` of its sheet.
void corners_through(ProjectModel* model, int sheet, int through, int detail_sheet, int detail, double* out)
{
    double x0, y0, x1, y1;
    sheet_entity_extents(model, detail_sheet, detail, &x0, &y0, &x1, &y1);
    const double in[8] = {x0, y0, x1, y0, x1, y1, x0, y1};
    for (int k = 0; k < 4; ++k) plot_view_to_sheet(model, sheet, through, in[2 * k], in[2 * k + 1], &out[2 * k], &out[2 * k + 1]);
}

// The first link whose source is the entity's persistent id; links_count when none.
int first_link(const PlotContext* c, int id)
{
    const PlotDetailLink* begin = c->links.items;
    const PlotDetailLink* end = begin + c->links.count;
    const PlotDetailLink* it =
        std::lower_bound(begin, end, id, [](const PlotDetailLink& l, int v) { return l.source_id < v; });
    return int(it - begin);
}

}  // namespace

void plot_draw_polygon(PlotContext* c, int pen, int line_type, int n, const double* p, int closed)
{
    if (n < 2) return;
    pen_and_type(c, pen, line_type);
    c->device->move_dashed(c, p[0], p[1], 0);
    double run = 0;
    for (int i = 1; i <= (closed ? n : n - 1); ++i) {
        const int k = i % n;
        run += std::hypot(p[2 * k] - p[2 * (i - 1)], p[2 * k + 1] - p[2 * (i - 1) + 1]);
        c->device->draw_dashed(c, p[2 * k], p[2 * k + 1], run);
    }
}

void plot_draw_ellipse(PlotContext* c, int pen, int line_type, const double* q)
{
    const double mx = (q[0] + q[4]) / 2, my = (q[1] + q[5]) / 2;
    const double ax = (q[2] - q[0]) / 2, ay = (q[3] - q[1]) / 2, bx = (q[6] - q[0]) / 2, by = (q[7] - q[1]) / 2;
    pen_and_type(c, pen, line_type);
    double px = mx + ax, py = my + ay, run = 0;
    c->device->move_dashed(c, px, py, 0);
    for (int k = 1; k <= 360; ++k) {
        const double co = math_cos_deg(k), si = math_sin_deg(k);
        const double x = mx + ax * co + bx * si, y = my + ay * co + by * si;
        run += std::hypot(x - px, y - py);
        c->device->draw_dashed(c, x, y, run);
        px = x, py = y;
    }
}

void plot_draw_entity_frame(PlotContext* c, int sheet, int entity, int fallback)
{
    ProjectModel* model = c->model;
    int pen = 1, line_type = 1;
    if (sheet_entity_frame_pen(model, sheet, entity, &pen, &line_type) < 0) pen = line_type = 1;
    if (pen <= 0 || line_type <= 0) {
        if (!fallback) return;
        pen = 1, line_type = 4;
    }
    double q[8];
    plot_entity_frame_get(model, sheet, entity, q);
    if (sheet_entity_frame_shape(model, sheet, entity) & 2) plot_draw_ellipse(c, pen, line_type, q);
    else plot_draw_polygon(c, pen, line_type, 4, q, 1);
}

void plot_view_frame_get(ProjectModel* model, int sheet, int entity, PlotViewFrame* frame)
{
    frame->shape = sheet_entity_frame_shape(model, sheet, entity);
    corners_through(model, sheet, entity, sheet, entity, frame->corners);
}

int plot_view_clip_push(ProjectModel* model, PlotContext* c, int sheet, int entity)
{
    const int shape = sheet_entity_frame_shape(model, sheet, entity);
    if (!shape || !c->device->clip_push) return 0;
    double x0, y0, x1, y1, cx, cy;
    sheet_entity_extents(model, sheet, entity, &x0, &y0, &x1, &y1);
    plot_view_to_sheet(model, sheet, entity, (x0 + x1) / 2, (y0 + y1) / 2, &cx, &cy);
    const double s = plot_entity_scale(model, sheet, entity);
    const PlotClipShape clip = {shape & 2 ? 1 : 0, cx, cy, std::fabs(x1 - x0) * s, std::fabs(y1 - y0) * s,
                                sheet_entity_rotation(model, sheet, entity)};
    return c->device->clip_push(c, &clip);
}

int plot_point_outside_frame(double x, double y, const PlotViewFrame* f)
{
    if (!f || f->shape == 0) return 0;
    const double* q = f->corners;
    const double d1x = q[2] - q[0], d1y = q[3] - q[1], d2x = q[6] - q[0], d2y = q[7] - q[1];
    const double l1 = std::hypot(d1x, d1y), l2 = std::hypot(d2x, d2y);
    if (!(l1 >= kTiny) || !(l2 >= kTiny)) return 1;
    const double u1x = d1x / l1, u1y = d1y / l1, u2x = d2x / l2, u2y = d2y / l2;
    if (f->shape & 2) {
        const double px = x - (q[0] + q[4]) / 2, py = y - (q[1] + q[5]) / 2;
        const double a = (px * u2x + py * u2y) / (l2 / 2), b = (px * u1x + py * u1y) / (l1 / 2);
        return a * a + b * b >= 1 + kTiny ? 1 : 0;
    }
    const double px = x - q[0], py = y - q[1];
    const double s = (px * u1x + py * u1y) / l1, t = (px * u2x + py * u2y) / l2;
    return s < -0.1 || s > 1.1 || t < -0.1 || t > 1.1 ? 1 : 0;
}

void plot_draw_link_rect(PlotContext* c, int pen, int line_type, const double* a, const double* b,
                         const PlotViewFrame* view)
{
    pen_and_type(c, pen, line_type);
    double e1x = a[2] - a[0], e1y = a[3] - a[1], e2x = a[6] - a[0], e2y = a[7] - a[1];
    const double n1 = std::max(std::hypot(e1x, e1y), kTiny), n2 = std::max(std::hypot(e2x, e2y), kTiny);
    e1x /= n1, e1y /= n1, e2x /= n2, e2y /= n2;
    for (int k = 0; k < 4; ++k) {
        const double dx = b[2 * k] - a[2 * k], dy = b[2 * k + 1] - a[2 * k + 1];
        const bool p1 = e1x * dx + e1y * dy > 0, p2 = e2x * dx + e2y * dy > 0;
        const bool on_outline = k % 2 == 0 ? p1 != p2 : p1 == p2;
        if (on_outline && !plot_point_outside_frame(a[2 * k], a[2 * k + 1], view))
            segment(c, a[2 * k], a[2 * k + 1], b[2 * k], b[2 * k + 1]);
    }
}

void plot_draw_link_ellipse(PlotContext* c, int pen, int line_type, const double* a, const double* b,
                            const PlotViewFrame* view)
{
    pen_and_type(c, pen, line_type);
    const double ox = (a[0] + a[4]) / 2, oy = (a[1] + a[5]) / 2;
    const double t = math_direction_deg(a[2] - a[0], a[3] - a[1]);
    const double ct = math_cos_deg(t), st = math_sin_deg(t);
    // Into A's frame: about o by -t.
    auto to_frame = [&](double x, double y, double* u, double* v) {
        *u = (x - ox) * ct + (y - oy) * st;
        *v = -(x - ox) * st + (y - oy) * ct;
    };
    double a0u, a0v, a2u, a2v;
    to_frame(a[0], a[1], &a0u, &a0v);
    to_frame(a[4], a[5], &a2u, &a2v);
    const double v = (a2u - a0u) / 2, w = (a2v - a0v) / 2;
    if (!(std::fabs(v) >= kTiny) || !(std::fabs(w) >= kTiny)) return;
    double b0u, b0v, b1u, b1v, b2u, b2v;
    to_frame(b[0], b[1], &b0u, &b0v);
    to_frame(b[2], b[3], &b1u, &b1v);
    to_frame(b[4], b[5], &b2u, &b2v);
    const double f = (b0u + b2u) / 2 / v, g = (b0v + b2v) / 2 / w;
    const double e = std::hypot((b1u - b0u) / v, (b1v - b0v) / w) / 2;
    const double m = e - 1, n = std::hypot(f, g);
    // Concentric circles have no outer tangents (and N = 0 would divide by zero).
    if (!(n >= kTiny) || std::fabs(m / n) > 1 - kTiny) return;
    const double j = math_direction_deg(f, g), o = std::asin(m / n) * 180 / M_PI;
    for (double p : {j + o + 90, j - o - 90}) {
        const double cp = math_cos_deg(p), sp = math_sin_deg(p);
        const double ends[2][2] = {{cp, sp}, {f + e * cp, g + e * sp}};
        double xy[2][2];
        for (int i = 0; i < 2; ++i) {
            const double u = ends[i][0] * v, q = ends[i][1] * w;
            xy[i][0] = ox + u * ct - q * st;
            xy[i][1] = oy + u * st + q * ct;
        }
        if (!plot_point_outside_frame(xy[0][0], xy[0][1], view)) segment(c, xy[0][0], xy[0][1], xy[1][0], xy[1][1]);
    }
}

namespace {

// Only model views and section views are sources of details; a part-set or partial view
// that a file names as one shows no area and no links.
bool detail_source(ProjectModel* model, int sheet, int entity)
{
    return sheet_entity_is_section_kind(model, sheet, entity) || sheet_entity_is_section_view(model, sheet, entity);
}

}  // namespace

void plot_draw_detail_areas(ProjectModel* model, PlotContext* c, int sheet, int entity)
{
    if (!detail_source(model, sheet, entity)) return;
    const int id = sheet_entity_id(model, sheet, entity);
    for (int i = first_link(c, id); i < c->links.count && c->links.items[i].source_id == id; ++i) {
        const PlotDetailLink& l = c->links.items[i];
        int pen = 0, line_type = 0;
        sheet_entity_frame_pen(model, l.sheet, l.entity, &pen, &line_type);
        const int shape = sheet_entity_frame_shape(model, l.sheet, l.entity);
        if (!shape || pen <= 0 || line_type <= 0 || plot_views_differ(model, sheet, entity, l.sheet, l.entity)) continue;
        double area[8];
        corners_through(model, sheet, entity, l.sheet, l.entity, area);
        if (shape & 2) plot_draw_ellipse(c, pen, line_type, area);
        else plot_draw_polygon(c, pen, line_type, 4, area, 1);
    }
}

void plot_draw_detail_links(ProjectModel* model, PlotContext* c, int sheet, int entity)
{
    if (!detail_source(model, sheet, entity)) return;
    const int id = sheet_entity_id(model, sheet, entity);
    PlotViewFrame view;
    plot_view_frame_get(model, sheet, entity, &view);
    for (int i = first_link(c, id); i < c->links.count && c->links.items[i].source_id == id; ++i) {
        const PlotDetailLink& l = c->links.items[i];
        int on = 1, pen = 1, line_type = 1;
        if (sheet_entity_detail_link(model, l.sheet, l.entity, &on, &pen, &line_type) < 0) continue;
        const int shape = sheet_entity_frame_shape(model, l.sheet, l.entity);
        if (l.sheet != sheet || !on || !shape || plot_views_differ(model, sheet, entity, l.sheet, l.entity)) continue;
        double area[8], frame[8];
        corners_through(model, sheet, entity, l.sheet, l.entity, area);
        corners_through(model, l.sheet, l.entity, l.sheet, l.entity, frame);
        if (shape & 2) plot_draw_link_ellipse(c, pen, line_type, area, frame, &view);
        else plot_draw_link_rect(c, pen, line_type, area, frame, &view);
    }
}
