// Readers of the geometry blocks: points, edges, faces, the part table, reference
// points and own coordinate systems. Counts come from INFO (set in the model before);
// every block must hold at least the elements those counts announce.
#pragma once
#include <cstdint>
#include <cstdio>

#include "blockfile/bfruns.h"

struct ProjectModel;
struct ProjFileReader;
struct TwoPointTable;
class ReadSoundness;

// Items per slice when a large table goes through a scratch buffer into the model.
constexpr int64_t PROJFILE_SLICE = int64_t(1) << 16;

// Points.
int projfile_read_points(ProjectModel* model, FILE* stream, ProjFileReader* reader);
// The raw PUNKTE read into buffer (3n doubles); 0 or -1.
int projfile_read_point_table(FILE* stream, int n, double* buffer, ProjFileReader* reader);
int projfile_read_point_refs(ProjectModel* model, int n, FILE* stream, ProjFileReader* reader);

// Edges; sound, when given, checks them as they pass (pfsound.h).
int projfile_read_edges(ProjectModel* model, FILE* stream, ProjFileReader* reader, ReadSoundness* sound = nullptr);
// The KANTEN1 runs of n edges into 1-based arrays: the two point references, or those and
// the two face references; 0, or -1 when the block does not hold them. (The load reads the
// same runs in slices straight into the model's columns.)
int projfile_read_edge_pairs(FILE* stream, int n, int32_t* first, int32_t* second, ProjFileReader* reader);
int projfile_read_edge_table(FILE* stream, int n, int32_t* first, int32_t* second, int32_t* face1, int32_t* face2,
                             ProjFileReader* reader);
// Line types and pens of every edge into the model; 0 or -1.
int projfile_read_edge_flags(ProjectModel* model, FILE* stream, ProjFileReader* reader);
int projfile_read_edge_refs(ProjectModel* model, FILE* stream, ProjFileReader* reader);

// Faces; sound as for the edges.
int projfile_read_faces(ProjectModel* model, FILE* stream, ProjFileReader* reader, ReadSoundness* sound = nullptr);
// The older FLAECHEN form: V list values (1-based out array, owned by the caller through
// mem_heap_free) and F pairs {count, start} (1-based, 2F+2 ints).
int projfile_read_face_table(FILE* stream, int F, int V, int32_t** list, int32_t** ranges, ProjFileReader* reader);
int projfile_read_face_table_checked(FILE* stream, ProjectModel* model, ProjFileReader* reader);
int projfile_read_face_refs(ProjectModel* model, FILE* stream, ProjFileReader* reader);

// Parts, reference points, own coordinate systems.
int projfile_read_parts(FILE* stream, ProjectModel* model, ProjFileReader* reader);
int projfile_read_ref_points(FILE* stream, ProjectModel* model, ProjFileReader* reader);
int projfile_read_own_coords(FILE* stream, int n, TwoPointTable* table, int id, ProjFileReader* reader);
