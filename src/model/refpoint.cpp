#include "model/refpoint.h"

#include "blockfile/bfcontainer.h"
#include "blockfile/bfruns.h"
#include "core/membuf.h"
#include "core/memheap.h"
#include "geometry/localframe.h"
#include "model/model.h"

#include <cstring>

namespace {

RefPointOwner* owner_of(RefPointTable* t, int owner)
{
    return owner >= 1 && owner <= t->owners.last && t->owners.items ? &t->owners.items[owner] : nullptr;
}

// Grows col into the owner's arrays without changing the count.
RefPointOwner* covering(RefPointTable* t, int owner, int col)
{
    RefPointOwner* o = owner_of(t, owner);
    if (!o || col < 1) return nullptr;
    if (col >= o->capacity && model_refpoint_slot_grow(owner, col, t) < 0) return nullptr;
    return o;
}

}  // namespace

RefPointTable* model_part_refpoints(ProjectModel* model) { return &model->part_refpoints; }
TwoPointTable* model_part_own_coords(ProjectModel* model) { return &model->part_own_coords; }

int model_refpoint_table_reserve(RefPointTable* table, int n)
{
    if (n < table->owners.last)  // the owners beyond n lose their arrays
        for (int i = n + 1; i <= table->owners.last; ++i) {
            RefPointOwner* o = &table->owners.items[i];
            mem_heap_free(o->coords);
            mem_heap_free(o->types);
            mem_heap_free(o->ids);
            *o = RefPointOwner{};
        }
    return model_array_resize_elem(reinterpret_cast<void**>(&table->owners.items), &table->owners.last, n,
                                   sizeof(RefPointOwner), false);
}

int model_refpoint_slot_grow(int owner, int n, RefPointTable* table)
{
    RefPointOwner* o = owner_of(table, owner);
    if (!o || n < 0 || n > 0x3ffffff) return -8002;
    const int want = n + 1;
    if (want <= o->capacity) return 0;
    auto grow = [&](void* block, size_t elem) -> void* {
        void* p = mem_heap_realloc(block, size_t(want) * elem);
        if (p) std::memset(static_cast<char*>(p) + size_t(o->capacity) * elem, 0, size_t(want - o->capacity) * elem);
        return p;
    };
    void* c = grow(o->coords, 3 * sizeof(double));
    if (!c) return -8001;
    o->coords = static_cast<double*>(c);
    void* t = grow(o->types, sizeof(int32_t));
    if (!t) return -8001;
    o->types = static_cast<int32_t*>(t);
    void* d = grow(o->ids, sizeof(int32_t));
    if (!d) return -8001;
    o->ids = static_cast<int32_t*>(d);
    o->capacity = want;
    return 0;
}

int model_refpoint_total(ProjectModel* model)
{
    RefPointTable* t = &model->part_refpoints;
    int64_t total = 0;
    for (int i = 1; i <= model_part_count(model) && i <= t->owners.last; ++i) total += t->owners.items[i].count;
    return total > 0x7fffffff ? 0x7fffffff : int(total);
}

int model_refpoint_count_of(ProjectModel* model, int kind, int owner)
{
    if (kind != 4 && kind != 6 && kind != 22) return 0;
    RefPointOwner* o = owner_of(kind == 4 ? &model->part_refpoints : &model->groups.refpoints, owner);
    return o ? o->count : 0;
}

void model_refpoint_count_set(int owner, int n, RefPointTable* table)
{
    RefPointOwner* o = owner_of(table, owner);
    if (o && n >= 0 && n < o->capacity) o->count = n;
}

void model_refpoint_coords_set(int owner, int col, double x, double y, double z, RefPointTable* table)
{
    if (RefPointOwner* o = covering(table, owner, col)) {
        double* p = o->coords + 3 * size_t(col);
        p[0] = x;
        p[1] = y;
        p[2] = z;
    }
}

