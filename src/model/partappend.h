// Appending a part built element by element: an empty part at the table ends,
// then its points, faces and edges, then the ranges closed at the new ends.
#pragma once
#include <cstdint>

struct ProjectModel;
struct BandingValue;

// The new part's index, or a negative code (nothing appended).
int model_part_append_empty(ProjectModel* model);
// refs[1..n]: signed global point references. The new face's index, or a negative code.
int model_part_face_append(ProjectModel* model, int part, int n, const int32_t* refs);
// An edge between two points with the faces on its sides (0: none), no pen
// values. The new edge's index, or a negative code.
int model_edge_append(ProjectModel* model, int part, int p1, int p2, int f1, int f2);
// An edge with the given pen, line type and banding values (strip and entry items,
// stored only with with_banding). The new edge's index, or a negative code.
int model_edge_append_with(ProjectModel* model, int part, int p1, int p2, int f1, int f2, int pen, int linetype,
                           const BandingValue* entry, const BandingValue* strip, int with_banding);
// Closes the last part's ranges at the current table ends.
void model_last_part_close(ProjectModel* model);
