// Parts-list definitions: the list array of the album tables, its growth, and the
// list-level fields. Column fields are in plistcol.cpp.
#include "album/plistdef.h"

#include "album/albumtables.h"
#include "album/entfilter.h"
#include "album/plistarr.h"
#include "album/plisteval.h"
#include "core/memheap.h"
#include "core/str.h"
#include "model/entityids.h"
#include "model/model.h"
#include "model/options.h"

#include <cstring>

namespace {

constexpr int kBad = -2;
constexpr int kPlistKind = 19;

AlbumTables& tab(ProjectModel* model) { return model->album; }

// Replaces an owned text by a copy; null or empty clears it.
int text_store(char16_t** field, const char16_t* text)
{
    if (!text || !text[0]) {
        mem_heap_free(*field);
        *field = nullptr;
        return 0;
    }
    char16_t* copy = nullptr;
    if (str_set_copy(&copy, text) < 0) return -1;
    mem_heap_free(*field);
    *field = copy;
    return 0;
}

template <class F>
int on_list(ProjectModel* model, int a, F f)
{
    PartsList* l = plist_get(model, a);
    if (!l) return kBad;
    f(*l);
    return 0;
}

int pen_of(ProjectModel* model, int a, int32_t PartsList::*pen)
{
    const PartsList* l = plist_get(model, a);
    return l ? l->*pen : kBad;
}

int pen_set(ProjectModel* model, int a, int32_t PartsList::*pen, int v)
{
    return on_list(model, a, [&](PartsList& l) { l.*pen = v; });
}

}  // namespace

int plist_array_reserve(void** items, int32_t* capacity, size_t elem, int64_t n)
{
    const int64_t slots = *items ? int64_t(*capacity) + 1 : 0;
    if (n == 0) {
        mem_heap_free(*items);
        *items = nullptr;
        *capacity = 0;
        return 0;
    }
    if (n < 0 || n > 0x7FFFFFFE) return -8002;
    if (slots < n + 1) {
        int64_t size = slots > 32 ? slots : 32;
        while (size < n + 1) size = size > 0x3FFFFFFE ? 0x7FFFFFFF : size * 2;
        void* p = mem_heap_realloc(*items, size_t(size) * elem);
        if (!p) {
            size = n + 1;
            p = mem_heap_realloc(*items, size_t(size) * elem);
            if (!p) return -8001;
        }
        std::memset(static_cast<char*>(p) + size_t(slots) * elem, 0, size_t(size - slots) * elem);
        *items = p;
        *capacity = int32_t(size - 1);
        return 0;
    }
    int64_t s = slots;
    if (s >= 64 && s / 4 >= n + 1) {
        while (s / 8 >= n + 1 && s > 127) s /= 2;
        // A failed shrink keeps the larger block.
        if (void* p = mem_heap_realloc(*items, size_t(s / 2) * elem)) {
            *items = p;
            *capacity = int32_t(s / 2 - 1);
        }
    }
    return 0;
}

int plist_reserve(ProjectModel* model, int64_t n)
{
    AlbumTables& t = tab(model);
    void* items = t.plists;
    const int rc = plist_array_reserve(&items, &t.plist_capacity, sizeof(PartsList), n);
    t.plists = static_cast<PartsList*>(items);
    return rc;
}

int plist_capacity(ProjectModel* model) { return tab(model).plists ? tab(model).plist_capacity : 0; }

int plist_count(ProjectModel* model) { return tab(model).plist_count; }

int plist_add(ProjectModel* model)
{
    AlbumTables& t = tab(model);
    if (const int rc = plist_reserve(model, int64_t(t.plist_count) + 1); rc < 0) return rc;
    PartsList& l = t.plists[++t.plist_count];
    l = PartsList{};
    l.id = model_entity_last_id(model, kPlistKind) + 1;
    model_entity_last_id_set(model, kPlistKind, l.id);
    return t.plist_count;
}

void plist_free(PartsList* list)
{
    if (!list) return;
    plist_rows_free(list);
    for (int c = 1; c <= list->column_count; ++c) {
        PartsListColumn& k = list->columns[c];
        mem_heap_free(k.filter_text);
        mem_heap_free(k.title1);
        mem_heap_free(k.title2);
        mem_heap_free(k.formula);
    }
    mem_heap_free(list->columns);
    mem_heap_free(list->name);
    mem_heap_free(list->text1);
    mem_heap_free(list->text2);
    mem_heap_free(list->layers);
    list_intpair_free(&list->objects);
    strpool_free(&list->pool);
    *list = PartsList{};
}

