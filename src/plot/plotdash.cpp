// Line types as dashes on a plot device. A dashed stroke knows the path length at both
// ends, so a pattern runs on across corners and across parts that were clipped away.
#include "plot/plotdash.h"

#include "appearance/linetype.h"
#include "core/mathdeg.h"
#include "core/memheap.h"
#include "geometry/plotxform.h"
#include "plot/plotdev.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double kEps = 1.0 / (1 << 20);
// Elements shorter on average than this many plot units (0.5 mm) are drawn solid.
constexpr double kFinestElement = 20;
// A stroke spanning more elements is drawn solid: a huge coordinate must not make the
// dash walk run for ever.
constexpr double kMostElements = 1e6;

// The device's raw stroke; a table without raw strokes draws nothing.
void raw_line(PlotContext* c, double x0, double y0, double x1, double y1)
{
    if (!c->device->device_move || !c->device->device_line) return;
    c->device->device_move(c, x0, y0);
    c->device->device_line(c, x1, y1);
}

// Positions 19 and 20, the generic ones when the table leaves them out.
void solid_line(PlotContext* c, const double* p0, double x, double y)
{
    (c->device->move_clipped ? c->device->move_clipped : plotdev_move_clipped)(c, p0[0], p0[1]);
    (c->device->draw_clipped ? c->device->draw_clipped : plotdev_draw_clipped)(c, x, y);
}

struct Stroke {
    PlotContext* c;
    double a[2], b[2];  // visible part
    double d0, g;       // pattern position at a, and 1 / (pattern length of a-b)

    void to(double p, double* out) const
    {
        const double t = (p - d0) * g;
        out[0] = math_lerp(a[0], b[0], t), out[1] = math_lerp(a[1], b[1], t);
    }
    void dash(double from, double until) const
    {
        double p[2], q[2];
        to(from, p), to(until, q);
        raw_line(c, p[0], p[1], q[0], q[1]);
    }
    void dot(double at) const
    {
        if (!c->device->dot) return;
        double p[2];
        to(at, p);
        c->device->dot(c, p[0], p[1]);
    }
};

// The element holding pattern position d (elements of no length skipped) and its start.
int element_at(const PlotContext* c, double d, double* start)
{
    double f = 0;
    for (int k = 0; k <= c->dash_count - 2; ++k) {
        const double l = c->dashes[k];
        if (l <= 0) continue;
        if (d < f + l) {
            *start = f;
            return k;
        }
        f += l;
    }
    *start = f;
    return c->dash_count - 1;
}

void walk_forward(const Stroke& s, int e, double f, double d, double end)
{
    const PlotContext* c = s.c;
    for (;;) {
        const double l = c->dashes[e];
        if (l > 0) {
            f += l;
            if (e % 2 == 0) s.dash(d, std::min(end, f));
            d = f;
        } else if (e % 2 == 0) {
            s.dot(d);
        }
        if (!(end > d)) return;
        e = (e + 1) % c->dash_count;
    }
}

void walk_backward(const Stroke& s, int e, double f, double d, double end)
{
    const PlotContext* c = s.c;
    f += std::max(c->dashes[e], 0.0);
    for (;;) {
        const double l = c->dashes[e];
        if (l > 0) {
            f -= l;
            if (e % 2 == 0) s.dash(d, std::max(end, f));
            d = f;
        } else if (e % 2 == 0) {
            s.dot(d);
        }
        if (!(end < d)) return;
        e = (e - 1 + c->dash_count) % c->dash_count;
    }
}

// The visible part of the stroke from the current point, dashed from pattern position
// u0 to u1 (in repeats).
void dash_visible(PlotContext* c, const double* p0, const double* p1, double u0, double u1)
{
    double t0, t1;
    if (!plot_clip_segment_stack(c, &t0, &t1, p0, p1)) return;
    Stroke s{c, {math_lerp(p0[0], p1[0], t0), math_lerp(p0[1], p1[1], t0)},
             {math_lerp(p0[0], p1[0], t1), math_lerp(p0[1], p1[1], t1)}, 0, 0};
    if (c->dash_total < kEps) {
        raw_line(c, s.a[0], s.a[1], s.b[0], s.b[1]);
        return;
    }
    const double v0 = math_lerp(u0, u1, t0), v1 = math_lerp(u0, u1, t1), w = std::floor(v0);
    const double d = (v0 - w) * c->dash_total, end = (v1 - w) * c->dash_total;
    if (end == d) return;
    s.d0 = d;
    s.g = 1 / (end - d);
    double f = 0;
    const int e = element_at(c, d, &f);
    if (end > d) walk_forward(s, e, f, d, end);
    else walk_backward(s, e, f, d, end);
}

}  // namespace

void plotdev_set_linetype(PlotContext* c, int line_type)
{
    if (line_type == c->line_type) return;
    mem_heap_free(c->dashes);
    c->dashes = nullptr;
    c->pattern_period = 0, c->dash_count = 0, c->dash_total = 0;
    c->line_type = line_type;
    if (line_type < 2) return;
    const int n = linetype_dash_count(c->model, line_type);
    c->dashes = n > 0 ? static_cast<double*>(mem_heap_malloc(sizeof(double) * size_t(n))) : nullptr;
    if (!c->dashes) return;  // no memory: drawn solid
    c->pattern_period = linetype_pattern_length(c->model, line_type) * double(PLOT_UNITS_PER_MM);
    c->dash_count = n;
    for (int k = 0; k < n; ++k) c->dash_total += c->dashes[k] = linetype_dash_get(c->model, line_type, k);
}

// The start is kept here too: a device with its own clipped moves (a printer) does not
// keep it, and the next solid stroke starts from it.
void plotdev_move_dashed(PlotContext* c, double x, double y, double distance)
{
    if (c->line_type == 1) (c->device->move_clipped ? c->device->move_clipped : plotdev_move_clipped)(c, x, y);
    c->x = x, c->y = y;
    c->dash_distance = distance;
}

// A pattern without period and a stroke along which the distance does not grow cannot be
// dashed: both are drawn solid, clipped, as are patterns too fine to show.
void plotdev_draw_dashed(PlotContext* c, double x, double y, double distance)
{
    const double p0[2] = {c->x, c->y}, p1[2] = {x, y};
    const double d0 = c->dash_distance, p = c->pattern_period;
    if (c->line_type == 1) {
        solid_line(c, p0, x, y);
    } else {
        const double q = std::fabs(p) < kEps ? 0.0 : (distance / p - d0 / p) * c->dash_count;
        const double len2 = (x - p0[0]) * (x - p0[0]) + (y - p0[1]) * (y - p0[1]);
        if (!(std::fabs(q) >= kEps) || !(len2 / (q * q) >= kFinestElement * kFinestElement) ||
            !(std::fabs(q) <= kMostElements)) {
            solid_line(c, p0, x, y);
        } else {
            dash_visible(c, p0, p1, d0 / p, distance / p);
        }
    }
    c->x = x, c->y = y;
    c->dash_distance = distance;
}

void plotdev_move_clipped(PlotContext* c, double x, double y) { c->x = x, c->y = y; }

void plotdev_draw_clipped(PlotContext* c, double x, double y)
{
    const double p0[2] = {c->x, c->y}, p1[2] = {x, y};
    double t0, t1;
    if (plot_clip_segment_stack(c, &t0, &t1, p0, p1))
        raw_line(c, math_lerp(p0[0], x, t0), math_lerp(p0[1], y, t0), math_lerp(p0[0], x, t1), math_lerp(p0[1], y, t1));
    c->x = x, c->y = y;
}
