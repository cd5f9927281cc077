// Clipping of segments and triangles against planes, and the plane sets that
// clipping uses: the canonical view volume, the model's clip box and planes
// carried through a 4 x 4 matrix. Nothing here allocates; the routines run per
// edge and per triangle in hidden-line removal.
//
// A plane is four doubles (a, b, c, d); P is inside when a x + b y + c z + d >= 0.
#pragma once
#include <cstdint>

#include "core/mathvec.h"
#include "model/clipbox.h"

// Narrows [t0, t1] of P(t) = P0 + t (P1 - P0) to the inside of every plane:
// 0 when the segment lies wholly outside one plane or what is left is not
// longer than the tolerance, else 1.
int geom_segment_clip_interval(int count, const double (*planes)[4], const Point3* p0, const Point3* p1,
                               double* t0, double* t1);
// Clips the segment itself; s0, s1 (may be null) are values carried along
// the segment (depths), interpolated alike. 0 when nothing is left, else 1.
int geom_segment_clip_planes(int count, const double (*planes)[4], Point3* p0, Point3* p1, double* s0,
                             double* s1);
// The interval clip against the enabled bounds of the box (none for null).
int geom_segment_clip_box(const ClipBox* box, const Point3* p0, const Point3* p1, double* t0, double* t1);
// Writes the enabled bounds' planes in bit order into out[0..5]; their count.
int geom_clip_box_planes(double (*out)[4], const ClipBox* box);
// Each plane p becomes M p, M 16 doubles in four rows.
void geom_planes_transform(int count, double (*planes)[4], const double* m);
// The view volume -w <= x, y, z <= w of clip coordinates. (The planes of a pick
// window in a view, geom_view_frustum_planes, live with the view helpers in viewproj.h.)
void geom_frustum_planes_init(double (*out)[4]);
// 1 with P, Q where the plane cuts the triangle (a corner on the plane counts
// as inside), 0 when all three corners lie on one side.
int geom_triangle_clip_plane(Point3* p, Point3* q, const Point3* triangle, const double* plane);
