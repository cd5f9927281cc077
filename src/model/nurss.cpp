/*
 * Keeps a zero-filled record array in step with the part indices. Growing, shrinking and freeing
 * all update records and last together, and the record operations check their indices against
 * last.
 */
#include "model/nurss.h"

#include <cstring>

#include "core/memheap.h"
#include "model/model.h"

int model_nurss_table_grow(ProjectModel* model, int n)
{
    NurssTable& t = model->nurss;
    if (n == 0) {
        model_nurss_table_free(model);
        return 0;
    }
    if (n < 0 || n > 2147483646) return -8002;
    const int64_t need = int64_t(n) + 1;
    // A last of 0 counts as no records, the state that freeing leaves behind.
    const int64_t have = t.records && t.last > 0 ? int64_t(t.last) + 1 : 0;
    if (need > have) {
        int64_t size = have > 32 ? have : 32;
        while (size < need && size < 1073741823) size *= 2;
        // Keeps size - 1 within int32_t. Below the cap, n = 100 needs 101 records, so 32 doubles
        // to 128 and last becomes 127.
        if (size < need) size = 2147483647;
        void* p = mem_heap_realloc(t.records, size_t(size) * sizeof(PartLinkRecord));
        if (!p) {
            // Retries with the exact need when the rounded-up size cannot be had.
            size = need;
            p = mem_heap_realloc(t.records, size_t(size) * sizeof(PartLinkRecord));
            if (!p) return -8001;
        }
        t.records = static_cast<PartLinkRecord*>(p);
        std::memset(t.records + have, 0, size_t(size - have) * sizeof(PartLinkRecord));
        t.last = int32_t(size - 1);
        return 0;
    }
    // With 128 records and a need of 10, size drops to 64, then 32. If the reallocation fails, the
    // larger table stays and the result is still 0.
    if (have >= 64 && need <= have / 4) {
        int64_t size = have / 2;
        while (need <= size / 4 && size >= 64) size /= 2;
        if (void* p = mem_heap_realloc(t.records, size_t(size) * sizeof(PartLinkRecord))) {
            t.records = static_cast<PartLinkRecord*>(p);
            t.last = int32_t(size - 1);
        }
    }
    return 0;
}

int model_nurss_table_fit(ProjectModel* model) { return model_nurss_table_grow(model, model_part_capacity(model)); }

void model_nurss_table_free(ProjectModel* model)
{
    mem_heap_free(model->nurss.records);
    model->nurss.records = nullptr;
    model->nurss.last = 0;
}

void model_nurss_record_clear(ProjectModel* model, int i)
{
    NurssTable& t = model->nurss;
    if (t.records && i >= 0 && i <= t.last) t.records[i] = PartLinkRecord{};
}

void model_nurss_record_move(ProjectModel* model, int to, int from)
{
    NurssTable& t = model->nurss;
    // Equal indices must return here, or the clearing below would wipe the record.
    if (!t.records || to == from || to < 0 || to > t.last || from < 0 || from > t.last) return;
    t.records[to] = t.records[from];
    t.records[from] = PartLinkRecord{};
}
