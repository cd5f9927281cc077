/*
 * Keeps the model's faces as consecutive runs of signed point references in one long list, next to
 * per-face columns for count, id, material, hatch record and link. No start position is stored: a
 * run begins where the counts of all earlier faces add up, so changing one count moves every later
 * face. Callers use 1-based faces and positions, and the trees underneath take index - 1. Slots,
 * counts and list entries are edited by separate calls, so whoever inserts or removes faces must
 * keep the sum of the counts equal to used_vertices. The id, material and link accessors read a
 * missing slot as 0 and drop writes to it, so those columns need their ensure call first.
 */
#include "model/facetab.h"

#include "appearance/apptables.h"
#include "core/memheap.h"
#include "model/model.h"
#include "model/modelcol.h"
#include "model/parttab.h"
#include "model/pointtab.h"

#include <algorithm>
#include <cstring>

namespace {

// Element size, elements per leaf and allocation tag. A full leaf of 4-byte elements takes 4 *
// 16384 = 65536 bytes; for the 20-byte hatch records 3276 is the most that stays within that
// (65520, while 3277 would need 65540).
constexpr ModelColumn vert_col = {4, 16384, model_tag("fsen")};
constexpr int cnt_per_leaf = 1024;
constexpr uint64_t cnt_tag = model_tag("fsfr");
constexpr ModelColumn id_col = {4, 16384, model_tag("fsop")};
constexpr ModelColumn mat_col = {4, 16384, model_tag("fsmp")};
constexpr ModelColumn hatch_col = {sizeof(HatchFaceRecord), 3276, model_tag("fssd")};
constexpr ModelColumn link_col = {sizeof(EntityRef), 8192, model_tag("fsao")};

const AllocOps* ops() { return &mem_alloc_ops_default; }

// Takes 64 bits so that callers can add their headroom first and have the sum range-checked here
// instead of overflowing an int.
int resize_counts(FaceTable& f, int64_t n)
{
    if (n < 0 || n > 0x7fffffff) return -8002;
    return seqtree_cnt_resize(&f.vcounts, int32_t(n), cnt_per_leaf, ops(), cnt_tag);
}

// Resizes the vertex-count, id, material and hatch columns (and links when present).
int resize_columns(FaceTable& f, int64_t n)
{
    if (int rc = resize_counts(f, n); rc < 0) return rc;
    if (int rc = model_column_resize(&f.ids, id_col, n); rc < 0) return rc;
    if (int rc = model_column_resize(&f.materials, mat_col, n); rc < 0) return rc;
    if (int rc = model_column_resize(&f.hatch, hatch_col, n); rc < 0) return rc;
    // The link column exists only after model_face_aux_ensure; while it is empty it stays empty,
    // since a non-zero count is what marks it as present.
    if (f.links.count != 0) return model_column_resize(&f.links, link_col, n);
    return 0;
}

int32_t* i32_at(SeqTree* t, int face)
{
    return face >= 1 ? static_cast<int32_t*>(seqtree_at(t, face - 1, 4)) : nullptr;
}

EntityRef* link_at(FaceTable& f, int face)
{
    return face >= 1 ? static_cast<EntityRef*>(seqtree_at(&f.links, face - 1, sizeof(EntityRef))) : nullptr;
}

// Start offset (0-based) and count of a face; false for a face without a slot.
bool span(FaceTable& f, int face, int32_t* start, int32_t* count)
{
    *start = *count = 0;
    // Counts 4, 3, 5 give face 3 the start 7 and the count 5, which callers turn into positions 8
    // to 12.
    if (face < 1) return false;
    return seqtree_cnt_get(&f.vcounts, face - 1, start, count) == 0;
}

// Returns the stored word, which is not the plain reference: it has to pass through
// seqtree_ref_read_word or seqtree_ref_write_word together with the offset returned here.
int32_t* entry_at(FaceTable& f, int position, int32_t* offset)
{
    if (position < 1) return nullptr;
    return static_cast<int32_t*>(seqtree_ref_at(&f.vertices, position - 1, 4, offset));
}

void zero_entries(FaceTable& f, int p, int n)
{
    // Clips to the entries that exist, so a range reaching past the end is zeroed as far as it
    // goes: p = 10, n = 5 in a list of 12 clears 10 to 12.
    int lo = std::max(p, 1), hi = std::min(int64_t(p) + n - 1, int64_t(f.vertices.count));
    if (hi >= lo) seqtree_ref_visit(&f.vertices, lo - 1, hi - lo + 1, 4, seqtree_visit_zero, nullptr);
}

// Moves the point number and keeps the sign, which marks loop separators: with delta 10, 7 becomes
// 17 and -7 becomes -17. Zero names no point and stays zero.
int shift_magnitude(int r, int delta)
{
    if (r == 0) return 0;
    return r > 0 ? r + delta : r - delta;
}

struct OuterCount {
    int n;
};

// Called once per stored run of words, so the tally lives in the user state and carries over when
// a face crosses from one leaf to the next.
int outer_visit(void* run, int32_t run_count, uint64_t, int32_t, void* user)
{
    auto* st = static_cast<OuterCount*>(user);
    const int32_t* w = static_cast<const int32_t*>(run);
    for (int32_t k = 0; k < run_count; ++k) {
        // The first separator ends the outer loop, and the negative result ends the visit; the
        // count gathered so far is the answer. 5, 6, 7, 8, -5, ... gives 4.
        if (w[k] < 0) return -1;  // a stored word has the sign of its reference
        ++st->n;
    }
    return 0;
}

} // namespace

