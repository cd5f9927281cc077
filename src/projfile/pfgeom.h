// Readers of the geometry blocks: points, edges, faces, the part table, reference
// points and own coordinate systems. Counts come from INFO (set in the model before);
// every block must hold at least the elements those counts announce.
#pragma once
#include <cstdint>
#include <cstdio>

struct ProjectModel;
struct ProjFileReader;
struct TwoPointTable;

// Points.
int projfile_read_points(ProjectModel* model, FILE* stream, ProjFileReader* reader);
// The raw PUNKTE read into buffer (3n doubles); 0 or -1.
int projfile_read_point_table(FILE* stream, int n, double* buffer, ProjFileReader* reader);
int projfile_read_point_refs(ProjectModel* model, int n, FILE* stream, ProjFileReader* reader);

// Edges.
int projfile_read_edges(ProjectModel* model, FILE* stream, ProjFileReader* reader);
int projfile_read_edge_pairs(FILE* stream, int n, int32_t* first, int32_t* second, ProjFileReader* reader);
int projfile_read_edge_table(FILE* stream, int n, int32_t* first, int32_t* second, int32_t* face1, int32_t* face2,
                             ProjFileReader* reader);
int projfile_read_edge_flags(FILE* stream, int n, int32_t* line_types, int32_t* pens, ProjFileReader* reader);
int projfile_read_edge_refs(ProjectModel* model, FILE* stream, ProjFileReader* reader);

// Faces.
int projfile_read_faces(ProjectModel* model, FILE* stream, ProjFileReader* reader);
// The older FLAECHEN form: V list values (1-based out array, owned by the caller through
// mem_heap_free) and F pairs {count, start} (1-based, 2F+2 ints).
int projfile_read_face_table(FILE* stream, int F, int V, int32_t** list, int32_t** ranges, ProjFileReader* reader);
int projfile_read_face_table_checked(FILE* stream, ProjectModel* model, ProjFileReader* reader);
int projfile_read_face_refs(ProjectModel* model, FILE* stream, ProjFileReader* reader);

// Parts, reference points, own coordinate systems.
int projfile_read_parts(FILE* stream, ProjectModel* model, ProjFileReader* reader);
int projfile_read_ref_points(FILE* stream, ProjectModel* model, ProjFileReader* reader);
int projfile_read_own_coords(FILE* stream, int n, TwoPointTable* table, int id, ProjFileReader* reader);

// n int32 of a block into array[1..n]; 0, or -1 when the block is missing or shorter.
int projfile_read_ints(FILE* stream, int n, int32_t* array, int id, ProjFileReader* reader);
int projfile_hex_digit(int c);
// A signed reference into a table of count entries as stored, its magnitude cut to
// count + 1: one past the table is as wrong as any further, and index arithmetic on it
// stays inside int.
inline int32_t projfile_ref_sane(int32_t r, int32_t count)
{
    const int64_t limit = int64_t(count < 0 ? 0 : count) + 1;
    if (r > limit) return int32_t(limit);
    if (r < -limit) return int32_t(-limit);
    return r;
}
// n values of a type from a block into buffer, at most chunk values per read; the block
// must hold at least skip + n values, the first skip of which are passed over. 0 or -1.
int projfile_read_run(FILE* stream, void* buffer, int64_t skip, int64_t n, int type, int id, ProjFileReader* reader);
