// Dimension table operations beyond the plain fields: marks, reference copies,
// parameter copies, dependency lists and the release of drawing records.
#include <cmath>
#include <cstring>

#include "album/albumsheet.h"
#include "album/sheetent.h"
#include "album/sheetkind.h"
#include "album/sheetentget.h"
#include "album/sheetentops.h"
#include "annotation/anntables.h"
#include "annotation/dimdraw.h"
#include "annotation/dimref.h"
#include "core/mathdeg.h"
#include "core/memheap.h"
#include "core/str.h"
#include "model/model.h"
#include "model/parttab.h"
#include "model/grouptab.h"
#include "model/topo.h"

namespace {

// Copies the plain fields in one assignment, then gives the copy its own positions array, strings
// and part list. Whatever d owned before is overwritten without being released, so callers pass an
// empty record. The first failure skips the remaining steps, hands the partial copy to
// dim_param_release and answers -8001.
int param_deep_copy(DimParam* d, const DimParam* s)
{
    *d = *s;
    // After the struct assignment these pointers still name the source's buffers. They must be
    // cleared before a step can fail, or the release below would free memory that s owns.
    d->positions = nullptr;
    d->preset_text = d->param_name = nullptr;
    d->param_parts = IntList{};
    int rc = 0;
    if (s->positions && s->position_count > 0) {
        d->positions = static_cast<double*>(mem_heap_malloc(sizeof(double) * size_t(s->position_count)));
        if (d->positions) std::memcpy(d->positions, s->positions, sizeof(double) * size_t(s->position_count));
        else rc = -8001;
    } else {
        // Keeps count and array in step: a source with count 3 but no array gives a copy with
        // count 0.
        d->position_count = 0;
    }
    if (rc >= 0 && s->preset_text) rc = str_set_dup(&d->preset_text, s->preset_text);
    if (rc >= 0 && s->param_name) rc = str_set_dup(&d->param_name, s->param_name);
    if (rc >= 0) rc = list_int_copy(&d->param_parts, &s->param_parts);
    if (rc < 0) {
        dim_param_release(d);
        return -8001;
    }
    return 0;
}

// Linear scan before appending; an id already in the list answers 0 and changes nothing.
int list0_add_unique(ZeroBasedIntList* list, int id)
{
    for (int i = 0; i < list->count; ++i)
        if (list->items[i] == id) return 0;
    return list_int0_append(id, list);
}

}  // namespace

DimRecord* dim_records_table_get(ProjectModel* model) { return model->annotation.dim_records; }

// Stores the number only; the tables themselves are not resized here.
void dim_capacity_set(ProjectModel* model, int capacity) { model->annotation.dim_capacity = capacity; }

// With 4 model slots and two sheets holding 2 and 1 plot dimensions the answer is 7. Each call
// walks every entity of every sheet.
int dim_count_all(ProjectModel* model)
{
    int n = dim_count_get(model);
    for (int s = 1; s <= sheet_count(model); ++s)
        for (int e = 1; e <= sheet_entity_count(model, s); ++e) n += sheet_entity_is_dimension(model, s, e) ? 1 : 0;
    return n;
}

// Frees the three work records and the text of each placement, but not the cache struct itself.
// The zero fill drops the freed pointers, so a second release finds nothing to free, and it sets
// computed to 0, which forces a rebuild.
void dim_draw_cache_release(DimDrawCache* c)
{
    if (!c) return;
    mem_heap_free(c->linear);
    mem_heap_free(c->circular);
    mem_heap_free(c->angle);
    for (DimTextPlacement& t : c->texts) mem_heap_free(t.text);
    std::memset(static_cast<void*>(c), 0, sizeof *c);
}

// For a sheet, dim is the entity number within that sheet. A non-zero force takes the same path
// even when sheet is 0; otherwise the model's table is used.
void dim_draw_cache_free(ProjectModel* model, int dim, int sheet, int force)
{
    if (sheet >= 1 || force) {
        sheet_entity_set_corners_valid(model, sheet, dim, 0);
        dim_draw_cache_release(sheet_entity_dim_record2(model, sheet, dim));
        return;
    }
    dim_draw_cache_release(dim_draw_cache_get(model, 0, dim));
}

void dim_draw_cache_free_all(ProjectModel* model)
{
    for (int d = dim_count_get(model); d >= 1; --d) dim_draw_cache_free(model, d, 0, 0);
}

uint32_t dim_mark_get(ProjectModel* model, int dim, int sheet)
{
    const DimRecord* r = dim_record_get(model, sheet, dim);
    return r ? r->mark : 0;
}