void model_refpoint_id_set(int owner, int col, int id, RefPointTable* table)
{
    if (RefPointOwner* o = covering(table, owner, col)) o->ids[col] = id;
}

void model_part_refpoint_type_set(ProjectModel* model, int part, int col, int type)
{
    if (RefPointOwner* o = covering(&model->part_refpoints, part, col)) o->types[col] = type;
}

int model_refpoint_coords(int owner, int col, double* x, double* y, double* z, RefPointTable* table)
{
    *x = *y = *z = 0;
    RefPointOwner* o = owner_of(table, owner);
    if (!o || !o->coords) return -1;
    if (col < 1 || col >= o->capacity) return -2;
    const double* p = o->coords + 3 * size_t(col);
    *x = p[0];
    *y = p[1];
    *z = p[2];
    return 0;
}

int model_part_refpoint_coords(ProjectModel* model, int part, int col, double* x, double* y, double* z)
{
    *x = *y = *z = 0;
    if (col < 1 || col > model_refpoint_count_of(model, 4, part)) return -1;
    return model_refpoint_coords(part, col, x, y, z, &model->part_refpoints) < 0 ? -1 : 0;
}

int model_part_refpoint_id(ProjectModel* model, int part, int col)
{
    RefPointOwner* o = owner_of(&model->part_refpoints, part);
    return o && col >= 1 && col <= o->count ? o->ids[col] : 0;
}

int model_part_refpoint_type(ProjectModel* model, int part, int col)
{
    RefPointOwner* o = owner_of(&model->part_refpoints, part);
    return o && col >= 1 && col <= o->count ? o->types[col] : 0;
}

namespace {

// The stored (world) point of a point given in local coordinates when in_local is set.
void to_world(ProjectModel* model, double* p, int in_local)
{
    if (in_local) scene_local_to_world(model, p, p, 1);
}

}  // namespace

int model_refpoint_append(ProjectModel* model, int owner, double x, double y, double z, RefPointTable* table,
                          int in_local)
{
    RefPointOwner* o = owner_of(table, owner);
    if (!o || model_refpoint_slot_grow(owner, o->count + 1, table) < 0) return -1;
    const int col = ++o->count;
    double p[3] = {x, y, z};
    to_world(model, p, in_local);
    model_refpoint_coords_set(owner, col, p[0], p[1], p[2], table);
    o->types[col] = 0;
    o->ids[col] = 0;
    return col;
}

int model_part_refpoint_append(ProjectModel* model, int part, double x, double y, double z, int in_local)
{
    const int col = model_refpoint_append(model, part, x, y, z, &model->part_refpoints, in_local);
    if (col > 0) model->part_refpoints.owners.items[part].ids[col] = model_part_refpoint_next_id(model);
    return col;
}

void model_refpoint_set(ProjectModel* model, int owner, int col, double x, double y, double z, RefPointTable* table,
                        int in_local)
{
    double p[3] = {x, y, z};
    to_world(model, p, in_local);
    model_refpoint_coords_set(owner, col, p[0], p[1], p[2], table);
}

int model_refpoint_coords_ex(ProjectModel* model, int owner, int col, double* x, double* y, double* z,
                             RefPointTable* table, int in_local)
{
    *x = *y = *z = 0;
    RefPointOwner* o = owner_of(table, owner);
    if (!o || !o->coords) return -1;
    if (col < 1 || col > o->count) return -2;
    double p[3];
    std::memcpy(p, o->coords + 3 * size_t(col), sizeof p);
    if (in_local) scene_world_to_local(model, p, p, 1);
    *x = p[0], *y = p[1], *z = p[2];
    return 0;
}

void model_refpoint_owner_move(int to, int from, RefPointTable* table)
{
    RefPointOwner* dst = owner_of(table, to);
    RefPointOwner* src = owner_of(table, from);
    if (!dst || !src || dst == src) return;
    *dst = *src;
    *src = RefPointOwner{};
}

