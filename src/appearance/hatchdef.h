// Hatch definitions (kind 42): how a face is hatched, referred to by id from faces and
// materials. Getters answer 0 outside 1..count; setters ignore such an index.
#pragma once
#include <cstdint>

struct AttrStore;
struct EntityCompare;
struct ProjectModel;
struct HatchPattern;

struct HatchDef {
    int32_t type;  // 0 none .. 9, and 101..106 kept as read
    int32_t id;
    int32_t pattern_id;
    int32_t pattern_index;  // cached: -1 not found, 0 not resolved
    int32_t image;          // file reference (type 8)
    uint8_t units_flag;
    uint8_t orientation_flag;
    double angle;
    double size;
    int32_t line_type;
    int32_t pen;
    int32_t sizing;
};

struct HatchDefTable {
    int32_t count;
    int32_t capacity;
    int32_t last_id;
    HatchDef* items;  // 1-based
};

int hatch_def_add(ProjectModel* model, int* index, int fresh_id);
void hatch_def_remove(ProjectModel* model, int index);
int hatch_def_count(ProjectModel* model);
void hatch_def_count_set(ProjectModel* model, int n);
int hatch_def_next_id(ProjectModel* model);
void hatch_def_next_id_set(ProjectModel* model, int id);
HatchDef* hatch_def_get(ProjectModel* model, int index);

int hatch_def_type_get(ProjectModel* model, int index);
int hatch_def_id_get(ProjectModel* model, int index);
int hatch_def_pattern_id_get(ProjectModel* model, int index);
int hatch_def_image_get(ProjectModel* model, int index);
double hatch_def_angle_get(ProjectModel* model, int index);
double hatch_def_size_get(ProjectModel* model, int index);  // magnitude
int hatch_def_linetype_get(ProjectModel* model, int index);
int hatch_def_pen_get(ProjectModel* model, int index);
int hatch_def_sizing_get(ProjectModel* model, int index);
// Both flags read 0 for a solid fill.
int hatch_def_units_flag_get(ProjectModel* model, int index);
int hatch_def_orientation_flag_get(ProjectModel* model, int index);

void hatch_def_type_set(ProjectModel* model, int index, int v);
void hatch_def_id_set(ProjectModel* model, int index, int v);
void hatch_def_pattern_id_set(ProjectModel* model, int index, int v);
void hatch_def_image_set(ProjectModel* model, int index, int v);
void hatch_def_angle_set(ProjectModel* model, int index, double v);
void hatch_def_size_set(ProjectModel* model, int index, double v);
void hatch_def_units_flag_set(ProjectModel* model, int index, int v);
void hatch_def_orientation_flag_set(ProjectModel* model, int index, int v);
void hatch_def_sizing_set(ProjectModel* model, int index, int v);
void hatch_def_linetype_set(ProjectModel* model, int index, int v);  // 1 for 0 or less
void hatch_def_pen_set(ProjectModel* model, int index, int v);       // 0 for a negative pen

// Record forms, same rules; a null record reads 0 and is not written.
int hatch_def_type_of(const HatchDef* d);
double hatch_def_rec_size_get(const HatchDef* d);
double hatch_def_rec_angle_get(const HatchDef* d);
int hatch_def_rec_pen_get(const HatchDef* d);
int hatch_def_rec_image_get(const HatchDef* d);
int hatch_def_rec_units_flag_get(const HatchDef* d);
int hatch_def_rec_orientation_flag_get(const HatchDef* d);
int hatch_def_rec_sizing_get(const HatchDef* d);
void hatch_def_rec_type_set(HatchDef* d, int v);
void hatch_def_rec_pattern_id_set(HatchDef* d, int v);
void hatch_def_rec_image_set(HatchDef* d, int v);
void hatch_def_rec_units_flag_set(HatchDef* d, int v);
void hatch_def_rec_orientation_flag_set(HatchDef* d, int v);
void hatch_def_rec_angle_set(HatchDef* d, double v);
void hatch_def_rec_size_set(HatchDef* d, double v);
void hatch_def_rec_linetype_set(HatchDef* d, int v);
void hatch_def_rec_pen_set(HatchDef* d, int v);
void hatch_def_rec_sizing_set(HatchDef* d, int v);

// 0 for no or solid hatching, 2 contour, 3 slope, 4 along the face's frame, else 1.
int hatch_def_display_class(ProjectModel* model, int index);
// The index of the definition's pattern: 0 without a pattern id, -1 when not found.
int hatch_def_pattern_index(ProjectModel* model, int index);
// 0 for id 0, -1 when absent.
int hatch_def_find_by_id(ProjectModel* model, int id);
// The first definition equal to def (1..count), 0 when none; with a new pattern, the
// first equal pattern's index goes to *pattern_index and its id becomes def's pattern.
int hatch_def_equal_find(int* pattern_index, HatchDef* def, const HatchPattern* pattern, int count,
                         const HatchDef* defs, int pattern_count, const HatchPattern* patterns);
void hatch_def_copy_record(HatchDef* dst, const HatchDef* src, int copy_id);
void hatch_def_copy_from(ProjectModel* model, int index, ProjectModel* other, int other_index);
// Both tables of other, whole; 0 or -1.
int hatch_def_copy_all(ProjectModel* model, ProjectModel* other);
// Fills definitions first..count from the hatching attributes of the same entity of the
// store (a material library's hatchings); earlier definitions keep their values. 0.
int hatch_defs_from_attrs(ProjectModel* model, AttrStore* store, int first = 1);
// Orders definition a of model against b of other (kind, pattern or image, flags, line
// type, pen, angle, size except for symbol type 6, fill sizing); compare is the
// enclosing comparison, or null.
int hatch_def_compare(ProjectModel* model, int a, ProjectModel* other, int b, const EntityCompare* compare);
// Definitions and patterns freed, counts and counters zero.
void hatch_free_all(ProjectModel* model);

// Converts the old per-face pairs (size, code) of faces 1..n into definitions and puts
// each face's definition id into records[face].field[0]; 0 or a negative code.
struct HatchFaceRecord;
int hatch_defs_from_legacy_ints(ProjectModel* model, const double* pairs, int n, HatchFaceRecord* records);
