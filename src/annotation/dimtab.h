// Dimension storage: the model's three parallel tables of DimRecord, DimTextSlots and
// DimDrawCache (1-based, slot 0 unused, every slot beyond dim_count zero), and the
// records of plot dimensions that album entities own. A dimension is addressed by
// (sheet, dimension): sheet 0 is the model's table, sheet s >= 1 the plot-dimension
// entity number `dimension` of that sheet. Getters answer the listed default for a
// missing record; setters then do nothing.
#pragma once
#include <cstdint>

#include "annotation/dimstyle.h"
#include "annotation/textextent.h"
#include "appearance/camset.h"
#include "core/mathvec.h"
#include "geometry/oglview.h"
#include "geometry/planeframe.h"
#include "core/list.h"
#include "model/pointtab.h"

struct ProjectModel;

// A reference of a dimension to a point, edge, reference point, dimension or axis.
struct DimRef {
    int32_t kind;      // 0 unused (ends the list), 1 point, 7 dimension, 16 part and 22 group
                       // reference point, 37 edge by id, 39 axis
    int32_t id;        // persistent id of the target
    int32_t owner_id;  // part (1, 16, 37) or group (22)
    PointLinks point_link;
    double stored_point[3];
    int32_t cached_index;
    int32_t cached_owner;
    int32_t section_index;
};

// The reference form of older files.
struct DimStoredRef {
    int32_t type;  // 1 point, 2 part reference point, 3 dimension; others empty
    int32_t point;
    int32_t part;  // 0: the part that holds the point
    int32_t refpoint;
    int32_t dim;
};

struct DimParam {
    int32_t param_flags;  // bit 0: the name began with "*"
    int32_t name_mode;
    int32_t end_side;
    int32_t position_mode;  // 1 one position, 0 evenly spaced, 2 none stored
    int32_t position_count;
    double* positions;  // owned
    int32_t param_seq;
    double param_value1, param_value2, param_value3;
    char16_t* preset_text;  // owned
    char16_t* param_name;   // owned
    IntList param_parts;
};

enum : int { DIM_REF_COUNT = 12, DIM_TEXT_SLOT_UNITS = 60 };

// What a dimension measures; the stored values 19..32 stand for 5..18.
using DimKind = int32_t;

struct DimRecord {
    DimKind kind;  // -1 deleted slot
    int32_t view_kind;
    int32_t layer;
    uint32_t id;
    int32_t world_id;
    DimRef refs[DIM_REF_COUNT];
    double text_along;
    double line_offset;
    double arc_radius;
    int32_t angle_subkind;
    int32_t circ_line_mode;
    double circ_line_factor;
    int32_t circ_subkind;
    double circ_line_angle;
    int32_t section_id;
    DimStyle style;
    DimStyleTexts style_texts;
    int32_t flags;  // bit 0 the text held "$", bit 1 parameter dimension
    DimParam param;
    uint8_t deps_built;
    ZeroBasedIntList dep_parts;
    ZeroBasedIntList dep_groups;
    uint32_t mark;
};

struct DimTextSlots {
    TextExtentCache slots[6];
};

// One placed text of a dimension: anchor in drawing-plane coordinates (y 0), offsets in
// the text's own frame.
struct DimTextPlacement {
    int32_t present;
    Point3 anchor;
    double x_offset, y_offset;
    char16_t* text;  // owned
    double height;
    int32_t anchor_kind;
    double angle;
    int32_t up_sign;
};

// A drawing primitive in plane coordinates; each end names the view transform (0 or 1)
// it is projected with. Types: 0 empty, 1 line, 2 dot (size the diameter), 3 arc (start
// the centre, end.x the start angle, end.z the sweep, size the radius), 4 filled arrow
// head with the starts of the next two pieces, 5 arrow side, 6 heavy line.
struct DimDrawPrim {
    int32_t type;
    Point3 start, end;
    int32_t start_view, end_view;
    double size;
};

// A working point of the geometry builders.
struct DimPointRec {
    Point3 world;
    Point3 plane;  // x and z; y 0
    double sx, sy;
    Point3 unexploded;
    double usx, usy;
};

// Working geometry of a linear dimension: 0, 1 the measured points, 2, 3 the ends of
// the dimension line, 4, 5 its offset side.
struct DimLinearWork {
    DimPointRec pts[12];
    double value;
    double text_base_angle;
    double offset_screen_angle;
    double screen_angle;
    double plane_angle;
    double plane_offset_angle;
};

struct DimCircleWork;
struct DimAngleWork;

enum : int { DIM_TEXT_SLOTS = 6, DIM_EXT_PRIMS = 2, DIM_LINE_PRIMS = 7, DIM_TERM_PRIMS = 6 };

