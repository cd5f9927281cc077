/*
 * Gives every numbered entity kind one common interface: how many there are, which id an index
 * carries, which index an id has, the last id handed out and the owning group. Each function
 * switches on the kind and forwards to the table that holds it. Indices are 1-based and 0 stands
 * for none, both as index and as id. Kinds 16, 20, 22 and 26 are indexed within an owner, so the
 * variants taking an owner handle them and pass other kinds on to the plain variants. A kind
 * without a case quietly yields 0 or does nothing, so a new kind needs a case in each switch that
 * should serve it.
 */
#include "model/entityids.h"

#include "album/albumsheet.h"
#include "album/plistdef.h"
#include "album/sheetent.h"
#include "annotation/anntables.h"
#include "annotation/dimtab.h"
#include "annotation/secttab.h"
#include "appearance/apptables.h"
#include "attributes/attrdefs.h"
#include "attributes/attrcol.h"
#include "attributes/partprops.h"
#include "model/edgetab.h"
#include "model/bandentry.h"
#include "model/facetab.h"
#include "model/grouptab.h"
#include "model/model.h"
#include "model/pointtab.h"
#include "model/refpoint.h"
#include "model/worldtab.h"

#include <vector>

namespace {

// Size of the kind-indexed parent table; valid kinds run from 0 to 43, and a new highest kind
// needs both this bound and a new table entry.
constexpr int KINDS = 44;

// Kinds outside the table, negative ones included, fall on row 0, whose parent is 0, so a bad kind
// reads as one without a parent instead of reading past the array.
int row(int kind) { return kind >= 0 && kind < KINDS ? kind : 0; }

// Entry k is the kind that owns kind k, or 0 for none: entry 26 is 25 and entry 16 is 4.
// child_rows holds the same relation the other way round, so the two must be changed together.
constexpr signed char parents[KINDS] = {0, 4, 4, 4, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 4, 0, 0, 0, 19, 0,
                                        6, 0, 0, 0, 25, 0, 0, 24, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};

// A parent kind with its child kinds, closed by a 0. Six places leave room for at most five
// children, because readers stop at the 0 rather than at a count.
struct ChildRow {
    int kind;
    int children[6];
};
constexpr ChildRow child_rows[] = {{4, {1, 3, 2, 16, 0}}, {6, {22, 0}}, {19, {20, 0}}, {24, {29, 0}}, {25, {26, 0}}};
// The shared empty list for kinds without children; its leading 0 ends a reader's loop at once.
constexpr int no_children[6] = {0};

// The counters of the kinds whose tables keep none: parts lists, their columns and the
// lone counter 38. Every other kind keeps its counter in its own table or has none.
int32_t* spare_counter(ProjectModel* model, int kind)
{
    return kind == 19 || kind == 20 || kind == 38 ? &model->id_counters[kind] : nullptr;
}

// Range test for 1-based tables, where slot 0 is never a valid entity; with a count of 0 it
// rejects every index.
bool in(int index, int count) { return index >= 1 && index <= count; }

// Linear search from the front, so with duplicate ids the lowest index wins. Id 0 is refused
// first, since it means no id and would otherwise match a text that has none.
int text_index_of_id(ProjectModel* model, int id)
{
    const AnnotationTables& a = model->annotation;
    if (id == 0) return 0;
    for (int i = 1; i <= a.text_count; ++i)
        if (a.texts[i].id == id) return i;
    return 0;
}

// Index within the given sheet, not across the album. Slots for which sheet_entity gives null are
// passed over, and a sheet below 1 finds nothing.
int sheet_entity_index_of_id(ProjectModel* model, int sheet, int id)
{
    if (id == 0 || sheet < 1) return 0;
    const int n = sheet_entity_count(model, sheet);
    for (int i = 1; i <= n; ++i)
        if (const SheetEntity* e = sheet_entity(model, sheet, i); e && e->id == id) return i;
    return 0;
}

// The same front-to-back search as for texts: the first pattern with the id wins and id 0 never
// matches.
int pattern_index_of_id(ProjectModel* model, int id)
{
    const HatchPatternTable& t = model->appearance.patterns;
    if (id == 0) return 0;
    for (int i = 1; i <= t.count; ++i)
        if (t.items[i].id == id) return i;
    return 0;
}

}  // namespace

int model_kind_parent(int kind) { return parents[row(kind)]; }

// The result is never null and points to static storage, so callers can walk it up to the 0 and
// must not free it. For kind 4 the walk gives 1, 3, 2, 16, in that order.
const int* model_kind_children(int kind)
{
    for (const ChildRow& r : child_rows)
        if (r.kind == kind) return r.children;
    return no_children;
}

