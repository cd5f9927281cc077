// Sheet entity getters that answer a default for a missing entity (a bad sheet or entity
// index). The view getters used outside the album are declared in albumtables.h.
#pragma once
#include <cstdint>

struct ProjectModel;
struct HatchPattern;

int sheet_entity_id(ProjectModel* model, int sheet, int entity);                 // 0
int sheet_entity_section_id(ProjectModel* model, int sheet, int entity);         // 0
int sheet_entity_detail_source(ProjectModel* model, int sheet, int entity);      // 0
int sheet_entity_display_flags(ProjectModel* model, int sheet, int entity);      // 0
int sheet_entity_render_mode(ProjectModel* model, int sheet, int entity);        // 0
double sheet_entity_x(ProjectModel* model, int sheet, int entity);               // 0
double sheet_entity_y(ProjectModel* model, int sheet, int entity);               // 0
double sheet_entity_rotation(ProjectModel* model, int sheet, int entity);        // in [0, 360); 0, also for sheet 0
int sheet_entity_has_explosion(ProjectModel* model, int sheet, int entity);      // 0, also for sheet or entity 0
double sheet_entity_width(ProjectModel* model, int sheet, int entity);           // 0
double sheet_entity_aspect(ProjectModel* model, int sheet, int entity);          // 1
int sheet_entity_string_id(ProjectModel* model, int sheet, int entity);          // 0
int sheet_entity_part_filter(ProjectModel* model, int sheet, int entity);        // 3; 0 for sheet 0
int sheet_entity_text_anchor(ProjectModel* model, int sheet, int entity);        // 1
double sheet_entity_text_block_width(ProjectModel* model, int sheet, int entity);  // 1
double sheet_entity_text_angle(ProjectModel* model, int sheet, int entity);      // 0
int sheet_entity_text_pen(ProjectModel* model, int sheet, int entity);           // 0
int sheet_entity_style_word(ProjectModel* model, int sheet, int entity);         // 0
int sheet_entity_display_bit40(ProjectModel* model, int sheet, int entity);  // flags & 0x40; 0
int sheet_entity_display_bit80(ProjectModel* model, int sheet, int entity);  // flags & 0x80; 0
int sheet_entity_display_bit13(ProjectModel* model, int sheet, int entity);  // bit 13 as 0 or 1; 0
int sheet_entity_display_bit14(ProjectModel* model, int sheet, int entity);  // bit 14 as 0 or 1; 0
double sheet_entity_scale_factor(ProjectModel* model, int sheet, int entity);  // always 1
int sheet_entity_text_fixed_height(ProjectModel* model, int sheet, int entity);  // style bit 0; 0
// Two outputs zeroed first; the position's are untouched for a missing entity, and the
// section title position is (0, 0) on sheet 0 too.
void sheet_entity_view_angles(ProjectModel* model, int sheet, int entity, double* a, double* b);
void sheet_entity_position(ProjectModel* model, int sheet, int entity, double* x, double* y);
void sheet_entity_anchor16(ProjectModel* model, int sheet, int entity, double* x, double* y);
void sheet_entity_explosion(ProjectModel* model, int sheet, int entity, double* out);  // 0, 0, 0
// Bold (style bit 2) and italic (bit 3); 0, 0.
void sheet_entity_style_bytes(ProjectModel* model, int sheet, int entity, uint8_t* bold, uint8_t* italic);
// Copies the font face (at most size - 1 units); out untouched for a missing entity.
void sheet_entity_font(ProjectModel* model, int sheet, int entity, char16_t* out, int size);
void sheet_entity_layers_show_all(ProjectModel* model, int sheet, int entity);
// The path of the entity's file reference into out (emptied first, at most size - 1
// units): 0, 1 when the reference has no path, -8003 when it does not fit; 0 for a
// missing entity or one without a reference.
int sheet_entity_string(ProjectModel* model, int sheet, int entity, char16_t* out, int size);
// Makes the path a file reference of the model (an equal path is shared) and stores its
// id; an empty path leaves no reference and answers 1. A failure answers its code and
// leaves the entity and the references as they were; 0 for a missing entity.
int sheet_entity_set_file_path(ProjectModel* model, int sheet, int entity, const char16_t* path);
// The typed reference's id with its EntityKind in *kind; 0 and kind 0 when missing.
int sheet_entity_typed_ref(ProjectModel* model, int sheet, int entity, int* kind);
void sheet_entity_set_typed_ref(ProjectModel* model, int sheet, int entity, int kind, int id);
// Values carried from the file that nothing reads.
void sheet_entity_set_kept_value1(ProjectModel* model, int sheet, int entity, int value);
void sheet_entity_set_kept_value4(ProjectModel* model, int sheet, int entity, int value);
void sheet_entity_set_kept_value8(ProjectModel* model, int sheet, int entity, int value);
void sheet_entity_set_kept_value10(ProjectModel* model, int sheet, int entity, int value);
void sheet_entity_set_kept_value11(ProjectModel* model, int sheet, int entity, int value);
// Cut-out values 1 and 2, 3 and 4: 0, or -2 when missing.
int sheet_entity_set_cutout_pair1(ProjectModel* model, int sheet, int entity, int first, int second);
int sheet_entity_set_cutout_pair2(ProjectModel* model, int sheet, int entity, int first, int second);
// Setters of single fields; the frame pen and line type answer 0, or -2 when missing.
void sheet_entity_set_id(ProjectModel* model, int sheet, int entity, int value);
void sheet_entity_set_section_id(ProjectModel* model, int sheet, int entity, int value);
void sheet_entity_set_world(ProjectModel* model, int sheet, int entity, int value);
void sheet_entity_set_kind(ProjectModel* model, int sheet, int entity, int value);
void sheet_entity_set_display_flags(ProjectModel* model, int sheet, int entity, int value);
void sheet_entity_set_light_mode(ProjectModel* model, int sheet, int entity, int value);
void sheet_entity_set_string_id(ProjectModel* model, int sheet, int entity, int value);
void sheet_entity_set_text_anchor(ProjectModel* model, int sheet, int entity, int value);
void sheet_entity_set_text_pen(ProjectModel* model, int sheet, int entity, int value);
void sheet_entity_set_style_word(ProjectModel* model, int sheet, int entity, int value);
void sheet_entity_set_anchor16(ProjectModel* model, int sheet, int entity, double x, double y);
void sheet_entity_set_explosion(ProjectModel* model, int sheet, int entity, double x, double y, double z);
int sheet_entity_set_frame_pen(ProjectModel* model, int sheet, int entity, int pen);
int sheet_entity_set_frame_line_type(ProjectModel* model, int sheet, int entity, int type);
// Text height and width value: 1 and 0 for a missing entity.
void sheet_entity_text_size(ProjectModel* model, int sheet, int entity, double* height, double* width);
// Frame pen and line type (zeroed first): 0, or -2 for a missing entity.
int sheet_entity_frame_pen(ProjectModel* model, int sheet, int entity, int* pen, int* line_type);
// The graphics record; a static all-zero record for a missing entity.
const HatchPattern* sheet_entity_subrecord(ProjectModel* model, int sheet, int entity);
int sheet_entity_text_count(ProjectModel* model, int sheet, int entity);  // 0
// Makes *out (owned, mem_heap) a copy of the entity's text, empty for none: 0, -8001 out
// of memory, -1 for a missing entity (*out untouched).
int sheet_entity_text(ProjectModel* model, int sheet, int entity, char16_t** out);
// The text a QR code or barcode encodes; null for none or a missing entity.
const char16_t* sheet_entity_code_text(ProjectModel* model, int sheet, int entity);
// 1 for a label, else the number of text items; 0 when missing.
int sheet_entity_has_content(ProjectModel* model, int sheet, int entity);
// The layer visibility character ('0' or '1') stored for a value 0 or the character
// '0', else '1'; answers 1 when the value is non-zero.
int sheet_entity_set_layer_flag(ProjectModel* model, int sheet, int entity, int layer, int value);
// Replaces the references with a normalised copy of list; 0, or -1 out of memory.
struct IntPairList;
int sheet_entity_set_refs(ProjectModel* model, int sheet, int entity, const IntPairList* list);
// The same without normalising (a reader that normalises later).
int sheet_entity_set_refs_raw(ProjectModel* model, int sheet, int entity, const IntPairList* list);
// Empties out, then copies the references: 0, or -8001.
int sheet_entity_refs_copy(ProjectModel* model, int sheet, int entity, IntPairList* out);
// Empties both, then resolves the references into part and group indexes: 0, or -8001.
struct IntList;
int sheet_entity_refs_resolve(ProjectModel* model, int sheet, int entity, IntList* parts, IntList* groups);
// Cached geometry. Setting extents stores them normalised (smaller values first) and
// marks them valid; a quad stores the bounds of its four points.
void sheet_entity_set_extents(ProjectModel* model, int sheet, int entity, double x0, double y0, double x1, double y1);
void sheet_entity_set_extents_quad(ProjectModel* model, int sheet, int entity, const double (*quad)[2]);
// The extents x0, y0, x1, y1; (0, 0, 1, 1) for a missing entity. Stale extents are
// computed and stored first, staying marked stale.
void sheet_entity_extents_rect(ProjectModel* model, int sheet, int entity, double* rect);
void sheet_entity_extents(ProjectModel* model, int sheet, int entity, double* x0, double* y0, double* x1, double* y1);
// The frame polygon in sheet coordinates; setting it marks it valid.
void sheet_entity_set_corners(ProjectModel* model, int sheet, int entity, const double (*corners)[2]);
int sheet_entity_corners_valid(ProjectModel* model, int sheet, int entity);  // 0
void sheet_entity_set_corners_valid(ProjectModel* model, int sheet, int entity, int valid);
// The extents of every text element from its text box (done once the album is read).
void album_text_extents_store(ProjectModel* model);
// Empties out, then appends (sheet, entity) of every plot dimension (older codes
// included) in sheet and entity order; the count, or -8001.
int album_collect_dimensions(ProjectModel* model, IntPairList* out);
// The same for part-set views.
int album_collect_partset_views(ProjectModel* model, IntPairList* out);
