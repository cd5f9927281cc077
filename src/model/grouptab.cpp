#include "model/grouptab.h"

#include <algorithm>

#include "model/options.h"
#include "attributes/attrcol.h"
#include "attributes/attrstore.h"
#include "core/mathdeg.h"
#include "core/memheap.h"
#include "core/str.h"
#include "geometry/localframe.h"
#include "model/change.h"
#include "model/model.h"

#include <cstring>
#include <initializer_list>

namespace {

enum : int { ORIGIN_WIDTH = 260, SHORT_TEXT_WIDTH = 32 };

bool valid(ProjectModel* model, int g) { return g >= 1 && g <= model->groups.count; }

template <class T>
T* slot(GrowArr<T>& arr, ProjectModel* model, int g)
{
    return valid(model, g) && arr.items && g <= arr.last ? &arr.items[g] : nullptr;
}

template <class T>
T read_slot(GrowArr<T>& arr, ProjectModel* model, int g)
{
    const T* p = slot(arr, model, g);
    return p ? *p : T{};
}

template <class T>
int grow(GrowArr<T>& arr, int n)
{
    return model_array_resize_of(arr.items, arr.last, n);
}

// A text array of width characters per group, for text_slots groups.
char16_t* text_slot(ProjectModel* model, char16_t* texts, int width, int g)
{
    return texts && g >= 1 && g < model->groups.text_slots ? texts + size_t(g) * size_t(width) : nullptr;
}

int texts_grow(char16_t** texts, int old_slots, int slots, int width)
{
    if (!*texts) return 0;
    void* p = mem_heap_realloc(*texts, size_t(slots) * size_t(width) * sizeof(char16_t));
    if (!p) return -8001;
    *texts = static_cast<char16_t*>(p);
    if (slots > old_slots)
        std::memset(*texts + size_t(old_slots) * width, 0, size_t(slots - old_slots) * width * sizeof(char16_t));
    return 0;
}

// Allocates all three texts on the first write (capacity + 2 groups, zeroed).
char16_t** text_array_for_write(ProjectModel* model, char16_t** texts, int width)
{
    GroupTable& t = model->groups;
    if (!*texts) {
        const int slots = t.text_slots > 0 ? t.text_slots : t.slots + 2;
        void* p = mem_heap_calloc(size_t(slots) * size_t(width), sizeof(char16_t));
        if (!p) return nullptr;
        *texts = static_cast<char16_t*>(p);
        t.text_slots = slots;
    }
    return texts;
}

void text_set(ProjectModel* model, char16_t** texts, int width, int g, const char16_t* text)
{
    if (!valid(model, g) || !text_array_for_write(model, texts, width)) return;
    if (char16_t* s = text_slot(model, *texts, width, g)) str_copy_bounded(s, text ? text : u"", width);
}

const char16_t* text_get(ProjectModel* model, char16_t* texts, int width, int g)
{
    const char16_t* s = text_slot(model, texts, width, g);
    return s ? s : u"";
}

void slot_reset(ProjectModel* model, int g)
{
    GroupTable& t = model->groups;
    t.angle.items[g] = 0;
    t.bb_ori.items[g] = t.bb_zoom.items[g] = t.flag_bits.items[g] = t.cabinet.items[g] = 0;
    std::memset(&t.records.items[g], 0, sizeof(GroupRecord));
    if (t.cache.items && g <= t.cache.last) t.cache.items[g] = SizeAnalysis{};
    ogl2_group_gpu_entry_init(&t.gpu.items[g]);
    for (char16_t* texts : {t.origin_file, t.oft, t.lft}) {
        const int width = texts == t.origin_file ? ORIGIN_WIDTH : SHORT_TEXT_WIDTH;
        if (char16_t* s = text_slot(model, texts, width, g)) s[0] = 0;
    }
    model_refpoint_count_set(g, 0, &t.refpoints);
    if (t.own_coords.records.items && g <= t.own_coords.records.last) t.own_coords.records.items[g] = TwoPointRecord{};
    attr_columns_entry_reset(g, t.slots, &t.attrs);
    attr_columns_world_set(&t.attrs, t.slots, g, opt_current_world_get(model));
}

}  // namespace

int group_count(ProjectModel* model) { return model->groups.count; }

void group_count_set(ProjectModel* model, int n) { model->groups.count = n < 0 ? 0 : n; }

int group_capacity(ProjectModel* model) { return model->groups.slots; }

void group_capacity_set(ProjectModel* model, int n) { model->groups.slots = n < 0 ? 0 : n; }

void group_last_id_set(ProjectModel* model, int id) { model->groups.last_id = id; }

int group_last_id_sync(ProjectModel* model)
{
    for (int g = 1; g <= model->groups.count; ++g)
        if (int id = group_id_from_index(model, g); id > model->groups.last_id) model->groups.last_id = id;
    return model->groups.last_id;
}

int group_id_from_index(ProjectModel* model, int index)
{
    return valid(model, index) ? attr_columns_pid_at(&model->groups.attrs, index) : 0;
}