// The drawing geometry of one dimension, and what it was computed for; computed = 0
// means it must be rebuilt. Zero-filled is the empty state.
struct DimDrawCache {
    int32_t computed;
    int32_t drawable;
    int32_t two_views;
    int32_t reversed;
    DimLinearWork* linear;    // owned
    DimCircleWork* circular;  // owned
    DimAngleWork* angle;      // owned
    double view_angle1, view_angle2;
    double view_scale;
    CameraSettings camera;
    double unit_factor;  // model lengths per paper millimetre
    double plot_scale;
    int32_t entity_id1, entity_id2;
    int32_t layer_signature;
    double rotation;
    double text_block_w, text_block_h;
    int32_t text_axes_used;
    double text_x_axis[2];
    double text_y_axis[2];
    double text_box[8];   // four (x, z) corners
    double value_box[8];
    double text_angle;
    double text_rotation;
    DimTextPlacement texts[DIM_TEXT_SLOTS];
    DimDrawPrim ext_lines[DIM_EXT_PRIMS];
    DimDrawPrim dim_lines[DIM_LINE_PRIMS];
    DimDrawPrim terms[DIM_TERM_PRIMS];
    PlaneFrame plane;
    ViewTransform views[2];
};

// Records.
DimRecord* dim_record_get(ProjectModel* model, int sheet, int dim);
DimRef* dim_refs_base_get(ProjectModel* model, int sheet, int dim);
DimTextSlots* dim_text_slots_get(ProjectModel* model, int sheet, int dim);
DimDrawCache* dim_draw_cache_get(ProjectModel* model, int sheet, int dim);
// Releases every model dimension's drawing record, the last first.
void dim_draw_cache_free_all(ProjectModel* model);
// Releases what one drawing record owns and zero-fills it; sheet >= 1 or force: the
// album entity's record, whose cached frame corners are dropped too.
void dim_draw_cache_free(ProjectModel* model, int dim, int sheet, int force);
void dim_draw_cache_release(DimDrawCache* cache);
DimRecord* dim_records_table_get(ProjectModel* model);
DimRef* dim_ref_of(ProjectModel* model, int dim, int j, int sheet);
// One reference's fields: reference j (0..11) of a record, null outside; zeroing, copying,
// the stored point, the point's link record in and out, the section number.
DimRef* dim_ref_at(DimRecord* record, int j);
void dim_ref_clear(DimRef* r);
void dim_ref_copy(DimRef* to, const DimRef* from);
void dim_ref_point_set(DimRef* r, double x, double y, double z);
void dim_ref_link_copy_in(DimRef* r, const PointLinks* links);
void dim_ref_link_copy_out(const DimRef* r, PointLinks* out);
void dim_ref_section_set(DimRef* r, int section);
DimStyle* dim_style_get(ProjectModel* model, int dim, int sheet);
DimStyleTexts* dim_style_texts_get(ProjectModel* model, int dim, int sheet);

// Table level (the model's dimensions).
int dim_count_get(ProjectModel* model);
// Stores the count; with the title flag the main window title is refreshed. The count.
int dim_count_set(ProjectModel* model, int n, int update_title);
int dim_capacity_get(ProjectModel* model);
void dim_last_id_set(ProjectModel* model, int id);
int dim_id_next(ProjectModel* model);
int dim_id_ensure(ProjectModel* model, int dim, int sheet);
int dim_index_of_id(ProjectModel* model, uint32_t id, int sheet);
int dim_count_live(ProjectModel* model);
// Model slots plus the plot dimensions of every sheet.
int dim_count_all(ProjectModel* model);
void dim_capacity_set(ProjectModel* model, int capacity);
int dim_is_deleted(ProjectModel* model, int dim, int sheet);
int dim_param_seq_max(ProjectModel* model);
// The dimension records and their text slots, entries 1..n, by the model's array rule
// (n = 0 frees them); 0, or -8001 when one cannot be resized.
int model_dim_tables_reserve(ProjectModel* model, int n);
// The drawing-cache table by the same rule; 0, -8001 or -8002.
int dim_draw_table_resize(DimDrawCache*& table, int32_t& last, int n);
// Room for n further dimensions in all three tables; 0 or -1.
int dim_reserve(ProjectModel* model, int n);
// Appends one dimension (given the default style when style is set): its number or -1.
int dim_append(ProjectModel* model, int style);
void dim_reset(ProjectModel* model, int dim, int sheet);
void dim_init_from_style(ProjectModel* model, int dim, int sheet, const DimStyle* style, const DimStyleTexts* texts);
void dim_init_default(ProjectModel* model, int dim);
void dim_release(ProjectModel* model, int dim);
void dim_record_release(DimRecord* record);
void dim_param_release(DimParam* param);
void dim_tables_free(ProjectModel* model);
void dim_delete(ProjectModel* model, int dim, int sheet);

