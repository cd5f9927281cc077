// The references held by annotation and album records: dimensions, associative sections
// and sheet entities.
#include <algorithm>
#include <cstdint>

#include "album/albumsheet.h"
#include "album/albumtables.h"
#include "album/entfilter.h"
#include "album/sheetent.h"
#include "album/sheetentops.h"
#include "album/sheetkind.h"
#include "album/sheetlabel.h"
#include "album/plistdef.h"
#include "album/sheetlist.h"
#include "annotation/dimtab.h"
#include "annotation/secttab.h"
#include "core/list.h"
#include "model/entityids.h"
#include "model/refvisit.h"

namespace {

int if_set(ProjectModel* model, RefVisitFn fn, void* user, int kind, int value)
{
    return value != 0 ? fn(model, kind, value, 0, user) : value;
}

void ids_visit(ProjectModel* model, RefVisitFn fn, void* user, int kind, IntList* list)
{
    for (int i = 1; i <= list->count; ++i) list->items[i] = fn(model, kind, list->items[i], 0, user);
}

// An anchor names its target and, for elements of a part or group, that owner.
void anchor_visit(ProjectModel* model, RefVisitFn fn, void* user, DimRef* a)
{
    switch (a->kind) {
    case 1: case 16:
        a->id = fn(model, a->kind, a->id, 0, user);
        a->owner_id = fn(model, 4, a->owner_id, 0, user);
        break;
    case 7: a->id = fn(model, 7, a->id, 0, user); break;
    case 22:
        a->id = fn(model, 22, a->id, 0, user);
        a->owner_id = fn(model, 6, a->owner_id, 0, user);
        break;
    case 37:
        a->id = fn(model, 2, a->id, 0, user);
        a->owner_id = fn(model, 4, a->owner_id, 0, user);
        break;
    default: break;
    }
}

// The reference list keeps parts, groups and attribute-only objects; the visit leaves
// it normalised again (sorted by kind, then id, without empty pairs).
void entity_refs_visit(ProjectModel* model, RefVisitFn fn, void* user, IntPairList* refs)
{
    for (int i = 1; i <= refs->count; ++i) {
        const int kind = refs->second[i];
        if (kind == 4 || kind == 6 || kind == 17) {
            refs->first[i] = fn(model, kind, refs->first[i], 0, user);
        } else {
            refs->first[i] = 0;
            refs->second[i] = 0;
        }
    }
    entity_filter_normalize(refs);
}

void list_table_visit(ProjectModel* model, RefVisitFn fn, void* user, int sheet, int entity, ListTableSettings* t)
{
    for (int c = t->column_count - 1; c >= 0 && t->columns; --c) {
        int32_t& id = t->columns[c].column_id;
        if (id != 0) id = fn(model, 20, id, t->plist_id, user);
    }
    // Not checked against the list: a renumbering stores the list's new column ids only
    // after the visit, so the list still holds the old ones here.
    sheet_list_table_sync_columns(model, sheet, entity, 0, nullptr);
    t->plist_id = if_set(model, fn, user, 19, t->plist_id);
}

}  // namespace

void dim_refs_visit(ProjectModel* model, int dim, int sheet, RefVisitFn fn, void* user)
{
    if (dim_is_deleted(model, dim, sheet)) return;
    DimRecord* r = dim_record_get(model, sheet, dim);
    r->world_id = if_set(model, fn, user, 30, r->world_id);
    r->section_id = if_set(model, fn, user, 27, r->section_id);
    for (DimRef& slot : r->refs)
        for (EntityRef& link : slot.point_link.link) link.id = if_set(model, fn, user, link.kind, link.id);
    for (DimRef& anchor : r->refs) {
        if (anchor.kind == 0) break;
        anchor_visit(model, fn, user, &anchor);
    }
    if (sheet == 0 && (r->flags & 2) != 0) ids_visit(model, fn, user, 4, &r->param.param_parts);
}

void sect_refs_visit(ProjectModel* model, int section, RefVisitFn fn, void* user)
{
    AssocSection* s = sect_get(model, section);
    if (!s) return;
    ids_visit(model, fn, user, 4, &s->body_ids);
    // The first list is searched by halving: keep it sorted and free of duplicates.
    int_list_sort_unique(&s->body_ids);
    if (s->cut_count != -1) ids_visit(model, fn, user, 4, &s->cut_ids);
}

void sheet_entity_refs_visit(ProjectModel* model, int entity, int sheet, RefVisitFn fn, void* user)
{
    SheetEntity* e = entity >= 1 ? sheet_entity(model, sheet, entity) : nullptr;
    if (!e) return;
    const int code = sheet_kind_normalize(e->kind);
    // A section view counts as the view its section shows, looked up before the section
    // id itself is handed over below.
    const bool view = sheet_entity_kind_resolved(model, sheet, entity) > 0;
    if (code == -23) {
        dim_refs_visit(model, entity, sheet, fn, user);
        if (!dim_is_deleted(model, entity, sheet)) {
            e->attached[0] = fn(model, 26, e->attached[0], 0, user);
            e->attached[1] = fn(model, 26, e->attached[1], 0, user);
        }
    }
    if (code == -25) list_table_visit(model, fn, user, sheet, entity, &e->list_table);
    if (view) {
        e->world = if_set(model, fn, user, 30, e->world);
        e->detail_source = if_set(model, fn, user, 26, e->detail_source);
    }
    e->section_id = if_set(model, fn, user, 27, e->section_id);
    e->file_ref = if_set(model, fn, user, 33, e->file_ref);
    if (view && e->refs.count > 0) entity_refs_visit(model, fn, user, &e->refs);
    e->typed_ref_id = if_set(model, fn, user, e->typed_ref_kind, e->typed_ref_id);
    HatchPattern& g = e->graphics;
    for (int i = 1; i <= g.file_count && g.files; ++i) g.files[i] = fn(model, 33, g.files[i], 0, user);
    if (sheet_entity_is_label(model, sheet, entity)) {
        const int id = sheet_label_target_id(model, sheet, entity);
        if (id != 0) {
            const int v = fn(model, sheet_label_target_kind(model, sheet, entity), id, 0, user);
            // The target lives in the label's item text: one that cannot be mapped keeps it.
            if (v != id && v != 0) sheet_label_set_target_id(model, sheet, entity, v);
        }
    }
}

void plist_refs_visit(ProjectModel* model, int list, RefVisitFn fn, void* user)
{
    PartsList* l = plist_get(model, list);
    if (!l) return;
    // Every pair keeps its kind, whatever the kind; the set is sorted by id within a kind.
    IntPairList& set = l->objects;
    for (int i = 1; i <= set.count; ++i) set.first[i] = fn(model, set.second[i], set.first[i], 0, user);
    entity_filter_normalize(&set);
}

void plist_column_refs_visit(ProjectModel* model, int list, int column, RefVisitFn fn, void* user)
{
    // A negative attribute names a project attribute definition by its negated id.
    const int attr = plist_column_attr(model, list, column);
    if (attr >= 0 || attr == INT32_MIN) return;
    const int v = fn(model, 21, -attr, 0, user);
    if (v != -attr) plist_column_set_attr(model, list, column, -v, 0);
}
