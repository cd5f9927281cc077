// Model points into view coordinates and view positions back onto the working
// planes of the project's local coordinate system. View coordinates are those of
// the view window: eye-space x and y (y up), divided by the depth in perspective
// views. Working planes: kinds 2 and -2 the local XZ plane, 3 and -3 the YZ
// plane, every other kind the XY plane, at an offset along the normal axis.
#pragma once
#include "core/mathvec.h"

struct ProjectModel;
struct ViewTransform;
struct ViewRecord;
struct CameraSettings;
struct PlaneFrame;

// A null transform passes x and y through. Each returns the view x.
double geom_project_to_screen(const ViewTransform* vt, double x, double y, double z, double* sx, double* sy);
double geom_view_project(const ViewTransform* vt, const Vec3OneBased p, double* sx, double* sy);
double geom_local_point_to_screen(ProjectModel* model, const ViewTransform* vt, const Vec3OneBased p, double* sx,
                                  double* sy);
double geom_point_to_screen(ProjectModel* model, const ViewTransform* vt, int point, double* sx, double* sy);
// q: plane x and z of the frame (axis flag 1); the middle value is taken as 0.
double geom_plane_point_to_screen(const double* q, double* out, const ViewTransform* vt, const PlaneFrame* frame);

// Direction [0, 360) of the view image of the local x or y axis.
double geom_screen_angle_local_x(ProjectModel* model, const ViewTransform* vt);
double geom_screen_angle_local_y(ProjectModel* model, const ViewTransform* vt);
// +90 when the image of the local z axis points up, -90 down, 0 horizontal or end-on.
double geom_screen_angle_local_z(ProjectModel* model, const ViewTransform* vt);
// Segments of a circle of radius r in the view (36 without a transform).
int view_circle_segments(const ViewTransform* transform, double r);
// 0.12 x the window diagonal, in model units for perspective transforms.
double geom_view_pick_radius(ProjectModel* model, const ViewTransform* vt);

// 0 with the working-plane coordinates of the view position; -1 ray parallel
// to the plane; -2 the plane behind the ray's start in a perspective view.
// u and v stay 0 on failure.
int geom_screen_to_plane(ProjectModel* model, int kind, const ViewTransform* vt, double x, double y,
                         double offset, double* u, double* v);
// The point's coordinates in the working plane through itself.
void geom_work_plane_coords(ProjectModel* model, int kind, const ViewTransform* vt, double x, double y, double z,
                            double* u, double* v);
// World point where the view ray meets the working plane (the ray start when parallel).
void geom_view_point_on_work_plane(ProjectModel* model, int kind, const ViewTransform* vt, double x, double y,
                                   double offset, double* px, double* py, double* pz);
void geom_view_ray_plane_hit(ProjectModel* model, const ViewTransform* vt, double x, double y,
                             const double* plane_point, const double* plane_normal, double* px, double* py,
                             double* pz);
// The hit with the local XZ plane in the frame's coordinates (middle one 0); returns x.
double geom_view_point_on_frame(ProjectModel* model, const double* pos, Point3* out, const ViewTransform* vt,
                                const PlaneFrame* frame);
// Inverse of the in-plane axes; other kinds write nothing.
void geom_plane_coords_to_point(int kind, double u, double v, double offset, double* x, double* y, double* z);

void geom_view_record_build(ViewRecord* record, int kind, double elevation, double azimuth,
                            const CameraSettings* camera);
// Builds the record of the kind and applies its projection to vt over the model box
// (six doubles, min then max; null: an empty box at the origin), with no local frame.
void geom_view_apply_kind(ViewTransform* vt, int kind, double elevation, double azimuth,
                          const CameraSettings* camera, const double* box);
// The camera block of a perspective view entity of an album sheet: its stored camera
// point and view direction value as eye and target, its zoom as near distance. The
// caller fixes the record's window, so the aperture does not count.
void geom_sheet_view_frame(ProjectModel* model, int sheet, int entity, CameraSettings* camera);
// 1 when eye, target, aperture and the three doubles after it and the two
// words are equal (NaN never); the leading word and the roll are not compared.
int geom_frame_equal(const CameraSettings* a, const CameraSettings* b);
// The six planes of a square pick window of half size s about (x, y), in model space.
void geom_view_frustum_planes(ViewTransform* vt, double x, double y, double s, double (*planes)[4]);
