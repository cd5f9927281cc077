// Minimum-area enclosing rectangle of a convex planar polygon by rotating
// calipers, and the per-part cache of face centres (the centre of each face's
// minimum-area rectangle) that face snapping offers as snap points.
#pragma once
#include <cstdint>

#include "core/mathvec.h"

struct ProjectModel;

// Rectangle about the unit axis u and v = n x u: extents are absolute
// projections u . P and v . P.
struct MinRect {
    double min_u, min_v, max_u, max_v;
};

// Calipers along u, v, -u, -v: the hull position with the largest projection
// along each, and those projections.
struct Calipers {
    int32_t pos[4];
    double ext[4];
};

// hull[1..count] counter-clockwise about the unit normal n (geom_hull_2d's
// output). 0, or -2 when count <= 0 or no edge projected into the plane is at
// least the tolerance long. On equal areas the earlier edge stays.
int geom_min_area_rect(Point3* axis, MinRect* rect, int count, const int32_t* hull, const Point3* n,
                       const Point3* points);
void geom_polygon_extents_first(Calipers* c, const Point3* u, int count, const int32_t* hull, const Point3* n,
                                const Point3* points);
void geom_polygon_extents_next(Calipers* c, const Point3* u, int count, const int32_t* hull, const Point3* n,
                               const Point3* points);

// Face centres of a part: 0 built, 1 already current, -1 out of memory or an
// unreadable face, or the normal cache's negative code; part < 1: 0. A face
// whose rectangle cannot be found (degenerate outline) gets the centroid of its
// outer-loop vertices.
int geom_face_rects_build(ProjectModel* model, int part);
// Centre of a (global) face of the part, rebuilt when the part's face count
// changed; outputs start at 0. 0, or -1 (no cache slot, no centres, a face
// outside the part) or the build's negative code.
int geom_face_rect_get(ProjectModel* model, int part, int face, double* x, double* y, double* z);
