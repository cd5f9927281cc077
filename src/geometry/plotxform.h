// Sheet coordinates (plot units, 40 per millimetre, origin at the paper's lower left)
// and an element's own coordinates: millimetres for texts and graphics, model units for
// views. Each conversion reads the element's position, rotation and scale from its
// sheet and returns the cosine of the angle it turned by (1 when it turns nothing).
#pragma once

#include "geometry/plottext.h"  // callers of the transforms expand sheet texts too

struct ProjectModel;

enum : int { PLOT_UNITS_PER_MM = 40 };

// Plot units per element unit: 40, or for view-like elements and bitmaps (metres per
// model unit / 2.5e-5) / n at a scale of 1:n. 40 for a missing element.
double plot_entity_scale(ProjectModel* model, int sheet, int entity);
// In place: x' = (x cos - y sin) s + ox, y' = (y cos + x sin) s + oy, and back.
void plot_rotate_scale_point(double* x, double* y, double ox, double oy, double s, double angle);
void plot_unrotate_scale_point(double* x, double* y, double ox, double oy, double s, double angle);
// Rotation kind 0 none, 1 the element's rotation, 2 the text's own angle.
double plot_local_to_sheet(ProjectModel* model, int sheet, int entity, double x, double y, double* ox, double* oy,
                           double s, int rotation_kind);
double plot_local_mm_to_sheet(ProjectModel* model, int sheet, int entity, double x, double y, double* ox, double* oy);
// Divides by s after turning back (by the element's rotation when rotated is set); a scale
// below the tolerance copies the point and returns the tolerance.
double plot_sheet_to_local(ProjectModel* model, int sheet, int entity, double x, double y, double* ox, double* oy,
                           double s, int rotated);
double plot_sheet_to_local_mm(ProjectModel* model, int sheet, int entity, double x, double y, double* ox, double* oy);
double plot_view_to_sheet(ProjectModel* model, int sheet, int entity, double x, double y, double* ox, double* oy);
double plot_view_to_sheet_unrotated(ProjectModel* model, int sheet, int entity, double x, double y, double* ox,
                                    double* oy);
// A model point projected through the view (null: x and y pass) to view coordinates,
// then placed as plot_view_to_sheet places them.
struct ViewTransform;
double plot_model_point_to_sheet(ProjectModel* model, const ViewTransform* view, double x, double y, double z,
                                 double* ox, double* oy, int sheet, int entity);
// The point at fractions (u, v) of the view's window (x0..x1, y0..y1) placed on the sheet;
// out receives x, then y.
double plot_viewport_to_sheet(ProjectModel* model, const ViewTransform* view, double u, double v, double* out,
                              int sheet, int entity);