// Each purgeable kind has one bit, with 42 and 43 sharing 0x10, and the result is that bit if the
// mask holds it. With mask 6, kind 33 gives 4 and kind 41 gives 0.
int model_kind_purge_flag(int kind, int mask)
{
    int bit = 0;
    switch (kind) {
    case 28: bit = 2; break;
    case 33: bit = 4; break;
    case 41: bit = 8; break;
    case 42: case 43: bit = 0x10; break;
    default: break;
    }
    return bit & mask;
}

// True for points, edges and faces; the edge table, for one, creates its id column only on demand,
// so an edge may have no stored id.
int model_kind_ids_optional(int kind) { return kind >= 1 && kind <= 3 ? 1 : 0; }

int model_kind_ids_sorted(int kind)
{
    switch (kind) {
    case 6: case 21: case 28: case 30: case 33: case 35: case 41: return 1;
    default: return 0;
    }
}

// Counts over the whole model. The owned kinds 16, 20, 22 and 26 have no total here and give 0;
// their counts come per owner from model_entity_child_range. Texts and leaders count as 0 while
// their array is absent, whatever the stored count says.
int model_entity_count(ProjectModel* model, int kind)
{
    switch (kind) {
    case 1: return model->points.count;
    case 2: return model->edges.count;
    case 3: return model->faces.count;
    case 4: return model->parts.count;
    case 5: return model->annotation.texts ? model->annotation.text_count : 0;
    case 6: return model->groups.count;
    case 7: return dim_count_get(model);
    case 17: return model_ngo_count(model);
    case 19: return plist_count(model);
    case 21: return attr_def_count(model);
    case 25: return sheet_count(model);
    case 27: return sect_count_get(model);
    case 28: return model->appearance.materials.count;
    case 30: return model_world_count(model);
    case 31: return model_auxpoint_count(model);
    // A fixed set of 256 entries, matching the id range 1 to 256 accepted when looking up by id.
    case 32: return 256;
    case 33: return model->filerefs.count;
    case 34: return model->annotation.leaders ? model->annotation.leader_count : 0;
    case 35: return banding_table_count(model);
    case 36: return model_auxline_count(model);
    case 41: return banding_strip_count(model);
    case 42: return model->appearance.hatch_defs.count;
    case 43: return model->appearance.patterns.count;
    default: return 0;
    }
}

// Gives an inclusive index range to loop over. It starts as 1 to 0, which is empty, so a kind or
// owner that no branch accepts leaves the loop with nothing to do.
void model_entity_child_range(ProjectModel* model, int kind, int owner, int* first, int* last)
{
    *first = 1, *last = 0;
    switch (kind) {
    case 1: model_part_point_range(model, owner, first, last); break;
    case 2: model_part_edge_range(model, owner, first, last); break;
    case 3: model_part_face_range(model, owner, first, last); break;
    case 16: *last = model_refpoint_count_of(model, 4, owner); break;
    case 22: *last = model_refpoint_count_of(model, 6, owner); break;
    // The owner is checked before its columns or entities are counted, so a missing list or sheet
    // gives the empty range.
    case 20: *last = plist_get(model, owner) ? plist_column_count(model, owner) : 0; break;
    case 26: *last = owner >= 1 && owner <= sheet_count(model) ? sheet_entity_count(model, owner) : 0; break;
    default:
        // Kinds without an owner ignore the owner argument and span their whole table: kind 28
        // gives 1 to the number of materials.
        if (kind >= 1 && kind <= MAX_PIDS) *last = model_entity_count(model, kind);
        break;
    }
    // A range reported as 0 to 0 becomes 1 to 0; otherwise a loop would run once with index 0,
    // which is no entity.
    if (*first == 0 && *last == 0) *first = 1;
}

int model_entity_id(ProjectModel* model, int kind, int index) { return model_entity_id_from_index(model, kind, index); }

