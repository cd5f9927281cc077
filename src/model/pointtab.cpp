/*
 * Stores the points of a model in three parallel columns: coordinates, ids and links. Public point
 * numbers start at 1 and each access turns them into 0-based tree positions. The id and link
 * columns are optional and stay empty until something creates them. Insertion and removal shift
 * all the columns together, so one number addresses the same point in each. The count says how
 * many points are in use and the slots how many there is room for, so growing comes before adding.
 * The checked write paths and the single-point reads turn non-finite coordinates into 0.
 */
#include "model/pointtab.h"

#include "geometry/localframe.h"
#include "core/mathdeg.h"
#include "core/memheap.h"
#include "model/model.h"
#include "model/modelcol.h"
#include "model/parttab.h"
#include "model/rangeshift.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace {

// Element size and elements per leaf. 24 x 2730 is 65520 bytes, just under the 65536 that 4 x
// 16384 and 16 x 4096 make exactly.
constexpr ModelColumn coord_col = {24, 2730, model_tag("ppco")};
constexpr ModelColumn id_col = {4, 16384, model_tag("ppop")};
constexpr ModelColumn link_col = {16, 4096, model_tag("ppao")};

struct Seq {
    SeqTree* tree;
    const ModelColumn* col;
};

// The order is fixed: callers pick s[0] for coordinates, s[1] for ids and s[2] for links.
void all_columns(ProjectModel* model, Seq out[3])
{
    out[0] = {&model->points.coords, &coord_col};
    out[1] = {&model->points.ids, &id_col};
    out[2] = {&model->points.links, &link_col};
}

int seq_resize(const Seq& s, int n, int unset = 0) { return model_column_resize_unset(s.tree, *s.col, n, unset); }

double finite_or_zero(double v) { return std::isfinite(v) ? v : 0.0; }

// Global index of (part, index): part > 0 addresses the |index|-th point of that part.
int global_index(ProjectModel* model, int part, int index)
{
    // Index 0 names no point. The sign of other indexes is dropped, so -3 and 3 address the same
    // point.
    if (index == 0) return 0;
    int magnitude = index < 0 ? -index : index;
    if (part <= 0) return magnitude;
    int first = model_part_first_point(model, part);
    // In a part whose first point is 11, index -3 gives 11 + 3 - 1 = 13. The index is not compared
    // with the part's last point.
    return first > 0 ? first + magnitude - 1 : 0;
}

// Callers test the result for null, which is how a point without a stored id is handled.
int32_t* id_at(ProjectModel* model, int i) { return static_cast<int32_t*>(seqtree_at(&model->points.ids, i - 1, 4)); }

PointLinks* links_at(ProjectModel* model, int i)
{
    return static_cast<PointLinks*>(seqtree_at(&model->points.links, i - 1, sizeof(PointLinks)));
}

// The cursor is advanced once per run: kept in memory, it would be stored on every
// element, as the compiler cannot tell it from the coordinates written.
void sanitised_copy(double* __restrict dst, const double* __restrict src, int n)
{
    for (int k = 0; k < n; ++k) dst[k] = finite_or_zero(src[k]);
}

void sanitise(double* v, int n)
{
    for (int k = 0; k < n; ++k) v[k] = finite_or_zero(v[k]);
}

int copy_sanitised(void* run, int run_count, uint64_t, void* user)
{
    // A reference to the caller's pointer, so the position carries over from one run to the next
    // and ends behind the last point copied.
    double*& cursor = *static_cast<double**>(user);
    sanitised_copy(cursor, static_cast<const double*>(run), 3 * run_count);
    cursor += 3 * run_count;
    return 0;
}

// The reverse of copy_sanitised: the cursor walks the caller's flat array while the runs are the
// column's own storage.
int store_sanitised(void* run, int run_count, uint64_t, void* user)
{
    const double*& cursor = *static_cast<const double**>(user);
    sanitised_copy(static_cast<double*>(run), cursor, 3 * run_count);
    cursor += 3 * run_count;
    return 0;
}

