/*
 * Stores a varying number of points per owner in one shared pool. An owner record holds a base
 * into the pool, a count of points in use and a capacity one above the entries it holds, since
 * columns run from 1. A span at the pool's end grows in place; another moves there and leaves its
 * old entries abandoned until a rebuild packs the pool. The pool can move on growth, so entry
 * pointers last only until then. A second, simpler table keeps two fixed points per owner.
 */
#include "model/refpoint.h"

#include "blockfile/bfcontainer.h"
#include "blockfile/bfruns.h"
#include "core/membuf.h"
#include "core/memheap.h"
#include "geometry/localframe.h"
#include "model/model.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace {

constexpr size_t kEntry = sizeof(RefPointEntry);
// Holds the pool to a quarter of the address range, so byte sizes and the half-again growth below
// cannot overflow.
constexpr int64_t kPoolMax = int64_t(SIZE_MAX / kEntry / 4);

// Owners run from 1 to last; slot 0 is not handed out. The pointer lies in the owners array, so it
// survives growth of the pool but not a resize of the owners.
RefPointOwner* owner_of(RefPointTable* t, int owner)
{
    return owner >= 1 && owner <= t->owners.last && t->owners.items ? &t->owners.items[owner] : nullptr;
}

// Entries an owner holds in the pool.
int64_t span_of(const RefPointOwner& o) { return o.capacity > 1 ? o.capacity - 1 : 0; }

// Gives up an owner's points: their entries stay in the pool until it is packed.
void owner_release(RefPointTable* t, RefPointOwner* o)
{
    t->abandoned += span_of(*o);
    *o = RefPointOwner{};
}

// A new pool holding the owners' points in owner order after `reserved` entries left
// for the caller, those of owners 1 .. skip_to left out, with room for `spare` more
// (and as many again as it holds with `doubled`). Sized from the spans themselves, not
// from the abandoned count. false without memory (the table unchanged).
bool pool_rebuild(RefPointTable* t, int64_t reserved, int skip_to, int64_t spare, bool doubled)
{
    int64_t live = 0;
    for (int i = skip_to + 1; i <= t->owners.last; ++i) live += span_of(t->owners.items[i]);
    const int64_t room = reserved + live + spare + (doubled ? std::min(live, kPoolMax) : 0);
    if (room > kPoolMax) return false;
    auto* pool = static_cast<RefPointEntry*>(mem_heap_malloc(size_t(room > 0 ? room : 1) * kEntry));
    if (!pool) return false;
    int64_t at = reserved;
    for (int i = 1; i <= t->owners.last; ++i) {
        RefPointOwner& o = t->owners.items[i];
        // Left-out owners keep their count and capacity with base 0, so the caller has to rewrite
        // their records.
        const int64_t n = i <= skip_to ? 0 : span_of(o);
        if (n > 0) std::memcpy(static_cast<void*>(pool + at), t->pool + o.base, size_t(n) * kEntry);
        o.base = n > 0 ? at : 0;
        at += n;
    }
    mem_heap_free(t->pool);
    t->pool = pool;
    t->room = room > 0 ? room : 1;
    t->used = at;
    t->abandoned = 0;
    return true;
}

// Room for `more` entries past the used ones: the pool grows by half again at least,
// or is packed when half of what is used was given up.
bool pool_reserve(RefPointTable* t, int64_t more)
{
    if (more > kPoolMax - t->used) return false;
    if (t->used + more <= t->room) return true;
    // With 100 used, 50 of them abandoned, and 10 more wanted, the packed pool gets 50 + 10 + 50 =
    // 110 entries; if that much is not to be had, 60 are tried.
    if (t->abandoned > 0 && t->abandoned >= t->used / 2)
        return pool_rebuild(t, 0, 0, more, true) || pool_rebuild(t, 0, 0, more, false);
    // A room of 100 becomes 166 unless the request needs more.
    const int64_t want = std::max(t->used + more, std::min(kPoolMax, t->room + t->room / 2 + 16));
    void* p = mem_heap_realloc(t->pool, size_t(want) * kEntry);
    if (!p) return false;
    t->pool = static_cast<RefPointEntry*>(p);
    t->room = want;
    return true;
}

RefPointEntry* entry_of(RefPointTable* t, const RefPointOwner& o, int col) { return t->pool + o.base + (col - 1); }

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
    // The spans are counted as abandoned before the resize drops the records that describe them.
    if (n < table->owners.last)  // the owners beyond n lose their points
        for (int i = n + 1; i <= table->owners.last; ++i) owner_release(table, &table->owners.items[i]);
    return model_array_resize_elem(reinterpret_cast<void**>(&table->owners.items), &table->owners.last, n,
                                   sizeof(RefPointOwner), false);
}

