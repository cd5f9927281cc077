// Least versions of the dimension-copy steps, on the dimension records as they are,
// until the annotation code has its own (the reference remap keeps every reference
// but those to dimensions, which follow the copied dimensions' new ids).
#include "annotation/dimcopy.h"

#include <cstring>

#include "core/memheap.h"
#include "core/str.h"
#include "model/parttab.h"

namespace {

int param_copy(DimParam* d, const DimParam* s)
{
    *d = *s;
    d->positions = nullptr;
    d->preset_text = d->param_name = nullptr;
    d->param_parts = IntList{};
    int rc = 0;
    if (s->positions && s->position_count > 0) {
        d->positions = static_cast<double*>(mem_heap_malloc(sizeof(double) * size_t(s->position_count)));
        if (d->positions) std::memcpy(d->positions, s->positions, sizeof(double) * size_t(s->position_count));
        else rc = -8001;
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

}  // namespace

int dim_type_get(ProjectModel* model, int dim, int sheet) { return dim_kind_raw_get(model, dim, sheet); }

int dim_fields_copy(ProjectModel* model, ProjectModel* other, int dim, int source)
{
    DimRecord* d = dim_record_get(model, 0, dim);
    const DimRecord* s = dim_record_get(other, 0, source);
    if (!d || !s) return -1;
    if (d == s) return 0;
    const uint32_t id = d->id;
    DimRef refs[DIM_REF_COUNT];
    std::memcpy(refs, d->refs, sizeof refs);
    const DimParam param = d->param;
    list_int_free(&d->dep_parts);
    list_int_free(&d->dep_groups);
    dim_style_release(&d->style);
    dim_style_texts_release(&d->style_texts);
    std::memcpy(static_cast<void*>(d), s, sizeof *d);
    d->id = id;
    std::memcpy(d->refs, refs, sizeof refs);
    d->param = param;
    d->deps_built = 0;
    d->dep_parts = ZeroBasedIntList{};
    d->dep_groups = ZeroBasedIntList{};
    d->style = DimStyle{};
    d->style_texts = DimStyleTexts{};
    if (dim_style_copy(&d->style, &s->style) < 0 || dim_style_texts_copy(&d->style_texts, &s->style_texts) < 0)
        return -8001;
    return 0;
}

int dim_has_part_list(ProjectModel* model, int dim, int sheet) { return (dim_flags_get(model, dim, sheet) & 2) != 0; }

int dim_list_record_get(ProjectModel* model, int dim, int sheet, DimParam* out)
{
    *out = DimParam{};
    const DimParam* p = dim_param_peek(model, dim, sheet);
    return p ? param_copy(out, p) : -1;
}

int dim_list_record_set(ProjectModel* model, int dim, int sheet, const DimParam* record)
{
    DimRecord* r = dim_record_get(model, sheet, dim);
    if (!r) return -1;
    DimParam copy{};
    if (int rc = param_copy(&copy, record); rc < 0) return rc;
    dim_param_release(&r->param);
    r->param = copy;
    return 0;
}

void dim_list_record_free(DimParam* record) { dim_param_release(record); }

int dim_order_get(ProjectModel* model, int dim, int sheet) { return dim_param_seq_get(model, dim, sheet); }

void dim_order_set(ProjectModel* model, int dim, int sheet, int order) { dim_param_seq_set(model, dim, sheet, order); }

int dim_part_index_list_get(ProjectModel* model, int dim, int sheet, IntList* out)
{
    const DimParam* p = dim_param_peek(model, dim, sheet);
    if (!p) {
        list_clear(out);
        return -1;
    }
    return model_part_indexes_from_ids(model, &p->param_parts, out);
}

int dim_part_index_list_set(ProjectModel* model, int dim, int sheet, const IntList* indexes)
{
    IntList ids{};
    int rc = model_part_ids_from_indexes(model, indexes, &ids);
    if (rc >= 0) rc = dim_part_list_set(model, dim, sheet, &ids);
    list_int_free(&ids);
    return rc;
}

int dim_part_list_set(ProjectModel* model, int dim, int sheet, const IntList* ids)
{
    DimRecord* r = dim_record_get(model, sheet, dim);
    if (!r) return -1;
    if (ids->count == 0) {
        list_int_free(&r->param.param_parts);
        return 0;
    }
    return list_int_copy(&r->param.param_parts, ids);
}

int dim_refs_remap(ProjectModel* model, ProjectModel*, int, int dim, int, const IntList*, const IntList*,
                   const IntList* id_pairs)
{
    DimRecord* r = dim_record_get(model, 0, dim);
    if (!r) return -1;
    for (DimRef& ref : r->refs) {
        if (ref.kind != 7) continue;
        int found = 0;
        for (int k = 1; id_pairs && k + 1 <= id_pairs->count && !found; k += 2)
            if (uint32_t(id_pairs->items[k]) == uint32_t(ref.id)) found = id_pairs->items[k + 1];
        if (!found) return -1;
        ref.id = found;
        ref.cached_index = 0;
    }
    return 0;
}

void dim_slot_free(ProjectModel* model, int dim) { dim_release(model, dim); }