// An answer of 0 can mean either that the old mark was 0 or that nothing was stored.
uint32_t dim_mark_swap(ProjectModel* model, int dim, uint32_t mark, int sheet)
{
    DimRecord* r = dim == 0 ? nullptr : dim_record_get(model, sheet, dim);
    if (!r) return 0;
    const uint32_t old = r->mark;
    r->mark = mark;
    return old;
}

// out must have room for n references, and n may not exceed DIM_REF_COUNT. For a missing record
// the zero fill leaves kind 0 in the first entry, which reads as an empty list, so callers that
// drop the -1 still get a usable result.
static int refs_copy(ProjectModel* model, int dim, int sheet, DimRef* out, int n)
{
    const DimRecord* r = dim_record_get(model, sheet, dim);
    if (!r) {
        std::memset(static_cast<void*>(out), 0, sizeof(DimRef) * size_t(n));
        return -1;
    }
    std::memcpy(static_cast<void*>(out), r->refs, sizeof(DimRef) * size_t(n));
    return 0;
}

void dim_refs2_get(ProjectModel* model, int dim, int sheet, DimRef* out) { refs_copy(model, dim, sheet, out, 2); }
int dim_refs3_get(ProjectModel* model, int dim, int sheet, DimRef* out) { return refs_copy(model, dim, sheet, out, 3); }
void dim_refs4_get(ProjectModel* model, int dim, int sheet, DimRef* out) { refs_copy(model, dim, sheet, out, 4); }

PointLinks dim_ref_link_get(ProjectModel* model, int dim, int j, int sheet)
{
    PointLinks links{};
    if (const DimRef* r = dim_ref_of(model, dim, j, sheet)) dim_ref_link_copy_out(r, &links);
    return links;
}

void dim_ref_link_set(ProjectModel* model, int dim, int j, const PointLinks* link, int sheet)
{
    if (DimRef* r = dim_ref_of(model, dim, j, sheet)) dim_ref_link_copy_in(r, link);
}

int dim_param_end_side_get(ProjectModel* model, int dim, int sheet)
{
    const DimParam* p = dim_param_peek(model, dim, sheet);
    return p ? p->end_side : 0;
}

int dim_param_name_get(ProjectModel* model, int dim, int sheet, char16_t** out)
{
    return str_set_copy(out, dim_param_name_peek(model, dim, sheet)) < 0 ? -8001 : 0;
}

// The range check covers the model's table only; a plot dimension relies on the record lookup. An
// answer of 0 does not tell a missing record from an empty list or a failed copy.
int dim_param_parts_get(ProjectModel* model, int dim, int sheet, IntList* out)
{
    list_clear(out);
    if (sheet == 0 && (dim < 1 || dim > dim_count_get(model))) return 0;
    const DimParam* p = dim_param_peek(model, dim, sheet);
    if (!p || list_int_copy(out, &p->param_parts) < 0) return 0;
    return out->count;
}

// Appends without clearing out first. The answer counts stored ids, not appended indexes: with
// three ids of which one is unknown, out grows by 2 and the answer is 3.
int dim_param_part_indexes_get(ProjectModel* model, int dim, int sheet, IntList* out)
{
    const DimParam* p = dim_param_peek(model, dim, sheet);
    if (!p || p->param_parts.count == 0) return 0;
    IntList found{};
    model_part_indexes_from_ids(model, &p->param_parts, &found);
    list_int_append_all(out, &found);
    list_int_free(&found);
    return p->param_parts.count;
}

// out is zeroed without a release, so it must not own anything on entry. On success the caller
// owns the copy's buffers.
int dim_param_copy_get(ProjectModel* model, int dim, int sheet, DimParam* out)
{
    *out = DimParam{};
    const DimParam* p = dim_param_peek(model, dim, sheet);
    return p ? param_deep_copy(out, p) : -1;
}

// The new copy is complete before the old parameters are released, so a failed allocation leaves
// the dimension unchanged, and in may even point at this dimension's own parameters.
int dim_param_copy_set(ProjectModel* model, int dim, int sheet, const DimParam* in)
{
    DimRecord* r = dim_record_get(model, sheet, dim);
    if (!r) return -1;
    DimParam copy{};
    if (int rc = param_deep_copy(&copy, in); rc < 0) return rc;
    dim_param_release(&r->param);
    // The plain assignment hands the buffers over to the record, so the local copy must not be
    // released afterwards.
    r->param = copy;
    return 0;
}

int dim_param_parts_from_indexes(ProjectModel* model, int dim, int sheet, const IntList* indexes)
{
    IntList ids{};
    int rc = model_part_ids_from_indexes(model, indexes, &ids);
    if (rc >= 0) rc = dim_param_parts_set(model, dim, sheet, &ids);
    list_int_free(&ids);
    return rc;
}

