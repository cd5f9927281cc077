// Camera work over the model and the view options: the current kind's camera, fitting a
// record to the model, orbiting about a pivot. The set-up itself is geometry/camsetup.h.
#pragma once

#include "geometry/camsetup.h"

struct ProjectModel;
struct ViewRect;

void ogl2_view_camera_for_kind_current(ProjectModel* model, ViewTransform* vt, int kind);
// Fits the record to the model (fit_flags 0: margins only); flags become 0x04 or 0x24.
void ogl2_view_record_fit(ProjectModel* model, ViewRecord* record, int fit_flags);
// One orbit step of an axonometric record by the mouse movement delta (fractions of the
// view); the pivot stays at its viewport position. Returns ogl2_view_extent_project's result.
int ogl2_view_orbit_step(ProjectModel* model, ViewRecord* record, const double* delta, OrbitPivot* pivot,
                         int clamp, double* azimuth_step);
// Pivot weighted towards the middle of the view (Gaussian in u, v over [-1, 1]).
void ogl2_view_pivot_weighted(ProjectModel* model, ViewTransform* vt, OrbitPivot* pivot, int sheet,
                              int sheet_view, int use_explode);
// 0 and the centre of the vertices' x and y extents (1 to 100,000 vertices), else 1 and
// the projected pivot point.
int ogl2_view_extent_project(const double* modelview, const OrbitPivot* pivot, double* x, double* y);