void plist_delete(ProjectModel* model, int a)
{
    AlbumTables& t = tab(model);
    PartsList* l = plist_get(model, a);
    if (!l) return;
    plist_free(l);
    std::memmove(static_cast<void*>(&t.plists[a]), &t.plists[a + 1], sizeof(PartsList) * size_t(t.plist_count - a));
    t.plists[t.plist_count--] = PartsList{};
    plist_reserve(model, t.plist_count);
}

void plist_free_all(ProjectModel* model)
{
    AlbumTables& t = tab(model);
    for (int a = 1; a <= t.plist_count; ++a) plist_free(&t.plists[a]);
    mem_heap_free(t.plists);
    t.plists = nullptr;
    t.plist_count = t.plist_capacity = t.plist_current_id = 0;
    model_entity_last_id_set(model, kPlistKind, 0);
}

PartsList* plist_get(ProjectModel* model, int a)
{
    AlbumTables& t = tab(model);
    return a >= 1 && a <= t.plist_count ? &t.plists[a] : nullptr;
}

int plist_index_by_id(ProjectModel* model, int id)
{
    AlbumTables& t = tab(model);
    for (int a = 1; a <= t.plist_count; ++a)
        if (t.plists[a].id == id) return a;
    return 0;
}

int plist_id(ProjectModel* model, int a)
{
    const PartsList* l = plist_get(model, a);
    return l ? l->id : 0;
}

int plist_set_id(ProjectModel* model, int a, int id)
{
    on_list(model, a, [&](PartsList& l) { l.id = id; });
    return 0;
}

// The list counter is the model's id counter of the kind.
void plist_set_next_id(ProjectModel* model, int value) { model_entity_last_id_set(model, kPlistKind, value); }
int plist_next_id(ProjectModel* model) { return model_entity_last_id(model, kPlistKind); }
void plist_set_current_id(ProjectModel* model, int id) { tab(model).plist_current_id = id; }
int plist_current_id(ProjectModel* model) { return tab(model).plist_current_id; }

void plist_make_current(ProjectModel* model, int a)
{
    const PartsList* l = plist_get(model, a);
    if (l && l->id != 0) opt_current_plist_set(model, l->id);
}

int plist_flags_test(ProjectModel* model, int a, int mask)
{
    const PartsList* l = plist_get(model, a);
    return l ? (l->flags & mask) : kBad;
}

int plist_set_flags(ProjectModel* model, int a, int flags)
{
    return on_list(model, a, [&](PartsList& l) { l.flags = (uint32_t(flags) & 0xFFE0FFC0u) ? 0 : flags; });
}

const char16_t* plist_name(ProjectModel* model, int a)
{
    const PartsList* l = plist_get(model, a);
    return l && l->name ? l->name : u"";
}

int plist_set_name(ProjectModel* model, int a, const char16_t* text)
{
    PartsList* l = plist_get(model, a);
    return l ? text_store(&l->name, text) : kBad;
}

const char16_t* plist_text1(ProjectModel* model, int a)
{
    const PartsList* l = plist_get(model, a);
    return l && l->text1 ? l->text1 : u"";
}

const char16_t* plist_text2(ProjectModel* model, int a)
{
    const PartsList* l = plist_get(model, a);
    return l && l->text2 ? l->text2 : u"";
}

int plist_set_text1(ProjectModel* model, int a, const char16_t* text)
{
    PartsList* l = plist_get(model, a);
    return l && text ? text_store(&l->text1, text) : kBad;
}

int plist_set_text2(ProjectModel* model, int a, const char16_t* text)
{
    PartsList* l = plist_get(model, a);
    return l && text ? text_store(&l->text2, text) : kBad;
}

int plist_text_flags_test(ProjectModel* model, int a, int mask)
{
    const PartsList* l = plist_get(model, a);
    return l ? (l->text1_flags & mask) : kBad;
}

int plist_set_text1_flags(ProjectModel* model, int a, int flags)
{
    return on_list(model, a, [&](PartsList& l) { l.text1_flags = flags; });
}

int plist_text2_flags_update(ProjectModel* model, int a, int clear, int set)
{
    PartsList* l = plist_get(model, a);
    if (!l) return 0;
    const int old = l->text2_flags;
    l->text2_flags = (old & ~clear) | (set & 0x7FFFFFFF);
    return old;
}

int plist_set_text2_flags(ProjectModel* model, int a, int flags)
{
    return on_list(model, a, [&](PartsList& l) { l.text2_flags = flags; });
}