// ---- storage and growth ----

int model_face_append(ProjectModel* model, int n, int* out_face)
{
    FaceTable& f = model->faces;
    if (n < 0) return -8003;
    if (f.count >= f.vcounts.count) {
        // Adds 26 slots at a time so that single appends seldom resize the columns.
        if (int rc = resize_columns(f, int64_t(f.count) + 26); rc < 0) return rc;
    }
    // With 500 slots, 498 used and n = 4, 502 entries are needed and the list grows to 500 + 100 +
    // 1 = 601. The sum is capped one above the int maximum, so an oversized request turns negative
    // in the cast and is refused with -8002.
    if (int64_t(f.vertex_slots) < int64_t(f.used_vertices) + n) {
        if (int rc = model_face_vertex_list_resize(model, int(std::min<int64_t>(
                         int64_t(f.vertex_slots) + std::max(n, 100) + 1, int64_t(0x7fffffff) + 1)));
            rc < 0)
            return rc;
    }
    // Reached only after both growth steps succeeded, so a failed append leaves count and
    // used_vertices as they were. The count must go up before the vertex count is set, because the
    // new face is addressed as f.count. The n references themselves are left for the caller to
    // write.
    f.count += 1;
    f.used_vertices += n;
    model_face_vertex_count_set(model, 0, f.count, n);
    if (out_face) *out_face = f.count;
    return 0;
}

// n is the wanted total number of faces, not an increment; one spare slot is added.
int model_face_table_grow(ProjectModel* model, int n) { return resize_columns(model->faces, int64_t(n) + 1); }

// Resizes the vertex counts alone; the other columns keep their length.
int model_face_table_resize(ProjectModel* model, int n) { return resize_counts(model->faces, n); }

int model_face_vertex_list_resize(ProjectModel* model, int n) { return model_face_vertex_list_resize_unset(model, n, 0); }

int model_face_vertex_list_resize_unset(ProjectModel* model, int n, int unset)
{
    FaceTable& f = model->faces;
    if (n < 0) return -8002;
    // Keeps the unwritten part inside the new list, whatever the caller passes.
    unset = std::clamp(unset, 0, n);
    if (int rc = seqtree_ref_resize_unset(&f.vertices, n, unset, vert_col.size, vert_col.per_leaf, ops(), vert_col.tag);
        rc < 0)
        return rc;
    // Recorded only after the resize succeeded, so vertex_slots keeps matching the list on
    // failure. used_vertices is not adjusted when the list shrinks.
    f.vertex_slots = n;
    return 0;
}

int model_face_vertex_list_grow(ProjectModel* model, int n)
{
    // Here n is an increment, with one entry on top: 200 slots and n = 100 give 301.
    int64_t target = int64_t(model->faces.vertex_slots) + n + 1;
    if (n < 0 || target > 0x7fffffff) return -8002;
    return model_face_vertex_list_resize(model, int(target));
}

