// Planar hull of a simple polygon: a deque walk in the manner of the classic
// linear hull of simple polygons, on the output array as a circular buffer.
// The elements from bottom to top are the hull counter-clockwise; the newest
// point is the top and, implicitly, the element below the bottom.
#include "geometry/hull.h"

#include <cmath>
#include <cstring>
#include <utility>

#include "core/mathdeg.h"
#include "core/memblock.h"

namespace {

constexpr double t = math_tolerance;

// A view of the caller's buffer and end positions: moving an end through it changes the caller's
// variables. Positions run from 1 to capacity and wrap.
struct Deque {
    int32_t* hull;
    int capacity;
    int* bottom;
    int* top;
    int next(int p) const { return p == capacity ? 1 : p + 1; }
    int prev(int p) const { return p == 1 ? capacity : p - 1; }
    // With capacity 6, bottom 5 and top 2 this gives 4: positions 5, 6, 1, 2. It cannot express an
    // empty deque.
    int size() const { return (*top - *bottom + capacity) % capacity + 1; }
};

}  // namespace

int geom_hull_2d_side(int a, int b, int c, const Point3* n, const Point3* points)
{
    const Point3 &A = points[a], &B = points[b], &C = points[c];
    const Point3 ab{B.x - A.x, B.y - A.y, B.z - A.z}, ac{C.x - A.x, C.y - A.y, C.z - A.z};
    const Point3 bc{C.x - B.x, C.y - B.y, C.z - B.z};
    // Coincidence is settled first, so the later classes apply only to points at least t away from
    // both ends.
    if (ac.x * ac.x + ac.y * ac.y + ac.z * ac.z < t * t) return HULL_AT_A;
    if (bc.x * bc.x + bc.y * bc.y + bc.z * bc.z < t * t) return HULL_AT_B;
    const double l2 = ab.x * ab.x + ab.y * ab.y + ab.z * ab.z, l = std::sqrt(l2);
    Point3 x;
    math_cross(&x, &ab, &ac);
    const double h = x.x * n->x + x.y * n->y + x.z * n->z;
    // h is the distance from the line, measured in the plane, times l; the collinear band is
    // therefore 0.1 t wide on either side, whatever the segment's length.
    if (h < -0.1 * t * l) return HULL_RIGHT;
    if (h > 0.1 * t * l) return HULL_LEFT;
    // s is 0 level with A and l2 level with B, so no division is needed to place C along the
    // segment.
    const double s = ac.x * ab.x + ac.y * ab.y + ac.z * ab.z;
    if (s < 0) return HULL_BEFORE;
    if (s > l2) return HULL_BEYOND;
    return HULL_BETWEEN;
}

// Stretches the segment hull[1] -> hull[2] over collinear points until one lies off its line,
// which makes the first triangle. Returns that point's position in indices, or 0 when none is
// found.
int geom_hull_2d_start(int first, int* top, int32_t* hull, int count, const int32_t* indices,
                       const Point3* n, const Point3* points)
{
    for (int i = first; i <= count; ++i) {
        const int c = indices[i];
        const int side = geom_hull_2d_side(hull[1], hull[2], c, n, points);
        if (side & (HULL_AT_A | HULL_AT_B | HULL_BETWEEN)) continue;
        if (side == HULL_BEFORE) {
            hull[1] = c;
        } else if (side == HULL_BEYOND) {
            hull[2] = c;
        } else {
            // The newest point goes on top, so that it closes the hull at both ends.
            if (side == HULL_RIGHT) std::swap(hull[1], hull[2]);
            hull[3] = c;
            *top = 3;
            return i;
        }
    }
    return 0;
}

void geom_hull_2d_pop_top(int position, int* bottom, int* top, int32_t* hull, int capacity,
                          const int32_t* indices, const Point3* n, const Point3* points)
{
    Deque d{hull, capacity, bottom, top};
    const int p = indices[position];
    // Two elements always stay, so there is an edge to test.
    while (d.size() > 2) {
        // The edge is taken backwards, from the top to the element below, so the hull's inside is
        // on its right. With (0, 0) below a top at (2, 1), the new point (4, 0) is on the left and
        // the top is popped.
        const int side = geom_hull_2d_side(hull[*top], hull[d.prev(*top)], p, n, points);
        if (!(side & (HULL_LEFT | HULL_BEFORE | HULL_AT_A))) break;
        *top = d.prev(*top);
    }
}

