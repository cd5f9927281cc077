// Symbol hatch patterns (kind 43): small vector drawings repeated as tiles over hatched
// faces. Operations by index answer 0, "" or null outside 1..count.
#pragma once
#include <cstdint>

struct EntityCompare;
struct ProjectModel;

struct HatchPatternText {
    char16_t* text;  // owned
    uint8_t values[8][16];
};

struct HatchPattern {
    int32_t kind;  // 0 read from a project or library, 7 made from old per-face data
    int32_t id;
    char16_t* source;  // owned or null
    int32_t vertex_count;
    double* vx;  // 1..vertex_count
    double* vy;
    double bounds[4];  // min x, max x (tile width), min y, max y (tile height)
    int32_t line_count;
    int32_t* line_start;  // 1..line_count, vertex numbers
    int32_t* line_end;
    int32_t* line_type;
    int32_t* line_pen;
    int32_t group_count;
    int32_t* group_sizes;    // 1..group_count
    int32_t* group_indices;  // all groups one after the other, 1-based
    int32_t* group_values;   // 1..group_count
    int32_t spare;
    int32_t file_count;
    int32_t* files;        // 1..file_count, file-reference ids
    double* file_frames;   // 8 values (4 corners x, y) per file, file k at 8 * (k - 1)
    char16_t name[260];
    int32_t text_count;
    HatchPatternText* texts;  // 1..text_count
    int32_t cache_id;         // the renderer's drawing-cache mark; 0 empty
    // Filled polygons as drawn on a plot sheet, made on demand and never copied:
    // triangles (GeomGraphicsTri, 1..triangle_count) and 9 texture values per triangle.
    void* triangles;
    double* texcoords;
    int32_t triangle_count;
};

struct HatchPatternTable {
    int32_t count;
    int32_t capacity;
    int32_t last_id;
    HatchPattern* items;  // 1-based
};

int hatch_pattern_add(ProjectModel* model, int* index, int fresh_id);
void hatch_pattern_delete(ProjectModel* model, int index);
int hatch_pattern_count(ProjectModel* model);
void hatch_pattern_count_set(ProjectModel* model, int n);
int hatch_pattern_next_id(ProjectModel* model);
int hatch_pattern_last_id_get(ProjectModel* model);
void hatch_pattern_last_id_set(ProjectModel* model, int id);
HatchPattern* hatch_pattern_get(ProjectModel* model, int index);

int hatch_pattern_kind_get(ProjectModel* model, int index);
int hatch_pattern_id_get(ProjectModel* model, int index);
const char16_t* hatch_pattern_name_get(ProjectModel* model, int index);
const char16_t* hatch_pattern_source_get(ProjectModel* model, int index);
int hatch_pattern_vertex_count_get(ProjectModel* model, int index);
int hatch_pattern_line_count_get(ProjectModel* model, int index);
int hatch_pattern_file_count_get(ProjectModel* model, int index);
int hatch_pattern_text_count_get(ProjectModel* model, int index);
double hatch_pattern_width_get(ProjectModel* model, int index);
double hatch_pattern_height_get(ProjectModel* model, int index);
double hatch_pattern_bound_get(ProjectModel* model, int index, int k);
double hatch_pattern_vertex_x_get(ProjectModel* model, int index, int v);
double hatch_pattern_vertex_y_get(ProjectModel* model, int index, int v);
// A line whose start or end is no vertex of the pattern reads 0 in both.
int hatch_pattern_line_start_get(ProjectModel* model, int index, int line);
int hatch_pattern_line_end_get(ProjectModel* model, int index, int line);
int hatch_pattern_line_type_get(ProjectModel* model, int index, int line);  // at least 1
int hatch_pattern_line_pen_get(ProjectModel* model, int index, int line);
int hatch_pattern_file_get(ProjectModel* model, int index, int file);
int hatch_pattern_first_file_get(ProjectModel* model, int index);

