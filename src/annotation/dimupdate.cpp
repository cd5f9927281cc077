// Model changes only clear computed marks; the drawers rebuild at the next paint.
#include "annotation/dimupdate.h"

#include "album/albumsheet.h"
#include "album/albumtables.h"
#include "album/sheetent.h"
#include "album/sheetkind.h"
#include "annotation/anntables.h"
#include "annotation/dimdraw.h"
#include "annotation/dimref.h"
#include "annotation/secttab.h"
#include "attributes/attrcol.h"
#include "core/list.h"
#include "core/listpair.h"
#include "model/grouptab.h"

namespace {

int annot_flag1 = 0, annot_flag2 = 0;

// The reference kinds whose owner_id is compared with a part's id.
int refs_part(int kind) { return kind == REF_POINT || kind == REF_PART_POINT || kind == REF_EDGE; }

// Either mark is enough: a record may still be drawable after its computed mark was cleared.
bool record_in_use(ProjectModel* model, int dim, int sheet)
{
    return dim_draw_cache_first_get(model, dim, sheet) || dim_draw_cache_drawable_get(model, dim, sheet);
}

// Looks for the part among the dimension's own references, by id, and among the parts behind any
// dimension it refers to, by index. That is why both part and part_id are passed. The reference
// array ends at the first kind 0.
bool depends_on_part(ProjectModel* model, int dim, int sheet, int part, int part_id)
{
    const DimRecord* r = dim_record_get(model, sheet, dim);
    if (!r) return false;
    for (const DimRef& ref : r->refs) {
        if (ref.kind == 0) break;
        if (refs_part(ref.kind) && part_id != 0 && ref.owner_id == part_id) return true;
        if (ref.kind != REF_DIM) continue;
        const int other = dim_ref_dim_index(model, &ref, sheet);
        // Skips a reference that cannot be resolved and one back to the dimension itself.
        if (other <= 0 || other == dim) continue;
        dim_referenced_parts_collect(model, sheet, other);
        IntList parts{};
        // A negative result counts as not found. The list is freed before the return, so both
        // outcomes release it.
        const bool found = dim_dep_part_indexes_get(model, other, sheet, &parts) >= 0 &&
                           list_int_sorted_contains(part, &parts);
        list_int_free(&parts);
        if (found) return true;
    }
    return false;
}

void clear_computed(ProjectModel* model, const IntList* dims, int sheet)
{
    // These lists count from 1, so items run from 1 to count inclusive.
    for (int k = 1; k <= dims->count; ++k) dim_draw_cache_first_set(model, dims->items[k], sheet, 0);
}

}  // namespace

// Adds to out without clearing it and skips dimensions already there, so calls for several parts
// can share one list. Deleted dimensions stay out even with include_all.
void dim_model_dims_of_part(ProjectModel* model, int part, IntList* out, int include_all)
{
    const int part_id = attr_part_pid_get(model, part);
    for (int d = 1; d <= dim_count_get(model); ++d) {
        if (dim_is_deleted(model, d, 0) || (!include_all && !record_in_use(model, d, 0))) continue;
        if (list_int_find(d, out)) continue;
        if (depends_on_part(model, d, 0, part, part_id)) list_int_append(d, out);
    }
}

// Appends pairs of entity and sheet, in that order. Unlike the model version it does not look for
// duplicates, so repeated calls on one list can add a pair twice.
void dim_album_dims_of_part(ProjectModel* model, int part, IntPairList* out)
{
    const int part_id = attr_part_pid_get(model, part);
    for (int s = sheet_count(model); s >= 1; --s)
        for (int e = sheet_entity_count(model, s); e >= 1; --e)
            if (sheet_kind_is_dimension(sheet_entity_kind(model, s, e)) && record_in_use(model, e, s) &&
                depends_on_part(model, e, s, part, part_id))
                list_intpair_append(e, s, out);
}

// Covers the model's dimensions, stored under sheet 0; album sheets are not touched.
void dim_invalidate_all(ProjectModel* model)
{
    for (int d = dim_count_get(model); d >= 1; --d) dim_draw_cache_first_set(model, d, 0, 0);
}

