// Editing a part's geometry: removing edges and points with every reference kept right,
// and the angle between two faces.
#pragma once
#include <cstdint>

struct ProjectModel;

// list[1..n] ascending without repeats; later edges of the part move down.
void geom_part_edges_remove(ProjectModel* model, int part, int n, const int32_t* list);
// list[1..n] is sorted and de-duplicated in place; references to removed points become
// 0 and later ones are renumbered (renumber is accepted for callers, always done).
void geom_part_points_remove(ProjectModel* model, int part, int n, int32_t* list, int renumber);
// 180 minus the angle in degrees between the normals of two faces; 0 when face_b <= 0.
double geom_faces_angle(ProjectModel* model, int face_a, int face_b);
// Newell normal of a face's outer loop in world coordinates (unit length); (0, 0, 1)
// and -1 for a face without three corners.
int geom_face_normal_newell(ProjectModel* model, int face, double* normal);