// The largest id of a run, compared as unsigned, into *user.
int largest_id_run(void* run, int run_count, uint64_t, void* user)
{
    uint32_t& largest = *static_cast<uint32_t*>(user);
    const auto* ids = static_cast<const int32_t*>(run);
    // A negative id ranks above each positive one: -5 compares as 4294967291.
    for (int k = 0; k < run_count; ++k) largest = std::max(largest, uint32_t(ids[k]));
    return 0;
}

} // namespace

int model_points_write(ProjectModel* model, int first, int n, const double* xyz)
{
    SeqTree& t = model->points.coords;
    // m is the count to write, or zero or a negative code. In the latter cases it is returned as
    // it is and the column stays untouched. The other range functions here follow the same
    // pattern.
    const int m = model_column_span(first, n, t.count);
    const double* cursor = xyz;
    return m <= 0 ? m : seqtree_visit_range(&t, first - 1, m, 24, store_sanitised, &cursor);
}

// The callback writes straight into the column's storage, one contiguous run per call, so no
// buffer for the whole range is needed. It must therefore cope with being called several times and
// keep its own position in user.
int model_points_fill(ProjectModel* model, int first, int n, PointFillFn fill, void* user)
{
    SeqTree& t = model->points.coords;
    const int m = model_column_span(first, n, t.count);
    if (m <= 0) return m;
    struct Fill {
        PointFillFn fill;
        void* user;
    } f{fill, user};
    auto run = [](void* xyz, int count, uint64_t, void* u) {
        const auto* f = static_cast<const Fill*>(u);
        auto* d = static_cast<double*>(xyz);
        // Only a negative result is passed on; a positive one counts as success and the run is
        // made finite.
        if (int rc = f->fill(d, count, f->user); rc < 0) return rc;
        // Made finite while the run is still in the cache.
        sanitise(d, 3 * count);
        return 0;
    };
    return seqtree_visit_range(&t, first - 1, m, 24, run, &f);
}

int model_point_ids_write(ProjectModel* model, int first, int n, const int32_t* ids)
{
    const int m = model_column_span(first, n, model->points.ids.count);
    return m <= 0 ? m : seqtree_write_range(&model->points.ids, first - 1, m, 4, ids);
}

// Either array may be null, and that field then keeps its stored values. The arrays start at 0
// while i is a column number: with first 11, element 11 takes ids[0].
void model_entity_refs_write(SeqTree* links, int first, int n, const int32_t* ids, const int32_t* kinds)
{
    model_column_each<EntityRef>(links, first, first + n - 1, [&](EntityRef& l, int i) {
        if (ids) l.id = ids[i - first];
        if (kinds) l.kind = kinds[i - first];
    });
}

int model_point_links_read(ProjectModel* model, int first, int n, PointLinks* links)
{
    const int m = model_column_span(first, n, model->points.links.count);
    return m <= 0 ? m : seqtree_read_range(&model->points.links, first - 1, m, sizeof(PointLinks), links);
}

int model_point_links_write(ProjectModel* model, int first, int n, const PointLinks* links)
{
    const int m = model_column_span(first, n, model->points.links.count);
    return m <= 0 ? m : seqtree_write_range(&model->points.links, first - 1, m, sizeof(PointLinks), links);
}

// fields holds the ids of link 0 and link 1, then the kinds of link 0 and link 1. Each array is
// indexed from 0 for the point first; a null one leaves its field unchanged.
void model_point_links_put(ProjectModel* model, int first, int n, const int32_t* const fields[4])
{
    // A run at a time, the choice of fields made once per run and not per point.
    auto run = [](PointLinks* l, int32_t count, int32_t at, void* user) {
        const auto* fields = static_cast<const int32_t* const*>(user);
        const int32_t* f[4];
        // Null has to stay null here, as adding the offset would make a missing array look
        // present.
        for (int j = 0; j < 4; ++j) f[j] = fields[j] ? fields[j] + at : nullptr;
        // With all four arrays at hand whole records are written in one loop. Otherwise each given
        // field is stored by itself so that the others survive.
        if (f[0] && f[1] && f[2] && f[3]) {
            for (int k = 0; k < count; ++k) l[k] = {{{f[2][k], f[0][k]}, {f[3][k], f[1][k]}}};
        } else {
            for (int j = 0; j < 2; ++j) {
                if (f[j])
                    for (int k = 0; k < count; ++k) l[k].link[j].id = f[j][k];
                if (f[2 + j])
                    for (int k = 0; k < count; ++k) l[k].link[j].kind = f[2 + j][k];
            }
        }
        return 0;
    };
    // The const is cast away just to pass through the untyped user pointer; run puts it back
    // before reading.
    void* user = const_cast<void*>(static_cast<const void*>(fields));
    model_column_fill<PointLinks>(&model->points.links, first, n, run, user);
}