// Appends without looking for duplicates, unlike the collecting walk below, and leaves deps_built
// as it is.
int dim_deps_part_add(DimRecord* r, int id) { return list_int0_append(id, &r->dep_parts); }
int dim_deps_group_add(DimRecord* r, int id) { return list_int0_append(id, &r->dep_groups); }
int dim_deps_part_count(const DimRecord* r) { return r->dep_parts.count; }
int dim_deps_group_count(const DimRecord* r) { return r->dep_groups.count; }
int dim_deps_part_at(const DimRecord* r, int i) { return i >= 0 && i < r->dep_parts.count ? r->dep_parts.items[i] : 0; }
int dim_deps_group_at(const DimRecord* r, int i)
{
    return i >= 0 && i < r->dep_groups.count ? r->dep_groups.items[i] : 0;
}

// Walks the references (into referenced dimensions too); depth bounds a cycle of
// dimensions referring to each other.
static void collect_refs(ProjectModel* model, int sheet, DimRecord* owner, DimRecord* from, int depth)
{
    for (DimRef& ref : from->refs) {
        if (ref.kind == 0) break;
        switch (ref.kind) {
        case 1:
        case 16:
        case 37: {
            // The id goes into the owner's list even when the reference belongs to a dimension
            // further down the walk, and only if the part can still be found.
            if (dim_ref_part_index(model, &ref) > 0) list0_add_unique(&owner->dep_parts, ref.owner_id);
            break;
        }
        case 22:
            if (group_index_from_id(model, ref.owner_id) > 0) list0_add_unique(&owner->dep_groups, ref.owner_id);
            break;
        case 7: {
            const int d = dim_ref_dim_index(model, &ref, sheet);
            DimRecord* target = d > 0 ? dim_record_get(model, sheet, d) : nullptr;
            // A dimension referring directly to itself is stopped by the comparison with from. A
            // longer loop, such as A to B to A, runs on until depth 16; the repeats add nothing
            // because ids are added uniquely.
            if (target && target != from && depth < 16) collect_refs(model, sheet, owner, target, depth + 1);
            break;
        }
        default: break;
        }
    }
}

// deps_built makes the walk run once. While it is set, later changes to the references do not
// reach the lists, so it has to be cleared for a new collection. Entries already present are kept,
// not emptied first.
void dim_referenced_parts_collect(ProjectModel* model, int sheet, int dim)
{
    DimRecord* r = dim_record_get(model, sheet, dim);
    if (!r || r->deps_built) return;
    collect_refs(model, sheet, r, r, 0);
    r->deps_built = 1;
}

// Reads the lists as they stand and does not build them; dim_parts_collect does both in the right
// order.
int dim_dep_part_indexes_get(ProjectModel* model, int dim, int sheet, IntList* out)
{
    list_clear(out);
    const DimRecord* r = dim_record_get(model, sheet, dim);
    if (!r) return -1;
    const int rc = model_part_indexes_from_idlist(model, r->dep_parts.items, r->dep_parts.count, out);
    return rc < 0 ? rc : list_int_sort_unique(out);
}

int dim_dep_group_indexes_get(ProjectModel* model, int dim, int sheet, IntList* out)
{
    list_clear(out);
    const DimRecord* r = dim_record_get(model, sheet, dim);
    if (!r) return -1;
    int rc = group_indexes_from_ids(model, &r->dep_groups, out);
    return rc < 0 ? rc : list_int_sort_unique(out);
}

int dim_parts_collect(ProjectModel* model, int dim, int sheet, IntList* out)
{
    dim_referenced_parts_collect(model, sheet, dim);
    return dim_dep_part_indexes_get(model, dim, sheet, out) < 0 ? 0 : out->count;
}

int dim_groups_collect(ProjectModel* model, int dim, int sheet, IntList* out)
{
    dim_referenced_parts_collect(model, sheet, dim);
    return dim_dep_group_indexes_get(model, dim, sheet, out) < 0 ? 0 : out->count;
}

// Swaps kinds 0 and 1 when the view entity is turned nearer to a quarter turn than to upright: at
// 90 degrees kind 1 becomes 0, at 180 it stays 1. The lower bounds are exclusive and the upper
// ones inclusive, so 45 keeps the kind and 135 swaps it. Other kinds, and model dimensions, pass
// through unchanged.
int dim_kind_for_view(ProjectModel* model, const DimSelector* sel)
{
    const int kind = dim_kind_get(model, sel->dim, sel->sheet);
    if (sel->sheet == 0) return kind;
    const double rot = sheet_entity_rotation(model, sel->sheet, sel->view_entity);
    const double r = std::fmod(rot, 180.0);
    const bool turned = (rot > 45 && rot <= 135) || (rot > 225 && rot <= 315);
    if (std::fabs(r) < math_tolerance || !turned) return kind;
    return kind == 1 ? 0 : kind == 0 ? 1 : kind;
}
