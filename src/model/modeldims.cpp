#include "model/modeldims.h"

#include "annotation/dimcopy.h"
#include "attributes/attrcol.h"
#include "core/list.h"
#include "model/model.h"

namespace {

constexpr int kReferencedType = 4;

// Mode 0/2: the source part indexes that were copied, as positions in part_list.
int part_list_rebase(ProjectModel* model, ProjectModel* other, int dim, int e, int part_offset, const IntList* part_list)
{
    IntList source{}, result{};
    int rc = dim_param_part_indexes_get(other, dim, 0, &source);
    for (int k = 1; rc >= 0 && k <= source.count; ++k) {
        const int g = part_list ? list_int_find(source.items[k], part_list) : 0;
        if (g > 0 && part_offset + g > 0) rc = list_int_append(part_offset + g, &result);
    }
    if (rc >= 0) rc = dim_param_parts_from_indexes(model, e, 0, &result);
    list_int_free(&source);
    list_int_free(&result);
    return rc;
}

// Mode 1, an empty source list: the ids of the incoming model's own parts (its count,
// not the receiving model's, bounds the walk).
int part_list_of_incoming(ProjectModel* model, ProjectModel* other, int e)
{
    IntList ids{};
    int rc = 0;
    for (int i = 1; i <= other->parts.count && rc >= 0; ++i)
        if (const int id = attr_part_pid_get(other, i); id != 0) rc = list_int_append(id, &ids);
    if (rc >= 0) rc = dim_param_parts_set(model, e, 0, &ids);
    list_int_free(&ids);
    return rc;
}

int copy_steps(ProjectModel* model, ProjectModel* other, int dim, int e, int part_offset, const IntList* part_list,
               int mode, int order_offset)
{
    if (mode == DIM_COPY_MERGE || mode == DIM_COPY_PARTS)
        if (const int section = dim_section_get(other, dim, 0); section != 0) dim_section_set(model, e, section, 0);
    if (DimDrawCache* c = dim_draw_cache_get(model, 0, e)) c->computed = 0;
    if (int rc = dim_copy_attrs(model, other, e, dim); rc < 0) return rc;
    dim_flags_set(model, e, dim_flags_get(other, dim, 0), 0);
    dim_world_set(model, e, dim_world_get(other, dim, 0), 0);
    if (DimRecord* r = dim_record_get(model, 0, e)) r->mark = 0;
    if (!dim_is_deleted(model, e, 0))
        for (int j = 0; j < DIM_REF_COUNT; ++j)
            if (const DimRef* s = dim_ref_of(other, dim, j, 0)) dim_ref_set(model, e, j, s, 0);
    DimParam list{};
    int rc = dim_param_copy_get(other, dim, 0, &list);
    if (rc >= 0) rc = dim_param_copy_set(model, e, 0, &list);
    dim_param_release(&list);
    if (rc < 0) return rc;
    if (dim_is_parameter(model, e)) dim_param_seq_set(model, e, 0, order_offset + dim_param_seq_get(model, e, 0));
    if (!dim_is_parameter(other, dim)) return 0;
    if (mode != DIM_COPY_MERGE) return part_list_rebase(model, other, dim, e, part_offset, part_list);
    const DimParam* p = dim_param_peek(other, dim, 0);
    return p && p->param_parts.count == 0 ? part_list_of_incoming(model, other, e) : 0;
}

}  // namespace

int model_dim_copy(ProjectModel* model, ProjectModel* other, int dim, int part_offset, const IntList* part_list,
                   int mode, int order_offset, const IntList* map_a, const IntList* map_b, IntList* id_pairs)
{
    if (dim < 1 || dim > dim_count_get(other) || dim_is_deleted(other, dim, 0)) return -1;
    const int count = dim_count_get(model);
    const int e = dim_append(model, mode == DIM_COPY_PLAIN);
    if (e < 0) return -1;
    int rc = copy_steps(model, other, dim, e, part_offset, part_list, mode, order_offset);
    // The references were copied above; the remap renumbers them from the source.
    if (rc >= 0) rc = dim_refs_copy_mapped(model, other, dim, e, 0, map_a, map_b, id_pairs);
    if (rc >= 0 && (list_int_append(int(dim_id_get(other, dim, 0)), id_pairs) < 0 ||
                    list_int_append(int(dim_id_get(model, e, 0)), id_pairs) < 0))
        rc = -1;
    if (rc < 0) {
        dim_release(model, e);
        dim_count_set(model, count, 0);
        return -1;
    }
    return rc;
}

int model_dims_copy(ProjectModel* model, ProjectModel* other, const IntList* dims, int part_offset,
                    const IntList* part_list, int mode, int order_offset, const IntList* map_a, const IntList* map_b)
{
    IntList id_pairs{};
    for (int pass = 0; pass < 2 && dims; ++pass)
        for (int k = 1; k <= dims->count; ++k) {
            const int dim = dims->items[k];
            if ((dim_kind_raw_get(other, dim, 0) == kReferencedType) == (pass == 0))
                model_dim_copy(model, other, dim, part_offset, part_list, mode, order_offset, map_a, map_b, &id_pairs);
        }
    list_int_free(&id_pairs);
    return 0;
}
