// Camera set-up: a view record becomes a view transform for a viewport; depth ranges
// from the model box.
// Boxes are six doubles: min x, y, z, then max x, y, z.
#pragma once

#include "geometry/oglview.h"

struct ProjectModel;
struct ViewRect;

// The main entry: model box (widened by explode factors when given), local frame,
// projection by kind; with a viewport the depth range is taken again afterwards.
void ogl2_view_camera_setup(ProjectModel* model, ViewTransform* vt, ViewRecord* record, double aspect,
                            const ViewRect* viewport, const double* explode);
// By kind: 5 axonometric, 6 camera, anything else a standard view. The record's window
// is fitted to the aspect and written back.
void ogl2_view_projection_by_kind(ViewTransform* vt, ViewRecord* record, double aspect, const double* box,
                                  const double* origin, const double* axes);
// The three kinds of it: a standard view (plan, front, side and their opposites), the
// axonometric view (kind 5) and the camera (kind 6, perspective).
void ogl2_view_projection_standard(ViewTransform* vt, ViewRecord* record, double aspect, const double* box,
                                   const double* origin, const double* axes);
void ogl2_view_projection_axo(ViewTransform* vt, ViewRecord* record, double aspect, const double* box,
                              const double* origin, const double* axes);
void ogl2_view_projection_camera(ViewTransform* vt, ViewRecord* record, double aspect, const double* box);
void ogl2_view_depth_range_update(ViewTransform* vt, const ViewRecord* record, double aspect,
                                  const double* box);
// Smallest and largest (corner - p) . d over the box, padded; a flat range is doubled
// (perspective) or widened by 1 each way.
void ogl2_box_depth_range(const double* p, const double* d, const double* box, int perspective,
                          double* near_dist, double* far_dist);
// The vertical shift of a camera's picture, in units of its window: with two-point
// perspective the camera looks level and the picture moves by the slope of its line of
// sight; 0 otherwise.
double ogl2_camera_picture_shift(const CameraSettings* camera);
void ogl2_view_camera_for_kind(ProjectModel* model, ViewTransform* vt, int kind, double angle_x,
                               double angle_z, const CameraSettings* camera);
void ogl2_view_angles_apply(ProjectModel* model, ViewTransform* vt, double angle_x, double angle_z);