// Frees the entries only; vertex_slots and used_vertices keep their values until
// model_face_tables_free or the caller resets them.
void model_face_vertex_list_free(ProjectModel* model)
{
    seqtree_ext_free(&model->faces.vertices, ops(), vert_col.tag);
}

void model_face_tables_free(ProjectModel* model)
{
    FaceTable& f = model->faces;
    model_face_vertex_list_free(model);
    seqtree_ext_free(&f.vcounts, ops(), cnt_tag);
    seqtree_free(&f.ids, ops(), id_col.tag);
    seqtree_free(&f.materials, ops(), mat_col.tag);
    seqtree_free(&f.hatch, ops(), hatch_col.tag);
    seqtree_free(&f.links, ops(), link_col.tag);
    // Resets the counters, last_id and hatch_handed along with the tree headers, so the table can
    // be filled again from the start.
    f = FaceTable{};
}

int model_face_ids_ensure(ProjectModel* model)
{
    // Returns 1 for a column that was already there, so callers test for a negative result, not
    // for non-zero.
    if (model->faces.ids.count != 0) return 1;
    // The extra slot makes the column non-empty even for a table without faces; otherwise it would
    // still count as missing.
    return model_column_resize(&model->faces.ids, id_col, int64_t(model->faces.count) + 1);
}

int model_face_materials_ensure(ProjectModel* model)
{
    if (model->faces.materials.count != 0) return 1;
    return model_column_resize(&model->faces.materials, mat_col, int64_t(model->faces.count) + 1);
}

int model_face_aux_ensure(ProjectModel* model)
{
    // Unlike the id and material versions, this returns 0 when the column already exists.
    if (model->faces.links.count != 0) return 0;
    return model_column_resize(&model->faces.links, link_col, int64_t(model->faces.count) + 1);
}

int model_face_aux_table_resize(SeqTree* links, int n) { return model_column_resize(links, link_col, n); }

int model_face_hatch_records_load(ProjectModel* model, const HatchFaceRecord* records)
{
    FaceTable& f = model->faces;
    // The records fill every face whole below: a fresh column is not zeroed first.
    const int unset = records && f.hatch.count == 0 ? f.count : 0;
    if (int rc = model_column_resize_unset(&f.hatch, hatch_col, int64_t(f.count) + 1, unset); rc < 0) return rc;
    // Without records the column is still sized, but hatch_handed is left alone, so
    // model_face_hatch_any does not start reporting records because of this call.
    if (!records) return 0;
    f.hatch_handed = 1;
    // The first four fields of each face, as hatch_face_record_set stores them; the
    // reference edge is not in the file.
    model_column_each<HatchFaceRecord>(&f.hatch, 1, f.count, [&](HatchFaceRecord& r, int i) {
        std::memcpy(r.field, records[i].field, 4 * sizeof(int32_t));
        r.field[4] = 0;
    });
    return 0;
}

// Opens n slots in front of face a, in the counts and the other columns alike, so that one index
// keeps meaning the same face everywhere. The vertex list is not touched; entries for the new
// faces come from model_face_vertex_entries_insert.
void model_face_slots_insert(ProjectModel* model, int a, int n)
{
    FaceTable& f = model->faces;
    if (a < 1 || n <= 0) return;
    f.count += n;
    seqtree_cnt_shift_insert(&f.vcounts, a - 1, n, cnt_per_leaf, ops(), cnt_tag);
    for (auto [t, c] : {std::pair{&f.ids, &id_col}, {&f.materials, &mat_col}, {&f.hatch, &hatch_col},
                        {&f.links, &link_col}})
        seqtree_shift_insert(t, a - 1, n, c->size, c->per_leaf, ops(), c->tag);
}

// Leaves the faces' entries in the vertex list. A caller that removes those too must read the run
// lengths first, since they vanish with the slots.
void model_face_slots_remove(ProjectModel* model, int a, int n)
{
    FaceTable& f = model->faces;
    if (a < 1 || n <= 0) return;
    seqtree_cnt_shift_remove(&f.vcounts, a - 1, n, cnt_per_leaf, ops(), cnt_tag);
    for (auto [t, c] : {std::pair{&f.ids, &id_col}, {&f.materials, &mat_col}, {&f.hatch, &hatch_col},
                        {&f.links, &link_col}})
        seqtree_shift_remove(t, a - 1, n, c->size, c->per_leaf, ops(), c->tag);
    f.count -= n;
}