int model_point_table_init(ProjectModel* model)
{
    PointTable& p = model->points;
    if (p.slots < p.count) p.slots = p.count;  // every point read must have its slot
    Seq s[3];
    all_columns(model, s);
    // Only the coordinates are sized here. The other two columns are made by
    // model_point_ids_ensure, model_point_ids_load and model_point_links_create.
    return seq_resize(s[0], p.slots, p.count);
}

// Adds room for n points, with 4 elements to spare in the columns: 100 slots and n = 100 make
// columns of 204 elements and 200 slots. The sum is taken in 64 bits so that a large n is refused
// instead of wrapping round.
int model_point_table_grow(ProjectModel* model, int n)
{
    PointTable& p = model->points;
    const int64_t target = int64_t(p.slots) + n + 4;
    if (n < 0 || target > 0x7fffffff) return -8002;
    Seq s[3];
    all_columns(model, s);
    for (int k = 0; k < 3; ++k) {
        // An empty optional column must stay empty, because a count of 0 is what marks it as
        // absent.
        if (k > 0 && s[k].tree->count == 0) continue;
        if (int rc = seq_resize(s[k], int(target)); rc < 0) return rc;
    }
    // Raised after the columns have grown, so a failure on the way never promises slots that a
    // column lacks.
    p.slots += n;
    return 0;
}

int model_point_room_short(ProjectModel* model, int n)
{
    // Asks for 5 slots beyond the new points. With 100 slots and n = 1, a count of 94 still fits
    // (100 < 100 is false) and 95 is short.
    return int64_t(model->points.slots) < int64_t(model->points.count) + n + 5 ? 1 : 0;
}

// Returns 1 when the column was there already, otherwise the result of creating it with one
// element per slot; negative means failure.
int model_point_ids_ensure(ProjectModel* model)
{
    if (model->points.ids.count != 0) return 1;
    Seq s[3];
    all_columns(model, s);
    return seq_resize(s[1], model->points.slots);
}

int model_point_links_create(ProjectModel* model, int unset)
{
    Seq s[3];
    all_columns(model, s);
    return seq_resize(s[2], model->points.slots, unset);
}

int model_point_ids_load(ProjectModel* model, int n, const int32_t* ids)
{
    Seq s[3];
    all_columns(model, s);
    // Ids beyond the point count are ignored, and a negative n loads none.
    const int m = std::clamp(n, 0, model->points.count);
    if (s[1].tree->count == 0)
        if (int rc = seq_resize(s[1], model->points.slots, m); rc < 0) return rc;
    if (int rc = model_point_ids_write(model, 1, m, ids); rc < 0) return rc;
    // The counter from the flat ids, as model_point_id_counter_sync takes it from the
    // column, without a second pass over the column.
    uint32_t largest = uint32_t(model->points.last_id);
    // Starts from the present counter, so loading small ids never lowers it.
    for (int k = 0; k < m; ++k) largest = std::max(largest, uint32_t(ids[k]));
    model->points.last_id = int32_t(largest);
    return 0;
}

int model_point_links_exist(ProjectModel* model) { return model->points.links.count != 0 ? 1 : 0; }
int model_point_ids_exist(ProjectModel* model) { return model->points.ids.count != 0 ? 1 : 0; }

// Opens n places at point a in each column and raises the count. The slots and the point ranges of
// the parts are not changed here, so the caller sees to both.
void model_point_range_insert(ProjectModel* model, int a, int n)
{
    if (a < 1 || n <= 0) return;
    model->points.count += n;
    Seq s[3];
    all_columns(model, s);
    for (const Seq& q : s)
        seqtree_shift_insert(q.tree, a - 1, n, q.col->size, q.col->per_leaf, &mem_alloc_ops_default, q.col->tag);
}

