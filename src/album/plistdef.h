// Parts-list definitions of the document: per list its id, name, flags, object set,
// columns, heading texts, pens, font, padding and layer flags, plus the evaluated rows
// (plisteval.h) that live in the same record. Lists sit in a 1-based growable array of
// the album tables; every accessor checks its list and column indexes.
#pragma once
#include <cstdint>

#include "attributes/strpool.h"
#include "core/listpair.h"
#include "core/rbtree.h"

struct ProjectModel;
struct PartsListRow;

enum : int { PLIST_FONT_UNITS = 32, PLIST_LAYERS = 256 };

// List flags.
enum : int32_t {
    PLIST_HIERARCHICAL = 0x1,
    PLIST_GROUPS_FIRST = 0x4,
    PLIST_OBJECTS_LAST = 0x8,
    PLIST_SKIP_NO_NAME = 0x10000,
    PLIST_SKIP_NO_ARTICLE = 0x20000,
    PLIST_SKIP_HANDLES = 0x40000,
    PLIST_SKIP_NO_FACES = 0x80000,
    PLIST_SKIP_CAM_DONE = 0x100000,
};

// Column flags.
enum : int32_t { PLIST_COL_TITLE_CONTINUES = 0x1, PLIST_COL_STRIP_ZEROS = 0x4, PLIST_COL_UNIT_FORM = 0x8 };

struct PartsListColumn {
    int32_t id;
    int32_t flags;
    int32_t attr;
    int32_t value_type;
    int32_t decimals;
    int32_t aggregation;  // -1/0 none, 1 sum, 2 quantity-weighted average, 3 min, 4 max
    int32_t sort_order;   // sign: direction; magnitude: priority (0 none)
    double factor;
    int32_t filter_flag;
    double filter_limit1;
    double filter_limit2;
    char16_t* filter_text;  // owned texts, or null
    char16_t* title1;
    char16_t* title2;
    int32_t text_flags[4];
    double width;
    char16_t* formula;
};

struct PartsList {
    int32_t id;
    char16_t* name;
    int32_t flags;
    IntPairList objects;  // (id, kind), normalised; empty = every object
    int32_t column_count;
    int32_t column_capacity;
    PartsListColumn* columns;  // 1-based
    char16_t* text1;
    char16_t* text2;
    int32_t text1_flags;
    int32_t text2_flags;
    int32_t pen1, pen2, pen4, pen3;
    char16_t font[PLIST_FONT_UNITS];
    double font_ascent;
    double cell_pad;
    unsigned char* layers;  // 257 bytes (byte k for layer k), or null for all layers
    // Evaluation state (plisteval.cpp).
    RbNode* row_index;
    PartsListRow* totals;
    int32_t merge_counter;
    int32_t built;
    PartsListRow* queue_tail;
    StringPool pool;
    int64_t cell_computations;  // cell values worked out (a measure of incremental work)
};

// Lifetime and lookup.
int plist_count(ProjectModel* model);
// Appends a zeroed list with the next id; the new count, or -8001/-8002.
int plist_add(ProjectModel* model);
void plist_delete(ProjectModel* model, int a);
// Appends a copy of list a of another model with its own and its columns' ids, its
// rows not evaluated; the new count, -2 for a bad list, -8001/-8002.
int plist_copy_from(ProjectModel* to, ProjectModel* from, int a);
void plist_free(PartsList* list);
PartsList* plist_get(ProjectModel* model, int a);
int plist_index_by_id(ProjectModel* model, int id);
int plist_id(ProjectModel* model, int a);
int plist_set_id(ProjectModel* model, int a, int id);
void plist_set_next_id(ProjectModel* model, int value);
int plist_next_id(ProjectModel* model);
void plist_set_current_id(ProjectModel* model, int id);
int plist_current_id(ProjectModel* model);
void plist_make_current(ProjectModel* model, int a);
// Growth of the list array for n lists: 0, -8001, -8002.
int plist_reserve(ProjectModel* model, int64_t n);
int plist_capacity(ProjectModel* model);
int plist_column_count(ProjectModel* model, int a);
// Appends a zeroed column (every evaluated row gets its cell); the new column count,
// -2 for a bad list, or the growth error.
int plist_column_add(ProjectModel* model, int a);
int plist_column_index_by_id(ProjectModel* model, int a, int id);

