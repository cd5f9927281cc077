// Building a part element by element: an empty part at the table ends, then its
// points, faces and edges appended at the ends of their tables, then the ranges
// closed at the new ends. A face can also be added to any part, after its last face.
#pragma once
#include <cstdint>

struct ProjectModel;
struct BandingValue;

// The kind of a part made empty for building.
enum { PART_KIND_BUILT = 36 };

// Appends a slot (model_part_append with these flags) of kind 36 whose three ranges
// are empty and start after the current points, faces and edges. The new index, or
// the append's negative code (nothing appended).
int model_part_append_empty(ProjectModel* model, int register_part = 0, int with_default_material = 0,
                            int continue_unit_number = 0);
// A face of n vertex entries after the part's last face (later parts and their edges'
// face references move up by one), or for part 0 at the end of the face table. refs[1..n]
// (null: left empty) are signed global point references. The face starts without
// hatching, material, id or link. Its index, the shift's negative code, or -1 when the
// face table cannot grow.
int model_part_face_append(ProjectModel* model, int part, int n, const int32_t* refs);
// An edge at the end of the edge table between two points with the faces on its sides
// (0: none), in the current pen and line type, without banding. Its index, or -1.
int model_edge_append(ProjectModel* model, int part, int p1, int p2, int f1, int f2);
// An edge with the given pen, line type (0: the current one) and banding values (strip
// and entry items, stored only with with_banding). The new edge's index, or a negative code.
int model_edge_append_with(ProjectModel* model, int part, int p1, int p2, int f1, int f2, int pen, int linetype,
                           const BandingValue* entry, const BandingValue* strip, int with_banding);
// Closes the last part's ranges at the current table ends and announces the part's
// change. The part's index, or the part count when there is no part.
int model_last_part_close(ProjectModel* model);
