// Boxes and extents of parts, groups and faces read from the model's box caches, the
// exploded-view offset of a part, and box-against-plane helpers. A box in array form
// is {xmin, ymin, zmin, xmax, ymax, zmax}; the empty box is +DBL_MAX / -DBL_MAX.
#pragma once

struct ProjectModel;
struct IntList;
struct Point3;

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