// Closes the gap in each column, so points behind the range move down by n: after removing 2
// points at 5, the former point 7 is point 5. Part ranges are again left to the caller.
void model_point_range_remove(ProjectModel* model, int a, int n)
{
    if (a < 1 || n <= 0) return;
    Seq s[3];
    all_columns(model, s);
    for (const Seq& q : s)
        seqtree_shift_remove(q.tree, a - 1, n, q.col->size, q.col->per_leaf, &mem_alloc_ops_default, q.col->tag);
    model->points.count -= n;
}

int model_point_count(ProjectModel* model) { return model->points.count; }
int model_point_slots(ProjectModel* model) { return model->points.slots; }
void model_point_slots_set(ProjectModel* model, int n) { model->points.slots = n; }
void model_point_last_id_set(ProjectModel* model, int id) { model->points.last_id = id; }

void model_points_clear(ProjectModel* model, int a, int b)
{
    if (a < 1) a = 1;
    if (b < a) return;
    Seq s[3];
    all_columns(model, s);
    for (const Seq& q : s) {
        // The columns can differ in length, so b is cut to each one. An absent column gives last =
        // 0 and is skipped.
        int last = b < q.tree->count ? b : q.tree->count;
        if (last >= a) seqtree_visit_range(q.tree, a - 1, last - a + 1, q.col->size, seqtree_visit_zero, nullptr);
    }
}

void model_point_count_set(ProjectModel* model, int n)
{
    // Shrinking from 10 to 7 clears points 8 to 10 while the old count is still known. A later
    // rise of the count then finds no old points there.
    if (n < model->points.count) model_points_clear(model, n + 1, model->points.count);
    model->points.count = n;
}

void model_point_tables_free(ProjectModel* model)
{
    Seq s[3];
    all_columns(model, s);
    for (const Seq& q : s) seqtree_free(q.tree, &mem_alloc_ops_default, q.col->tag);
    list_int_free(&model->points.list);
    model->points.count = 0;
    model->points.slots = 0;
    // The id counter restarts as well, so the next id given out is 1.
    model->points.last_id = 0;
}

// Points into the column's own storage. A write through it bypasses the finite check that
// model_point_set makes.
double* model_point_ptr(ProjectModel* model, int i)
{
    return static_cast<double*>(seqtree_at(&model->points.coords, i - 1, 24));
}

void model_point_get(ProjectModel* model, int part, int index, double* out)
{
    const double* p = model_point_ptr(model, global_index(model, part, index));
    // A point that does not exist reads as the origin, with no error to tell it from a real point
    // there.
    for (int k = 0; k < 3; ++k) out[k] = p ? finite_or_zero(p[k]) : 0.0;
}

void model_point_coords(ProjectModel* model, int part, int index, double* x, double* y, double* z)
{
    double p[3];
    model_point_get(model, part, index, p);
    *x = p[0];
    *y = p[1];
    *z = p[2];
}

void model_point_get_local(ProjectModel* model, int part, int index, double* out)
{
    model_point_get(model, part, index, out);
    // Converted in place: out is both source and destination.
    scene_world_to_local(model, out, out, 1);
}

void model_point_coords_local(ProjectModel* model, int part, int index, double* x, double* y, double* z)
{
    double p[3];
    model_point_get_local(model, part, index, p);
    *x = p[0];
    *y = p[1];
    *z = p[2];
}

void model_point_set(ProjectModel* model, int part, int index, double x, double y, double z)
{
    double* p = model_point_ptr(model, global_index(model, part, index));
    if (!p) return;
    p[0] = finite_or_zero(x);
    p[1] = finite_or_zero(y);
    p[2] = finite_or_zero(z);
}

void model_point_set_world(ProjectModel* model, int part, int index, double x, double y, double z, int from_local)
{
    double p[3] = {x, y, z};
    // Storage is in world coordinates, so local input is converted before it is stored.
    if (from_local) scene_local_to_world(model, p, p, 1);
    model_point_set(model, part, index, p[0], p[1], p[2]);
}

