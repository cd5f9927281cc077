#include "model/foop.h"

#include <cstddef>
#include <cstring>

#include "attributes/attrcol.h"
#include "core/memheap.h"
#include "core/str.h"
#include "model/entityids.h"
#include "model/model.h"

namespace {

constexpr size_t kFixedBlock = offsetof(FoopObject, side_code);

}  // namespace

int foop_count(ProjectModel* model) { return model->foops.count; }

int foop_count_set(ProjectModel* model, int n)
{
    model->foops.count = n;
    return n;
}

FoopObject* foop_get(ProjectModel* model, int i)
{
    FoopTable& t = model->foops;
    return t.items && i >= 1 && i <= t.count && i <= t.last ? &t.items[i] : nullptr;
}

int foop_type_mode(ProjectModel* model) { return model->foops.version; }

int foop_is_classless(ProjectModel* model, int i)
{
    const FoopObject* r = foop_get(model, i);
    return !r || r->class_ == 0 || r->class_ == -1 ? 1 : 0;
}

int foop_class(const FoopObject* r)
{
    const int c = r->class_;
    return c == 3 || c == 6 || c == 7 || c == 8 ? r->sub_type : c;
}

int foop_part_id_of(const FoopObject* r, int k) { return unsigned(k) <= 2 ? r->part_ids[k] : 0; }

int foop_part_id(ProjectModel* model, int i, int k)
{
    const FoopObject* r = foop_get(model, i);
    return r ? foop_part_id_of(r, k) : 0;
}

int foop_main_part_of(const FoopObject* r) { return r->main_part; }

int foop_main_part(ProjectModel* model, int i)
{
    const FoopObject* r = foop_get(model, i);
    return r ? r->main_part : 0;
}

int foop_refs_get(const FoopObject* r, IntPairListList* out) { return list_intpairlists_copy(out, &r->refs); }
int foop_refs_set(FoopObject* r, const IntPairListList* refs) { return list_intpairlists_copy(&r->refs, refs); }
int foop_side_code_get(const FoopObject* r) { return r->side_code; }
void foop_side_code_set(FoopObject* r, int v) { r->side_code = v; }
int foop_variant_get(const FoopObject* r) { return r->int_values[30]; }
int foop_all_roles_get(const FoopObject* r) { return r->int_values[32]; }
int foop_piece_count_get(const FoopObject* r) { return r->int_values[33]; }
const char16_t* foop_type_name(const FoopObject* r) { return r->type_name; }

void foop_part_id_set(FoopObject* r, int k, int id)
{
    if (unsigned(k) <= 2) r->part_ids[k] = id;
}

void foop_main_part_set(FoopObject* r, int id) { r->main_part = id; }
void foop_int_s_set(FoopObject* r, int v) { r->int_s = v; }
void foop_int_t_set(FoopObject* r, int v) { r->int_t = v; }
void foop_double_set(FoopObject* r, double x) { r->dbl_t = x; }

void foop_text_set(FoopObject* r, const char16_t* text)
{
    mem_heap_free(r->note);
    r->note = nullptr;
    if (text && text[0]) str_set_dup(&r->note, text);
}

int foop_refs_collect_of(ProjectModel* model, const FoopObject* r, IntPairList* out, int only_existing)
{
    out->count = 0;
    if (!only_existing || attr_part_index_of_pid(model, r->main_part) != 0)
        if (int rc = list_intpair_append(r->main_part, 4, out); rc < 0) return rc;
    for (int k = 1; k <= r->refs.count; ++k) {
        const IntPairList& l = r->refs.items[k];
        for (int j = 1; j <= l.count; ++j) {
            if (only_existing && model_entity_index_from_id(model, l.second[j], l.first[j]) == 0) continue;
            if (int rc = list_intpair_append(l.first[j], l.second[j], out); rc < 0) return rc;
        }
    }
    return 0;
}

