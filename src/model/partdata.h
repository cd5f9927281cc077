// Per-part machining records (WbRecord), the workshop-flag predicates, and the
// model-wide records that sit beside the part table: part links, the Bezier part
// pair, the banding label cache and the box tree over all parts.
#pragma once
#include <cstdint>
#include <cstdio>

#include "core/mathvec.h"
#include "model/modelarr.h"
#include "model/partrec.h"

struct ProjectModel;
struct ProjFileReader;
struct NormalCache;
struct FaceRectCache;
struct AttrStore;
struct BandingLabelList;

struct BandingLabelCache {
    int32_t state;      // 0: must be rebuilt
    int32_t view_kind;  // of the last build
    BandingLabelList* labels;  // owned: made by the label drawing, freed here
};

struct PartDataTables {
    BandingLabelCache banding_labels;
    // Main edge pen per part (1-based, 0 = not computed), grown with the parts on first use.
    GrowArr<int32_t> main_edge_pens;
    BoxTreeNode3* parts_tree_nodes;  // box tree over all parts; null = not built
    int32_t* parts_tree_index;
    int32_t parts_tree_node_count;
};

// WB table and records.
int partdata_wb_table_exists(ProjectModel* model);
int partdata_wb_table_ensure(ProjectModel* model);
// Without a table: a shared record zero-filled on every call.
WbRecord* partdata_wb_record(ProjectModel* model, int part);
int partdata_wb_type(ProjectModel* model, int part);
int partdata_wb_mark_count(ProjectModel* model, int part);
void partdata_wb_mark_count_set(ProjectModel* model, int part, int n);
int partdata_wb_has_points(ProjectModel* model, int part);
int partdata_wb_type_is_18_20_22(ProjectModel* model, int part);
// New count; 0 for a bad part or no table; -1 when an array cannot grow.
int partdata_wb_point_pair_add(ProjectModel* model, int part, const Point3* pos, const Point3* dir, int side);
// 0, or -1 for i outside 0..mark_count - 1 (outputs untouched).
int partdata_wb_point_pair_get(ProjectModel* model, int part, int i, Point3* pos, Point3* dir, int* side);
void partdata_wb_type_set(ProjectModel* model, int part, int v);
void partdata_wb_value_a_set(ProjectModel* model, int part, int v);
void partdata_wb_dim1_set(ProjectModel* model, int part, double v);
void partdata_wb_dim2_set(ProjectModel* model, int part, double v);
void partdata_wb_dim3_set(ProjectModel* model, int part, double v);
void partdata_wb_dim4_set(ProjectModel* model, int part, double v);
void partdata_wb_dim5_set(ProjectModel* model, int part, double v);
void partdata_wb_dim6_set(ProjectModel* model, int part, double v);
void partdata_wb_int2_b_set(ProjectModel* model, int part, int v);
void partdata_wb_int2_c_set(ProjectModel* model, int part, int v);
void partdata_wb_int2_d_set(ProjectModel* model, int part, int v);
void partdata_wb_int3_a_set(ProjectModel* model, int part, int v);
void partdata_wb_int3_b_set(ProjectModel* model, int part, int v);
void partdata_wb_start_set(ProjectModel* model, int part, const Point3* p);
void partdata_wb_second_set(ProjectModel* model, int part, const Point3* p);
void partdata_wb_direction_set(ProjectModel* model, int part, const Point3* p);
void partdata_wb_tool_name_set(ProjectModel* model, int part, const char16_t* text);
void partdata_wb_macro_name_set(ProjectModel* model, int part, const char16_t* text);
void partdata_wb_text_set(ProjectModel* model, int part, const char16_t* text);

// Record-level helpers.
void wb_start_set(WbRecord* r, const Point3* p);
void wb_second_set(WbRecord* r, const Point3* p);
void wb_direction_set(WbRecord* r, const Point3* p);
void wb_start_get(const WbRecord* r, Point3* p);
void wb_second_get(const WbRecord* r, Point3* p);
void wb_direction_get(const WbRecord* r, Point3* p);
const char16_t* wb_tool_name(const WbRecord* r);
const char16_t* wb_macro_name(const WbRecord* r);
// A copy in one shared buffer (valid until the next call), or "".
const char16_t* wb_text(const WbRecord* r);
void wb_tool_name_set(WbRecord* r, const char16_t* text);
void wb_macro_name_set(WbRecord* r, const char16_t* text);
void wb_text_set(WbRecord* r, const char16_t* text);
int wb_mark_count(const WbRecord* r);
int wb_mark_get(const WbRecord* r, int i, Point3* pos, Point3* dir, int* side);
int wb_mark_append(WbRecord* r, const Point3* pos, const Point3* dir, int side);