// Where the table is read directly or the accessor is not relied on to check, the index is tested
// here first, and a bad one gives id 0.
int model_entity_id_from_index(ProjectModel* model, int kind, int index)
{
    switch (kind) {
    case 1: return model_point_id(model, 0, index);
    case 2: return model_edge_id(model, 0, index);
    case 3: return model_face_id(model, 0, index);
    case 4: return in(index, model->parts.count) ? attr_columns_pid_at(&model->part_attrs, index) : 0;
    case 5: return in(index, model_entity_count(model, 5)) ? model->annotation.texts[index].id : 0;
    case 6: return group_id_from_index(model, index);
    case 7: return in(index, dim_count_get(model)) ? int(dim_id_get(model, index, 0)) : 0;
    case 17: return model_ngo_id_from_index(model, index);
    case 19: return plist_id(model, index);
    case 21: return attr_def_id_get(model, index);
    case 25: return in(index, sheet_count(model)) ? sheet_id(model, index) : 0;
    case 27: return in(index, sect_count_get(model)) ? sect_id_get(model, index) : 0;
    case 28: return in(index, model->appearance.materials.count) ? mat_id_get(model, index) : 0;
    case 30: return model_world_id(model, index);
    case 31: return in(index, model_auxpoint_count(model)) ? model_auxpoint_id(model, index) : 0;
    // These kinds store no ids: the index serves as the id and is returned as given, without a
    // range check.
    case 32: case 36: return index;
    case 33: return in(index, model->filerefs.count) ? fileref_id_from_index(model, index) : 0;
    case 35: return banding_entry_id(model, index);
    case 41: return in(index, banding_strip_count(model)) ? banding_strip_id_get(model, index) : 0;
    case 42: return hatch_def_id_get(model, index);
    case 43: return in(index, model->appearance.patterns.count) ? model->appearance.patterns.items[index].id : 0;
    default: return 0;
    }
}

// The index counts within the owner for kinds 16, 20, 22 and 26; for the others the owner is
// ignored and the index is the model-wide one.
int model_entity_id_from_owner_index(ProjectModel* model, int kind, int owner, int index)
{
    switch (kind) {
    case 16: return model_part_refpoint_id(model, owner, index);
    case 22: return group_refpoint_id(model, owner, index);
    case 26: {
        const SheetEntity* e = index >= 1 ? sheet_entity(model, owner, index) : nullptr;
        return e ? e->id : 0;
    }
    case 20: return plist_column_id(model, owner, index);
    default: return kind >= 1 && kind <= MAX_PIDS ? model_entity_id_from_index(model, kind, index) : 0;
    }
}

// The inverse of model_entity_id_from_index. Id 0 is turned away before several of the lookups, so
// that "no id" cannot match an entity whose id is unset.
int model_entity_index_from_id(ProjectModel* model, int kind, int id)
{
    switch (kind) {
    case 1: return model_point_index_of_id(model, 0, id);
    case 2: return model_edge_index_of_id(model, 0, id);
    case 3: return model_face_index_of_id(model, 0, id);
    case 4: return attr_part_index_of_pid(model, id);
    case 5: return text_index_of_id(model, id);
    case 6: return group_index_from_id(model, id);
    case 7: return id ? dim_index_of_id(model, uint32_t(id), 0) : 0;
    case 17: return model_ngo_index_from_id(model, id);
    case 19: return id ? plist_index_by_id(model, id) : 0;
    case 21: return id ? attr_def_index_of_own_id(model, id) : 0;
    case 25: return id ? sheet_index_by_id(model, id) : 0;
    case 27: return id ? sect_find_by_id(model, id) : 0;
    case 28: return id ? mat_find_by_id(model, id) : 0;
    case 30: return model_world_index_by_id(model, id);
    case 31: return model_auxpoint_index_from_id(model, id);
    case 32: return id >= 1 && id <= 256 ? id : 0;
    case 33: return id ? fileref_index_from_id(model, id) : 0;
    case 35: return banding_entry_index_of_id(model, id);
    case 36: return id;
    case 41: return id ? banding_strip_find_by_id(model, id) : 0;
    case 42: return hatch_def_find_by_id(model, id);
    case 43: return pattern_index_of_id(model, id);
    default: return 0;
    }
}

int model_entity_index_of_id_in(ProjectModel* model, int kind, int owner, int id)
{
    switch (kind) {
    case 1: return model_point_index_of_id(model, owner, id);
    case 2: return model_edge_index_of_id(model, owner, id);
    case 3: return model_face_index_of_id(model, owner, id);
    // The lookup goes by id alone and reports both owner and column. Only the column is returned,
    // so the owner argument plays no part for these two kinds, and a column left at 0 means not
    // found.
    case 16: case 22: {
        int found_owner = 0, col = 0;
        if (kind == 16) model_part_refpoint_from_id(model, id, &found_owner, &col);
        else group_refpoint_from_id(model, id, &found_owner, &col);
        return col;
    }
    case 20: return plist_column_index_by_id(model, owner, id);
    case 26: return sheet_entity_index_of_id(model, owner, id);
    default: return model_entity_index_from_id(model, kind, id);
    }
}

