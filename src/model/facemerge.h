// Merging the faces that dissolved edges connect: each connected group of faces becomes
// its smallest face, whose run is the boundary of the union (the largest loop outer,
// the others holes); the dissolved edges, the absorbed faces and the points no edge
// uses any more are removed.
#pragma once
#include <cstdint>

struct IntList;
struct ProjectModel;

// One side of a dissolved edge.
struct FaceMergeRecord {
    int32_t face;
    int32_t other_face;
    int32_t edge;
    int32_t low_point, high_point;
    int32_t group;
    int32_t position;   // 0-based in face's run: the point after the edge in walk order
    int32_t direction;  // +1 when face walks the edge from its low to its high point
};

// edges[1..count] lie in the part. merged receives the merged faces (indexes after the
// removal). 0; -8005 when a group is no consistent oriented surface, and then nothing
// of the model is changed; -8002 for an edge outside the part; -8001 out of memory.
int model_part_faces_merge(ProjectModel* model, int part, const IntList* edges, IntList* merged);
// Fills position and direction of the records of one group (consecutive, sorted by
// group, face, low and high point). 0 or -8005.
int model_face_merge_link(ProjectModel* model, FaceMergeRecord* records, int n);
// The part's points whose every edge is in edges, ascending. 0 or -8001.
int model_part_points_freed(ProjectModel* model, IntList* out, int part, const IntList* edges);