void model_face_vertex_entries_insert(ProjectModel* model, int p, int n)
{
    FaceTable& f = model->faces;
    if (p < 1 || n <= 0) return;
    // Behind the last used entry there is nothing to shift, so the new entries are only zeroed:
    // used 10, p = 11, n = 4 clears 11 to 14 and used becomes 14. No face owns the entries until
    // its count is raised.
    if (f.used_vertices < p)
        zero_entries(f, p, n);
    else
        seqtree_ref_shift_insert(&f.vertices, p - 1, n, vert_col.size, vert_col.per_leaf, ops(), vert_col.tag);
    f.used_vertices += n;
}

void model_face_vertex_entries_remove(ProjectModel* model, int p, int n)
{
    FaceTable& f = model->faces;
    if (p < 1 || n <= 0) return;
    // True when the removed range reaches the last used entry, so nothing has to move down. With
    // used = 14 and n = 4, p = 11 zeroes 11 to 14, while p = 10 shifts entry 14 down.
    if (int64_t(f.used_vertices) < int64_t(p) + n)
        zero_entries(f, p, n);
    else
        seqtree_ref_shift_remove(&f.vertices, p - 1, n, vert_col.size, vert_col.per_leaf, ops(), vert_col.tag);
    f.used_vertices -= n;
}

void model_face_vertex_counts_clear(ProjectModel* model, int first, int last)
{
    FaceTable& f = model->faces;
    // A range that is partly outside the slots is ignored as a whole, not clipped.
    if (first <= 0 || last < first || last > f.vcounts.count) return;
    seqtree_cnt_visit(&f.vcounts, first - 1, last - first + 1, seqtree_cnt_visit_clear, nullptr);
}

// Also moves the start of every later face by delta, so the entries must be inserted or removed to
// match.
void model_face_vertex_count_add(ProjectModel* model, int, int face, int delta)
{
    if (face <= 0) return;
    seqtree_cnt_add(&model->faces.vcounts, face - 1, delta);
}

void model_face_vertex_count_set(ProjectModel* model, int, int face, int n)
{
    int32_t s, c;
    if (!span(model->faces, face, &s, &c)) return;
    // The tree takes a difference: going from 4 to 7 adds 3.
    seqtree_cnt_add(&model->faces.vcounts, face - 1, n - c);
}

int model_face_vertex_counts_write(ProjectModel* model, int first, int n, const int32_t* counts)
{
    // Cuts the range to the existing slots; a result of 0 or less is passed straight back, as
    // nothing to do or as the error.
    const int m = model_column_span(first, n, model->faces.vcounts.count);
    return m <= 0 ? m : seqtree_cnt_write_range(&model->faces.vcounts, first - 1, m, counts);
}

int model_face_vertex_counts_read(ProjectModel* model, int first, int n, int32_t* counts)
{
    return seqtree_cnt_read_range(&model->faces.vcounts, first - 1, n, counts);
}

// ---- fields ----

int model_face_count(ProjectModel* model) { return model->faces.count; }
// Changes the number only; no column is resized and no slot is cleared.
void model_face_count_set(ProjectModel* model, int n) { model->faces.count = n; }
int model_face_vertex_used(ProjectModel* model) { return model->faces.used_vertices; }
void model_face_vertex_used_set(ProjectModel* model, int n) { model->faces.used_vertices = n; }
int model_face_vertex_alloc(ProjectModel* model) { return model->faces.vertex_slots; }
// Sets the limit that the growth checks and model_face_vertex_set go by, without resizing the list
// itself.
void model_face_vertex_alloc_set(ProjectModel* model, int n) { model->faces.vertex_slots = n; }
int model_face_slot_count(ProjectModel* model) { return model->faces.vcounts.count; }
// The next id handed out by model_face_id_ensure is this value plus one.
void model_face_last_id_set(ProjectModel* model, int id) { model->faces.last_id = id; }
int model_face_ids_exist(ProjectModel* model) { return model->faces.ids.count != 0 ? 1 : 0; }
int model_face_materials_exist(ProjectModel* model) { return model->faces.materials.count != 0 ? 1 : 0; }
int model_face_aux_exists(ProjectModel* model) { return model->faces.links.count != 0 ? 1 : 0; }