void model_refpoint_owner_detach(int owner, RefPointTable* table)
{
    if (RefPointOwner* o = owner_of(table, owner)) *o = RefPointOwner{};
}

int group_refpoints_copy(ProjectModel* model, int group, ProjectModel* other, int other_group, int keep_ids)
{
    return model_refpoint_owner_copy(&model->groups.refpoints, group, &other->groups.refpoints, other_group, keep_ids);
}

int model_part_refpoint_coords_local(ProjectModel* model, int part, int col, double* x, double* y, double* z,
                                     int in_local)
{
    return model_refpoint_coords_ex(model, part, col, x, y, z, &model->part_refpoints, in_local);
}

void model_part_refpoint_set_raw(ProjectModel* model, int part, int col, double x, double y, double z)
{
    model_refpoint_coords_set(part, col, x, y, z, &model->part_refpoints);
}

void model_part_refpoint_set(ProjectModel* model, int part, int col, double x, double y, double z, int in_local)
{
    model_refpoint_set(model, part, col, x, y, z, &model->part_refpoints, in_local);
}

int model_part_refpoint_count(ProjectModel* model, int part)
{
    return part >= 1 && part <= model->parts.count ? model_refpoint_count_of(model, 4, part) : 0;
}

int model_part_refpoint_next_id(ProjectModel* model) { return ++model->part_refpoints.last_id; }
void model_part_refpoint_last_id_set(ProjectModel* model, int id) { model->part_refpoints.last_id = id; }

void model_refpoint_table_free(int, RefPointTable* table)
{
    model_refpoint_table_reserve(table, 0);
    *table = RefPointTable{};
}

int model_two_point_table_reserve(TwoPointTable* table, int n)
{
    if (n < 0) return -8001;
    return model_array_resize(table->records, n, model_array_resize_rec48) < 0 ? -8001 : 0;
}

int model_two_point_table_exists(const TwoPointTable* table) { return table->records.items ? 1 : 0; }

namespace {

int two_point_store(TwoPointTable* table, int owner, double (TwoPointRecord::*point)[3], double x, double y, double z)
{
    if (owner < 0 || owner > table->records.last || !table->records.items) return -1;
    double* p = table->records.items[owner].*point;
    p[0] = x;
    p[1] = y;
    p[2] = z;
    return 0;
}

}  // namespace

int model_two_point_first_set(int owner, double x, double y, double z, TwoPointTable* table)
{
    return two_point_store(table, owner, &TwoPointRecord::first, x, y, z);
}

int model_two_point_second_set(int owner, double x, double y, double z, TwoPointTable* table)
{
    return two_point_store(table, owner, &TwoPointRecord::second, x, y, z);
}

namespace {

TwoPointRecord* two_point_at(TwoPointTable* table, int owner)
{
    return table->records.items && owner >= 0 && owner <= table->records.last ? &table->records.items[owner] : nullptr;
}

}  // namespace

void model_two_point_clear(int owner, TwoPointTable* table)
{
    if (TwoPointRecord* r = two_point_at(table, owner)) *r = TwoPointRecord{};
}

void model_two_point_copy_from(int owner, int other_owner, TwoPointTable* table, TwoPointTable* other)
{
    TwoPointRecord* to = two_point_at(table, owner);
    const TwoPointRecord* from = two_point_at(other, other_owner);
    if (to && from) *to = *from;
}

void model_two_point_move(int to, int from, TwoPointTable* table)
{
    model_two_point_copy_from(to, from, table, table);
    if (to != from) model_two_point_clear(from, table);
}

void model_two_point_table_free(TwoPointTable* table)
{
    model_array_resize(table->records, 0, model_array_resize_rec48);
    *table = TwoPointTable{};
}

