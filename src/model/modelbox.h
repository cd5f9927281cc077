// Extents: the boxes of parts (cached per part), of lists of parts, of the whole model
// (cached) and of what a view shows (in the project's local coordinates). A point
// counts only when it is sane (finite, no coordinate beyond 1e11). Box outputs come as
// min x, max x, min y, max y, min z, max z unless said otherwise.
#pragma once

struct ProjectModel;
struct IntList;
struct Point3;

// 0, or -2 when the part has no sane point (then +infinity minimums and -infinity
// maximums). The part index must lie in 1..part count.
int model_part_box(ProjectModel* model, int part, double* min_x, double* max_x, double* min_y, double* max_y,
                   double* min_z, double* max_z);
// The points and reference points of the part; -2 when empty or without the cache.
int model_part_box_full(ProjectModel* model, int part, double* min_x, double* max_x, double* min_y, double* max_y,
                        double* min_z, double* max_z);
// 1 from the cache, 0 computed, -1 when no part has a box (corners 0). Flat axes are
// widened by 0.5 mm on both sides.
// Every part's two cached boxes (points, and points with reference points) made at
// once on all cores, the ones already valid kept.
void model_parts_boxes_fill(ProjectModel* model);
int model_box(ProjectModel* model, Point3* min, Point3* max);
// The cached boxes of the listed parts united; six zeros for an empty list (centre
// untouched).
void model_parts_box_ex(ProjectModel* model, const IntList* parts, Point3* centre, double* min_x, double* max_x,
                        double* min_y, double* max_y, double* min_z, double* max_z);
void model_parts_box(ProjectModel* model, const IntList* parts, Point3* centre);
// Uncached, in local coordinates.
void model_parts_box_local(ProjectModel* model, const IntList* parts, Point3* centre, double* min_x, double* max_x,
                           double* min_y, double* max_y, double* min_z, double* max_z);
void model_parts_centre_local(ProjectModel* model, const IntList* parts, Point3* centre);
void model_part_box_of(ProjectModel* model, int part, Point3* centre);
void model_part_box_local(ProjectModel* model, int part, double* min_x, double* max_x, double* min_y,
                          double* max_y, double* min_z, double* max_z);
// What the 3D view (sheet 0) or the album view (sheet, entity) shows, in local
// coordinates: visible parts (lights only with include_lights), their reference points
// with include_refpoints, and the reference points of shown groups. An exploded album
// view moves each part by its explode offset.
void model_parts_box_in_view(ProjectModel* model, double* min_x, double* max_x, double* min_y, double* max_y,
                             double* min_z, double* max_z, int sheet, int entity, int use_view_kind,
                             int include_lights, int include_refpoints, int view_kind);
// The screen rectangle of an axonometric view with these angles (about x, about z) of
// what the album view (sheet, entity; 0, 0 the 3-D view) shows: every sane point of its
// parts moved by their explode offsets, with include_refpoints their reference points
// and those of the groups the 3-D view shows. Section parts count only when sections
// show in axonometric views; marker lights never. Untouched extremes (+max, -max) for
// nothing shown.
void model_parts_box_projected(ProjectModel* model, double* min_x, double* max_x, double* min_y, double* max_y,
                               int include_refpoints, double angle1, double angle2, int sheet, int entity);
// The same with every flat axis widened by 0.5 mm on both sides.
void model_parts_box_padded(ProjectModel* model, double* min_x, double* max_x, double* min_y, double* max_y,
                            double* min_z, double* max_z, int sheet, int entity, int use_view_kind,
                            int include_lights, int include_refpoints, int view_kind);