// ---- vertex runs ----

int model_face_vertex_count(ProjectModel* model, int, int face)
{
    int32_t s, c;
    span(model->faces, face, &s, &c);
    return c;
}

void model_face_vertex_span(ProjectModel* model, int, int face, int* first, int* count)
{
    int32_t s, c;
    bool ok = span(model->faces, face, &s, &c);
    // A face with a slot but no vertices still gets a valid first with count 0; first = 0 means
    // that the slot is missing.
    if (first) *first = ok ? s + 1 : 0;
    if (count) *count = ok ? c : 0;
}

int model_face_vertex_start(ProjectModel* model, int, int face)
{
    int32_t s, c;
    // Gives 0 for an empty face, where model_face_vertex_first gives the position at which its run
    // would begin.
    return span(model->faces, face, &s, &c) && c > 0 ? s + 1 : 0;
}

int model_face_vertex_first(ProjectModel* model, int, int face)
{
    int32_t s, c;
    return span(model->faces, face, &s, &c) ? s + 1 : 0;
}

int model_face_vertex(ProjectModel* model, int, int position) { return model_face_vertex_read(model, position); }

int model_face_vertex_at(ProjectModel* model, int part, int face, int k)
{
    int first = model_face_vertex_start(model, part, face);
    // k counts from 0 and is not compared with the face's count: a k beyond the run reads the
    // entries of the following faces.
    if (first == 0 || k < 0) return 0;
    return model_face_vertex_read(model, first + k);
}

void model_face_vertex_set(ProjectModel* model, int, int position, int value)
{
    if (position < 1 || position > model->faces.vertex_slots) return;
    model_face_vertex_write(model, position, value);
}

int model_face_vertex_read(ProjectModel* model, int position)
{
    int32_t off;
    const int32_t* w = entry_at(model->faces, position, &off);
    // A position outside the list reads as 0.
    return w ? seqtree_ref_read_word(*w, off) : 0;
}

void model_face_vertex_write(ProjectModel* model, int position, int value)
{
    int32_t off;
    if (int32_t* w = entry_at(model->faces, position, &off)) *w = seqtree_ref_write_word(value, off);
}

int model_face_vertex_list_read(ProjectModel* model, int position, int n, int32_t* dst)
{
    if (n == 0) return 0;
    // Unlike the single-entry read, a range that leaves the list fails whole. In a list of 10,
    // position 8 with n = 3 ends exactly at 10 and passes; n = 4 gives -8002.
    if (position < 1 || n < 0 || !dst || int64_t(position) - 1 + n > model->faces.vertices.count) return -8002;
    return seqtree_ref_read_range(&model->faces.vertices, position - 1, n, 4, dst);
}

namespace {

// Whether list entries position .. position + n - 1 all exist.
bool list_span_held(const ProjectModel* model, int position, int n)
{
    return position >= 1 && n >= 0 && int64_t(position) - 1 + n <= model->faces.vertices.count;
}

}  // namespace

int model_face_vertex_list_write(ProjectModel* model, int position, int n, const int32_t* src)
{
    if (n == 0) return 0;
    if (!src || !list_span_held(model, position, n)) return -8002;
    return seqtree_ref_write_range(&model->faces.vertices, position - 1, n, 4, src);
}

int model_face_vertex_list_fill(ProjectModel* model, int position, int n, SeqRefFillFn fill, void* user)
{
    if (n == 0) return 0;
    if (!list_span_held(model, position, n)) return -8002;
    return seqtree_ref_fill(&model->faces.vertices, position - 1, n, 4, fill, user);
}

void model_face_vertices_write(ProjectModel* model, int, int position, int n, const int32_t* src)
{
    if (position < 1 || n <= 0 || !src) return;
    // Keeps some entries of headroom behind the written range. With 200 slots, position 196 and n
    // = 4, 200 < 205 holds and the list grows by 102 to 302. Neither the face's count nor
    // used_vertices changes here.
    if (int64_t(model->faces.vertex_slots) < int64_t(position) + n + 5) {
        if (model_face_vertex_list_grow(model, std::max(n, 100) + 1) < 0) return;
    }
    // src is 1-based like the buffers of the copy and read functions: src[0] is skipped.
    model_face_vertex_list_write(model, position, n, src + 1);
}

