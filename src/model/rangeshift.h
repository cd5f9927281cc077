// Part ranges: opening and closing gaps in the point, edge, face and vertex tables
// inside one part, removing index ranges and lists of faces, and finding the part
// that owns an index. Later parts move by range adds, whatever their size.
//
// A gap at a with delta > 0 inserts delta entries before a; with delta < 0 it removes
// the entries a + delta .. a - 1. A reference r of magnitude m then becomes
// sign(r) * (m + delta) for m >= a, stays for m below the gap, and becomes 0 inside a
// closed gap.
#pragma once
#include <cstdint>

struct ProjectModel;
struct IntList;

// The remapping of one reference by a gap.
int model_ref_remap(int r, int a, int delta);

int model_point_table_shift(ProjectModel* model, int a, int delta, int part);
int model_edge_table_shift(ProjectModel* model, int a, int delta, int part);
int model_face_table_shift(ProjectModel* model, int a, int delta, int part);
int model_face_vertex_gap(ProjectModel* model, int position, int delta, int face);
int model_face_vertex_count_change(ProjectModel* model, int face, int n);
int model_face_range_remove(ProjectModel* model, int a, int b);
int model_edge_range_remove(ProjectModel* model, int a, int b);
// list[1..n]; it is sorted and de-duplicated in place. 0, or -8001.
int model_part_faces_remove(ProjectModel* model, int part, int n, int32_t* list, int keep_edge_refs);
// list[1..n] ascending without repeats.
int model_part_face_vertices_compact(ProjectModel* model, int part, int n, const int32_t* list, int* removed);
int model_part_faces_remove_deep(ProjectModel* model, int part, int n, int32_t* list);

// mode 0: the part containing the index; 1: also the first part after a gap; -1: also
// the last part before it (0 before every part). 0 for an index outside the table.
int model_part_of_face(ProjectModel* model, int index, int mode);
int model_part_of_edge(ProjectModel* model, int index, int mode);
int model_part_of_point(ProjectModel* model, int index, int mode);
int model_parts_of_faces(ProjectModel* model, const IntList* faces, IntList* out);
int model_parts_of_edges(ProjectModel* model, const IntList* edges, IntList* out);
