// Banding strips: the edge-banding materials that a project uses (entity kind 41), each
// a material with thickness, price, name, flags and pen kept as attributes, and the
// per-edge reference {strip id, order} of the edge table's strip map.
#pragma once
#include <cstdint>
#include <cstdio>

#include "attributes/attrstore.h"
#include "model/modelarr.h"

struct ProjectModel;
struct EntityCompare;
struct BandingValue;
struct ProjFileReader;

struct BandingStrip {
    int32_t id;
    int32_t material_id;
};

// Strips 1..count in ascending id order; the attribute store holds entity i for strip i.
struct BandingStripTable {
    int32_t count;
    GrowArr<BandingStrip> records;
    AttrStore attrs;
    int32_t last_id;
};

enum : int32_t {
    BANDING_KEY_THICKNESS = 3001000,
    BANDING_KEY_PRICE = 3001001,
    BANDING_KEY_NAME = 3001002,
    BANDING_KEY_FLAGS = 3001003,
    BANDING_KEY_PEN = 3001004,
};

// What a strip is found and filled by.
struct BandingStripDesc {
    int32_t material_id;
    double thickness;
    double price;
    char16_t* name;  // owned
    int32_t flags;
    int32_t pen;
};

// Banding stored inline with an edge by older files.
struct LegacyBandingRecord {
    int32_t present;
    int32_t strip_id;
    int32_t order;
    BandingStripDesc desc;
};
void banding_record_free(LegacyBandingRecord* record);

// Table and records (an index outside 1..count reads 0; setters ignore it).
int banding_strip_table_present(ProjectModel* model);
int banding_strip_count(ProjectModel* model);
int banding_strip_next_id_get(ProjectModel* model);
void banding_strip_next_id_set(ProjectModel* model, int v);
int banding_strip_id_get(ProjectModel* model, int i);
void banding_strip_id_set(ProjectModel* model, int i, int id);
int banding_strip_material_get(ProjectModel* model, int i);
void banding_strip_material_set(ProjectModel* model, int i, int material_id);
int banding_strip_find_by_id(ProjectModel* model, int id);
BandingStrip* banding_strip_find(ProjectModel* model, int id);
int banding_strip_add(ProjectModel* model, int* index, int with_id);
void banding_strip_table_free(ProjectModel* model);
AttrStore* banding_strip_attrstore(ProjectModel* model);
double banding_strip_attr_get_double(ProjectModel* model, int i, int32_t key);
int64_t banding_strip_attr_get_int64(ProjectModel* model, int i, int32_t key);
const char16_t* banding_strip_attr_get_string(ProjectModel* model, int i, int32_t key);
int banding_strip_attr_set_double(ProjectModel* model, int i, int32_t key, double v);
int banding_strip_attr_set_int64(ProjectModel* model, int i, int32_t key, int64_t v);
int banding_strip_attr_set_string(ProjectModel* model, int i, int32_t key, const char16_t* text);
void banding_strip_attr_clear(ProjectModel* model, int i);

// Strip values (0 or the empty text for a bad index).
double banding_strip_value_a(ProjectModel* model, int i);
double banding_strip_value_b(ProjectModel* model, int i);
const char16_t* banding_strip_stored_name(ProjectModel* model, int i);
int banding_strip_flags(ProjectModel* model, int i);
int banding_strip_flag_bit1(ProjectModel* model, int i);
int banding_strip_value_c(ProjectModel* model, int i);
const char16_t* banding_strip_material_name(ProjectModel* model, int i);
const char16_t* banding_desc_material_name(ProjectModel* model, const BandingStripDesc* desc);
double banding_desc_thickness_get(const BandingStripDesc* desc);
double banding_desc_price_get(const BandingStripDesc* desc);
int banding_desc_flags_get(const BandingStripDesc* desc);
int banding_strip_fill(ProjectModel* model, int i, const BandingStripDesc* desc);
int banding_strip_find_or_add(ProjectModel* model, const BandingStripDesc* desc, int add);
int banding_strip_copy_from(ProjectModel* model, int i, ProjectModel* other, int j, int with_id);
// -1, 0, 1: material display name (any case), thickness, price, flags, pen, then the
// strips' other attribute values, whose references compare through the enclosing
// comparison (null for none), so that strips referring to each other end.
int banding_strip_compare(ProjectModel* a, int i, ProjectModel* b, int j, const EntityCompare* enclosing);

