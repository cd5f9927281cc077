// Editing a part's geometry: removing edges and points with every reference kept right.
#pragma once
#include <cstdint>

struct ProjectModel;

// list[1..n] ascending without repeats; later edges of the part move down.
void geom_part_edges_remove(ProjectModel* model, int part, int n, const int32_t* list);
// list[1..n] is sorted and de-duplicated in place; references to removed points become
// 0 and later ones are renumbered (renumber is accepted for callers, always done).
void geom_part_points_remove(ProjectModel* model, int part, int n, int32_t* list, int renumber);
