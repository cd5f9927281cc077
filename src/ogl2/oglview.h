// View records (what a view shows, kept per view slot) and view transforms (the
// per-frame matrices built from them). Model space has z up; angles are degrees;
// matrices are column-major.
#pragma once
#include <cstdint>

#include "appearance/camset.h"

// Kind: 1 plan, 2 front, 3 side, negative the opposite sides; 5 axonometric; 6 camera.
struct ViewRecord {
    int32_t kind;
    int32_t flags;
    double x0, y0, x1, y1;
    double angle_x, angle_z;  // kind 5
    CameraSettings camera;    // kind 6
};

enum ViewTransformKind : int32_t { VT_ORTHO = 1, VT_PERSPECTIVE = 2, VT_PERSPECTIVE_INFINITE = 3 };
enum ViewTransformState : uint32_t { VT_PROJECTION_OK = 1, VT_COMBINED_OK = 2 };

struct ViewTransform {
    int32_t kind;
    uint32_t state;
    double modelview[16];
    double near_dist;
    double far_dist;
    double near_min;         // perspective: lower bound of near, start of rays
    double target_distance;  // perspective: eye to target
    double x0, x1, y0, y1;
    double jitter_x, jitter_y;
    double rotation;
    double projection[16];
    double combined[16];
};

// Plane through origin + offset * normal, with its own u and v axes.
struct ViewPlane {
    double origin[3];
    double u[3];
    double v[3];
    double normal[3];
    double offset;
};

void ogl2_view_record_init(ViewRecord* record);
void ogl2_view_transform_init(ViewTransform* vt);
void ogl2_view_projection_update(ViewTransform* vt);
void ogl2_view_combined_update(ViewTransform* vt);
// Orthographic: (x, y, depth) in eye units; perspective: x and y divided by the depth
// in front of the eye when it is above the tolerance. A null transform copies p.
void ogl2_view_transform_point(const ViewTransform* vt, double* out, const double* p);
void ogl2_view_ray_at(const ViewTransform* vt, double* origin, double* dir, double x, double y);
// 0 and the plane's (u, v) of the hit; -1 ray parallel; -2 behind a perspective eye.
int ogl2_view_project_to_plane(const ViewTransform* vt, const ViewPlane* plane, const double* point,
                               const double* dir, double* uv);
