// Walks over faces and edges: the edges around a face in boundary order, the loops of a
// face, the closed chains of a part's edges, index lists of parts, and the consistency
// check of a loaded model's ranges and references.
#pragma once
#include <cstdint>

struct ProjectModel;
struct IntList;
struct IntListList;
struct ZeroBasedIntList;

// Edges of the part (found from the face when part is 0) with the face on either side,
// in edge order, at most as many as the face has vertices; appended to out.
void model_face_edges(ProjectModel* model, int part, int face, IntList* out);
int model_face_edges_ordered(ProjectModel* model, int part, int face, IntList* out, int outer_only);
// One list of edges per loop appended to out; the number of lists in out.
int model_face_edge_loops(ProjectModel* model, int part, int face, IntListList* out, int outer_only);
int model_edges_common_point(ProjectModel* model, const int32_t* pair);
int model_edge_find_by_points(ProjectModel* model, int a, int b, int first, int last);
// Chains the part's edges; 1 when the last chain closed (or stopped with edges left), 0
// when it used every remaining edge without closing.
int model_part_edge_loops(ProjectModel* model, int part, IntList* points, IntListList* loops, int all);
int model_points_of_faces(ProjectModel* model, const IntList* faces, IntList* out);
int model_edges_of_parts(ProjectModel* model, const IntList* parts, IntList* out);
int model_faces_of_parts(ProjectModel* model, const IntList* parts, IntList* out);
int model_points_of_parts(ProjectModel* model, const IntList* parts, IntList* out);
// Keeps the first occurrence of every value, in order; the count before.
int model_list_unique_stable(IntList* list);
int group_indexes_from_ids(ProjectModel* model, const ZeroBasedIntList* ids, IntList* out);
double model_edge_direction_angle(ProjectModel* model, int edge, double* u, double* w, double* angle, int axis_code);
// eye: the view's eye as a homogeneous point (x, y, z, w), w = 0 for a view direction.
int model_face_is_front(ProjectModel* model, int part, int face, const double* eye);
// 0 when consistent, -1 at the first inconsistency (message text in *message when given).
int model_check_part_ranges(ProjectModel* model, int force, char16_t* message = nullptr, int message_size = 0);
