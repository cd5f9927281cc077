// Readers of the file's own non-geometric blocks: pens, text version and legacy
// texts, attribute-only objects, project attributes, parts lists, FOOP objects, edge
// banding, NURBS and curve records, symbols, background pictures, local systems,
// lights and the command history.
#pragma once
#include <cstdio>
struct ProjectModel;
struct ProjFileReader;

// 0; the sum of the older form's read results; -1 when neither form is there.
int projfile_read_pens(FILE* stream, ProjectModel* model, ProjFileReader* reader);
// The text format version (190 when the block is missing); the read result.
int projfile_read_text_version(FILE* stream, int* version, ProjFileReader* reader);
// The object unit of older dimension blocks (0 when missing); the read result.
int projfile_read_object_unit(FILE* stream, int* unit, ProjFileReader* reader);
// The record counts of the legacy font and text blocks: 0, or -1 when either is missing.
int projfile_read_font_counts(FILE* stream, int* font_count, int* text_count, ProjFileReader* reader);
// The legacy texts: 0, or -1 (a block missing, damaged or larger than its records).
int projfile_read_texts(FILE* stream, int font_count, int text_count, ProjectModel* model, ProjFileReader* reader);
// The leaders of the legacy texts: 0, or -1 (no block, no leader, a damaged block).
int projfile_read_leaders(FILE* stream, int text_count, ProjectModel* model, ProjFileReader* reader);
// Attribute-only objects: 1 when there are none, 0, -8008 for a count the file cannot
// hold, or the code of the table growth or the attribute store.
int projfile_read_ngos(FILE* stream, ProjectModel* model, ProjFileReader* reader);
// Header fields and the project's attribute columns: 0, or -1 (nothing stored) without PK_INTS.
int projfile_read_project_attrs(FILE* stream, ProjectModel* model, ProjFileReader* reader);
// The count of attribute-only objects (0 without the block).
int projfile_read_ngo_count(FILE* stream, int* count, ProjFileReader* reader);
// The parts-list definitions, then their object sets; 0, or -1 when the definitions
// failed (the lists of this file are removed again).
int projfile_read_parts_list_all(FILE* stream, ProjectModel* model, ProjFileReader* reader);
// 0 with the lists read (or none), -1 when a required block failed or is missing.
int projfile_read_parts_lists(FILE* stream, ProjectModel* model, ProjFileReader* reader);
// 0, or -1 when there are no lists, no objects or a block is missing.
int projfile_read_parts_list_sets(FILE* stream, ProjectModel* model, ProjFileReader* reader);
// The banding table and the per-edge references: 0, -1 (table failure, no memory, no
// map); without a complete current table, the result of the older conversion.
int projfile_read_edge_banding(FILE* stream, ProjectModel* model, ProjFileReader* reader);
// *complete is 1 only when every current block was read; 0 or -1.
int projfile_read_banding_table(FILE* stream, ProjectModel* model, int* complete, ProjFileReader* reader);
// Builds entries from the older per-edge attributes; 0 or -1.
int projfile_read_legacy_edge_banding(FILE* stream, ProjectModel* model, ProjFileReader* reader);
// 0, or -1 (no count, as many records as parts or more, no memory, a failed run).
int projfile_read_nurbs(FILE* stream, ProjectModel* model, ProjFileReader* reader);
// Keeps the first curve pair; 0.
int projfile_read_bezier(FILE* stream, ProjectModel* model, ProjFileReader* reader);
// Hands the symbol streams to the annotations; 1.
int projfile_read_symbols(FILE* stream, ProjectModel* model, ProjFileReader* reader);
// The refresh result; the sum of failed reads; -1 missing, short or no memory; -2 format.
int projfile_read_background(FILE* stream, ProjectModel* model, ProjFileReader* reader);
// 0, or -1 when LOC_COO_INT1 is missing.
int projfile_read_local_coords(FILE* stream, ProjectModel* model, ProjFileReader* reader);
// The old light list turned into light parts: 0, or minus the failed reads; -2 for
// another format or no memory.
int projfile_read_lights(FILE* stream, ProjectModel* model, ProjFileReader* reader);
// 0 or the sum of failed reads; -1 for another format.
int projfile_read_history(FILE* stream, ProjectModel* model, ProjFileReader* reader);