// List fields; bad list: -2 (-2.0), setters 0 or -2.
int plist_flags_test(ProjectModel* model, int a, int mask);
// A value with any bit of 0xFFE0FFC0 set is stored as 0.
int plist_set_flags(ProjectModel* model, int a, int flags);
const char16_t* plist_name(ProjectModel* model, int a);  // empty when unset
int plist_set_name(ProjectModel* model, int a, const char16_t* text);
const char16_t* plist_text1(ProjectModel* model, int a);
const char16_t* plist_text2(ProjectModel* model, int a);
int plist_set_text1(ProjectModel* model, int a, const char16_t* text);
int plist_set_text2(ProjectModel* model, int a, const char16_t* text);
int plist_text_flags_test(ProjectModel* model, int a, int mask);
int plist_set_text1_flags(ProjectModel* model, int a, int flags);
// Stores old & ~clear | (set & 0x7FFFFFFF); the old value.
int plist_text2_flags_update(ProjectModel* model, int a, int clear, int set);
int plist_set_text2_flags(ProjectModel* model, int a, int flags);
int plist_pen1(ProjectModel* model, int a);
int plist_pen2(ProjectModel* model, int a);
int plist_pen3(ProjectModel* model, int a);
int plist_pen4(ProjectModel* model, int a);
int plist_set_pen1(ProjectModel* model, int a, int pen);
int plist_set_pen2(ProjectModel* model, int a, int pen);
int plist_set_pen3(ProjectModel* model, int a, int pen);
int plist_set_pen4(ProjectModel* model, int a, int pen);
// The face, or the model's screen font when empty or for a bad index.
const char16_t* plist_font(ProjectModel* model, int a);
// -2 also for a null face; a face of 32 or more units is refused: empty face, -1.
int plist_set_font(ProjectModel* model, int a, const char16_t* face);
double plist_font_ascent(ProjectModel* model, int a);
int plist_set_font_ascent(ProjectModel* model, int a, double value);
double plist_cell_pad(ProjectModel* model, int a);
int plist_set_cell_pad(ProjectModel* model, int a, double value);
// -3 for k outside 1..256; 1 without layer flags or when byte k is set; else 0.
int plist_layer_shown(ProjectModel* model, int a, int k);
// Copies bytes 1..256 of a 257-byte buffer; -1 when the flags cannot be allocated.
int plist_set_layers(ProjectModel* model, int a, const unsigned char* bytes257);
int plist_object_set_copy(ProjectModel* model, int a, IntPairList* out);
// Copies and normalises the (id, kind) pairs, then refilters the evaluated rows.
int plist_set_object_set(ProjectModel* model, int a, const IntPairList* set);
int plist_object_set_contains(ProjectModel* model, int a, int kind, int id);
int plist_shows_totals(ProjectModel* model, int a);
// Height change of a text-flags word in millimetres (signed byte 8..15, steps of 0.5).
double plist_text_flags_height(int flags);

// Column fields; bad list or column: the value in brackets.
PartsListColumn* plist_column_get(ProjectModel* model, int a, int c);
int plist_column_id(ProjectModel* model, int a, int c);  // [0]
int plist_column_set_id(ProjectModel* model, int a, int c, int id);
int plist_column_flags_test(ProjectModel* model, int a, int c, int mask);  // [-2]
int plist_column_set_flags(ProjectModel* model, int a, int c, int flags);
int plist_column_attr(ProjectModel* model, int a, int c);  // [0]
// With defaults: title 1, decimals, value type and aggregation from the registry, factor 1.
int plist_column_set_attr(ProjectModel* model, int a, int c, int attr, int defaults);
int plist_column_value_type(ProjectModel* model, int a, int c);  // [-2]
int plist_column_set_value_type(ProjectModel* model, int a, int c, int value);  // the value stored
int plist_column_decimals(ProjectModel* model, int a, int c);  // [-2], clamped to -9..17
int plist_column_set_decimals(ProjectModel* model, int a, int c, int value);
int plist_column_aggregation(ProjectModel* model, int a, int c);  // [-2]
int plist_column_set_aggregation(ProjectModel* model, int a, int c, int value);
int plist_column_set_sort_order(ProjectModel* model, int a, int c, int value);
// [-2.0]; 1 when the stored magnitude is 2^-20 or less.
double plist_column_factor(const PartsList* list, int c);
// Ignores a magnitude of 2^-20 or less.
int plist_column_set_factor(ProjectModel* model, int a, int c, double value);
int plist_column_set_filter_flag(ProjectModel* model, int a, int c, int value);
int plist_column_set_filter_limit1(ProjectModel* model, int a, int c, double value);
int plist_column_set_filter_limit2(ProjectModel* model, int a, int c, double value);
int plist_column_set_filter_text(ProjectModel* model, int a, int c, const char16_t* text);
// Empty when unset; null for bad indexes.
const char16_t* plist_column_title1(ProjectModel* model, int a, int c);
const char16_t* plist_column_title2(ProjectModel* model, int a, int c);
const char16_t* plist_column_formula(ProjectModel* model, int a, int c);
// Null or empty frees; an equal text is left alone; -1 out of memory.
int plist_column_set_title1(ProjectModel* model, int a, int c, const char16_t* text);
int plist_column_set_title2(ProjectModel* model, int a, int c, const char16_t* text);
int plist_column_set_formula(ProjectModel* model, int a, int c, const char16_t* text);
int plist_column_set_title_flags1(ProjectModel* model, int a, int c, int flags);
int plist_column_set_title_flags2(ProjectModel* model, int a, int c, int flags);
int plist_column_set_title_flags3(ProjectModel* model, int a, int c, int flags);
int plist_column_set_title_flags4(ProjectModel* model, int a, int c, int flags);
// Read and update one text-flags word (update2: flags 1, update3: flags 2, update1:
// flags 3): old & ~clear | (set & 0x7FFFFFFF); the old value.
int plist_column_flags_update1(ProjectModel* model, int a, int c, int clear, int set);
int plist_column_flags_update2(ProjectModel* model, int a, int c, int clear, int set);
int plist_column_flags_update3(ProjectModel* model, int a, int c, int clear, int set);
double plist_column_width(ProjectModel* model, int a, int c);  // [-2.0]
int plist_column_set_width(ProjectModel* model, int a, int c, double value);
int plist_column_is_quantity(const PartsList* list, int c);      // [-2]
int plist_column_not_position(const PartsList* list, int c);     // [-2]
// The run of columns sharing the title-line-1 cell of column c; outputs keep c for bad indexes.
void plist_column_title_span(ProjectModel* model, int a, int c, int* first, int* last);