int model_face_vertices_copy(ProjectModel* model, int part, int face, int* out_count, int32_t** buffer,
                             int* capacity)
{
    if (out_count) *out_count = 0;
    if (face <= 0 || !buffer) return -1;
    int first = 0, n = 0;
    model_face_vertex_span(model, part, face, &first, &n);
    // Slot 0 is unused and one slot stays spare, hence n + 2: for 10 references a capacity of 12
    // is reused, while 11 is replaced by 32. Without a capacity pointer the size is unknown and
    // the buffer is always replaced.
    if (!(capacity && *buffer && *capacity >= n + 2)) {
        // The old contents are not needed, so the block goes before the new one is requested; it
        // must come from mem_heap, and other copies of the pointer become stale.
        mem_heap_free(*buffer);
        *buffer = static_cast<int32_t*>(mem_heap_calloc(size_t(3) * n + 2, sizeof(int32_t)));
        if (!*buffer) {
            if (capacity) *capacity = 0;
            return -1;
        }
        if (capacity) *capacity = 3 * n + 2;
    }
    if (n > 0 && model_face_vertex_list_read(model, first, n, *buffer + 1) < 0) return -1;
    if (out_count) *out_count = n;
    return 0;
}

int model_face_vertices_read(ProjectModel* model, int part, int face, int capacity, int32_t* buffer)
{
    int first = 0, n = 0;
    model_face_vertex_span(model, part, face, &first, &n);
    if (!buffer) return n;
    // capacity counts references, which land in buffer[1..n], so the buffer itself needs capacity
    // + 1 ints. A null buffer only asks for the count.
    if (capacity < n) return -1;
    if (n > 0 && model_face_vertex_list_read(model, first, n, buffer + 1) < 0) return -1;
    return n;
}

int model_face_outer_vertex_count(ProjectModel* model, int part, int face)
{
    int first = 0, n = 0;
    model_face_vertex_span(model, part, face, &first, &n);
    if (n <= 0) return 0;
    OuterCount st{0};
    seqtree_ref_visit(&model->faces.vertices, first - 1, n, 4, outer_visit, &st);
    return st.n;
}

int model_face_of_vertex_position(ProjectModel* model, int position)
{
    FaceTable& f = model->faces;
    if (position < 1 || position > f.used_vertices) return 0;
    // Finds the face whose run covers the offset: with counts 4, 3, 5, position 5 is offset 4 and
    // belongs to face 2. The result is also held against f.count, because the counts have spare
    // slots behind the last face.
    int32_t e = seqtree_cnt_find_offset(&f.vcounts, position - 1);
    return e >= 0 && e < f.count ? e + 1 : 0;
}

void model_face_vertex_refs_shift(ProjectModel* model, int a, int delta)
{
    FaceTable& f = model->faces;
    if (a > f.count || delta == 0) return;
    // Uses the variant that also answers for an empty face, since face a may have no vertices
    // while later ones do. An a below 1 means all faces.
    int first = model_face_vertex_first(model, 0, std::max(a, 1));
    if (first < 1) return;
    // Runs lie in face order, so faces a and up fill one stretch to the end of the used entries:
    // used 12 and first 8 give 5 entries.
    int n = f.used_vertices - (first - 1);
    if (n > 0) seqtree_ref_add(&f.vertices, first - 1, n, 4, delta);
}

int model_face_triangle_count(ProjectModel* model, int part, int face)
{
    int first = 0, n = 0;
    model_face_vertex_span(model, part, face, &first, &n);
    int refs = 0, holes = 0, prev = 1;
    for (int k = 0; k < n; ++k) {
        int r = model_face_vertex_read(model, first + k);
        if (r >= 0) ++refs;
        // A hole begins where a non-negative reference follows a negative one; prev starts at 1 so
        // that the outer loop is not counted, and two separators in a row count once. A square
        // with a triangular hole has 7 such references and 1 hole: 7 + 2 - 2 = 7 triangles.
        if (r >= 0 && prev < 0) ++holes;
        prev = r;
    }
    return n > 0 ? refs + 2 * holes - 2 : 0;
}