// The displacement is along the local axes: the point is read in local coordinates, moved there
// and converted back to world. i is a global point number.
void model_point_move(ProjectModel* model, int i, double dx, double dy, double dz)
{
    double p[3];
    model_point_get_local(model, 0, i, p);
    model_point_set_world(model, 0, i, p[0] + dx, p[1] + dy, p[2] + dz, 1);
}

void model_point_move_if_nonzero(ProjectModel* model, int i, double dx, double dy, double dz)
{
    // Tested per component. A move within tolerance on all three axes also skips the trip through
    // local coordinates and its rounding.
    if (std::fabs(dx) <= math_tolerance && std::fabs(dy) <= math_tolerance && std::fabs(dz) <= math_tolerance) return;
    model_point_move(model, i, dx, dy, dz);
}

// Both arrays start at 0: the point indexes[k] goes to out[3k] to out[3k + 2].
void model_points_world_get(ProjectModel* model, int n, const int32_t* indexes, double* out)
{
    if (!indexes || !out) return;
    for (int k = 0; k < n; ++k) model_point_get(model, 0, indexes[k], out + 3 * k);
}

void model_points_to_local(ProjectModel* model, int n, const int32_t* indexes, double* out)
{
    if (!indexes || !out) return;
    // Unlike model_points_world_get this counts from 1. With n = 2 it reads indexes[1] and
    // indexes[2] and writes out[3] to out[8], so out needs room for 3 * (n + 1) doubles.
    for (int k = 1; k <= n; ++k) model_point_get_local(model, 0, indexes[k], out + 3 * k);
}

// Copies finite coordinates to *cursor and leaves it behind the last one, so consecutive calls can
// fill one buffer. The caller provides 3 doubles per point.
int model_points_visit(ProjectModel* model, int first, int n, double** cursor)
{
    return seqtree_visit_range(&model->points.coords, first - 1, n, 24, copy_sanitised, cursor);
}

// Hands fn the stored runs without a copy. The values are as stored, not passed through
// finite_or_zero, and the pointer is const because it is the column's own memory.
int model_points_visit_with(ProjectModel* model, int first, int n, PointRunFn fn, void* user)
{
    if (n <= 0 || first < 1) return 0;
    struct Forward {
        PointRunFn fn;
        void* user;
    } forward{fn, user};
    auto visit = [](void* run, int32_t count, uint64_t, void* u) {
        auto* f = static_cast<Forward*>(u);
        return f->fn(static_cast<const double*>(run), count, f->user);
    };
    return seqtree_visit_range(&model->points.coords, first - 1, n, 24, visit, &forward);
}

// The unnamed part parameter is ignored here and in the id and link accessors below: i is a global
// point number. 0 means the point has no id.
int model_point_id(ProjectModel* model, int, int i)
{
    const int32_t* id = id_at(model, i);
    return id ? *id : 0;
}

void model_point_id_set(ProjectModel* model, int, int i, int id)
{
    if (int32_t* p = id_at(model, i)) *p = id;
}

// Returns the point's id and gives it one on first need, creating the column if necessary; 0 means
// failure. New ids are last_id + 1, so the counter must not lie below an id already stored, or two
// points could share one.
int model_point_id_ensure(ProjectModel* model, int part, int i)
{
    if (int id = model_point_id(model, part, i); id != 0) return id;
    if (model_point_ids_ensure(model) < 0) return 0;
    // Looked up after the ensure, since the column may not have existed before it.
    int32_t* p = id_at(model, i);
    if (!p) return 0;
    *p = ++model->points.last_id;
    return *p;
}

int model_point_id_counter_sync(ProjectModel* model)
{
    uint32_t largest = uint32_t(model->points.last_id);
    // Elements behind the point count are spare and do not take part.
    const int stored = std::min(model->points.count, model->points.ids.count);
    if (stored > 0) seqtree_visit_range(&model->points.ids, 0, stored, 4, largest_id_run, &largest);
    model->points.last_id = int32_t(largest);
    return model->points.last_id;
}