int model_two_point_table_read(FILE* stream, int n, TwoPointTable* table, int id, ProjFileReader* reader)
{
    if (n <= 0) return -1;
    if (model_two_point_table_reserve(table, n + 1) < 0 || !model_two_point_table_exists(table)) return -1;
    MemBuffer<double> v(6 * int64_t(n));
    if (!v.p) return -1;
    if (projfile_read_run(stream, v.p, 0, 6 * int64_t(n), PF_TYPE_DOUBLE, id, reader) != 0) return 0;
    for (int i = 1; i <= n; ++i) {
        const double* p = v.p + 6 * size_t(i - 1);
        model_two_point_first_set(i, p[0], p[1], p[2], table);
        model_two_point_second_set(i, p[3], p[4], p[5], table);
    }
    return 0;
}

int model_refpoint_id(int owner, int col, RefPointTable* table)
{
    RefPointOwner* o = owner_of(table, owner);
    return o && col >= 1 && col <= o->count ? o->ids[col] : 0;
}

int group_refpoint_id(ProjectModel* model, int group, int col)
{
    return group <= model->groups.count ? model_refpoint_id(group, col, &model->groups.refpoints) : 0;
}

void group_refpoint_id_set(ProjectModel* model, int group, int col, int id)
{
    model_refpoint_id_set(group, col, id, &model->groups.refpoints);
}

void model_part_refpoint_id_set(ProjectModel* model, int part, int col, int id)
{
    model_refpoint_id_set(part, col, id, &model->part_refpoints);
}

namespace {
// The last owner, and in it the last point, holding the id wins.
void refpoint_from_id(RefPointTable* table, int owners, int id, int* owner, int* col)
{
    *owner = *col = 0;
    if (id == 0) return;
    for (int i = owners < table->owners.last ? owners : table->owners.last; i >= 1; --i) {
        const RefPointOwner& o = table->owners.items[i];
        for (int k = o.count < o.capacity ? o.count : o.capacity - 1; k >= 1; --k)
            if (o.ids[k] == id) {
                *owner = i, *col = k;
                return;
            }
    }
}
}  // namespace

void model_part_refpoint_from_id(ProjectModel* model, int id, int* part, int* col)
{
    refpoint_from_id(&model->part_refpoints, model->parts.count, id, part, col);
}

void group_refpoint_from_id(ProjectModel* model, int id, int* group, int* col)
{
    refpoint_from_id(&model->groups.refpoints, model->groups.count, id, group, col);
}

int model_refpoint_entry(ProjectModel* model, int kind, int owner, int col, double* x, double* y, double* z)
{
    if (kind != 4 && kind != 6) return -1;
    return model_refpoint_coords(owner, col, x, y, z, kind == 4 ? &model->part_refpoints : &model->groups.refpoints);
}

void model_refpoint_owner_free(int owner, RefPointTable* table)
{
    if (RefPointOwner* o = owner_of(table, owner)) {
        mem_heap_free(o->coords);
        mem_heap_free(o->types);
        mem_heap_free(o->ids);
        *o = RefPointOwner{};
    }
}

int model_refpoint_owner_copy(RefPointTable* table, int owner, RefPointTable* other, int other_owner, int keep_ids)
{
    model_refpoint_owner_free(owner, table);
    RefPointOwner* from = owner_of(other, other_owner);
    RefPointOwner* to = owner_of(table, owner);
    if (!from || !to) return 0;
    int rc = 0;
    for (int j = 1; j <= from->count; ++j) {
        if ((rc = model_refpoint_slot_grow(owner, to->count + 1, table)) < 0) return rc;
        const int k = ++to->count;
        double x = 0, y = 0, z = 0;
        if (from->coords) model_refpoint_coords(other_owner, j, &x, &y, &z, other);
        model_refpoint_coords_set(owner, k, x, y, z, table);
        to->types[k] = from->types ? from->types[j] : 0;
        to->ids[k] = keep_ids == 1 ? (from->ids ? from->ids[j] : 0) : ++table->last_id;
    }
    return rc;
}