// Makes columns 1 to n usable and never shrinks. Say a span of 3 lies at base 10 while 20 entries
// are used, and n is 5: the 3 points are copied to 20, their old entries become abandoned, entries
// 23 and 24 are zeroed, used becomes 25 and capacity 6. The count is left to the caller. Returns
// -8002 for a bad owner or n, -8001 without memory.
int model_refpoint_slot_grow(int owner, int n, RefPointTable* table)
{
    RefPointOwner* o = owner_of(table, owner);
    if (!o || n < 0 || n > 0x3ffffff) return -8002;
    const int want = n + 1;
    if (want <= o->capacity) return 0;
    const int64_t held = span_of(*o);
    // Reserving may pack the pool and move the owner's span: where it lies is read after.
    if (!pool_reserve(table, want - 1)) return -8001;
    // A span at the pool's end grows in place; any other moves to the end.
    if (held == 0 || o->base + held != table->used) {
        // The target starts past every span, so the two ranges cannot overlap. The reserve asked
        // for the whole new span, not just the added entries, to leave room for this copy.
        if (held > 0) std::memcpy(table->pool + table->used, table->pool + o->base, size_t(held) * kEntry);
        table->abandoned += held;
        o->base = table->used;
        table->used += held;
    }
    // New entries start as zero, so a column that a setter skips over reads as coordinates 0, type
    // 0 and id 0.
    if (want - 1 > held)
        std::memset(static_cast<void*>(table->pool + o->base + held), 0, size_t(want - 1 - held) * kEntry);
    table->used += want - 1 - held;
    o->capacity = want;
    return 0;
}

// Lays out owners 1..n one after another at the pool's start, so a caller can fill their points as
// a single run. Counts of 2, 0 and 3 give bases 0, 2 and 2 and capacities 3, 1 and 4. Their
// earlier points are dropped, owners past n keep theirs behind the run, and the new entries are
// not cleared. A negative count is taken as 0; a null result leaves the table as it was.
RefPointEntry* model_refpoint_table_layout(RefPointTable* table, int n, const int32_t* counts)
{
    if (n < 0 || n > table->owners.last || !table->owners.items) return nullptr;
    int64_t total = 0;
    for (int i = 1; i <= n; ++i) {
        if (counts[i] > 0x3ffffff) return nullptr;
        total += counts[i] > 0 ? counts[i] : 0;
    }
    if (total > kPoolMax || !pool_rebuild(table, total, n, 0, false)) return nullptr;
    int64_t at = 0;
    for (int i = 1; i <= n; ++i) {
        const int c = counts[i] > 0 ? counts[i] : 0;
        table->owners.items[i] = RefPointOwner{c, c + 1, at};
        at += c;
    }
    return table->pool;
}

// Bounded by capacity, not count, so it also reaches entries that are reserved but not yet
// counted. The pointer goes stale when the pool moves.
RefPointEntry* model_refpoint_at(RefPointTable* table, int owner, int col)
{
    RefPointOwner* o = owner_of(table, owner);
    return o && col >= 1 && col < o->capacity ? entry_of(table, *o, col) : nullptr;
}

int model_refpoint_total(ProjectModel* model)
{
    RefPointTable* t = &model->part_refpoints;
    int64_t total = 0;
    for (int i = 1; i <= model_part_count(model) && i <= t->owners.last; ++i) total += t->owners.items[i].count;
    return total > 0x7fffffff ? 0x7fffffff : int(total);
}

// Kinds 6 and 22 read the same group table.
int model_refpoint_count_of(ProjectModel* model, int kind, int owner)
{
    if (kind != 4 && kind != 6 && kind != 22) return 0;
    RefPointOwner* o = owner_of(kind == 4 ? &model->part_refpoints : &model->groups.refpoints, owner);
    return o ? o->count : 0;
}

// A count without entries behind it is ignored, so the span must be grown first: capacity 6
// accepts 0 to 5.
void model_refpoint_count_set(int owner, int n, RefPointTable* table)
{
    RefPointOwner* o = owner_of(table, owner);
    if (o && n >= 0 && n < o->capacity) o->count = n;
}

// Nothing is written when the owner does not exist or the pool cannot grow. A column past the
// count is stored but stays uncounted until model_refpoint_count_set includes it.
void model_refpoint_coords_set(int owner, int col, double x, double y, double z, RefPointTable* table)
{
    if (RefPointOwner* o = covering(table, owner, col)) {
        double* p = entry_of(table, *o, col)->xyz;
        p[0] = x;
        p[1] = y;
        p[2] = z;
    }
}

