/*
 * Finds the smallest-area rectangle round a convex polygon by trying each usable edge direction as
 * one side. geom_min_area_rect seeds four hull positions with geom_polygon_extents_first, then
 * geom_polygon_extents_next moves them on for each later edge. The positions only move forward, so
 * edges must be taken in hull order, with the same hull, normal and points throughout.
 */
#include "geometry/minrect.h"

#include <cmath>

#include "core/mathdeg.h"

namespace {

double dot(const Point3& a, const Point3& b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

// Each axis is n x the one before, a quarter turn, which yields u, v, -u, -v; this needs n to be a
// unit vector perpendicular to u.
void directions(Point3* d, const Point3* u, const Point3* n)
{
    d[0] = *u;
    for (int k = 1; k < 4; ++k) math_cross(&d[k], n, &d[k - 1]);
}

// Steps the caliper forward while the projection does not decrease, at most
// one full cycle; returns the projection where it stopped.
double advance(int32_t* pos, const Point3& d, int count, const int32_t* hull, const Point3* points)
{
    double v = dot(d, points[hull[*pos]]);
    for (int steps = 0; steps < count; ++steps) {
        const int next = *pos % count + 1;
        const double w = dot(d, points[hull[next]]);
        // Equal projections move on, so an edge square to d does not stop the caliper at its near
        // end.
        if (w < v) break;
        *pos = next;
        v = w;
    }
    return v;
}

MinRect rect_of(const Calipers& c)
{
    // The last two entries are maxima along -u and -v, so their negatives are minima: u
    // projections from 2 to 7 give ext[0] = 7, ext[2] = -2 and min_u = 2.
    return {-c.ext[2], -c.ext[3], c.ext[0], c.ext[1]};
}

// Edge i's direction projected into the plane; false when too short.
bool edge_dir(Point3* u, int i, int count, const int32_t* hull, const Point3* n, const Point3* points)
{
    const Point3 &a = points[hull[i]], &b = points[hull[i % count + 1]];
    Point3 e{b.x - a.x, b.y - a.y, b.z - a.z};
    const double s = dot(e, *n);
    e = {e.x - s * n->x, e.y - s * n->y, e.z - s * n->z};
    const double l = std::sqrt(dot(e, e));
    if (!(l >= math_tolerance)) return false;
    *u = {e.x / l, e.y / l, e.z / l};
    return true;
}

}  // namespace

void geom_polygon_extents_first(Calipers* c, const Point3* u, int count, const int32_t* hull, const Point3* n,
                                const Point3* points)
{
    Point3 d[4];
    directions(d, u, n);
    int pos = 1;
    double best = dot(d[0], points[hull[1]]);
    // A fall ends the scan only after a rise: when hull[1] lies on the falling side, the maximum
    // is still to come.
    bool rising = false;
    for (int i = 2; i <= count; ++i) {
        const double v = dot(d[0], points[hull[i]]);
        if (v >= best) {
            best = v, pos = i, rising = true;
        } else if (rising) {
            break;
        }
    }
    c->pos[0] = pos;
    c->ext[0] = best;
    for (int k = 1; k < 4; ++k) {
        c->pos[k] = c->pos[k - 1];
        c->ext[k] = advance(&c->pos[k], d[k], count, hull, points);
    }
}

void geom_polygon_extents_next(Calipers* c, const Point3* u, int count, const int32_t* hull, const Point3* n,
                               const Point3* points)
{
    Point3 d[4];
    directions(d, u, n);
    for (int k = 0; k < 4; ++k) c->ext[k] = advance(&c->pos[k], d[k], count, hull, points);
}

int geom_min_area_rect(Point3* axis, MinRect* rect, int count, const int32_t* hull, const Point3* n,
                       const Point3* points)
{
    if (count <= 0) return -2;
    int first = 1;
    Point3 u;
    while (first <= count && !edge_dir(&u, first, count, hull, n, points)) ++first;
    if (first > count) return -2;
    Calipers c;
    geom_polygon_extents_first(&c, &u, count, hull, n, points);
    *axis = u;
    *rect = rect_of(c);
    double area = (rect->max_u - rect->min_u) * (rect->max_v - rect->min_v);
    for (int k = 1; k < count; ++k) {
        // Goes round from the edge after first: first 3 and count 4 give 4, 1, 2.
        const int i = (first - 1 + k) % count + 1;
        if (!edge_dir(&u, i, count, hull, n, points)) continue;
        geom_polygon_extents_next(&c, &u, count, hull, n, points);
        const MinRect r = rect_of(c);
        const double a = (r.max_u - r.min_u) * (r.max_v - r.min_v);
        if (a < area) {
            area = a;
            *axis = u;
            *rect = r;
        }
    }
    return 0;
}
