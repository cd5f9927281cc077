// Least bodies of the album's view-entity services until sheets hold entities: a small
// table that tests fill stands for the view entities.
#include "album/albumtables.h"
#include "album/sheetent.h"

#include "attributes/attrcol.h"
#include "core/list.h"
#include "model/grouptab.h"
#include "model/model.h"

#include <cstring>

namespace {

// One slot per (sheet, entity) pair. The layer row has a byte for layers 0 to 256, and its last
// byte stays 0, so the row also reads as a C string.
struct SeamEntity {
    int sheet, entity, type, world;
    bool has_list;
    IntList parts, groups;
    char layers[258];  // the view's visibility row, '1' on
    double view_point[3], view_dir[3], zoom;
};

// Only the first entity_count slots are live. The array does not move, so a pointer from find()
// stays good until album_seam_clear.
SeamEntity entities[8];
int entity_count = 0;

SeamEntity* find(int sheet, int entity)
{
    for (int i = 0; i < entity_count; ++i)
        if (entities[i].sheet == sheet && entities[i].entity == entity) return &entities[i];
    return nullptr;
}

}  // namespace

void album_seam_entity_set(int sheet, int entity, int type, int world, const IntList* part_ids,
                           const IntList* group_ids)
{
    SeamEntity* e = find(sheet, entity);
    if (!e) {
        if (entity_count == 8) return;
        // A slot claimed again after album_seam_clear still holds its old values, so it is reset
        // whole. Its lists were freed there, so overwriting them loses no memory.
        e = &entities[entity_count++];
        *e = SeamEntity{};
        std::memset(e->layers, '1', 257);
        e->view_dir[0] = 1.0;
        e->zoom = 1.0;
    }
    e->sheet = sheet, e->entity = entity, e->type = type, e->world = world;
    // A list that is given but empty still counts as a list: the entity then refers to no parts,
    // whereas without any list it has no restriction to report.
    e->has_list = part_ids || group_ids;
    // The old lists go before the new ones are copied, so the caller must not pass the entity's
    // own lists back in.
    list_int_free(&e->parts);
    list_int_free(&e->groups);
    if (part_ids) list_int_copy(&e->parts, part_ids);
    if (group_ids) list_int_copy(&e->groups, group_ids);
    // The membership test needs sorted lists, and dropping duplicates makes the reference count
    // one of distinct ids: parts 5, 3, 5 with group 2 count as 3.
    list_int_sort_unique(&e->parts);
    list_int_sort_unique(&e->groups);
}

void album_seam_clear()
{
    for (int i = 0; i < entity_count; ++i) {
        list_int_free(&entities[i].parts);
        list_int_free(&entities[i].groups);
    }
    // Dropping the count is enough to retire the slots; the other fields are reset when a slot is
    // claimed again.
    entity_count = 0;
}

int sheet_entity_kind(ProjectModel*, int sheet, int entity)
{
    const SeamEntity* e = find(sheet, entity);
    return e ? e->type : 0;
}

int sheet_entity_world(ProjectModel*, int sheet, int entity)
{
    const SeamEntity* e = find(sheet, entity);
    return e ? e->world : 0;
}

int sheet_entity_ref_count(ProjectModel*, int sheet, int entity)
{
    const SeamEntity* e = find(sheet, entity);
    return e && e->has_list ? e->parts.count + e->groups.count : 0;
}

// Both pointers come back set or both null. If only one kind was given, the other is an empty list
// and not null, which matters because album_part_in_ref_lists takes a null part list as "every
// part".
void sheet_entity_ref_sublists(ProjectModel*, int sheet, int entity, const IntList** part_ids,
                               const IntList** group_ids)
{
    const SeamEntity* e = find(sheet, entity);
    *part_ids = e && e->has_list ? &e->parts : nullptr;
    *group_ids = e && e->has_list ? &e->groups : nullptr;
}

int sheet_entity_section_index(ProjectModel*, int, int) { return 0; }
double sheet_entity_scale(ProjectModel*, int, int) { return 1.0; }