void model_refpoint_id_set(int owner, int col, int id, RefPointTable* table)
{
    if (RefPointOwner* o = covering(table, owner, col)) entry_of(table, *o, col)->id = id;
}

void model_part_refpoint_type_set(ProjectModel* model, int part, int col, int type)
{
    if (RefPointOwner* o = covering(&model->part_refpoints, part, col)) entry_of(&model->part_refpoints, *o, col)->type = type;
}

// -1 when the owner is missing or has no span, -2 for a column outside it; the outputs are zero in
// both cases. Columns past the count can be read.
int model_refpoint_coords(int owner, int col, double* x, double* y, double* z, RefPointTable* table)
{
    *x = *y = *z = 0;
    RefPointOwner* o = owner_of(table, owner);
    if (!o || o->capacity == 0) return -1;
    if (col < 1 || col >= o->capacity) return -2;
    const double* p = entry_of(table, *o, col)->xyz;
    *x = p[0];
    *y = p[1];
    *z = p[2];
    return 0;
}

// Stricter than model_refpoint_coords: only counted points are given, and every failure is -1.
int model_part_refpoint_coords(ProjectModel* model, int part, int col, double* x, double* y, double* z)
{
    *x = *y = *z = 0;
    if (col < 1 || col > model_refpoint_count_of(model, 4, part)) return -1;
    return model_refpoint_coords(part, col, x, y, z, &model->part_refpoints) < 0 ? -1 : 0;
}

int model_part_refpoint_id(ProjectModel* model, int part, int col)
{
    RefPointOwner* o = owner_of(&model->part_refpoints, part);
    return o && col >= 1 && col <= o->count ? entry_of(&model->part_refpoints, *o, col)->id : 0;
}

int model_part_refpoint_type(ProjectModel* model, int part, int col)
{
    RefPointOwner* o = owner_of(&model->part_refpoints, part);
    return o && col >= 1 && col <= o->count ? entry_of(&model->part_refpoints, *o, col)->type : 0;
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
    // Growing comes before counting, so a failure leaves the count as it was.
    if (!o || model_refpoint_slot_grow(owner, o->count + 1, table) < 0) return -1;
    const int col = ++o->count;
    double p[3] = {x, y, z};
    to_world(model, p, in_local);
    model_refpoint_coords_set(owner, col, p[0], p[1], p[2], table);
    RefPointEntry* e = entry_of(table, *o, col);
    // The column may have been written while it was past the count, so an old type and id are
    // cleared.
    e->type = 0;
    e->id = 0;
    return col;
}

int model_part_refpoint_append(ProjectModel* model, int part, double x, double y, double z, int in_local)
{
    const int col = model_refpoint_append(model, part, x, y, z, &model->part_refpoints, in_local);
    // The id is drawn only after a successful append, so a failure uses none up.
    if (col > 0) model_refpoint_at(&model->part_refpoints, part, col)->id = model_part_refpoint_next_id(model);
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
    if (!o || o->capacity == 0) return -1;
    if (col < 1 || col > o->count) return -2;
    double p[3];
    // The conversion works on a copy, since the stored point must stay in world coordinates.
    std::memcpy(p, entry_of(table, *o, col)->xyz, sizeof p);
    if (in_local) scene_world_to_local(model, p, p, 1);
    *x = p[0], *y = p[1], *z = p[2];
    return 0;
}

// Hands the span over by copying the record; no point moves in the pool. Clearing the source keeps
// one owner per span, and equal indices return early because the clear would empty the owner.
void model_refpoint_owner_move(int to, int from, RefPointTable* table)
{
    RefPointOwner* dst = owner_of(table, to);
    RefPointOwner* src = owner_of(table, from);
    if (!dst || !src || dst == src) return;
    *dst = *src;
    *src = RefPointOwner{};
}

// Forgets the span without counting it as abandoned, unlike model_refpoint_owner_free. A rebuild
// still drops the entries, because it copies only spans that owners hold.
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

// Rows past the model's part count read as 0 even if the table is longer.
int model_part_refpoint_count(ProjectModel* model, int part)
{
    return part >= 1 && part <= model->parts.count ? model_refpoint_count_of(model, 4, part) : 0;
}

// A last id of 7 gives 8. New ids stay unique only while last_id is not below an id already
// stored, which callers of the setter below must keep true.
int model_part_refpoint_next_id(ProjectModel* model) { return ++model->part_refpoints.last_id; }
void model_part_refpoint_last_id_set(ProjectModel* model, int id) { model->part_refpoints.last_id = id; }