int foop_refs_collect(ProjectModel* model, int i, IntPairList* out, int only_existing)
{
    const FoopObject* r = foop_get(model, i);
    if (!r) {
        out->count = 0;
        return 0;
    }
    return foop_refs_collect_of(model, r, out, only_existing);
}

void foop_clear(FoopObject* r)
{
    list_intpairlists_free(&r->refs);
    mem_heap_free(r->note);
    std::memset(static_cast<void*>(r), 0, sizeof *r);
}

void foop_copy_fixed(FoopObject* dst, const FoopObject* src) { std::memcpy(dst, src, kFixedBlock); }

void foop_copy(FoopObject* dst, const FoopObject* src)
{
    foop_clear(dst);
    foop_copy_fixed(dst, src);
    dst->side_code = src->side_code;
    std::memcpy(dst->part_ids, src->part_ids, sizeof dst->part_ids);
    dst->main_part = src->main_part;
    list_intpairlists_copy(&dst->refs, &src->refs);
    str_set_copy(&dst->note, src->note ? src->note : u"");
    std::memcpy(dst->int2_values, src->int2_values, sizeof dst->int2_values);
    dst->int_r = src->int_r;
    dst->int_s = src->int_s;
    dst->int_t = src->int_t;
    dst->dbl_t = src->dbl_t;
}

int foop_table_reserve(FoopTable* table, int n)
{
    if (n < 0) return 0;
    void* items = table->items;
    const int rc = model_array_resize_elem(&items, &table->last, n, sizeof(FoopObject), false);
    table->items = static_cast<FoopObject*>(items);
    return rc;
}

int foop_table_append(const FoopObject* r, FoopTable* table, int deep)
{
    if (table->last < table->count + 10) {
        const int64_t want = table->items ? int64_t(table->last) + 10 : 63;
        if (want > 0x7ffffffe || foop_table_reserve(table, int(want)) < 0) return -1;
    }
    FoopObject* dst = &table->items[++table->count];
    std::memset(static_cast<void*>(dst), 0, sizeof *dst);
    if (deep)
        foop_copy(dst, r);
    else
        foop_copy_fixed(dst, r);
    return table->count;
}

int foop_remove(ProjectModel* model, int i)
{
    FoopTable& t = model->foops;
    if (i < 1 || i > t.count || !t.items) return t.count;
    for (int a = i; a < t.count; ++a) {
        // Moving the owned fields along is the field-by-field copy without the copies.
        foop_clear(&t.items[a]);
        t.items[a] = t.items[a + 1];
        std::memset(static_cast<void*>(&t.items[a + 1]), 0, sizeof(FoopObject));
    }
    foop_clear(&t.items[t.count]);
    return --t.count;
}

void foop_prune_classless(ProjectModel* model)
{
    for (int i = model->foops.count; i >= 1; --i)
        if (foop_is_classless(model, i)) foop_remove(model, i);
}

void foop_table_free(FoopTable* table)
{
    for (int i = table->last; table->items && i >= 1; --i) foop_clear(&table->items[i]);
    mem_heap_free(table->items);
    table->items = nullptr;
    table->count = 0;
    table->last = 0;
}

void foop_model_table_free(ProjectModel* model)
{
    foop_table_free(&model->foops);
    foop_resolved_table_free(model);
    model->foops = FoopTable{};
}

int foop_state_test(const FoopObject* r)
{
    const int t = foop_class(r), s = r->side_code;
    if (r->class_ == 3 || r->class_ == 8) {
        if (t == 26) return 1;
        if (t == 40) return s == 0 || s == 2 || s == 4 ? 1 : 0;
    }
    return (s & ~0x6) != 0 || s == 6 ? 1 : 0;
}

int foop_is_special_class(const FoopObject* r)
{
    const int t = foop_class(r);
    return (t >= 29 && t <= 32) || (r->class_ == 6 && foop_variant_get(r) == 2) ? 1 : 0;
}
