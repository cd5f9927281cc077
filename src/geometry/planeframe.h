// The orthonormal frame of a plane fitted through points: origin at the first
// point, first in-plane axis toward the second, normal from the plane fit.
// Dimensions, circles through three points and the part analysis convert their
// points into it, work in two dimensions and convert back.
//
// Axis flag 1 (every caller): x toward the second point, z the second in-plane
// axis, y the signed distance along the negated normal. Flag 0: in-plane x, y
// and z along the normal. Any other flag: x along the normal, y toward the
// second point, z the second in-plane axis.
#pragma once
#include "core/mathvec.h"

struct ProjectModel;

struct PlaneFrame {
    Point3 origin;
    Point3 normal;
    double to_plane[9];  // M: q = M (p - origin), row-major
    double to_world[9];  // B = transpose of M
};

// The frame a drawing starts from: origin 0, normal (0, -1, 0), both matrices the
// identity.
void plane_frame_init(PlaneFrame* frame);

// Over points[|list[i]|] (or points[1..count] without a list); plane
// coordinates go to the same positions of out, which may be points itself.
// count <= 0 does nothing.
void geom_plane_frame_from_points(int count, const int* list, const Point3* points, Point3* out,
                                  PlaneFrame* frame, int axis_flag);
void geom_plane_frame_build(int count, const Point3* points, Point3* out, PlaneFrame* frame, int axis_flag);
// Copies the listed global points into scratch[1..count] (local coordinates when
// the local system is active and local is 1) and builds the frame in place.
void geom_plane_frame_of_points(ProjectModel* model, int count, const int* list, Point3* scratch,
                                PlaneFrame* frame, int local, int axis_flag);
// Axis flag 1 through three points; a' = 0, b' on the positive x axis.
void geom_plane_frame_3pts(const Point3* a, const Point3* b, const Point3* c, Point3* a2, Point3* b2,
                           Point3* c2, PlaneFrame* frame);

// p = B q + origin; returns the world z.
double geom_plane_to_world(double x, double y, double z, double* wx, double* wy, double* wz,
                           const PlaneFrame* frame);
double geom_plane_point_to_world_pt(const Point3* q, Point3* out, const PlaneFrame* frame);
// q = M (p - origin); returns the plane z.
double geom_world_to_plane(double x, double y, double z, double* px, double* py, double* pz,
                           const PlaneFrame* frame);
// 1-based tables.
void geom_plane_points_to_world(int count, const Point3* plane, Point3* world, const PlaneFrame* frame);
// 0-based tables.
void geom_world_points_to_plane(int count, const Point3* world, Point3* plane, const PlaneFrame* frame);
// The normal's component of largest magnitude with its sign (earlier axes win ties).
double geom_plane_frame_normal_dominant(const PlaneFrame* frame);
