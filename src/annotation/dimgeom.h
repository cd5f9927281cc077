// Geometry steps the dimension builders share: working points from references,
// projections between model, drawing plane and screen, text side and direction,
// terminators, the dimension line cut around its text, and extension lines.
#pragma once
#include "annotation/dimdraw.h"

struct ClipBox;

// One reference into a working point: 0, or -1 (an unresolvable or vanished target
// also marks the dimension deleted; a hidden one does not).
int dim_ref_point(ProjectModel* model, const DimSelector* sel, DimRef* ref, DimPointRec* out, int skip_visibility,
                  int view_kind, int clip_flag, const ClipBox* clip, int fail_if_hidden, int* out_hidden);
// References 0..11 into out[0..11] up to the first empty one: 0, -1, or -2 when
// reference 0 is empty. flatten: the coordinate along the normal of a standard view
// becomes 0.
int dim_ref_points(ProjectModel* model, const DimSelector* sel, DimPointRec* out, int skip_visibility, int flatten,
                   int clip_flag, const ClipBox* clip, int fail_if_hidden, int* out_hidden);

// World to screen and plane; plane to world and screen.
void dim_point_project(DimPointRec* p, const ViewTransform* vt, const PlaneFrame* plane);
void dim_point_place(DimPointRec* p, const ViewTransform* vt, const PlaneFrame* plane);
// A style size (paper millimetres unless the style gives model units) in model lengths.
double dim_scaled_size(const DimDrawCache* c, const DimStyle* style, double size);
// -1, 0 or +1: which side of the plane a standard view looks at.
int dim_side_sign(int view_kind, const PlaneFrame* plane);
// 1 when the line from a to b (plane x, z) runs right to left or downwards.
int dim_line_reversed(const Point3* a, const Point3* b);
// The text anchor at fraction t between plane points a and b (on a sheet between two
// views: interpolated on the sheet and carried back into the first view).
void dim_text_anchor(ProjectModel* model, const DimSelector* sel, const DimDrawCache* c, const Point3* a,
                     const Point3* b, double t, Point3* out);
// The reading direction of the text along the world line a to b: the vertical sign and
// the up sign, and the record's text axes.
void dim_text_direction(ProjectModel* model, const DimSelector* sel, DimDrawCache* c, const Point3* a,
                        const Point3* b, const Point3* normal, double angle, int turned, int view_kind, int* vsign,
                        int* upsign);
// Arrow set 0 or 1 (terminator pieces 3 set .. 3 set + 2) with its tip at a plane point,
// its head opening towards the plane angle phi.
// The plane point r away from p in the plane direction angle (degrees).
Point3 dim_plane_polar(const Point3& p, double r, double angle);
void dim_arrow_place(DimDrawCache* c, int set, const Point3* tip, double phi, double size, int view);
// Terminators at plane points a and b (line angle theta, side sign s, value len):
// the overhang; *inside is -1 when arrows go outside.
double dim_terminators(ProjectModel* model, DimDrawCache* c, const DimStyle* style, double size, const Point3* a,
                       const Point3* b, double theta, int side, double len, int* inside);
// The four (x, z) corners of a box scaled by f about their middle.
void dim_box_grow(double* box, double f);
// The dimension line from a to b with a gap for the value box.
void dim_line_with_gap(DimDrawCache* c, Point3 a, Point3 b, double overhang, int inside);
// Extension line from measured point m to line end e (plane points).
void dim_ext_line_ends(DimDrawCache* c, const DimStyle* style, DimDrawPrim* out, const Point3* m, const Point3* e,
                       double term_size, int view);
// Terminators, the cut dimension line and, for class 1, the extension lines from
// measured points m0, m1 to line ends a (point 2) and b (point 3).
void dim_lines_build(ProjectModel* model, DimDrawCache* c, const DimStyle* style, int line_class, const Point3* m0,
                     const Point3* m1, const Point3* a, const Point3* b, double plane_angle, int side, double value,
                     double term_size);

int dim_kind_measures_in_space(int kind);
// Clears every model dimension's mark, the last first; how many were set.
int dim_marks_clear_all(ProjectModel* model);
// Distance without overflow.
double math_point_distance(const Point3* a, const Point3* b);
// 1 when the dimension may be shown: a plot dimension when all its parts are
// selectable in its view, a model dimension when its section (if any) exists.
int dim_parts_selectable(ProjectModel* model, const DimSelector* sel);
