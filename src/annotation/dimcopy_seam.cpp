// Least versions of the dimension-copy steps, on the dimension records as they are,
// until the annotation code has its own (the reference remap keeps every reference
// but those to dimensions, which follow the copied dimensions' new ids).
#include "annotation/dimcopy.h"

#include <cstring>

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
