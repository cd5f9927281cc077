// Copying parts of one model into another (the temporary model of a part analysis):
// the geometry of each part, its kind and its attribute columns, placed one after
// another at the ends of the destination's tables. Ids, materials, hatchings, banding,
// reference points and property columns stay behind.
#pragma once
#include <cstdint>

struct IntList;
struct ProjectModel;

// parts is sorted ascending in place. 0; -8002 (nothing copied) for a part outside src;
// or the first negative code of a growth step or part append (dst then holds the parts
// copied so far).
int model_copy_parts_into(ProjectModel* dst, ProjectModel* src, IntList* parts);
// Fills the fresh slot dst_part from src_part. 0 or a growth code.
int model_part_copy_geometry(ProjectModel* dst, ProjectModel* src, int dst_part, int src_part);
// Appends src_part's faces with their point references moved to point_base.
int model_part_faces_copy(ProjectModel* dst, ProjectModel* src, int dst_part, int src_part, int point_base,
                          int* out_first_face, int* out_vertex_base);
// Appends src_part's edges, point references moved by point_delta, face references by
// face_delta; signs and zeros kept.
int model_part_edges_copy(ProjectModel* dst, ProjectModel* src, int dst_part, int src_part, int point_delta,
                          int face_delta);