// Kinds.
DimKind dim_kind_normalize(DimKind kind);  // 19..32 -> 5..18
int dim_kind_is_alias(DimKind kind);
int dim_kind_is_linear(DimKind kind);  // the value as given: 0..2, 5..18, 40
int dim_kind_is_circular(DimKind kind);
int dim_rec_is_linear(const DimRecord* r);
int dim_rec_is_circular(const DimRecord* r);
int dim_rec_is_angle(const DimRecord* r);
DimKind dim_kind_get(ProjectModel* model, int dim, int sheet);      // -1 missing
DimKind dim_kind_raw_get(ProjectModel* model, int dim, int sheet);  // -1 missing
int dim_kind_draw_class(ProjectModel* model, int dim, int sheet);
int dim_is_linear(ProjectModel* model, int dim, int sheet);

// Field getters: 0 for a missing record unless said.
int dim_view_kind_get(ProjectModel* model, int dim, int sheet);
// A layer outside 1..256 is stored back as 1; 1 for a missing record.
int dim_layer_get(ProjectModel* model, int dim, int sheet);
uint32_t dim_id_get(ProjectModel* model, int dim, int sheet);
int dim_world_get(ProjectModel* model, int dim, int sheet);
int dim_flags_get(ProjectModel* model, int dim, int sheet);
double dim_text_along_get(ProjectModel* model, int dim, int sheet);
double dim_line_offset_get(ProjectModel* model, int dim, int sheet);
double dim_arc_radius_get(ProjectModel* model, int dim, int sheet);
int dim_angle_subkind_get(ProjectModel* model, int dim, int sheet);
int dim_circ_line_mode_get(ProjectModel* model, int dim, int sheet);
double dim_circ_line_factor_get(ProjectModel* model, int dim, int sheet);
int dim_circ_subkind_get(ProjectModel* model, int dim, int sheet);
double dim_circ_line_angle_get(ProjectModel* model, int dim, int sheet);
int dim_section_get(ProjectModel* model, int dim, int sheet);
double dim_text_height_get(ProjectModel* model, int dim, int sheet);
int dim_unit_flag_get(ProjectModel* model, int dim, int sheet);
int dim_is_parameter(ProjectModel* model, int dim);
int dim_param_filter(ProjectModel* model, int dim, int filter);
int dim_param_name_mode_get(ProjectModel* model, int dim, int sheet);
int dim_param_position_mode_get(ProjectModel* model, int dim, int sheet);
int dim_param_seq_get(ProjectModel* model, int dim, int sheet);
// The stored name; "" when none or missing.
const char16_t* dim_param_name_peek(ProjectModel* model, int dim, int sheet);
const DimParam* dim_param_peek(ProjectModel* model, int dim, int sheet);
int dim_param_end_side_get(ProjectModel* model, int dim, int sheet);
// A copy of the name into *out (owned; "" when none). 0 or -8001.
int dim_param_name_get(ProjectModel* model, int dim, int sheet, char16_t** out);
// The part ids into out; their count (0 for a number outside 1..dim_count of the model).
int dim_param_parts_get(ProjectModel* model, int dim, int sheet, IntList* out);
// The part ids as part indexes (unknown ids left out) appended to out; the id count.
int dim_param_part_indexes_get(ProjectModel* model, int dim, int sheet, IntList* out);
// Deep copies of the whole parameter record out of / into a dimension; 0, -1 missing, -8001.
int dim_param_copy_get(ProjectModel* model, int dim, int sheet, DimParam* out);
int dim_param_copy_set(ProjectModel* model, int dim, int sheet, const DimParam* in);
int dim_param_parts_from_indexes(ProjectModel* model, int dim, int sheet, const IntList* indexes);

uint32_t dim_mark_get(ProjectModel* model, int dim, int sheet);
// The previous mark; dimension 0 changes nothing and answers 0.
uint32_t dim_mark_swap(ProjectModel* model, int dim, uint32_t mark, int sheet);
// Copies of references 0..1, 0..2, 0..3 (zeroed for a missing record; refs3 then -1).
void dim_refs2_get(ProjectModel* model, int dim, int sheet, DimRef* out);
int dim_refs3_get(ProjectModel* model, int dim, int sheet, DimRef* out);
void dim_refs4_get(ProjectModel* model, int dim, int sheet, DimRef* out);
PointLinks dim_ref_link_get(ProjectModel* model, int dim, int j, int sheet);
void dim_ref_link_set(ProjectModel* model, int dim, int j, const PointLinks* link, int sheet);