// ---- per-face columns ----

int model_face_id(ProjectModel* model, int, int face)
{
    const int32_t* p = i32_at(&model->faces.ids, face);
    return p ? *p : 0;
}

// Does not create the id column; without a slot the id is dropped.
void model_face_id_set(ProjectModel* model, int, int face, int id)
{
    if (int32_t* p = i32_at(&model->faces.ids, face)) *p = id;
}

int model_face_ids_write(ProjectModel* model, int first, int n, const int32_t* ids)
{
    const int m = model_column_span(first, n, model->faces.ids.count);
    return m <= 0 ? m : seqtree_write_range(&model->faces.ids, first - 1, m, 4, ids);
}

int model_face_id_ensure(ProjectModel* model, int part, int face)
{
    if (int id = model_face_id(model, part, face); id != 0) return id;
    if (face < 1) return 0;
    if (model_face_ids_ensure(model) < 0) return 0;
    // Looked up only now because the column may just have been created. If the slot is still
    // missing, 0 is returned before last_id is advanced, so no id is used up.
    int32_t* p = i32_at(&model->faces.ids, face);
    if (!p) return 0;
    *p = ++model->faces.last_id;
    return *p;
}

namespace {

int scan_ids(ProjectModel* model, int first, int last, int id)
{
    // 0 stands for a face without an id, so searching for it must not match the first unnumbered
    // face.
    if (id == 0 || model->faces.ids.count == 0) return 0;
    first = std::max(first, 1);
    last = std::min(last, model->faces.count);
    for (int i = first; i <= last; ++i)
        if (model_face_id(model, 0, i) == id) return i;
    return 0;
}

} // namespace

int model_face_from_id(ProjectModel* model, int id) { return scan_ids(model, 1, model->faces.count, id); }

int model_face_index_of_id(ProjectModel* model, int part, int id)
{
    if (part <= 0) return model_face_from_id(model, id);
    // These starting values make the scan empty should the range call leave them unchanged. The
    // result is a global face index, not one relative to the part.
    int first = 0, last = -1;
    model_part_face_range(model, part, &first, &last);
    return scan_ids(model, first, last, id);
}

int model_face_material_id(ProjectModel* model, int face)
{
    const int32_t* p = i32_at(&model->faces.materials, face);
    return p ? *p : 0;
}

int model_face_material_set(ProjectModel* model, int face, int material_id)
{
    if (face <= 0 || face > model->faces.count) return -8002;
    // Creates the column even for material 0; material_store avoids that for copies.
    if (int rc = model_face_materials_ensure(model); rc < 0) return rc;
    int32_t* p = i32_at(&model->faces.materials, face);
    if (!p) return -8005;
    *p = material_id;
    return 0;
}

// The first value of a link is its kind field and the second its id field.
int model_face_aux_first(ProjectModel* model, int, int face)
{
    const EntityRef* l = link_at(model->faces, face);
    return l ? l->kind : 0;
}

void model_face_aux_first_set(ProjectModel* model, int, int face, int value)
{
    if (EntityRef* l = link_at(model->faces, face)) l->kind = value;
}

int model_face_aux_second(ProjectModel* model, int, int face)
{
    const EntityRef* l = link_at(model->faces, face);
    return l ? l->id : 0;
}

void model_face_aux_second_set(ProjectModel* model, int, int face, int value)
{
    if (EntityRef* l = link_at(model->faces, face)) l->id = value;
}

// Takes the seconds before the firsts, the reverse of the accessors' naming.
void model_face_aux_write(ProjectModel* model, int first, int n, const int32_t* seconds, const int32_t* firsts)
{
    model_entity_refs_write(&model->faces.links, first, n, seconds, firsts);
}

HatchFaceRecord* model_face_hatch_slot(ProjectModel* model, int face)
{
    if (face < 1) return nullptr;
    FaceTable& f = model->faces;
    // The column is created only for a face that exists, so an index beyond the table does not
    // allocate it.
    if (f.hatch.count == 0 && face <= f.count &&
        model_column_resize(&f.hatch, hatch_col, int64_t(f.count) + 1) < 0)
        return nullptr;
    auto* slot = static_cast<HatchFaceRecord*>(seqtree_at(&model->faces.hatch, face - 1, sizeof(HatchFaceRecord)));
    // The caller may write through the slot.
    if (slot) model->faces.hatch_handed = 1;
    return slot;
}

