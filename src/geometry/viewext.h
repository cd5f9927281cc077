// Extents of what a view shows, for fitting views to the model, and small view helpers
// shared by the renderer, the snapping and the dimension drawing.
#pragma once
struct ProjectModel;
struct CameraSettings;
struct IntList;
struct ViewTransform;

// Fit flags: 0x1 the model content, 0x8 a padded box of the parts the view kind shows,
// 0x10 without reference points.
// The 3-D extents (min x, y, z, max x, y, z) of what a standard view of that kind shows,
// at least 0.1 per side; an empty model gives the cube of the axis mark spacing. The
// album view (sheet, view) shows its own parts, exploded; sheet 0 is the 3-D view.
int view_extents_3d_get(ProjectModel* model, int kind, double* box, int fit_flags, int option,
                        const CameraSettings* camera, int sheet, int view);
// The 2-D extents (x0, y0, x1, y1) of what an axonometric view with these angles shows,
// in its window coordinates, at least 0.1 each way.
int view_extents_2d_get(ProjectModel* model, double tilt, double turn, double* rect, int fit_flags, int option,
                        const CameraSettings* camera, int sheet, int view);
// x and y extents of the listed parts visible in an album view.
void view_parts_extents_xy(ProjectModel* model, const IntList* parts, double* xmin, double* ymin, double* xmax,
                           double* ymax, int sheet, int view);
// Places the project camera for a zoom-all.
void view_zoom_all_perspective(ProjectModel* model);
// The decimal step for an extent: 10^(floor(log10(15 x)) - 1).
double view_tick_step(double x);
// Offset of axis labels and marks from the view border.
double view_extent_margin(double a, double b);
