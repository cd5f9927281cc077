// Album sheets with their entities and the parts-list definitions of the document.
#pragma once
#include <cstdint>

struct ProjectModel;

struct AlbumSheet;
struct PartsList;

struct AlbumTables {
    int32_t sheet_count;
    int32_t sheets_last;
    AlbumSheet* sheets;  // owned; slot 0 is the pseudo-sheet
    int32_t last_sheet_id;
    int32_t last_entity_id;
    int32_t current_sheet_id;
    int32_t plist_count;
    int32_t plist_capacity;
    PartsList* plists;  // owned, 1-based
    int32_t plist_current_id;
    // The name of the sheet whose damage made the last read leave the album out; empty
    // when the album was read whole. The load reports it once.
    char16_t damaged_sheet_name[256];
};

// Deletes all sheets and frees the sheet array.
void album_free(ProjectModel* model);
// Frees every parts-list definition and the list array.
void plist_free_all(ProjectModel* model);

struct IntList;

// View entities of album sheets, addressed by (sheet, entity): the type code (-4
// section view, -31 part-set view; 0 for a bad index), its world, the reference list of
// parts and groups split into sorted part ids and sorted group ids (null when the entity
// has no list; kept by the album), the section a section view shows and the scale.
int sheet_entity_kind(ProjectModel* model, int sheet, int entity);
int sheet_entity_world(ProjectModel* model, int sheet, int entity);
int sheet_entity_ref_count(ProjectModel* model, int sheet, int entity);
void sheet_entity_ref_sublists(ProjectModel* model, int sheet, int entity, const IntList** part_ids,
                               const IntList** group_ids);
int sheet_entity_section_index(ProjectModel* model, int sheet, int entity);
double sheet_entity_scale(ProjectModel* model, int sheet, int entity);
// The stored camera of a view entity: camera point (0, 0, 0), view direction value
// (1, 0, 0) and zoom factor (1) when not given.
void sheet_entity_view_point(ProjectModel* model, int sheet, int entity, double* out);
void sheet_entity_view_dir(ProjectModel* model, int sheet, int entity, double* out);
double sheet_entity_view_zoom(ProjectModel* model, int sheet, int entity);
// 1 for a positive view code drawn as kind 5.
int sheet_kind_is_view5(int type);
// The view kind an entity type is drawn as.
int sheet_kind_to_view_kind(int type);
// The part indexes the entity's reference list stands for.
int album_resolve_entity_parts(ProjectModel* model, int sheet, int entity, IntList* out);
// After a model change: unframed views other than kind-6 views lose their extents.
void sheet_entities_invalidate_extents(ProjectModel* model);
// Every entity's frame corners are computed again, last sheet and last entity first.
void model_album_views_refresh(ProjectModel* model);
// Persistent id of the sheet shown as current; kept by the id, so that a renumbering of
// the sheets keeps it pointing at the same sheet.
int model_current_sheet_id_get(ProjectModel* model);
void model_current_sheet_id_set(ProjectModel* model, int id);
void sheet_make_current(ProjectModel* model, int sheet);
int sheet_id(ProjectModel* model, int sheet);
// Width in mm of a pen on a sheet: the sheet's own width table for a pen up to its own
// pen count, else the model's pen width; pens outside 1..128 read pen 1.
double sheet_pen_width(ProjectModel* model, int sheet, int pen);
// The 257-character layer visibility row of an album view entity ('0'/'1' per layer);
// a static default row for a missing entity.
const char* sheet_entity_layer_flags(ProjectModel* model, int sheet, int entity);