void geom_hull_2d_pop_bottom(int position, int* bottom, int* top, int32_t* hull, int capacity,
                             const int32_t* indices, const Point3* n, const Point3* points)
{
    Deque d{hull, capacity, bottom, top};
    const int p = indices[position];
    while (d.size() > 2) {
        const int side = geom_hull_2d_side(hull[*bottom], hull[d.next(*bottom)], p, n, points);
        // Here the edge runs forwards and the inside is on the left, so a point there ends the
        // popping.
        if (side == HULL_AT_B || side == HULL_LEFT) break;
        if (side == HULL_AT_A || side == HULL_RIGHT || side == HULL_BEFORE) *bottom = d.next(*bottom);
        else break;
    }
}

void geom_hull_2d_insert(int position, int* bottom, int* top, int32_t* hull, int capacity,
                         const int32_t* indices, const Point3* n, const Point3* points)
{
    Deque d{hull, capacity, bottom, top};
    const int p = indices[position];
    auto push = [&] {
        *top = d.next(*top);
        hull[*top] = p;
    };
    auto pop_both = [&] {
        geom_hull_2d_pop_bottom(position, bottom, top, hull, capacity, indices, n, points);
        geom_hull_2d_pop_top(position, bottom, top, hull, capacity, indices, n, points);
    };
    // The closing edge runs from the newest point to the bottom. A point outside it can hide
    // elements at both ends, so both are popped before the push.
    const int closing = geom_hull_2d_side(hull[*top], hull[*bottom], p, n, points);
    if (closing == HULL_RIGHT) {
        pop_both();
        push();
        return;
    }
    // The bottom lies between the top and the new point, or coincides with the new point, so it is
    // replaced.
    if (closing & (HULL_BEYOND | HULL_AT_B)) {
        *bottom = d.next(*bottom);
        geom_hull_2d_pop_bottom(position, bottom, top, hull, capacity, indices, n, points);
        push();
        return;
    }
    // The mirrored case: the top is the redundant one.
    if (closing & (HULL_BEFORE | HULL_AT_A)) {
        *top = d.prev(*top);
        geom_hull_2d_pop_top(position, bottom, top, hull, capacity, indices, n, points);
        push();
        return;
    }
    const int below = d.prev(*top);
    // A point not outside the closing edge can still be outside the other edge at the newest
    // point, from the element below to the top.
    const int side = geom_hull_2d_side(hull[below], hull[*top], p, n, points);
    if (!(side & (HULL_RIGHT | HULL_BEFORE | HULL_AT_A))) return;  // inside
    // The old top stays on the hull next to the new point: it moves below the bottom.
    const int old_top = hull[*top];
    *bottom = d.prev(*bottom);
    hull[*bottom] = old_top;
    *top = below;
    // The new point coincides with that element or lies past it on the same line, so keeping it
    // would leave a redundant corner.
    if (side != HULL_RIGHT) *top = d.prev(*top);  // the element below is dropped
    geom_hull_2d_pop_top(position, bottom, top, hull, capacity, indices, n, points);
    push();
}

int geom_hull_2d(int* hull_count, int32_t* hull, int count, const int32_t* indices, const Point3* n,
                 const Point3* points)
{
    int m = 0;
    while (m < count && indices[m + 1] >= 0) ++m;
    if (m <= 3) {
        if (m > 0) std::memcpy(hull + 1, indices + 1, size_t(m) * sizeof(int32_t));
        *hull_count = m;
        return 1;
    }
    hull[1] = indices[1];
    int second = 2;
    const Point3& a = points[indices[1]];
    // Skips points within t of the first, since the starting segment needs a usable direction.
    for (; second <= m; ++second) {
        const Point3& b = points[indices[second]];
        const double dx = b.x - a.x, dy = b.y - a.y, dz = b.z - a.z;
        if (dx * dx + dy * dy + dz * dz > t * t) break;
    }
    if (second > m) {
        *hull_count = 1;
        return 0;
    }
    hull[2] = indices[second];
    int bottom = 1, top = 2;
    const int start = geom_hull_2d_start(second + 1, &top, hull, m, indices, n, points);
    if (start == 0) {
        *hull_count = 2;
        return 0;
    }
    // An insertion adds at most one element net, so m slots are enough and the two ends never
    // overrun each other.
    for (int i = start + 1; i <= m; ++i) geom_hull_2d_insert(i, &bottom, &top, hull, m, indices, n, points);
    *hull_count = (top - bottom + m) % m + 1;
    // The hull may start anywhere in the buffer and wrap; the rotation brings the bottom to
    // hull[1]. Slots past the hull count hold leftovers.
    mem_rotate(hull + 1, m, sizeof(int32_t), bottom - 1);
    return 0;
}
