// Readers of the file's own non-geometric blocks: pens, text version and legacy
// texts, attribute-only objects, project attributes, parts lists, FOOP objects, edge
// banding, NURBS and curve records, symbols, background, local systems, lights and the
// command history.
#pragma once
#include <cstdio>
struct ProjectModel;
struct ProjFileReader;

// 0, or -1 when the file has no pen blocks.
int projfile_read_pens(FILE* stream, ProjectModel* model, ProjFileReader* reader);
int projfile_read_text_version(FILE* stream, ProjFileReader* reader);
// The legacy text count (0 when the file has none).
int projfile_read_font_counts(FILE* stream, ProjectModel* model, ProjFileReader* reader);
int projfile_read_texts(FILE* stream, ProjectModel* model, ProjFileReader* reader);
int projfile_read_leaders(FILE* stream, ProjectModel* model, ProjFileReader* reader);
// Attribute-only objects: 1 when there are none, 0, -8008 for a count the file cannot
// hold, or the code of the table growth or the attribute store.
int projfile_read_ngos(FILE* stream, ProjectModel* model, ProjFileReader* reader);
// Header fields and the project's attribute columns: 0, or -1 (nothing stored) without PK_INTS.
int projfile_read_project_attrs(FILE* stream, ProjectModel* model, ProjFileReader* reader);
// Copies the header lines of a merged project to its parts (first_part .. count) as
// attributes 1105 + 1000 i where the captions agree; 0 or a store's code.
int projfile_merge_header_lines(ProjectModel* model, ProjectModel* other, int first_part);
// The count of attribute-only objects (0 without the block).
int projfile_read_ngo_count(FILE* stream, int* count, ProjFileReader* reader);int projfile_read_parts_list_all(FILE* stream, ProjectModel* model, ProjFileReader* reader);
int projfile_read_foops(FILE* stream, ProjectModel* model, ProjFileReader* reader);
int projfile_read_edge_banding(FILE* stream, ProjectModel* model, ProjFileReader* reader);
int projfile_read_nurbs(FILE* stream, ProjectModel* model, ProjFileReader* reader);
int projfile_read_bezier(FILE* stream, ProjectModel* model, ProjFileReader* reader);
int projfile_read_symbols(FILE* stream, ProjectModel* model, ProjFileReader* reader);
int projfile_read_background(FILE* stream, ProjectModel* model, ProjFileReader* reader);
int projfile_read_local_coords(FILE* stream, ProjectModel* model, ProjFileReader* reader);
int projfile_read_lights(FILE* stream, ProjectModel* model, ProjFileReader* reader);
int projfile_read_history(FILE* stream, ProjectModel* model, ProjFileReader* reader);
