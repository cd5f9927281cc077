/*
 * Looks up, releases and deep-copies the banding analysis records held per part in the model.
 * Reset and copy reach a record through the same slot lookup, which gives null for part numbers
 * below 1, and do nothing then. Each record owns its side names, text strings and parallel arrays,
 * so discarding its contents goes through record_free. The last three functions fill four-entry id
 * tables.
 */
#include "model/bandanalysis.h"

#include <cstring>

#include "core/memheap.h"
#include "core/str.h"
#include "model/model.h"

namespace {

void record_free(BandingAnalysis* r)
{
    // Pointers are nulled as they are freed, so a second call on the same record does no harm.
    for (BandingSide& s : r->sides) {
        mem_heap_free(s.name);
        s.name = nullptr;
    }
    // The texts check lets a record with a count but no array through, which the failed-allocation
    // path of the copy can produce.
    for (int k = 0; r->texts && k < r->text_count; ++k) mem_heap_free(r->texts[k]);
    mem_heap_free(r->texts);
    mem_heap_free(r->text_lengths);
    mem_heap_free(r->text_runs);
    r->texts = nullptr;
    r->text_lengths = nullptr;
    r->text_runs = nullptr;
    r->text_count = 0;
    r->valid = 0;
}

}  // namespace

BandingAnalysis* model_part_banding_analysis(ProjectModel* model, int part)
{
    return part >= 1 ? model_array_slot(model->parts.banding, part) : nullptr;
}

void model_part_banding_analysis_reset(ProjectModel* model, int part)
{
    if (BandingAnalysis* r = model_part_banding_analysis(model, part)) record_free(r);
}

void model_part_banding_analysis_free_all(ProjectModel* model)
{
    GrowArr<BandingAnalysis>& t = model->parts.banding;
    // Runs down to slot 0 as well, and releases what the records own, not the array itself.
    for (int i = t.last; t.items && i >= 0; --i) record_free(&t.items[i]);
}

void model_part_banding_analysis_copy(ProjectModel* model, int part, ProjectModel* other, int other_part)
{
    BandingAnalysis* dst = model_part_banding_analysis(model, part);
    const BandingAnalysis* src = model_part_banding_analysis(other, other_part);
    // Copying a record onto itself must stop here, since the next step frees the destination's
    // strings.
    if (!dst || !src || dst == src) return;
    record_free(dst);
    std::memset(dst, 0, sizeof *dst);
    dst->valid = src->valid;
    std::memcpy(dst->finished, src->finished, sizeof dst->finished);
    dst->orientation = src->orientation;
    dst->rotated = src->rotated;
    for (int k = 0; k < 4; ++k) {
        dst->sides[k] = src->sides[k];
        // The struct assignment brought over the source's pointer; left in place, both records
        // would own and free one string.
        dst->sides[k].name = nullptr;
        if (src->sides[k].name) str_set_dup(&dst->sides[k].name, src->sides[k].name);
    }
    dst->ref_length = src->ref_length;
    const int n = src->text_count;
    if (n <= 0) return;
    dst->texts = static_cast<char16_t**>(mem_heap_calloc(size_t(n), sizeof(char16_t*)));
    dst->text_lengths = static_cast<double*>(mem_heap_calloc(size_t(n), sizeof(double)));
    dst->text_runs = static_cast<int32_t*>(mem_heap_calloc(size_t(n), sizeof(int32_t)));
    if (!dst->texts || !dst->text_lengths || !dst->text_runs) {
        // The arrays are zero-filled, so freeing all n entries meets only null strings; the record
        // ends up not valid.
        dst->text_count = n;
        record_free(dst);
        return;
    }
    dst->text_count = n;
    for (int k = 0; k < n; ++k) {
        if (src->texts[k]) str_set_dup(&dst->texts[k], src->texts[k]);
        dst->text_lengths[k] = src->text_lengths[k];
        dst->text_runs[k] = src->text_runs[k];
    }
}

void model_const_vec_a(int32_t* out)
{
    // One id per side in steps of 1000; out needs room for four values.
    const int32_t v[4] = {1115, 2115, 3115, 4115};
    std::memcpy(out, v, sizeof v);
}

void model_const_vec_b(int32_t* out)
{
    const int32_t v[4] = {1107, 2107, 3107, 4107};
    std::memcpy(out, v, sizeof v);
}

void model_const_vec_c(int32_t* out)
{
    const int32_t v[4] = {1108, 2108, 3108, 4108};
    std::memcpy(out, v, sizeof v);
}