int partdata_wb_init_by_kind(ProjectModel* model, int part);
int partdata_wb_copy(ProjectModel* model, int part, ProjectModel* other, int other_part);
void partdata_wb_clear(ProjectModel* model, int part);
void partdata_wb_points_free(ProjectModel* model, int part);
// After a motion step moved or turned the part: its machining record again from its
// reference points, its marks and face rectangles freed, its size analysis stale.
void partdata_motion_step_moved(ProjectModel* model, int part);
void partdata_wb_move(ProjectModel* model, int to, int from);
void partdata_wb_table_free(ProjectModel* model);
int partdata_wb_read(FILE* stream, ProjectModel* model, ProjFileReader* reader);

// Normal-cache and face-rectangle storage.
void model_part_normals_init(NormalCache* record);
void model_part_normals_move(NormalCache* to, NormalCache* from);
void model_part_matrix_flag1_clear(ProjectModel* model, int part);
void model_part_matrix_flag2_clear(ProjectModel* model, int part);
void model_part_normals_free_all(ProjectModel* model);
void model_part_face_rects_init(FaceRectCache* record);
void model_part_intlist_free(ProjectModel* model, int part);
void model_part_face_rects_move(FaceRectCache* to, FaceRectCache* from);
void model_part_face_rects_free_all(ProjectModel* model);

// Part links: the records of the model's NURSS table (model/nurss.h), which the
// project file fills.
int model_part_link_count_get(ProjectModel* model);
// n = 0 also frees the table.
void model_part_link_count_set(ProjectModel* model, int n);
// Sizes the link table for parts 1..n (new records zero): model_nurss_table_grow.
int model_part_links_grow(ProjectModel* model, int n);
PartLinkRecord* model_part_link(ProjectModel* model, int part);
// Removes the part's link pair (both ends for kinds 1 and 2) and lowers the link count:
// 0 (also when there are no links), -1 for part < 1, -2 when the part has no entry.
int part_link_remove(ProjectModel* model, int part);

// Text lists.
int partdata_textlist_reserve(ProjectModel* model, int part, int n);
// Grows the string array of the part's list to n entries: 0, -8001, -8002, or -8003
// for a part without a record.
int partdata_textlist_strings_reserve(ProjectModel* model, int part, int n);
void partdata_textlist_free(ProjectModel* model, int part);
// Part part's list becomes a copy of other's part other_part (texts duplicated); nothing
// when other has no record there. 0, -8003 without a record here, or -8001 (list freed).
int partdata_textlist_copy(ProjectModel* model, int part, ProjectModel* other, int other_part);
void partdata_textlist_free_all(ProjectModel* model);

// Banding label cache.
BandingLabelCache* banding_display_cache(ProjectModel* model);
int banding_display_cache_valid(ProjectModel* model);
void banding_display_cache_valid_set(ProjectModel* model, int state);
void banding_display_cache_clear(ProjectModel* model);

// Bezier part pair.
int model_bezier_first(ProjectModel* model);
int model_bezier_second(ProjectModel* model);
int model_bezier_count(ProjectModel* model);
void model_bezier_first_set(ProjectModel* model, int id);
void model_bezier_second_set(ProjectModel* model, int id);
void model_bezier_count_set(ProjectModel* model, int n);

AttrStore* group_attrstore(ProjectModel* model);
int group_attr_string_get(ProjectModel* model, int group, int key, const char16_t** out);
void group_cache_valid_set(ProjectModel* model, int group, int value);

int model_face_materials_read(FILE* stream, ProjectModel* model, ProjFileReader* reader);

// Frees the WB, link and text-list tables and the model-wide records above.
void partdata_tables_free(ProjectModel* model);

// Workshop-flag predicates (0 for a part outside 1..part count).
int partdata_has_wsflags_808(ProjectModel* model, int part);
int partdata_is_flagged_special_b(ProjectModel* model, int part, int strict);
int partdata_is_flagged_special(ProjectModel* model, int part, int strict);
int partdata_has_wsflag_2_or_8(ProjectModel* model, int part);
int partdata_is_list_excluded(ProjectModel* model, int part, int keep_4001, int strict);
int partdata_has_wsflags_c08(ProjectModel* model, int part);
int partdata_is_attached_element(ProjectModel* model, int part);
int partdata_has_wsflag_8000(ProjectModel* model, int part);
int partdata_is_wsflag_1000000_or_kind_42_96(ProjectModel* model, int part);
int partdata_has_wsflag_2000(ProjectModel* model, int part);
int partdata_is_plain(ProjectModel* model, int part);
int partdata_has_wsflags_4001(ProjectModel* model, int part);
int partdata_has_wsflags_8001(ProjectModel* model, int part);
