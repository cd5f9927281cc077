// Banding entries (entity kind 35): how an edge is finished, with a state word, a type,
// up to five layers and two trailing values. Edges refer to entries by table index
// through the edge table's entry map, whose second word is a per-edge value.
#pragma once
#include <cstdint>

#include "model/modelarr.h"

struct ProjectModel;
// A pair of words, first and second, held per edge. In the entry map first is a table index; the
// strip map uses the same type with a strip id in first and an order in second, so items of the
// two maps must not be mixed.
struct BandingValue;

// The name is stored inline, so a layer owns no heap memory and plain struct assignment copies it
// whole.
struct BandingEntryLayer {
    double value_a;
    double value_b;
    int32_t number;
    // Room for 127 UTF-16 units and the terminating zero.
    char16_t name[128];
    int32_t int_a;
    int32_t int_b;
    int32_t ints[5];
    double doubles[5];
};

// A fixed-size record: the five layer slots are part of it whatever layer_count says. The layer
// names alone take 5 * 128 * 2 = 1280 bytes, which is why the functions below pass entries by
// pointer.
struct BandingEntry {
    int32_t id;
    int32_t state;
    int32_t type;
    int32_t switch_flag;  // 0 or 1
    // Tells how many slots of layers are in use; with 2, the other three still take up room but
    // hold no layer.
    int32_t layer_count;  // 1..5
    BandingEntryLayer layers[5];
    double tail_a;
    double tail_b;
};

struct BandingEntryTable {
    int32_t count;
    // Entry a sits at items[a] and slot 0 stands unused, so n entries need n + 1 slots.
    GrowArr<BandingEntry> records;  // 1-based
    int32_t last_id;
};

// Sizes the record array to entries 0..n by the model's array rule; 0, or -8001 when
// the resize fails (an oversized n too).
int banding_table_reserve(ProjectModel* model, int n);
int banding_table_present(ProjectModel* model);
int banding_table_count(ProjectModel* model);
int banding_table_count_set(ProjectModel* model, int n);
void banding_table_free(ProjectModel* model);
int banding_entry_next_id(ProjectModel* model);
int banding_entry_last_id(ProjectModel* model);
void banding_entry_last_id_set(ProjectModel* model, int v);
// The id of entry a; 0 outside 1..count.
int banding_entry_id(ProjectModel* model, int a);
// The entry with the id, by halving (ids ascend with the index); 0 when none has it.
int banding_entry_index_of_id(ProjectModel* model, int id);
int banding_entry_state(ProjectModel* model, int a);
int banding_entry_state_of(ProjectModel* model, const int* a);
int banding_entry_type(ProjectModel* model, int a);
double banding_entry_tail_b(ProjectModel* model, int a);
int banding_entry_layer_number(ProjectModel* model, int a, int b);
const char16_t* banding_entry_layer_name(ProjectModel* model, int a, int b);
// The search by id halves the table, so a new id has to keep the ids ascending with the index:
// between neighbours 4 and 9 that means 5 to 8. Out of order, the search can miss entries that
// exist.
void banding_entry_id_set(ProjectModel* model, int a, int id);
void banding_entry_state_set(ProjectModel* model, int a, int v);
void banding_entry_type_set(ProjectModel* model, int a, int v);
void banding_entry_switch_set(ProjectModel* model, int a, int v);
void banding_entry_layer_count_set(ProjectModel* model, int a, int v);
void banding_entry_tail_a_set(ProjectModel* model, int a, double v);
void banding_entry_tail_b_set(ProjectModel* model, int a, double v);
void banding_entry_layer_value_a_set(ProjectModel* model, int a, int b, double v);
void banding_entry_layer_value_b_set(ProjectModel* model, int a, int b, double v);
void banding_entry_layer_number_set(ProjectModel* model, int a, int b, int v);
void banding_entry_layer_name_set(ProjectModel* model, int a, int b, const char16_t* name);
void banding_entry_layer_int5_set(ProjectModel* model, int a, int b, int j, int v);
void banding_entry_layer_double5_set(ProjectModel* model, int a, int b, int j, double v);
// The caller supplies room for a whole BandingEntry, unused layer slots included.
void banding_entry_copy_out(ProjectModel* model, int a, BandingEntry* record);

// Record accessors without range checks.
double banding_rec_layer_value_a(const BandingEntry* r, int i);
double banding_rec_layer_value_b(const BandingEntry* r, int i);
int banding_rec_layer_number(const BandingEntry* r, int i);
const char16_t* banding_rec_layer_name(const BandingEntry* r, int i);
int banding_rec_layer_int_a(const BandingEntry* r, int i);
int banding_rec_layer_int_b(const BandingEntry* r, int i);
// Both i and j index arrays of five, and the caller must keep them in range.
int banding_rec_layer_int5(const BandingEntry* r, int i, int j);
double banding_rec_layer_double5(const BandingEntry* r, int i, int j);
double banding_rec_tail_a(const BandingEntry* r);
double banding_rec_tail_b(const BandingEntry* r);
void banding_rec_layer_number_set(BandingEntry* r, int i, int v);
void banding_rec_layer_name_set(BandingEntry* r, int i, const char16_t* name);
void banding_rec_tail_a_set(BandingEntry* r, double v);
void banding_rec_tail_b_set(BandingEntry* r, double v);
int banding_rec_equal(const BandingEntry* r1, const BandingEntry* r2);
// The record is const, so an id given to a new entry cannot come back through it; the caller has
// just the int result to go by.
int banding_entry_find_or_add(ProjectModel* model, const BandingEntry* record, int add);

// Per-edge references.
int banding_entry_map_exists(ProjectModel* model);
int banding_entry_map_create(ProjectModel* model);
void banding_entry_map_free(ProjectModel* model);
BandingValue* banding_edge_entry_slot(ProjectModel* model, int edge);
BandingValue* banding_edge_entry_slot_raw(ProjectModel* model, int edge);
// Stores a table index and not an id, so the reference holds only while the entry keeps its place.
// Strip references store ids instead and outlast a change of index.
void banding_edge_entry_index_set(ProjectModel* model, int edge, int a);
int banding_edge_entry_index(ProjectModel* model, int edge);
int banding_edge_entry_state(ProjectModel* model, int edge);
int banding_edge_entry_state_pos(ProjectModel* model, int edge);
int banding_edge_entry_active(ProjectModel* model, int edge);
int banding_edge_entry_state1(ProjectModel* model, int edge);
int banding_edge_entry_not_state1(ProjectModel* model, int edge);
int banding_edge_entry_state5(ProjectModel* model, int edge);
int banding_edge_entry_state12(ProjectModel* model, int edge);
int banding_edge_has_banding(ProjectModel* model, int edge);
int banding_edge_type(ProjectModel* model, int edge);
int banding_edge_value(ProjectModel* model, int edge);
// The value is the second word of the edge's own item, so edges that share an entry can still
// differ in it.
void banding_edge_value_set(ProjectModel* model, int edge, int v);
int banding_edge_layer_value(ProjectModel* model, int edge, int layer);
double banding_edge_thickness_or_face_angle(ProjectModel* model, int edge);
int banding_entry_flag_get(ProjectModel* model);
void banding_entry_flag_set(ProjectModel* model, int v);
void banding_flags_update(ProjectModel* model);