// Resolves the owner's id to an index through the parent kind, then searches within that owner.
// For kind 26 and owner id 7, the parent is 25, so the sheet with id 7 is found first and then the
// entity in it. An unknown sheet id gives owner 0, which finds nothing.
int model_entity_index_of_owner_id(ProjectModel* model, int kind, int owner_id, int id)
{
    const int parent = model_kind_parent(kind);
    const int owner = parent ? model_entity_index_from_id(model, parent, owner_id) : 0;
    return model_entity_index_of_id_in(model, kind, owner, id);
}

// The owner output may be null and is set to 0 first, so it stays 0 for kinds other than 26 and
// when nothing is found. Kinds 16, 20 and 22 give 0 here, as the plain lookup has no case for
// them.
int model_entity_find_by_id(ProjectModel* model, int kind, int id, int* owner)
{
    if (owner) *owner = 0;
    if (kind != 26) return model_entity_index_from_id(model, kind, id);
    // Sheet entities are numbered per sheet: search every sheet.
    const int sheets = sheet_count(model);
    // Sheets are tried in order, so an id present on two sheets resolves to the lower one.
    for (int s = 1; s <= sheets; ++s) {
        if (const int i = sheet_entity_index_of_id(model, s, id)) {
            if (owner) *owner = s;
            return i;
        }
    }
    return 0;
}

// An index that fails a range test here is ignored and still returns 0, so 0 does not prove that
// the id was stored; other values come from the setters whose result is passed on. The direct
// stores for kinds 5, 25 and 43 leave the last-id counter alone, which is changed through
// model_entity_last_id_set.
int model_entity_id_set(ProjectModel* model, int kind, int index, int id)
{
    switch (kind) {
    case 1: model_point_id_set(model, 0, index, id); return 0;
    case 2: model_edge_id_set(model, 0, index, id); return 0;
    case 3: model_face_id_set(model, 0, index, id); return 0;
    case 4: return attr_part_pid_set(model, index, id);
    case 5:
        if (in(index, model_entity_count(model, 5))) model->annotation.texts[index].id = id;
        return 0;
    case 6: return group_id_set_raw(model, index, id);
    case 7:
        if (in(index, dim_count_get(model))) dim_id_set(model, index, uint32_t(id), 0);
        return 0;
    case 17: return model_ngo_id_set_raw(model, index, id);
    case 19: return plist_set_id(model, index, id);
    case 21: attr_def_id_set(model, index, id); return 0;
    case 25:
        if (AlbumSheet* s = in(index, sheet_count(model)) ? sheet_get(model, index) : nullptr) s->id = id;
        return 0;
    case 27:
        if (in(index, sect_count_get(model))) sect_id_set(model, index, id);
        return 0;
    case 28:
        if (in(index, model->appearance.materials.count)) mat_id_set(model, index, id);
        return 0;
    case 30: model_world_set_id(model, index, id); return 0;
    case 31:
        if (in(index, model_auxpoint_count(model))) model_auxpoint_id_set(model, index, id);
        return 0;
    case 33:
        if (in(index, model->filerefs.count)) fileref_id_set(model, index, id);
        return 0;
    case 35: banding_entry_id_set(model, index, id); return 0;
    case 41:
        if (in(index, banding_strip_count(model))) banding_strip_id_set(model, index, id);
        return 0;
    case 42: hatch_def_id_set(model, index, id); return 0;
    case 43:
        if (in(index, model->appearance.patterns.count)) model->appearance.patterns.items[index].id = id;
        return 0;
    default: return 0;
    }
}

// The owner comes before the index here, and both are needed for kinds 16, 20, 22 and 26. For kind
// 26 a missing entity is skipped and the result is still 0.
int model_entity_id_set_in(ProjectModel* model, int kind, int owner, int index, int id)
{
    switch (kind) {
    case 16: model_refpoint_id_set(owner, index, id, &model->part_refpoints); return 0;
    case 22: model_refpoint_id_set(owner, index, id, &model->groups.refpoints); return 0;
    case 20: plist_column_set_id(model, owner, index, id); return 0;
    case 26:
        if (SheetEntity* e = index >= 1 && owner >= 1 ? sheet_entity(model, owner, index) : nullptr) e->id = id;
        return 0;
    default: return model_entity_id_set(model, kind, index, id);
    }
}

