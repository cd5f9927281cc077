// View records (what a view shows, kept per view slot) and view transforms (the
// per-frame matrices built from them), with every model-independent operation on them.
// Model space has z up; angles are degrees; matrices are column-major (oglmatrix.h).
#pragma once
#include <cstdint>

#include "appearance/camset.h"

struct ProjectModel;
struct ViewRect;

enum ViewRecordFlags : int32_t {
    VIEW_FIT_KEEP_WIDTH = 0x01,
    VIEW_FIT_SHOW_ALL = 0x04,
    VIEW_FIT_NONE = 0x08,
    VIEW_CAMERA_OWN_ASPECT = 0x20,
    VIEW_CAMERA_OWN_WINDOW = 0x40,
};

// One plain value, copied whole between windows, history and input code.
// Kind: 1 plan, 2 front, 3 side, negative the opposite sides; 5 axonometric; 6 camera.
// The window is x0, y0, x1, y1 (a ViewTransform keeps x0, x1, y0, y1).
struct ViewRecord {
    int32_t kind;
    int32_t flags;
    double x0, y0, x1, y1;
    double angle_x, angle_z;  // kind 5
    CameraSettings camera;    // kind 6: enabled, eye, target, roll, aperture, ...
};

enum ViewTransformKind : int32_t { VT_ORTHO = 1, VT_PERSPECTIVE = 2, VT_PERSPECTIVE_INFINITE = 3 };
enum ViewTransformState : uint32_t { VT_PROJECTION_OK = 1, VT_COMBINED_OK = 2 };

struct ViewTransform {
    int32_t kind;
    uint32_t state;
    double modelview[16];
    double near_dist;  // near and far are macros on some compilers' headers
    double far_dist;
    double near_min;         // perspective: lower bound of near, start of rays
    double target_distance;  // perspective: eye to target
    double x0, x1, y0, y1;
    double jitter_x, jitter_y;  // fractions of the window size
    double rotation;            // of the picture about the viewing axis, after projecting
    double projection[16];
    double combined[16];
};

// Orbit pivot: optional vertices whose extent centre is kept in place, else the point.
struct OrbitPivot {
    int32_t vertex_count;
    float* vertices;  // owned, x y z per vertex
    double point[3];
    double viewport_pos[2];
    double sheet_pos[2];
};

// Plane through origin + offset * normal, with its own u and v axes.
struct ViewPlane {
    double origin[3];
    double u[3];
    double v[3];
    double normal[3];
    double offset;
};

// Records.
void ogl2_view_record_init(ViewRecord* record);
void ogl2_view_kinds_default(int* kinds);  // five slots
// 1 when both describe the same view (-0.0 equals 0.0; NaN equals nothing).
int ogl2_view_record_equal(const ViewRecord* a, const ViewRecord* b);
void ogl2_view_record_aspect_fit(ViewRecord* record, double aspect);
void ogl2_window_aspect_fit(int flags, double* x0, double* y0, double* x1, double* y1, double aspect);
void ogl2_part_points_free(OrbitPivot* pivot);

// Transforms.
void ogl2_view_transform_init(ViewTransform* vt);  // the default image of every frame
void ogl2_view_modelview_standard(ViewTransform* vt, int kind, const double* origin, const double* axes);
void ogl2_view_modelview_axo(ViewTransform* vt, double angle_x, double angle_z, const double* origin,
                             const double* axes);
void ogl2_view_modelview_look_at(ViewTransform* vt, const double* eye, const double* target, double roll);
void ogl2_view_projection_set(ViewTransform* vt, int kind, double x0, double x1, double y0, double y1,
                              double near_dist, double far_dist);
// Depth only; leaves the state bits alone, so call it before the matrices are computed.
void ogl2_view_depth_set(ViewTransform* vt, double near_dist, double far_dist);
void ogl2_view_projection_update(ViewTransform* vt);
void ogl2_view_combined_update(ViewTransform* vt);
void ogl2_view_jitter_add(ViewTransform* vt, double dx, double dy);
void ogl2_view_depth_flatten(ViewTransform* vt);
void ogl2_view_overlay_projection(ViewTransform* vt);

// Orthographic: (x, y, depth) in eye units; perspective: x and y divided by the depth
// in front of the eye when it is above the tolerance. A null transform copies p.
void ogl2_view_transform_point(const ViewTransform* vt, double* out, const double* p);
void ogl2_view_window_to_normalized(const ViewTransform* vt, double x, double y, double* u, double* v);
void ogl2_view_normalized_to_window(const ViewTransform* vt, double u, double v, double* x, double* y);
double ogl2_pixels_to_units(double pixels, double viewport_width, const ViewTransform* vt);
double ogl2_view_window_diagonal(const ViewTransform* vt);
void ogl2_view_right_get(const ViewTransform* vt, double* out);
void ogl2_view_up_get(const ViewTransform* vt, double* out);
void ogl2_view_dir_get(const ViewTransform* vt, double* out);  // into the screen
void ogl2_view_eye_point(const ViewTransform* vt, double* out);
void ogl2_view_eye_position(const ViewTransform* vt, double* out4);

void ogl2_view_ray_at(const ViewTransform* vt, double* origin, double* dir, double x, double y);
void ogl2_view_ray_at_normalized(const ViewTransform* vt, double* origin, double* dir, double u, double v);
// 0 and the plane's (u, v) of the hit; -1 ray parallel; -2 behind a perspective eye.
int ogl2_view_project_to_plane(const ViewTransform* vt, const ViewPlane* plane, const double* point,
                               const double* dir, double* uv);
// As above for the ray at (u, v); both outputs 0 on failure.
int ogl2_view_hit_plane_normalized(const ViewTransform* vt, const ViewPlane* plane, double u, double v,
                                   double* a, double* b);
// Moves an orthographic window so that point lands lw/2 pixels past a pixel edge, lw the
// axis line width; record and transform move alike.
void ogl2_view_pixel_snap_width(double line_width, const ViewRect* viewport, ViewRecord* record,
                                ViewTransform* vt, const double* point);
void ogl2_view_pixel_snap(ProjectModel* model, const ViewRect* viewport, ViewRecord* record,
                          ViewTransform* vt, const double* point);
// Line width of the coordinate axes in pixels.
double ogl2_line_width_get(ProjectModel* model);