// Creates no column and leaves hatch_handed alone, so code that only reads should come here rather
// than to model_face_hatch_slot. Without the column, all faces share one static record, so the
// pointer does not identify a face.
const HatchFaceRecord* model_face_hatch_peek(const ProjectModel* model, int face)
{
    static const HatchFaceRecord empty{};
    if (face < 1) return nullptr;
    const FaceTable& f = model->faces;
    if (f.hatch.count == 0) return face <= f.count ? &empty : nullptr;
    return static_cast<const HatchFaceRecord*>(seqtree_at(&f.hatch, face - 1, sizeof(HatchFaceRecord)));
}

// Tells that records may be set, not that they are: clearing a record does not lower the flag,
// while model_face_tables_free does.
int model_face_hatch_any(const ProjectModel* model) { return model->faces.hatch_handed; }

// Clears the attributes only; the vertex count and the references of the face stay.
void model_face_reset(ProjectModel* model, int face)
{
    if (face < 1) return;
    hatch_face_clear(model, face);
    if (model_face_materials_ensure(model) >= 0)
        if (int32_t* p = i32_at(&model->faces.materials, face)) *p = 0;
    model_face_id_set(model, 0, face, 0);
    if (EntityRef* l = link_at(model->faces, face)) *l = EntityRef{};
}

// ---- attribute copies ----

namespace {

void material_store(ProjectModel* model, int face, int material)
{
    if (int32_t* p = i32_at(&model->faces.materials, face))
        *p = material;
    else if (material != 0)
        model_face_material_set(model, face, material);
}

} // namespace

// Copies from b to a. The id and link of a are kept, so two faces do not end up with one id.
int model_face_attrs_copy(ProjectModel* model, int a, int b)
{
    if (a < 1 || b < 1) return 0;
    hatch_face_copy_from(model, a, model, b);
    material_store(model, a, model_face_material_id(model, b));
    return 0;
}

int model_face_attrs_move(ProjectModel* model, int a, int b, int keep)
{
    if (a < 1 || b < 1) return 0;
    // With keep = 1 only the link is taken over, and a retains its own id, material and hatch
    // record. In either case b is left unchanged.
    if (keep != 1) {
        model_face_id_set(model, 0, a, model_face_id(model, 0, b));
        material_store(model, a, model_face_material_id(model, b));
        hatch_face_copy_from(model, a, model, b);
    }
    model_face_aux_first_set(model, 0, a, model_face_aux_first(model, 0, b));
    model_face_aux_second_set(model, 0, a, model_face_aux_second(model, 0, b));
    return 0;
}

int model_face_attrs_copy_from(ProjectModel* model, int a, ProjectModel* other, int b, int with_ids)
{
    if (a < 1 || b < 1) return 0;
    if (with_ids == 1) model_face_id_set(model, 0, a, model_face_id(other, 0, b));
    // Without ids, a keeps its own id and its link gets id 0, though the link's kind is still
    // copied on the next line.
    model_face_aux_second_set(model, 0, a, with_ids == 1 ? model_face_aux_second(other, 0, b) : 0);
    model_face_aux_first_set(model, 0, a, model_face_aux_first(other, 0, b));
    hatch_face_copy_from(model, a, other, b);
    material_store(model, a, model_face_material_id(other, b));
    return 0;
}

void model_face_vertices_copy_from(ProjectModel* model, int a, ProjectModel* other, int b, int delta)
{
    int fa = 0, na = 0, fb = 0, nb = 0;
    model_face_vertex_span(model, 0, a, &fa, &na);
    model_face_vertex_span(other, 0, b, &fb, &nb);
    int n = std::min(na, nb);  // the target run must already be long enough
    // delta maps point numbers of the other model to this one: with delta 20, the references 5 and
    // -5 arrive as 25 and -25. Counts are not changed, so a shorter target run cuts the copy off.
    for (int k = 0; k < n; ++k)
        model_face_vertex_write(model, fa + k, shift_magnitude(model_face_vertex_read(other, fb + k), delta));
}