int model_entity_last_id(ProjectModel* model, int kind)
{
    switch (kind) {
    case 1: return model->points.last_id;
    // Kind 37 reads the edge counter too, but the setter ignores it, so that counter is written
    // only as kind 2.
    case 2: case 37: return model->edges.last_id;
    case 3: return model->faces.last_id;
    case 4: return model->parts.last_id;
    case 5: return model->annotation.last_text_id;
    case 6: return model->groups.last_id;
    case 7: return model->annotation.dim_last_id;
    case 16: return model->part_refpoints.last_id;
    case 17: return model_ngo_last_id(model);
    case 21: return attr_def_last_id_get(model);
    case 22: return model->groups.refpoints.last_id;
    case 25: return model->album.last_sheet_id;
    case 26: return model->album.last_entity_id;
    case 27: return sect_last_id_get(model);
    case 28: return model->appearance.materials.last_id;
    case 30: return model->worlds.last_id;
    case 33: return model->filerefs.last_id;
    case 35: return banding_entry_last_id(model);
    // Kind 41 goes through the next-id accessors here and in the setter, so reading and writing
    // use the same value.
    case 41: return banding_strip_next_id_get(model);
    case 42: return model->appearance.hatch_defs.last_id;
    case 43: return model->appearance.patterns.last_id;
    // Kinds 32 and 36 have no counter: since their ids equal their indices, the fixed size or the
    // current count is also the last id.
    case 32: return 256;
    case 31: return model_auxpoint_last_id(model);
    case 36: return model_auxline_count(model);
    default: {
        const int32_t* c = spare_counter(model, kind);
        return c ? *c : 0;
    }
    }
}

// Apart from kind 5, the stores made here are unconditional, so a lower id moves the counter back
// and later numbering could then repeat ids in use.
void model_entity_last_id_set(ProjectModel* model, int kind, int id)
{
    switch (kind) {
    case 1: model->points.last_id = id; break;
    case 2: model->edges.last_id = id; break;
    case 3: model->faces.last_id = id; break;
    case 4: model->parts.last_id = id; break;
    // With the counter at 10, setting 8 leaves it at 10 and setting 12 raises it to 12. The
    // comparison is unsigned, so an id with the top bit set ranks above all positive ones.
    case 5:
        // The text counter only rises, and only while texts exist.
        if (model->annotation.text_count > 0 && uint32_t(id) > uint32_t(model->annotation.last_text_id))
            model->annotation.last_text_id = id;
        break;
    case 6: model->groups.last_id = id; break;
    case 7: model->annotation.dim_last_id = id; break;
    case 16: model->part_refpoints.last_id = id; break;
    case 17: model_ngo_last_id_set(model, id); break;
    case 21: attr_def_last_id_set(model, id); break;
    case 22: model->groups.refpoints.last_id = id; break;
    case 25: model->album.last_sheet_id = id; break;
    case 26: model->album.last_entity_id = id; break;
    case 27: sect_last_id_set(model, id); break;
    case 28: model->appearance.materials.last_id = id; break;
    case 30: model->worlds.last_id = id; break;
    case 33: model->filerefs.last_id = id; break;
    case 35: banding_entry_last_id_set(model, id); break;
    case 41: banding_strip_next_id_set(model, id); break;
    case 42: model->appearance.hatch_defs.last_id = id; break;
    case 43: model->appearance.patterns.last_id = id; break;
    case 31: model_auxpoint_last_id_set(model, id); break;
    // Accepted and dropped: 32 and 36 derive their last id, and 37 only mirrors the edge counter.
    case 32: case 36: case 37: break;
    default:
        if (int32_t* c = spare_counter(model, kind)) *c = id;
        break;
    }
}

// Only kinds 4, 6 and 17 can belong to a group; any other kind, or a part or group index out of
// range, gives 0.
int model_owner_group_get(ProjectModel* model, int kind, int index)
{
    switch (kind) {
    case 4: return index >= 1 && index <= model->parts.count ? attr_columns_group_at(&model->part_attrs, index) : 0;
    case 6: return index >= 1 && index <= model->groups.count ? attr_columns_group_at(&model->groups.attrs, index) : 0;
    case 17: return model_ngo_group_get(model, index);
    default: return 0;
    }
}

// Takes a group id, not a group index. The index is not checked here; the setter's own result is
// returned, and a kind that cannot belong to a group gives 0 with nothing changed.
int model_owner_group_set(ProjectModel* model, int kind, int index, int group_id)
{
    switch (kind) {
    case 4: return attr_part_group_set(model, index, group_id);
    case 6: return group_parent_set(model, index, group_id);
    case 17: return model_ngo_group_set_raw(model, index, group_id);
    default: return 0;
    }
}