int plist_pen1(ProjectModel* model, int a) { return pen_of(model, a, &PartsList::pen1); }
int plist_pen2(ProjectModel* model, int a) { return pen_of(model, a, &PartsList::pen2); }
int plist_pen3(ProjectModel* model, int a) { return pen_of(model, a, &PartsList::pen3); }
int plist_pen4(ProjectModel* model, int a) { return pen_of(model, a, &PartsList::pen4); }
int plist_set_pen1(ProjectModel* model, int a, int pen) { return pen_set(model, a, &PartsList::pen1, pen); }
int plist_set_pen2(ProjectModel* model, int a, int pen) { return pen_set(model, a, &PartsList::pen2, pen); }
int plist_set_pen3(ProjectModel* model, int a, int pen) { return pen_set(model, a, &PartsList::pen3, pen); }
int plist_set_pen4(ProjectModel* model, int a, int pen) { return pen_set(model, a, &PartsList::pen4, pen); }

const char16_t* plist_font(ProjectModel* model, int a)
{
    const PartsList* l = plist_get(model, a);
    return l && l->font[0] ? l->font : opt_screen_font_name_get(model);
}

int plist_set_font(ProjectModel* model, int a, const char16_t* face)
{
    PartsList* l = plist_get(model, a);
    if (!l || !face) return kBad;
    const size_t n = str_len(face);
    if (n >= PLIST_FONT_UNITS) {
        l->font[0] = 0;
        return -1;
    }
    std::memcpy(l->font, face, (n + 1) * sizeof(char16_t));
    return 0;
}

double plist_font_ascent(ProjectModel* model, int a)
{
    const PartsList* l = plist_get(model, a);
    return l ? l->font_ascent : -2.0;
}

int plist_set_font_ascent(ProjectModel* model, int a, double value)
{
    return on_list(model, a, [&](PartsList& l) { l.font_ascent = value; });
}

double plist_cell_pad(ProjectModel* model, int a)
{
    const PartsList* l = plist_get(model, a);
    return l ? l->cell_pad : -2.0;
}

int plist_set_cell_pad(ProjectModel* model, int a, double value)
{
    return on_list(model, a, [&](PartsList& l) { l.cell_pad = value; });
}

int plist_layer_shown(ProjectModel* model, int a, int k)
{
    const PartsList* l = plist_get(model, a);
    if (!l) return kBad;
    if (k < 1 || k > PLIST_LAYERS) return -3;
    return !l->layers || l->layers[k] != 0 ? 1 : 0;
}

int plist_set_layers(ProjectModel* model, int a, const unsigned char* bytes257)
{
    PartsList* l = plist_get(model, a);
    if (!l) return kBad;
    if (!bytes257) return 0;
    if (!l->layers) {
        l->layers = static_cast<unsigned char*>(mem_heap_calloc(PLIST_LAYERS + 1, 1));
        if (!l->layers) return -1;
    }
    std::memcpy(l->layers + 1, bytes257 + 1, PLIST_LAYERS);
    return 0;
}

int plist_object_set_copy(ProjectModel* model, int a, IntPairList* out)
{
    const PartsList* l = plist_get(model, a);
    if (!l) return kBad;
    out->count = 0;
    for (int i = 1; i <= l->objects.count; ++i)
        if (const int rc = list_intpair_append(l->objects.first[i], l->objects.second[i], out); rc < 0) return rc;
    return 0;
}

int plist_set_object_set(ProjectModel* model, int a, const IntPairList* set)
{
    PartsList* l = plist_get(model, a);
    if (!l) return kBad;
    IntPairList copy{};
    for (int i = 1; set && i <= set->count; ++i) {
        if (const int rc = list_intpair_append(set->first[i], set->second[i], &copy); rc < 0) {
            list_intpair_free(&copy);
            return rc;
        }
    }
    if (entity_filter_normalize(&copy) < 0) {
        list_intpair_free(&copy);
        return -8001;
    }
    list_intpair_free(&l->objects);
    l->objects = copy;
    plist_refilter(model, a);
    return 0;
}

int plist_object_set_contains(ProjectModel* model, int a, int kind, int id)
{
    const PartsList* l = plist_get(model, a);
    if (!l) return 0;
    if (l->objects.count == 0) return 1;
    int first = 1, n = 0;
    entity_filter_kind_run(&l->objects, kind, &first, &n);
    int lo = first, hi = first + n - 1;
    while (lo <= hi) {
        const int mid = lo + (hi - lo) / 2;
        const int v = l->objects.first[mid];
        if (v == id) return 1;
        if (v < id) lo = mid + 1;
        else hi = mid - 1;
    }
    return 0;
}

int plist_shows_totals(ProjectModel* model, int a)
{
    const PartsList* l = plist_get(model, a);
    for (int c = 1; l && c <= l->column_count; ++c)
        if (l->columns[c].aggregation > 0) return 1;
    return 0;
}

double plist_text_flags_height(int flags) { return int8_t(uint8_t((uint32_t(flags) >> 8) & 0xFF)) * 0.5; }
