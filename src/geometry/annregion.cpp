#include "geometry/annregion.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "core/mathdeg.h"
#include "geometry/planeframe.h"
#include "geometry/polytest.h"

int geom_circle_3pts_2d(double x1, double y1, double x2, double y2, double x3, double y3, double* radius,
                        double* cx, double* cy, int snap)
{
    *cx = x2, *cy = y2, *radius = 0;
    double a = x1 - x2, b = y1 - y2, l = x2 - x3, m = y2 - y3;
    if (snap)
        for (double* d : {&a, &b, &l, &m})
            if (std::fabs(*d) < math_tolerance) *d = 0;
    const double o = 2 * (m * a - l * b);
    if (std::fabs(o) < math_tolerance) return 1;
    const double r = l * l + m * m, t = a * a + b * b;
    const double u = (r * b + t * m) / o, w = -(r * a + t * l) / o;
    *cx = x2 + u, *cy = y2 + w;
    const double big = std::max(std::fabs(u), std::fabs(w)), small = std::min(std::fabs(u), std::fabs(w));
    *radius = big == 0 ? 0 : big * std::sqrt(1 + (small / big) * (small / big));
    return 0;
}

namespace {

// The circle through three plane points (in-plane axes x and z of axis flag 1), the
// centre back in the world.
double circle_in_frame(const Point3* q, double* radius, double* cx, double* cy, double* cz, const PlaneFrame* frame,
                       int snap)
{
    double u = 0, v = 0;
    geom_circle_3pts_2d(q[0].x, q[0].z, q[1].x, q[1].z, q[2].x, q[2].z, radius, &u, &v, snap);
    geom_plane_to_world(u, 0, v, cx, cy, cz, frame);
    return *radius;
}

}  // namespace

double geom_circle_3pts(const double* p1, const double* p2, const double* p3, double* radius, double* cx, double* cy,
                        double* cz, PlaneFrame* frame)
{
    const Point3 a{p1[0], p1[1], p1[2]}, b{p2[0], p2[1], p2[2]}, c{p3[0], p3[1], p3[2]};
    Point3 q[3];
    geom_plane_frame_3pts(&a, &b, &c, &q[0], &q[1], &q[2], frame);
    return circle_in_frame(q, radius, cx, cy, cz, frame, 0);
}

int geom_circle_3pts_records(const Point3* p1, const Point3* p2, const Point3* p3, double* radius, Point3* centre,
                             PlaneFrame* frame)
{
    geom_circle_3pts(&p1->x, &p2->x, &p3->x, radius, &centre->x, &centre->y, &centre->z, frame);
    return 0;
}

double geom_circle_point_list(ProjectModel* model, int count, const int* list, double* radius, double* cx,
                              double* cy, double* cz, PlaneFrame* frame, int local)
{
    *radius = *cx = *cy = *cz = 0;
    if (count < 1 || !list) return 0;
    // A list of one or two points picks within it rather than past its end.
    const int c = count / 3;
    const int picks[4] = {0, std::abs(list[1]), std::abs(list[std::min(count, std::max(2, c + 1))]),
                          std::abs(list[std::min(count, 2 * c + 1)])};
    Point3 scratch[4] = {};
    geom_plane_frame_of_points(model, 3, picks, scratch, frame, local, 1);
    return circle_in_frame(scratch + 1, radius, cx, cy, cz, frame, 1);
}

namespace {

bool corner_inside(const double* rect, const double* other)
{
    const auto* pts = reinterpret_cast<const double(*)[2]>(rect) - 1;  // 1-based corners
    for (int c = 0; c < 4; ++c)
        if (geom_point_in_polygon(other + 2 * c, 4, nullptr, pts, math_tolerance, nullptr, nullptr, nullptr, nullptr))
            return true;
    return false;
}

void bounding_box(double* into, const double* other)
{
    double x0 = into[0], x1 = into[0], y0 = into[1], y1 = into[1];
    for (const double* r : {static_cast<const double*>(into), other})
        for (int c = 0; c < 4; ++c) {
            x0 = std::min(x0, r[2 * c]), x1 = std::max(x1, r[2 * c]);
            y0 = std::min(y0, r[2 * c + 1]), y1 = std::max(y1, r[2 * c + 1]);
        }
    const double box[8] = {x0, y0, x1, y0, x1, y1, x0, y1};
    std::memcpy(into, box, sizeof box);
}

}  // namespace

void geom_rects_merge(int* count, double* rects)
{
    for (bool merged = true; merged;) {
        merged = false;
        for (int i = 1; i <= *count && !merged; ++i)
            for (int j = *count; j > i && !merged; --j) {
                double* a = rects + 8 * (i - 1);
                double* b = rects + 8 * (j - 1);
                if (!corner_inside(a, b) && !corner_inside(b, a)) continue;
                bounding_box(a, b);
                std::memcpy(b, rects + 8 * (*count - 1), 8 * sizeof(double));
                --*count;
                merged = true;
            }
    }
}