void dim_invalidate_for_parts(ProjectModel* model, int part)
{
    IntList dims{};
    // Passes 0 for include_all, which leaves out records with neither mark set.
    dim_model_dims_of_part(model, part, &dims, 0);
    clear_computed(model, &dims, 0);
    list_int_free(&dims);
    IntPairList album{};
    dim_album_dims_of_part(model, part, &album);
    // first is the entity and second the sheet, matching the order dim_album_dims_of_part appends
    // them in.
    for (int k = 1; k <= album.count; ++k) dim_draw_cache_first_set(model, album.first[k], album.second[k], 0);
    list_intpair_free(&album);
}

// Works on sheet 0 and on direct group references; links through another dimension are not
// followed.
void dim_invalidate_for_group(ProjectModel* model, int group)
{
    if (dim_count_get(model) == 0) return;
    const int group_id = group_id_from_index(model, group);
    if (group_id == 0) return;
    for (int d = 1; d <= dim_count_get(model); ++d) {
        const DimRecord* r = dim_record_get(model, 0, d);
        if (!r || !record_in_use(model, d, 0)) continue;
        for (const DimRef& ref : r->refs) {
            if (ref.kind == 0) break;
            if (ref.kind == REF_GROUP_POINT && ref.owner_id == group_id) {
                dim_draw_cache_first_set(model, d, 0, 0);
                break;
            }
        }
    }
}

void dim_invalidate_for_section_part(ProjectModel* model, int part)
{
    if (sect_part_kind_get(model, part) == 0) return;
    const int section = sect_of_part(model, part);
    const int section_id = section > 0 ? sect_id_get(model, section) : 0;
    // An id of 0 must not reach the loop, where it would match any dimension whose section is 0.
    if (section_id == 0) return;
    for (int d = dim_count_get(model); d >= 1; --d)
        if (dim_section_get(model, d, 0) == section_id) dim_draw_cache_first_set(model, d, 0, 0);
}

// Mode 1 asks whether all part and group references are in the lists, other modes whether at least
// one is. With references to parts 3 and 5 and a list holding just 3, mode 1 gives 0 and mode 0
// gives 1. A null list counts as empty.
int dim_refs_in_lists(ProjectModel* model, int dim, int sheet, const IntList* parts, const IntList* groups, int mode)
{
    DimRecord* r = dim_record_get(model, sheet, dim);
    if (!r || dim_is_deleted(model, dim, sheet)) return 0;
    IntList p{}, g{};
    // Sorting is needed for the sorted lookups below; working on copies leaves the caller's lists
    // in their own order.
    if (parts) list_int_copy(&p, parts);
    if (groups) list_int_copy(&g, groups);
    list_int_sort_unique(&p);
    list_int_sort_unique(&g);
    // The starting value is the answer when nothing decides otherwise, so in mode 1 a dimension
    // without part or group references gives 1.
    int result = mode == 1 ? 1 : 0;
    for (DimRef& ref : r->refs) {
        if (ref.kind == 0) break;
        int in = 0;
        if (refs_part(ref.kind)) {
            // An index of 0 counts as not in the list, which makes mode 1 fail.
            const int i = dim_ref_part_index(model, &ref);
            in = i != 0 && list_int_sorted_contains(i, &p);
        } else if (ref.kind == REF_GROUP_POINT) {
            const int i = dim_ref_group_index(model, &ref);
            in = i != 0 && list_int_sorted_contains(i, &g);
        } else {
            continue;
        }
        if (mode == 1 && !in) {
            result = 0;
            break;
        }
        if (mode != 1 && in) {
            result = 1;
            break;
        }
    }
    list_int_free(&p);
    list_int_free(&g);
    return result;
}

// Appends to out without clearing it or checking for duplicates. Through mode 1, dimensions
// without part or group references are included as well.
void dim_model_dims_within_lists(ProjectModel* model, const IntList* parts, const IntList* groups, IntList* out)
{
    for (int d = 1; d <= dim_count_get(model); ++d)
        if (!dim_is_deleted(model, d, 0) && dim_refs_in_lists(model, d, 0, parts, groups, 1)) list_int_append(d, out);
}

int annot_flag1_take()
{
    const int v = annot_flag1;
    annot_flag1 = 0;
    return v;
}

int annot_flag2_take()
{
    const int v = annot_flag2;
    annot_flag2 = 0;
    return v;
}