int sheet_kind_to_view_kind(int type)
{
    switch (type) {
    case 1: case -7: case -31: case -33: return 1;
    case 2: return 2;
    case 3: return 3;
    case 5: case -8: case -34: return 5;
    case 6: return 6;
    case 11: return -1;
    case 12: return -2;
    case 13: return -3;
    default: return 0;
    }
}

// The sign test shuts out -8 and -34, which also map to view kind 5, so only type 5 itself passes.
int sheet_kind_is_view5(int type) { return type > 0 && sheet_kind_to_view_kind(type) == 5; }

int album_part_in_ref_lists(ProjectModel* model, int part, const IntList* part_ids, const IntList* group_ids)
{
    if (!part_ids || list_int_sorted_contains(attr_part_pid_get(model, part), part_ids)) return 1;
    if (!group_ids) return 0;
    int id = attr_columns_group_at(&model->part_attrs, part);
    // Climbs from the part's own group through its parents until id 0. The step limit ends the
    // climb if the parents form a loop: with 3 groups at most 4 ids are tested, enough for any
    // loop-free chain.
    for (int steps = 0; id != 0 && steps <= group_count(model); ++steps) {
        if (list_int_sorted_contains(id, group_ids)) return 1;
        id = group_parent_get(model, group_index_from_id(model, id));
    }
    return 0;
}

// Ids are what is matched, but part indexes are what is appended, in rising order from 1. An
// unknown entity or one without lists gives an empty result and 0; a failed append returns its
// code and leaves the parts found so far in out.
int album_resolve_entity_parts(ProjectModel* model, int sheet, int entity, IntList* out)
{
    list_clear(out);
    const SeamEntity* e = find(sheet, entity);
    if (!e || !e->has_list) return 0;
    for (int p = 1; p <= model->parts.count; ++p)
        if (album_part_in_ref_lists(model, p, &e->parts, &e->groups))
            if (int rc = list_int_append(p, out); rc < 0) return rc;
    return 0;
}

void sheet_entities_invalidate_extents(ProjectModel*) {}
void plot_album_refresh(ProjectModel*, int) {}
int plot_display_sheet_index(ProjectModel*) { return 0; }

void album_seam_entity_layer_set(int sheet, int entity, int layer, int on)
{
    SeamEntity* e = find(sheet, entity);
    // Index 257 is refused because it holds the terminator.
    if (e && layer >= 0 && layer <= 256) e->layers[layer] = on ? '1' : '0';
}

const char* sheet_entity_layer_flags(ProjectModel*, int sheet, int entity)
{
    static char all_on[258];
    // Filled on the first call, while the first byte is still 0. For a known entity the live row
    // is returned instead, so later layer changes show through the pointer.
    if (!all_on[0]) std::memset(all_on, '1', 257);
    const SeamEntity* e = find(sheet, entity);
    return e ? e->layers : all_on;
}

void album_seam_entity_camera_set(int sheet, int entity, const double* point, const double* dir, double zoom)
{
    SeamEntity* e = find(sheet, entity);
    if (!e) return;
    std::memcpy(e->view_point, point, sizeof e->view_point);
    std::memcpy(e->view_dir, dir, sizeof e->view_dir);
    e->zoom = zoom;
}

void sheet_entity_view_point(ProjectModel*, int sheet, int entity, double* out)
{
    const SeamEntity* e = find(sheet, entity);
    for (int k = 0; k < 3; ++k) out[k] = e ? e->view_point[k] : 0.0;
}

void sheet_entity_view_dir(ProjectModel*, int sheet, int entity, double* out)
{
    const SeamEntity* e = find(sheet, entity);
    // An unknown entity looks along +x, the same direction a new slot starts with.
    for (int k = 0; k < 3; ++k) out[k] = e ? e->view_dir[k] : k == 0 ? 1.0 : 0.0;
}

double sheet_entity_view_zoom(ProjectModel*, int sheet, int entity)
{
    const SeamEntity* e = find(sheet, entity);
    return e ? e->zoom : 1.0;
}

