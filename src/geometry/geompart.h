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
