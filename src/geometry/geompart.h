// Editing a part's geometry: removing edges and points with every reference kept right.
#pragma once
#include <cstdint>

struct ProjectModel;

// list[1..n]: global edge indexes of the part, in any order, repeats allowed. The
// part's later edges move down; later parts' edge ranges shift.
void geom_part_edges_remove(ProjectModel* model, int part, int n, const int32_t* list);
// list[1..n]: global point indexes of the part; sorted and de-duplicated in place.
// References to removed points become 0, later ones are renumbered; with links the
// points that move keep their ids and links. Later parts shift.
void geom_part_points_remove(ProjectModel* model, int part, int n, int32_t* list, int links);
// Maps every point reference r of the part's edges and faces: 0 when |r| is listed,
// else sign(r) * (|r| - listed points below |r|). list[1..n] ascending, no repeats.
void geom_part_point_refs_renumber(ProjectModel* model, int part, int n, const int32_t* list, int links);
// Fuses the part's points that lie within 1e-5 of each other on every axis (local
// coordinates): each cluster keeps one point (its first, or with link_mode 1 the one
// its links and values choose, link_arg giving the preferred direction), the kept
// points move together and references follow with their signs. *removed: points
// gone; unless keep_table, the part and the point table shrink by them. values: one
// per point of the part (0-based), moved along; may be null. 0, or -8001.
int geom_part_points_merge(ProjectModel* model, int* removed, int part, int keep_table, int link_mode, int link_arg,
                           double* values);
// The merge, then the freed slots at the part's end are removed with every later
// reference renumbered. 0, or -8001.
int geom_part_points_weld(ProjectModel* model, int part, int link_mode, int link_arg, double* values);