// Dependency lists (persistent ids of parts and groups the references reach).
int dim_deps_part_add(DimRecord* r, int id);
int dim_deps_group_add(DimRecord* r, int id);
int dim_deps_part_count(const DimRecord* r);
int dim_deps_group_count(const DimRecord* r);
int dim_deps_part_at(const DimRecord* r, int i);
int dim_deps_group_at(const DimRecord* r, int i);
// The lists as sorted part / group indexes into out; 0 or a negative code.
int dim_dep_part_indexes_get(ProjectModel* model, int dim, int sheet, IntList* out);
int dim_dep_group_indexes_get(ProjectModel* model, int dim, int sheet, IntList* out);
// Collects the lists first, then the same without repeats; the entry count.
int dim_parts_collect(ProjectModel* model, int dim, int sheet, IntList* out);
int dim_groups_collect(ProjectModel* model, int dim, int sheet, IntList* out);

// Field setters.
void dim_kind_set(ProjectModel* model, int dim, int v, int sheet);
void dim_view_kind_set(ProjectModel* model, int dim, int v, int sheet);
void dim_layer_set(ProjectModel* model, int dim, int v, int sheet);  // sheet >= 1 stores 1
void dim_id_set(ProjectModel* model, int dim, uint32_t v, int sheet);
void dim_world_set(ProjectModel* model, int dim, int v, int sheet);
void dim_flags_set(ProjectModel* model, int dim, int v, int sheet);
void dim_flag_dollar_set(ProjectModel* model, int dim, int on);
void dim_flag_param_set(ProjectModel* model, int dim, int on);
void dim_text_along_set(ProjectModel* model, int dim, double v, int sheet);
void dim_line_offset_set(ProjectModel* model, int dim, double v, int sheet);
void dim_arc_radius_set(ProjectModel* model, int dim, double v, int sheet);
void dim_angle_subkind_set(ProjectModel* model, int dim, int v, int sheet);
void dim_circ_line_mode_set(ProjectModel* model, int dim, int v, int sheet);
void dim_circ_line_factor_set(ProjectModel* model, int dim, double v, int sheet);
void dim_circ_subkind_set(ProjectModel* model, int dim, int v, int sheet);
void dim_circ_line_angle_set(ProjectModel* model, int dim, double v, int sheet);
void dim_section_set(ProjectModel* model, int dim, int v, int sheet);
int dim_ref_set(ProjectModel* model, int dim, int j, const DimRef* ref, int sheet);

// Parameter setters (model, dimension, sheet, value).
void dim_param_flags_set(ProjectModel* model, int dim, int sheet, int v);
void dim_param_star_set(ProjectModel* model, int dim, int on);
void dim_param_name_mode_set(ProjectModel* model, int dim, int sheet, int v);
void dim_param_end_side_set(ProjectModel* model, int dim, int sheet, int v);
void dim_param_position_mode_set(ProjectModel* model, int dim, int sheet, int v);
void dim_param_seq_set(ProjectModel* model, int dim, int sheet, int v);
void dim_param_value1_set(ProjectModel* model, int dim, int sheet, double v);
void dim_param_value2_set(ProjectModel* model, int dim, int sheet, double v);
void dim_param_value3_set(ProjectModel* model, int dim, int sheet, double v);
int dim_param_name_set(ProjectModel* model, int dim, int sheet, const char16_t* text);    // empty clears
int dim_param_preset_set(ProjectModel* model, int dim, int sheet, const char16_t* text);  // null gives ""
// n values copied into a new owned array; -1 when the record is missing or out of memory.
int dim_param_positions_set(ProjectModel* model, int dim, int sheet, int n, const double* values);
int dim_param_parts_set(ProjectModel* model, int dim, int sheet, const IntList* ids);

// The dimension's own style (model-level setters; nothing for a missing record).
void dim_decimals_set(ProjectModel* model, int dim, int v, int sheet);
void dim_text_pen_set(ProjectModel* model, int dim, int v, int sheet);
void dim_line_pen_set(ProjectModel* model, int dim, int v, int sheet);
void dim_ext_pen_set(ProjectModel* model, int dim, int v, int sheet);
void dim_term_pen_set(ProjectModel* model, int dim, int v, int sheet);
void dim_text_position_set(ProjectModel* model, int dim, int v, int sheet);
void dim_unit_flag_set(ProjectModel* model, int dim, int v, int sheet);  // non-zero gives 1
int dim_font_set(ProjectModel* model, int dim, const char16_t* text, int sheet);  // 0 for ""
// Text position p with distance x: x above (1), -h - x below (3), -h / 2 centred.
void dim_text_position_apply(ProjectModel* model, int dim, double distance, int position, int unit_flag, int sheet);
// The id counter of entity kind 38, which has a counter and no table.
int kind38_last_id_get(ProjectModel* model);
void kind38_last_id_set(ProjectModel* model, int id);
