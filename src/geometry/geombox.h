// Boxes and extents of parts, groups and faces read from the model's box caches, the
// exploded-view offset of a part, and box-against-plane helpers. A box in array form
// is {xmin, ymin, zmin, xmax, ymax, zmax}; the empty box is +DBL_MAX / -DBL_MAX.
#pragma once
#include <cstdint>

struct ProjectModel;
struct IntList;
struct Point3;
struct ViewRect;
struct ViewTransform;
struct DrawSink;

// The box of the part's points; 0, or -2 for an empty part (box left empty).
int geom_part_box_get(ProjectModel* model, int part, double* box);
// The box with the part's reference points; 0, or -2.
int geom_part_box_raw_get(ProjectModel* model, int part, double* box);
// Copies both box cache entries (and the frame record) of a part slot between models,
// each only when the source has that cache and the destination's exists.
void geom_part_boxes_copy(ProjectModel* dst, int slot, ProjectModel* src, int src_slot);
void geom_part_frame_copy(ProjectModel* dst, int slot, ProjectModel* src, int src_slot);
// Moves every valid cache entry of the part; 0 (the model's box then recomputes), or 1
// when neither cache was valid (nothing changed).
int geom_part_box_shift(ProjectModel* model, int part, double dx, double dy, double dz);
// Box of the group's parts (subgroups included) and of its sane reference points; 0,
// or -2 at the first empty part (outputs unwritten).
int geom_group_box(ProjectModel* model, int group, double* min_x, double* max_x, double* min_y, double* max_y,
                   double* min_z, double* max_z);
int geom_group_box_get(ProjectModel* model, int group, double* box);
// geom_group_box, then the group's sane reference points widen the outputs as they
// stand (also after -2). Always 0.
int geom_group_box_with_refs(ProjectModel* model, int group, double* min_x, double* max_x, double* min_y,
                             double* max_y, double* min_z, double* max_z);
// Box of the face's outer loop.
void geom_face_box(ProjectModel* model, int face, double* min_x, double* max_x, double* min_y, double* max_y,
                   double* min_z, double* max_z);
void geom_box_of_corners(double x0, double y0, double x1, double y1, double x2, double y2, double x3, double y3,
                         double* min_x, double* max_x, double* min_y, double* max_y);
// planes: count x {a, b, c, d}; out: count x {min(a,0), min(b,0), min(c,0), max(a,0),
// max(b,0), max(c,0), d}.
void geom_planes_split_signs(int count, const double* planes, double* out);
// Signed distances from base (base[1..3]) along the direction at angle degrees from
// axis u in the (u, v) plane (1 x, 2 y, 3 z), over the part's sane points. 1.
int geom_part_extent_along(ProjectModel* model, int part, double angle, const double* base, int u, int v,
                           double* min, double* max);
// The extreme points base + a (cos, sin) and base + b (cos, sin) in the (u, v) plane
// over the listed parts; an empty list gives infinite coordinates.
void geom_parts_extent_along(ProjectModel* model, const IntList* parts, double angle, const double* base, int u,
                             int v, double* min_u, double* max_u, double* min_v, double* max_v);
// The box centre scaled by the factors; geom_part_box_get's status.
int geom_part_explode_offset(ProjectModel* model, int part, const Point3* factors, Point3* offset);
// 1 when any factor reaches the tolerance (the view explodes), else 0 and zero factors.
int geom_explode_factors_normalise(Point3* factors);
// The album view's explode factors: 1 when the view explodes, else 0 and zero
// factors (sheet 0 is the 3-D view, which never explodes).
int geom_explode_factors_get(ProjectModel* model, int sheet, int view, Point3* factors);

// Least-area rectangle about the unit normal n around points[indices[1..count]]
// (cut at a negative index): corner, unit axes u and v = n x u, size {width, height}.
// 0, -1 out of memory, or the hull's or rectangle's negative code (outputs unwritten).
int geom_points_min_rect_frame(Point3* corner, Point3* axis_u, Point3* axis_v, double* size, const Point3* n,
                               int count, const int32_t* indices, const Point3* points);
// The same around a global face's outer loop in its part's normal: the normal's
// status (negative: nothing done), or -1 out of memory; outputs unwritten when no
// rectangle can be made.
int geom_face_min_rect(ProjectModel* model, Point3* corner, Point3* axis_u, Point3* axis_v, double* size, int part,
                       int face);
// Box of the measuring markers of a view, screen-sized segments scaled to the view's
// window; 1, or 0 without a viewport or markers.
int geom_view_content_box(ProjectModel* model, Point3* lo, Point3* hi, const ViewRect* viewport,
                          const ViewTransform* vt);

// Move-to and line-to of a sink that carry the path length as the dash phase.
void geom_polyline_start(DrawSink* sink, double x, double y);
void geom_polyline_step(DrawSink* sink, double x, double y);
