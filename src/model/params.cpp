/*
 * Keeps a model's named values in parallel arrays and fills them from a project file, another
 * model or another list. Reading and merging go through params_add, which makes room with
 * params_reserve, copies the texts and then takes the next slot. params_append_all works on bare
 * lists and grows the arrays itself, because params_reserve empties the list when memory runs out.
 */
#include "model/params.h"

#include "blockfile/bfblockids.h"
#include "blockfile/bfcontainer.h"
#include "blockfile/bfruns.h"
#include "blockfile/bfstrings.h"
#include "core/memheap.h"
#include "core/str.h"
#include "model/fmtcache.h"
#include "model/model.h"

#include <vector>

namespace {

// Capacity doubles from 32: cap 32 with n 33 gives 64, cap 0 with n 100 gives 128. If the doubled
// block is refused, exactly n items are tried. The pointer and capacity change after success, so a
// failed call leaves both as they were.
template <class T>
int grow(T** items, int* cap, int n)
{
    if (n <= *cap) return 0;
    // This bound keeps the doubling inside int: want is below n before each step, so it ends below
    // 2 * n.
    if (n > 0x7fffffff / 2) return -8002;
    int want = *cap < 32 ? 32 : *cap;
    while (want < n) want *= 2;
    void* p = mem_heap_realloc(*items, size_t(want) * sizeof(T));
    if (!p) {
        p = mem_heap_realloc(*items, size_t(n) * sizeof(T));
        if (!p) return -8001;
        want = n;
    }
    T* items_new = static_cast<T*>(p);
    // New slots start null or zero, so params_texts_free and params_set_number can also handle a
    // slot that was not filled yet.
    for (int i = *cap; i < want; ++i) items_new[i] = T{};
    *items = items_new;
    *cap = want;
    return 0;
}

}  // namespace

void params_list_free(VariantParamList* l)
{
    for (int i = 0; i < l->count; ++i) params_texts_free(l, i);
    mem_heap_free(l->names);
    mem_heap_free(l->value_texts);
    mem_heap_free(l->numbers);
    mem_heap_free(l->words);
    *l = VariantParamList{};
}

int params_count(ProjectModel* model) { return model->params.count; }

VariantParamList* params_table(ProjectModel* model) { return &model->params; }

// After a failure the list is empty, so indexes and pointers taken from it earlier are no longer
// usable.
int params_reserve(VariantParamList* l, int n)
{
    int rc = grow(&l->names, &l->names_cap, n);
    if (rc >= 0) rc = grow(&l->value_texts, &l->texts_cap, n);
    if (rc >= 0) rc = grow(&l->numbers, &l->numbers_cap, n);
    if (rc >= 0) rc = grow(&l->words, &l->words_cap, n);
    if (rc < 0) params_list_free(l);
    return rc < 0 ? rc : 0;
}

int params_add(ProjectModel* model, const char16_t* name, const char16_t* text, double number, int word)
{
    VariantParamList* l = &model->params;
    if (!name) return 0;
    // Kept values of attribute texts may use the new parameter (or the list may be lost).
    fmt_value_cache_clear(model);
    if (int rc = params_reserve(l, l->count + 1); rc < 0) return rc;
    char16_t* name_copy = nullptr;
    char16_t* text_copy = nullptr;
    if (str_set_copy(&name_copy, name) < 0 || (text && str_set_copy(&text_copy, text) < 0)) {
        mem_heap_free(name_copy);
        return 0;
    }
    // The count rises after both copies exist, so no counted slot lacks its name.
    const int i = l->count++;
    l->names[i] = name_copy;
    l->value_texts[i] = text_copy;
    l->numbers[i] = text ? 0.0 : number;
    l->words[i] = word;
    return 0;
}

int params_set_number(VariantParamList* l, int i, double x)
{
    // The limit is the capacity, not the count. The check comes before the text is freed, so a
    // refused call keeps the old value.
    if (!l->numbers || i < 0 || i >= l->numbers_cap) return -1;
    if (l->value_texts && i < l->texts_cap) {
        mem_heap_free(l->value_texts[i]);
        l->value_texts[i] = nullptr;
    }
    l->numbers[i] = x;
    return 0;
}

void params_texts_free(VariantParamList* l, int i)
{
    if (l->names && i >= 0 && i < l->names_cap) {
        mem_heap_free(l->names[i]);
        l->names[i] = nullptr;
    }
    if (l->value_texts && i >= 0 && i < l->texts_cap) {
        mem_heap_free(l->value_texts[i]);
        l->value_texts[i] = nullptr;
    }
}