void model_refpoint_table_free(int, RefPointTable* table)
{
    model_refpoint_table_reserve(table, 0);
    mem_heap_free(table->pool);
    *table = RefPointTable{};
}

int model_two_point_table_reserve(TwoPointTable* table, int n)
{
    if (n < 0) return -8001;
    return model_array_resize(table->records, n, model_array_resize_rec48) < 0 ? -8001 : 0;
}

int model_two_point_table_exists(const TwoPointTable* table) { return table->records.items ? 1 : 0; }

namespace {

// The member pointer picks which of the two points is written. Unlike reference point owners,
// owner 0 is valid here.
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
    // Without the test, a move onto itself would clear the record.
    if (to != from) model_two_point_clear(from, table);
}

void model_two_point_table_free(TwoPointTable* table)
{
    model_array_resize(table->records, 0, model_array_resize_rec48);
    *table = TwoPointTable{};
}

// Fills records 1..n from one run; n of 3 reads 18 doubles. -1 when n is not positive or the table
// cannot be sized.
int model_two_point_table_read(FILE* stream, int n, TwoPointTable* table, int id, ProjFileReader* reader)
{
    if (n <= 0) return -1;
    if (model_two_point_table_reserve(table, n + 1) < 0 || !model_two_point_table_exists(table)) return -1;
    // The block's six doubles per owner are the records as laid out: read in place.
    static_assert(sizeof(TwoPointRecord) == 6 * sizeof(double));
    TwoPointRecord* records = table->records.items + 1;
    // A failed read leaves n zero records in place, and the call still returns 0.
    if (projfile_read_run(stream, records, 0, 6 * int64_t(n), PF_TYPE_DOUBLE, id, reader) != 0)
        std::memset(static_cast<void*>(records), 0, size_t(n) * sizeof(TwoPointRecord));
    return 0;
}

int model_refpoint_id(int owner, int col, RefPointTable* table)
{
    RefPointOwner* o = owner_of(table, owner);
    return o && col >= 1 && col <= o->count ? entry_of(table, *o, col)->id : 0;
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
    // 0 marks a point without an id, so it cannot be searched for.
    if (id == 0) return;
    for (int i = owners < table->owners.last ? owners : table->owners.last; i >= 1; --i) {
        const RefPointOwner& o = table->owners.items[i];
        // The count is held to the entries owned; a capacity of 0 starts k at -1 and the loop is
        // skipped.
        for (int k = o.count < o.capacity ? o.count : o.capacity - 1; k >= 1; --k)
            if (table->pool[o.base + k - 1].id == id) {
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

// Kind 22, which model_refpoint_count_of accepts, is refused here. Columns are bounded by
// capacity, not count.
int model_refpoint_entry(ProjectModel* model, int kind, int owner, int col, double* x, double* y, double* z)
{
    if (kind != 4 && kind != 6) return -1;
    return model_refpoint_coords(owner, col, x, y, z, kind == 4 ? &model->part_refpoints : &model->groups.refpoints);
}

void model_refpoint_owner_free(int owner, RefPointTable* table)
{
    if (RefPointOwner* o = owner_of(table, owner)) owner_release(table, o);
}

// The target is emptied before the source is read, so the two must differ: an owner copied onto
// itself ends up empty. A source without points leaves the target empty and returns 0.
int model_refpoint_owner_copy(RefPointTable* table, int owner, RefPointTable* other, int other_owner, int keep_ids)
{
    model_refpoint_owner_free(owner, table);
    RefPointOwner* from = owner_of(other, other_owner);
    RefPointOwner* to = owner_of(table, owner);
    if (!from || !to || from->count == 0) return 0;
    const int n = from->count;
    // Growing may move the pool, which is the source's too when the tables are one.
    if (int rc = model_refpoint_slot_grow(owner, n, table); rc < 0) return rc;
    to->count = n;
    const bool has_points = from->capacity > 0;
    for (int j = 1; j <= n; ++j) {
        RefPointEntry* e = entry_of(table, *to, j);
        const RefPointEntry* s = has_points && j < from->capacity ? entry_of(other, *from, j) : nullptr;
        *e = s ? *s : RefPointEntry{};
        // With last_id at 40, three points get ids 41, 42 and 43 from the target table's counter;
        // keep_ids 1 carries the source ids over and leaves the counter alone.
        e->id = keep_ids == 1 ? (s ? s->id : 0) : ++table->last_id;
    }
    return 0;
}
