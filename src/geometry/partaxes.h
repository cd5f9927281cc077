// Part analysis: a part's principal frame (origin and the far ends of its box's three
// edges) and its three sizes, found by shape tests: a plain board on its largest face,
// a profile along its longest edge, triangle meshes and large parts on their convex
// hull, and the axis-aligned box when everything else fails.
#pragma once
#include <cstdint>
#include <vector>

#include "core/mathvec.h"

struct IntList;
struct PartFrame;
struct PlaneFrame;
struct ProjectModel;

// mode 1: the cached frame (gives up early on outlines without a clear direction);
// mode 0: the size analysis (searches the smallest enclosing rectangle instead).
// The sign of part is ignored. Fills sizes[3], frame, the main face (0 when none) and
// the plane frame of the main face or cross-section (any output may be null except
// sizes and frame). hull 1 takes the box of the hull when the hull is far larger than
// the part. Never fails: returns the method (1, 2 or 3) written to the frame.
int geom_part_axes_compute(ProjectModel* model, int mode, int part, double* sizes, PartFrame* frame,
                           int* main_face, PlaneFrame* plane, int hull);
// The part's cached frame, computed in mode 1 when not valid; a shared all-zero record
// for a bad part or when the per-part array cannot be allocated.
const PartFrame* geom_part_axes_get(ProjectModel* model, int part);

// Merges the faces of each listed part across the edges between faces that are
// coplanar within tolerance degrees (negative: 0.1) and run the edge in opposite
// directions. 0 or the first negative result (which stops the list).
int geom_parts_coplanar_merge(ProjectModel* model, const IntList* parts, double tolerance);

// Shape tests on the main face m and the paired face q.
int geom_part_is_plain_board(ProjectModel* model, int part, int m, int q);
// 1 and the part's longest edge when the part runs along that edge.
int geom_part_is_profile(ProjectModel* model, int part, int m, int q, int* longest_edge);
// Board frame on the main face (marker edge 0: none); 1, or 0 when mode 1 gives up.
int geom_part_frame_from_face(ProjectModel* model, int mode, int part, int face, int marker, double* sizes,
                              PartFrame* frame, PlaneFrame* plane);
// Profile frame along the edge; may replace *face by an end face. 1, or 0 when the part
// is not longer than its cross-section. The cross-section is a part appended to model
// and deleted again (a partial copy may stay): call it on an analysis's own model.
int geom_part_frame_extrusion(ProjectModel* model, int part, int edge, int* face, double* sizes,
                              PartFrame* frame, PlaneFrame* plane);

// The rectangle of points turned by angle degrees about the plane frame's normal:
// sides s[0] (along the turned first axis) and s[1], the corner and the two side ends
// (world coordinates).
struct PlaneRect {
    double sides[2];
    Point3 corner, first_end, second_end;
};
PlaneRect geom_part_plane_rect_at_angle(const std::vector<Point3>& points, const PlaneFrame& frame, double angle);
// The rectangle aligned with the frame's axes.
PlaneRect geom_part_plane_rect_edge(const std::vector<Point3>& points, const PlaneFrame& frame);
// The angle of the smallest rectangle around the loop (world points, the frame built
// here starting at the longest edge goes to *frame).
double geom_part_plane_rect_search(const std::vector<Point3>& loop, PlaneFrame* frame);
// The angle that lays the marker edge (unit direction v, length) along the first axis
// of the frame of a loop starting at p1.
double geom_part_plane_rect_marker(const PlaneFrame& frame, const Point3& p1, const Point3& v, double length);
// Minima and extents of the plane coordinates of the points.
void geom_points_2d_extents(const std::vector<Point3>& plane_points, double* min_x, double* min_y, double* len_x,
                            double* len_y);
// 1-based position of the dominant edge of the loop (0 when none) and its length.
int geom_loop_dominant_edge(const std::vector<Point3>& loop, double* length);
// 1-based position of the best right-angle corner of the loop (plane points); 0 none.
int geom_loop_right_corner_find(const std::vector<Point3>& plane_loop);
// The first pen-20 edge bounding the face or lying in its plane; 0 when none.
int geom_face_marker_edge_find(ProjectModel* model, int part, int face);
// 1 and the first pen-19 edge, 2 and the first pen-20 edge, with main_face > 0 3 and the
// first edge bounding it; else 0.
int geom_part_marker_edge_kind(ProjectModel* model, int part, int main_face, int* edge);