void params_free(ProjectModel* model)
{
    params_list_free(&model->params);
    fmt_value_cache_clear(model);
}

// A parameter already present keeps its own value. The inner loop sees names added in earlier
// rounds, so duplicates in the other list come in once: B here and A, B, A there adds the first A.
int params_merge(ProjectModel* model, ProjectModel* other)
{
    const VariantParamList& o = other->params;
    for (int i = 0; i < o.count; ++i) {
        const char16_t* name = o.names[i];
        if (!name) continue;
        bool present = false;
        for (int k = 0; k < model->params.count && !present; ++k)
            present = model->params.names[k] && str_compare(model->params.names[k], name, 0) == 0;
        if (present) continue;
        const double number = o.numbers ? o.numbers[i] : 0.0;
        if (int rc = params_add(model, name, o.value_texts ? o.value_texts[i] : nullptr, number, o.words ? o.words[i] : 0);
            rc < 0)
            return rc;
    }
    return 0;
}

int params_read(ProjectModel* model, FILE* stream, ProjFileReader* reader)
{
    int32_t counts[2] = {};
    if (projfile_read_ints(stream, 1, counts, BLK_VA_PR_COUNT, reader) != 0) return -1;
    const int n = counts[1];
    if (n <= 0) return 0;
    // Every parameter has a name length: more than that block holds cannot be there.
    if (projfile_block_count(BLK_VARI_PR_N_UNI_LEN, reader) < n) return 1;
    // Both start zeroed because the chain below stops at its first failure, and the frees at the
    // end run even for a set that was not opened.
    BlockStrings names{}, texts{};
    std::vector<double> numbers(size_t(n), 0.0);
    int rc = projfile_strings_open(&names, n, BLK_VARI_PR_N_UNI_LEN, BLK_VARI_PR_N_UNI_TXT, 0, 0, stream, reader) < 0 ||
                     projfile_strings_open(&texts, n, BLK_VA_PR_V_S_UNI_LEN, BLK_VA_PR_V_S_UNI_TXT, 0, 0, stream, reader) < 0 ||
                     projfile_read_run(stream, numbers.data(), 0, n, PF_TYPE_DOUBLE, BLK_VA_PR_V_DOUB, reader) != 0
                 ? 1
                 : 0;
    for (int i = 0; rc == 0 && i < n; ++i) {
        const char16_t *name = nullptr, *text = nullptr;
        // A nameless entry is skipped together with its text and number; index i is shared by the
        // three runs, so later entries still match.
        if (projfile_strings_peek(&names, i, &name) != 1) continue;
        projfile_strings_peek(&texts, i, &text);
        if (params_add(model, name, text, numbers[size_t(i)], 0) < 0) rc = 1;
    }
    projfile_strings_free(&names);
    projfile_strings_free(&texts);
    return rc;
}

int params_append_all(VariantParamList* dst, const VariantParamList* src)
{
    const int n = src->count, base = dst->count;
    if (n <= 0) return 0;
    if (int64_t(base) + n > 0x7fffffff / 2) return -8002;
    // Grown one array after the other, so that a failure leaves dst as it was (only larger).
    int rc = grow(&dst->names, &dst->names_cap, base + n);
    if (rc >= 0) rc = grow(&dst->value_texts, &dst->texts_cap, base + n);
    if (rc >= 0) rc = grow(&dst->numbers, &dst->numbers_cap, base + n);
    if (rc >= 0) rc = grow(&dst->words, &dst->words_cap, base + n);
    if (rc < 0) return rc;
    int k = 0;
    // k is raised before rc is tested, so the cleanup includes the slot that failed: base 3 with a
    // failure at k = 1 leaves k = 2 and frees slots 3 and 4. A null name is taken over as null, so
    // src entry k lands at base + k.
    for (; k < n && rc >= 0; ++k) {
        const int i = base + k;
        dst->names[i] = dst->value_texts[i] = nullptr;
        if (src->names && src->names[k]) rc = str_set_copy(&dst->names[i], src->names[k]);
        if (rc >= 0 && src->value_texts && src->value_texts[k]) rc = str_set_dup(&dst->value_texts[i], src->value_texts[k]);
        dst->numbers[i] = src->numbers ? src->numbers[k] : 0.0;
        dst->words[i] = src->words ? src->words[k] : 0;
    }
    if (rc < 0) {
        // Nothing half-appended stays behind the count.
        for (int j = base; j < base + k; ++j) params_texts_free(dst, j);
        return rc;
    }
    // Until this line the new entries lie beyond the count, which is why a failure can drop them
    // without touching dst's own.
    dst->count = base + n;
    return 0;
}