int group_index_from_id(ProjectModel* model, int id)
{
    if (id == 0) return 0;
    int i = attr_columns_index_of_pid(&model->groups.attrs, id);
    return valid(model, i) ? i : 0;
}

int group_id_set_raw(ProjectModel* model, int g, int id)
{
    if (!valid(model, g)) return -8002;
    return attr_columns_pid_set(&model->groups.attrs, model->groups.slots, g, id);
}

int group_id_set(ProjectModel* model, int g, int id)
{
    if (!valid(model, g) || group_id_from_index(model, g) == id) return group_id_set_raw(model, g, id);
    change_group_notify(model, g, 2);
    int rc = group_id_set_raw(model, g, id);
    change_group_notify(model, g, 1);
    return rc;
}

int group_parent_get(ProjectModel* model, int index)
{
    return valid(model, index) ? attr_columns_group_at(&model->groups.attrs, index) : 0;
}

int group_parent_index(ProjectModel* model, int index)
{
    return group_index_from_id(model, group_parent_get(model, index));
}

int group_parent_set(ProjectModel* model, int index, int parent_id)
{
    if (!valid(model, index)) return -8002;
    int rc = attr_columns_group_set(&model->groups.attrs, model->groups.slots, index, parent_id);
    if (group_flags_get(model, group_index_from_id(model, parent_id)) != 0) group_flags_set(model, index, 1);
    return rc;
}

int group_parent_set_notify(ProjectModel* model, int index, int parent_id)
{
    if (group_parent_get(model, index) == parent_id) return 0;
    int rc = group_parent_set(model, index, parent_id);
    change_group_notify(model, index, 8);
    return rc;
}

int group_world_get(ProjectModel* model, int g)
{
    return valid(model, g) ? attr_columns_world_at(&model->groups.attrs, g) : 0;
}

void group_world_set(ProjectModel* model, int g, int world)
{
    if (valid(model, g)) attr_columns_world_set(&model->groups.attrs, model->groups.slots, g, world);
}

double group_angle_get(ProjectModel* model, int g) { return read_slot(model->groups.angle, model, g); }

void group_angle_set(ProjectModel* model, int g, double degrees)
{
    if (double* a = slot(model->groups.angle, model, g)) *a = math_angle_norm360(degrees);
}

#define GROUP_WORD_ACCESSORS(name, member)                                                                      \
    int group_##name##_get(ProjectModel* model, int g) { return read_slot(model->groups.member, model, g); }    \
    void group_##name##_set(ProjectModel* model, int g, int value)                                              \
    {                                                                                                           \
        if (int32_t* w = slot(model->groups.member, model, g)) *w = value;                                      \
    }
GROUP_WORD_ACCESSORS(bb_ori, bb_ori)
GROUP_WORD_ACCESSORS(bb_zoom, bb_zoom)
GROUP_WORD_ACCESSORS(flag_bits, flag_bits)
GROUP_WORD_ACCESSORS(flags, cabinet)
#undef GROUP_WORD_ACCESSORS

int group_flag_test(ProjectModel* model, int g, int mask) { return (mask & group_flag_bits_get(model, g)) > 0; }

int group_flag1(ProjectModel* model, int g) { return group_flag_bits_get(model, g) & 1; }

GroupRecord* group_record_get(ProjectModel* model, int g) { return slot(model->groups.records, model, g); }

int group_record_check(ProjectModel* model, int g) { return group_record_get(model, g) ? 0 : -1; }

void group_origin_file_set(ProjectModel* model, int g, const char16_t* text)
{
    text_set(model, &model->groups.origin_file, ORIGIN_WIDTH, g, text);
}

void group_oft_set(ProjectModel* model, int g, const char16_t* text)
{
    text_set(model, &model->groups.oft, SHORT_TEXT_WIDTH, g, text);
}

void group_lft_set(ProjectModel* model, int g, const char16_t* text)
{
    text_set(model, &model->groups.lft, SHORT_TEXT_WIDTH, g, text);
}

const char16_t* group_origin_file_get(ProjectModel* model, int g)
{
    return text_get(model, model->groups.origin_file, ORIGIN_WIDTH, g);
}

const char16_t* group_oft_get(ProjectModel* model, int g) { return text_get(model, model->groups.oft, SHORT_TEXT_WIDTH, g); }

const char16_t* group_lft_get(ProjectModel* model, int g) { return text_get(model, model->groups.lft, SHORT_TEXT_WIDTH, g); }

int group_refpoint_count(ProjectModel* model, int g)
{
    return valid(model, g) ? model_refpoint_count_of(model, 22, g) : 0;
}

int group_refpoint_count_set(ProjectModel* model, int g, int n)
{
    if (n < 0) n = 0;
    if (!valid(model, g) || model_refpoint_slot_grow(g, n, &model->groups.refpoints) < 0) return n;
    model_refpoint_count_set(g, n, &model->groups.refpoints);
    return n;
}

