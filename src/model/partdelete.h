// Deleting parts with their points, edges and faces and every per-part record; the
// later parts move down and every reference to their geometry follows.
#pragma once

struct ProjectModel;
struct IntList;

// Parts first..last (nothing for a bad range). Runs of parts whose geometry is stored
// contiguously go at once, from the top. invalidate: drop the hardware aggregate
// values; per_point: per-point values (1-based) that move with the point table, or null.
void model_parts_range_delete(ProjectModel* model, int first, int last, int invalidate, int* per_point);
// Removes the points, edges and faces of parts lo..hi, stored contiguously, and
// announces the parts as deleted; the slots themselves stay.
void model_parts_geometry_remove(ProjectModel* model, int lo, int hi, int* per_point);
// Removes points a..b: the ranges of the parts that hold them shrink, and every later
// reference drops by b - a + 1.
void model_points_range_delete(ProjectModel* model, int a, int b);
// list: 1-based part indexes in any order, repeats allowed; bad ones are skipped. 0.
int model_parts_delete_list(ProjectModel* model, const IntList* list, int flag = 1);
// ids: persistent part ids; unknown ones are skipped. 0.
int model_parts_delete_ids(ProjectModel* model, const IntList* ids);
void model_part_delete(ProjectModel* model, int part);