void hatch_pattern_vertex_x_set(ProjectModel* model, int index, int v, double x);
void hatch_pattern_vertex_y_set(ProjectModel* model, int index, int v, double y);
void hatch_pattern_line_start_set(ProjectModel* model, int index, int line, int v);
void hatch_pattern_line_end_set(ProjectModel* model, int index, int line, int v);
void hatch_pattern_line_type_set(ProjectModel* model, int index, int line, int v);
void hatch_pattern_line_pen_set(ProjectModel* model, int index, int line, int v);
void hatch_pattern_id_set(ProjectModel* model, int index, int id);
int hatch_pattern_source_set(ProjectModel* model, int index, const char16_t* path);  // -8003 outside
// Width and height also set the minimum x or y to 0.
void hatch_pattern_width_set(ProjectModel* model, int index, double w);
void hatch_pattern_height_set(ProjectModel* model, int index, double h);

// The x of corner 0..3 of the frame of placed file number file.
double hatch_pattern_file_frame_x_get(ProjectModel* model, int index, int file, int corner);

// Record forms; a null record reads 0 or "" and is not written.
const char16_t* hatch_pattern_rec_name(const HatchPattern* p);
int hatch_pattern_id_of(const HatchPattern* p);
int hatch_pattern_file_count_of(const HatchPattern* p);
int hatch_pattern_text_count_of(const HatchPattern* p);
int hatch_pattern_file_of(const HatchPattern* p, int file);  // 0 outside 1..file count
void hatch_pattern_file_set(HatchPattern* p, int file, int id);
int hatch_pattern_source_set_of(HatchPattern* p, const char16_t* path);  // -8003 for null
void hatch_pattern_rec_id_set(HatchPattern* p, int id);
void hatch_pattern_name_set(HatchPattern* p, const char16_t* name);  // at most 259 units
int hatch_pattern_rec_first_file_set(HatchPattern* p, int id);
// Sets the number of placed files; the file and frame arrays follow it, the first ones
// kept, new ones zero. 0, -8002 for a null record or a count outside 0..2^27, -8001
// (the record unchanged).
int hatch_pattern_rec_file_count_set(HatchPattern* p, int count);
void hatch_pattern_rec_bound_set(HatchPattern* p, int k, double v);

// Arrays of n vertices / n lines (replacing the old ones); -8010 without the pattern.
int hatch_pattern_vertices_alloc(ProjectModel* model, int index, int n);
int hatch_pattern_lines_alloc(ProjectModel* model, int index, int n);
// Every array of a record at once, counts set; 0, -8001 or -8002 (nothing changed).
int hatch_pattern_arrays_alloc(int vertices, int lines, int groups, int group_indices, int files, int texts,
                               HatchPattern* p);
int hatch_pattern_copy(HatchPattern* dst, const HatchPattern* src, int copy_id);
int hatch_pattern_copy_from(ProjectModel* model, int index, ProjectModel* other, int other_index);
int hatch_pattern_equal(const HatchPattern* a, const HatchPattern* b);
// Orders pattern a of model against b of other (counts, whole bounds, vertices, lines,
// placed files, name); 0 when both are missing. The comparison record is not used.
int hatch_pattern_compare(ProjectModel* model, int a, ProjectModel* other, int b, const EntityCompare* compare);
// The local path of the record's file reference number file (1-based): the result of
// fileref_path_get, or 1 with an empty text when there is no such reference.
int hatch_pattern_file_path(ProjectModel* model, const HatchPattern* p, int file, char16_t* out, int size);
// Registers path as a file reference (fileref_find_or_add) and stores its id as the
// record's file reference number file: 0, -8002 for a file outside the record, or the
// registration's code.
int hatch_pattern_file_set_path(ProjectModel* model, HatchPattern* p, int file, const char16_t* path);
void hatch_pattern_init(HatchPattern* p);
void hatch_pattern_free(HatchPattern* p);
// The renderer's mark of the pattern's drawing cache (0: nothing built for this record),
// null outside the table. Releasing every cache zeroes the marks: the renderer builds the
// patterns' batches again (after a load, a merge, an album refresh).
int32_t* hatch_pattern_cache_get(ProjectModel* model, int index);
void hatch_pattern_cache_release_all(ProjectModel* model);
// The index of the pattern with that id, -1 when none.
int hatch_pattern_find_by_id(ProjectModel* model, int id);
// Frees every pattern and the table.
void hatch_pattern_table_free(HatchPatternTable* table);