int group_refpoint_total(ProjectModel* model)
{
    int64_t total = 0;
    for (int g = 1; g <= model->groups.count; ++g) total += group_refpoint_count(model, g);
    return total > 0x7fffffff ? 0x7fffffff : int(total);
}

int group_refpoint_coords(ProjectModel* model, int g, int k, double* x, double* y, double* z)
{
    if (!valid(model, g)) {
        *x = *y = *z = 0;
        return 0;
    }
    return model_refpoint_coords(g, k, x, y, z, &model->groups.refpoints);
}

int group_refpoint_coords_local(ProjectModel* model, int g, int k, double* x, double* y, double* z)
{
    int rc = group_refpoint_coords(model, g, k, x, y, z);
    double p[3] = {*x, *y, *z};
    scene_world_to_local(model, p, p, 1);
    *x = p[0];
    *y = p[1];
    *z = p[2];
    return rc;
}

void group_refpoint_set(ProjectModel* model, int g, int k, double x, double y, double z, int flags)
{
    if (!valid(model, g)) return;
    double p[3] = {x, y, z};
    if (flags & 1) scene_local_to_world(model, p, p, 1);
    model_refpoint_coords_set(g, k, p[0], p[1], p[2], &model->groups.refpoints);
}

void group_refpoint_last_id_set(ProjectModel* model, int id) { model->groups.refpoints.last_id = id; }

int group_refpoint_max_id(ProjectModel* model)
{
    RefPointTable& t = model->groups.refpoints;
    int best = 0;
    for (int g = 1; g <= model->groups.count && g <= t.owners.last; ++g) {
        const RefPointOwner& o = t.owners.items[g];
        for (int k = 1; k <= o.count && k < o.capacity; ++k)
            best = std::max(best, t.pool[o.base + k - 1].id);
    }
    return best;
}

TwoPointTable* group_two_point_table_get(ProjectModel* model) { return &model->groups.own_coords; }

void group_direction_vectors(ProjectModel* model, int g, double* u, double* v, double* w)
{
    const double a = group_angle_get(model, g) - 180.0;
    const double c = math_cos_deg(a), s = math_sin_deg(a);
    u[0] = c, u[1] = s, u[2] = 0;
    v[0] = -s, v[1] = c, v[2] = 0;
    w[0] = 0, w[1] = 0, w[2] = 1;
}

int group_rec136_table_reserve(ProjectModel* model, int n)
{
    return model_array_resize(model->groups.cache, n, model_array_resize_rec136) < 0 ? -8001 : 0;
}

void group_cache_valid_set(ProjectModel* model, int group, int value)
{
    if (SizeAnalysis* r = slot(model->groups.cache, model, group)) r->valid = value;
}

int group_table_reserve(ProjectModel* model, int n)
{
    GroupTable& t = model->groups;
    if (n < 0) return -8002;
    int rc = 0;
    if ((rc = grow(t.angle, n)) < 0 || (rc = grow(t.bb_ori, n)) < 0 || (rc = grow(t.bb_zoom, n)) < 0 ||
        (rc = grow(t.flag_bits, n)) < 0 || (rc = grow(t.cabinet, n)) < 0 || (rc = grow(t.records, n)) < 0)
        return rc;
    if ((rc = attrstore_resize(&t.store, n)) < 0 || (rc = attr_columns_grow(&t.attrs, n, 0)) < 0) return rc;
    if ((rc = grow(t.gpu, n)) < 0) return rc;
    if ((rc = model_refpoint_table_reserve(&t.refpoints, n)) < 0) return rc;
    if ((rc = model_two_point_table_reserve(&t.own_coords, n)) < 0) return rc;
    if (t.cache.items && (rc = group_rec136_table_reserve(model, n)) < 0) return rc;
    const int text_slots = n + 2;
    for (char16_t** texts : {&t.origin_file, &t.oft, &t.lft})
        if ((rc = texts_grow(texts, t.text_slots, text_slots, texts == &t.origin_file ? ORIGIN_WIDTH : SHORT_TEXT_WIDTH)) < 0)
            return rc;
    if (t.origin_file || t.oft || t.lft) t.text_slots = text_slots;
    t.slots = n;
    for (int g = t.count + 1; g <= n; ++g) slot_reset(model, g);
    return 0;
}

void group_tables_free(ProjectModel* model)
{
    GroupTable& t = model->groups;
    ogl2_groups_gpu_release_all(model);
    attrstore_free(&t.store);
    attr_columns_free(&t.attrs);
    grow(t.angle, 0);
    grow(t.bb_ori, 0);
    grow(t.bb_zoom, 0);
    grow(t.flag_bits, 0);
    grow(t.cabinet, 0);
    grow(t.records, 0);
    grow(t.gpu, 0);
    grow(t.cache, 0);
    mem_heap_free(t.origin_file);
    mem_heap_free(t.oft);
    mem_heap_free(t.lft);
    model_refpoint_table_free(t.refpoints.owners.last, &t.refpoints);
    model_two_point_table_free(&t.own_coords);
    t = GroupTable{};
}