// Per-edge references.
int banding_material_map_exists(ProjectModel* model);
int banding_material_map_create(ProjectModel* model);
void banding_material_map_free(ProjectModel* model);
BandingValue* banding_edge_strip_slot(ProjectModel* model, int edge);
int banding_edge_record_copy(ProjectModel* model, int edge, const BandingValue* item);
int banding_value_copy(BandingValue* dst, const BandingValue* src);
void banding_value_clear(BandingValue* item);
void banding_item_copy_if(BandingValue* dst, const BandingValue* src);
int banding_strip_ref_is_set(const BandingValue* item);
int banding_edge_assigned(ProjectModel* model, int edge);
int banding_edge_has_material(ProjectModel* model, int edge);
int banding_edge_has_strip(ProjectModel* model, int edge);
int banding_edge_strip_ref_get(ProjectModel* model, int edge, BandingValue* item);
int banding_edge_material_id(ProjectModel* model, int edge);
int banding_edge_strip_order(ProjectModel* model, int edge);
BandingStrip* banding_edge_material_record(ProjectModel* model, int edge);
int banding_edge_material_index(ProjectModel* model, int edge);
int banding_edge_strip_material(ProjectModel* model, int edge);
int banding_edge_strip_id_set(ProjectModel* model, int edge, int id);
const char16_t* banding_edge_material_name(ProjectModel* model, int edge);
double banding_edge_thickness(ProjectModel* model, int edge);
// Banding thicknesses print as decimals: 1 place in a metric project, 4 in an imperial one.
int fmt_length_mode_for_unit(ProjectModel* model);
// A banding label: the material name, ", " and |thickness| to fmt_length_mode_for_unit's
// places (the thickness alone without a name; none within the tolerance). With the banding
// text option a name with a number after its first comma stands alone and a bare trailing
// comma goes. *out is replaced; 0.
int banding_label_text(ProjectModel* model, double thickness, const char16_t* name, char16_t** out);
// The same with the edge's material name and thickness.
int banding_edge_label_text(ProjectModel* model, int edge, char16_t** out);
int banding_edge_text(ProjectModel* model, int edge, char16_t** out);
// The values a banding text carries after its commas (with the banding text option):
// the name before the first comma, the number after it and the number after a second
// comma; each flag 0 when absent. Without such values the name is the text (cut at its
// first comma when asked). *name is replaced; 0.
int banding_text_values_parse(ProjectModel* model, int cut_at_comma, const char16_t* text, char16_t** name,
                              double* first, int* first_present, double* second, int* second_present);
double banding_edge_price(ProjectModel* model, int edge);
int banding_edge_strip_pen(ProjectModel* model, int edge);
int banding_edge_strip_flag_bit1(ProjectModel* model, int edge);
int banding_edge_strip_assign(ProjectModel* model, int edge, LegacyBandingRecord* record);
int banding_material_flag_get(ProjectModel* model);
void banding_material_flag_set(ProjectModel* model, int v);

// Reading a project file: the strip table ("UML_*") with the per-edge references, or the
// banding stored inline with the edges by older files. 0, or -1 on failure.
int banding_strip_blocks_read(ProjectModel* model, FILE* file, ProjFileReader* reader);
int banding_strip_table_read(ProjectModel* model, FILE* file, int* present, ProjFileReader* reader);
int banding_strip_legacy_blocks_read(FILE* file, ProjectModel* model, ProjFileReader* reader);
