// How a part's faces run over its edges: the per-part corner-edge adjacency, the
// direction in which a face runs an edge and the position of an edge in a loop.
#pragma once
#include <cstdint>

struct ProjectModel;

// Builds the part's adjacency record when it is not built: 0 (state 1, 2 or 3 in the
// record), 1 when it was already built, -8002 for a bad part, -8001 out of memory,
// -8005 when the faces hold more corners than counted. A failure frees the record.
int geom_face_topology_build(ProjectModel* model, int part);
// The state of the part's record (0 when not built).
int geom_face_topology_state(ProjectModel* model, int part);
// Corner edges of face (global) from point a to point b (global); 0 when not built.
int geom_face_edge_count(ProjectModel* model, int part, int face, int a, int b);
// +1 when the face runs a -> b, -1 when b -> a, 0 when neither (or both equally).
int geom_face_edge_direction(ProjectModel* model, int part, int face, int a, int b);
// The part edge (part-relative, 0 none) on the corner edge of face (global) from a to b.
int geom_face_corner_edge(ProjectModel* model, int part, int face, int a, int b);
// Walks the face's vertex list cyclically: 1 and the position i of the first pair
// (r[i-1], r[i mod n]) equal to (a, b), -1 for (b, a); none: n and 0.
int geom_face_edge_position(ProjectModel* model, int face, int a, int b, int* position);
// The same over refs[1..count] (absolute values compared).
int geom_loop_edge_position(int a, int b, int* position, int count, const int32_t* refs);