int model_point_index_of_id(ProjectModel* model, int part, int id)
{
    // 0 marks a point without an id, so searching for it would match the first such point.
    if (id == 0 || !model_point_ids_exist(model)) return 0;
    // A positive part limits the search to that part; otherwise the parts are searched in order.
    // The scan is linear and covers points that belong to a part, not loose ones.
    int from = part > 0 ? part : 1;
    int to = part > 0 ? part : model->parts.count;
    for (int q = from; q <= to && q <= model->parts.count; ++q) {
        int first, last;
        model_part_point_range(model, q, &first, &last);
        // The test for i >= 1 skips a part whose range starts at 0.
        for (int i = first; i >= 1 && i <= last; ++i)
            if (model_point_id(model, 0, i) == id) return i;
    }
    return 0;
}

int model_point_from_id(ProjectModel* model, int id, int* out_part)
{
    // Cleared first, so each failing return leaves part 0 with index 0.
    if (out_part) *out_part = 0;
    if (id == 0 || !model_point_ids_exist(model)) return 0;
    for (int q = 1; q <= model->parts.count; ++q) {
        // Searches part by part, since that is how the owning part becomes known.
        if (int i = model_point_index_of_id(model, q, id)) {
            if (out_part) *out_part = q;
            return i;
        }
    }
    return 0;
}

// A point without a stored record gets empty links, so out is written in either case.
void model_point_links_get(ProjectModel* model, int, int i, PointLinks* out)
{
    const PointLinks* l = links_at(model, i);
    if (l)
        *out = *l;
    else
        *out = PointLinks{};
}

void model_point_links_set(ProjectModel* model, int, int i, const PointLinks* links)
{
    if (PointLinks* l = links_at(model, i)) *l = *links;
}

int model_point_link_kind(ProjectModel* model, int, int i, int k)
{
    const PointLinks* l = links_at(model, i);
    // k selects one of the two links; other values read as 0 and are ignored by the setters.
    return l && (k == 0 || k == 1) ? l->link[k].kind : 0;
}

int model_point_link_id(ProjectModel* model, int, int i, int k)
{
    const PointLinks* l = links_at(model, i);
    return l && (k == 0 || k == 1) ? l->link[k].id : 0;
}

void model_point_link_kind_set(ProjectModel* model, int, int i, int k, int value)
{
    PointLinks* l = links_at(model, i);
    if (l && (k == 0 || k == 1)) l->link[k].kind = value;
}

void model_point_link_id_set(ProjectModel* model, int, int i, int k, int value)
{
    PointLinks* l = links_at(model, i);
    if (l && (k == 0 || k == 1)) l->link[k].id = value;
}

// Adds one point and returns its global number, or a negative code. With part 0 or below it goes
// behind all points; otherwise it goes behind the part's last point and later points move up, so
// global numbers held by the caller can change.
int model_part_point_append(ProjectModel* model, int part, double x, double y, double z, int from_local)
{
    int index;
    if (part <= 0) {
        // Grows by 100 at a time so that a series of appends does not resize the columns at each
        // call.
        if (model_point_room_short(model, 1) && model_point_table_grow(model, 100) < 0) return -1;
        index = model->points.count + 1;
        model_point_count_set(model, index);
    } else {
        index = model_part_last_point(model, part) + 1;
        if (int rc = model_point_table_shift(model, index, 1, part); rc < 0) return rc;
    }
    model_point_set_world(model, 0, index, x, y, z, from_local);
    // The new point starts without id and links, whatever its slot held; model_point_id_ensure can
    // give it an id later.
    model_point_id_set(model, 0, index, 0);
    const PointLinks none{};
    model_point_links_set(model, 0, index, &none);
    return index;
}

// Copies point j of other over the existing point i. keep_id 1 takes the id and links along; any
// other value sets the id to 0. With skip 1 nothing is copied.
void model_point_copy_from(ProjectModel* model, int i, ProjectModel* other, int j, int keep_id, int skip)
{
    if (skip == 1) return;
    double p[3];
    model_point_get(other, 0, j, p);
    model_point_set(model, 0, i, p[0], p[1], p[2]);
    model_point_id_set(model, 0, i, keep_id == 1 ? model_point_id(other, 0, j) : 0);
    // Links are written when other has a link column: its record with keep_id 1, otherwise an
    // empty one.
    if (model_point_links_exist(other)) {
        PointLinks links{};
        if (keep_id == 1) model_point_links_get(other, 0, j, &links);
        model_point_links_set(model, 0, i, &links);
    }
}
