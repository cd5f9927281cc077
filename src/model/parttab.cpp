/*
 * Keeps the per-part tables of a model in step: kinds, ranges into the shared point, face and edge
 * arrays, attributes, caches and optional records. Parts and their records are numbered from 1,
 * while the sequence trees count from 0, hence the i - 1 in the accessors. Appending a part grows
 * the capacity when spare slots run low, resets the new slot, then gives it empty ranges at the
 * end of the model's arrays, and on request an id and attributes. The number of allocated slots is
 * kept apart from the number of parts in use. Teardown releases the buffers held by records before
 * the arrays that hold them.
 */
#include "model/parttab.h"
#include "model/sizerecord.h"

#include "model/options.h"
#include "attributes/attrcol.h"
#include "attributes/attrstore.h"
#include "attributes/partprops.h"
#include "core/list.h"
#include "core/memcompare.h"
#include "core/memheap.h"
#include "core/memsort.h"
#include "core/str.h"
#include "model/bandanalysis.h"
#include "model/change.h"
#include "model/entityids.h"
#include "model/geomcache.h"
#include "model/grouptab.h"
#include "model/header.h"
#include "model/model.h"
#include "model/partcache.h"
#include "model/partdata.h"
#include "model/partmeasure.h"
#include "model/refpoint.h"
#include "platform/strtab.h"

#include <array>
#include <cstring>
#include <initializer_list>

namespace {

constexpr uint64_t kind_tag = model_tag("psbt");
// The sequence resize and free calls for kinds take the same tag, and the resize also takes this
// leaf size.
constexpr int kind_per_leaf = 16384;
constexpr int range_per_leaf = 512;
// Two 32-bit words per part: the first index, and the index one past the last. Points 5 to 9 are
// stored as 5 and 10, an empty range as two equal words.
constexpr uint64_t range_size = 8;

// The values also index the firsts and lasts arrays in model_part_set_data, so their order must
// match the order there.
enum RangeKind { POINTS, FACES, EDGES };

// A range tree together with its tag, so that resizing and freeing one kind of range cannot use
// different tags.
struct RangeSeq {
    SeqRefTree* tree;
    uint64_t tag;
};

RangeSeq range_seq(ProjectModel* model, RangeKind k)
{
    PartTable& t = model->parts;
    switch (k) {
    case POINTS: return {&t.point_ranges, model_tag("pspb")};
    case FACES: return {&t.face_ranges, model_tag("psfb")};
    default: return {&t.edge_ranges, model_tag("pskb")};
    }
}

// Reads {first, last} of part i; false for an index outside the sequence.
bool range_get(ProjectModel* model, RangeKind k, int i, int* first, int* last)
{
    int32_t offset = 0;
    // The lookup also yields an offset that must be applied to the stored words; this is what lets
    // ranges_shift move many parts without rewriting each word.
    auto* words = static_cast<int32_t*>(seqtree_ref_at(range_seq(model, k).tree, i - 1, range_size, &offset));
    // Callers that ignore the return value still get defined numbers, and range_count relies on
    // the pair 0, 0 to mean no range.
    if (!words) {
        *first = 0;
        *last = 0;
        return false;
    }
    *first = seqtree_ref_read_word(words[0], offset);
    *last = seqtree_ref_read_word(words[1], offset) - 1;  // an end of none reads as -1
    return true;
}

// Word 0 is the first index and word 1 the one past the last, so a caller holding a last index
// must add 1. The value is converted with the offset found at that position, the reverse of
// range_get. An index without an entry is ignored.
void range_set_word(ProjectModel* model, RangeKind k, int i, int word, int reference)
{
    int32_t offset = 0;
    auto* words = static_cast<int32_t*>(seqtree_ref_at(range_seq(model, k).tree, i - 1, range_size, &offset));
    if (words) words[word] = seqtree_ref_write_word(reference, offset);
}

int range_first(ProjectModel* model, RangeKind k, int i)
{
    int first, last;
    range_get(model, k, i, &first, &last);
    return first;
}

int range_last(ProjectModel* model, RangeKind k, int i)
{
    int first, last;
    range_get(model, k, i, &first, &last);
    return last;
}

int range_count(ProjectModel* model, RangeKind k, int i)
{
    int first, last;
    range_get(model, k, i, &first, &last);
    // An empty range has last = first - 1, so words 13, 13 read as 13 to 12 and count 0. The test
    // for 0 catches the failed read 0, 0, which would otherwise count as one element, and also an
    // empty range that starts at 1.
    return last != 0 && last >= first ? last - first + 1 : 0;
}

// Adds d to both words of parts a to b, so each range keeps its length. Needed when elements are
// inserted or removed ahead of those parts. The part interval is clipped to the sequence, and an
// interval that is empty before or after clipping changes nothing.
void ranges_shift(ProjectModel* model, RangeKind k, int a, int b, int d)
{
    if (b < a || d == 0) return;
    SeqRefTree* tree = range_seq(model, k).tree;
    if (a < 1) a = 1;
    if (b > tree->count) b = tree->count;
    if (b < a) return;
    // References live modulo 2^31 - 1: a negative shift is the complementary addition.
    const int64_t m = 0x7fffffff;
    // The inner remainder can be negative in C++, so m is added before the second one. For d = -3
    // this gives 2147483644, and adding that modulo 2147483647 takes 3 away. 64-bit arithmetic
    // keeps the sum from overflowing.
    int32_t add = int32_t(((int64_t(d) % m) + m) % m);
    seqtree_ref_add(tree, a - 1, b - a + 1, range_size, add);
}

// Tests against the parts in use, not the allocated slots: a spare slot behind the last part is
// rejected here although slot_of may still find a record for it.
bool in_parts(ProjectModel* model, int i) { return i >= 1 && i <= model->parts.count; }

// Null when the array has not been made or is too short, so callers can treat an optional table
// and a missing record alike. The field last is the highest valid index, not a count, and index 0
// is accepted.
template <class T>
T* slot_of(GrowArr<T>& arr, int i)
{
    return arr.items && i >= 0 && i <= arr.last ? &arr.items[i] : nullptr;
}

// Overwrites the record without freeing anything it points to; buffers owned by the record have to
// be released first.
template <class T>
void zero_slot(GrowArr<T>& arr, int i)
{
    if (T* r = slot_of(arr, i)) std::memset(static_cast<void*>(r), 0, sizeof(T));
}

// The empty ranges of a new slot begin right after the previous part's.
void ranges_after_previous(ProjectModel* model, int i)
{
    for (RangeKind k : {POINTS, FACES, EDGES}) {
        // Part 1 has no predecessor and starts at 1. If the previous part ends at 12, both words
        // become 13, which reads as 13 to 12. A negative last, read from an end word of 0, is
        // treated as 0 so that the start never falls below 1.
        int last = i >= 2 ? range_last(model, k, i - 1) : 0;
        if (last < 0) last = 0;
        range_set_word(model, k, i, 0, last + 1);
        range_set_word(model, k, i, 1, last + 1);
    }
}

struct KindCaption {
    int code;
    int string_id;
};

// Maps a kind code to the id of its caption string. Codes need not be contiguous, and several may
// share one string, as 26, 31 and 45 do. Kinds 79 to 92 are absent because part_kind_caption
// computes their ids.
const KindCaption kind_captions[] = {
    {1, 8455},    {2, 8456},    {3, 8464},    {4, 8459},    {5, 8463},    {6, 8477},    {7, 14315},
    {8, 8457},    {9, 8479},    {10, 14306},  {11, 14320},  {12, 14361},  {13, 10415},  {14, 14308},
    {15, 10416},  {16, 10414},  {17, 10576},  {18, 8460},   {19, 8458},   {20, 10573},  {21, 10574},
    {22, 8461},   {23, 14366},  {24, 14371},  {25, 10572},  {26, 14372},  {27, 14373},  {28, 14319},
    {29, 14360},  {30, 14374},  {31, 14372},  {32, 14375},  {33, 21037},  {34, 10578},  {35, 8465},
    {37, 10575},  {38, 14328},  {39, 10412},  {41, 14362},  {42, 14363},  {43, 14330},  {44, 10577},
    {45, 14372},  {46, 8470},   {47, 14333},  {48, 14334},  {49, 14335},  {50, 8472},   {51, 14337},
    {52, 14338},  {54, 8474},   {55, 14357},  {56, 8469},   {57, 14333},  {59, 14364},  {60, 14365},
    {62, 21055},  {63, 20774},  {64, 10413},  {65, 10635},  {66, 21952},  {67, 21953},  {68, 10636},
    {69, 22115},  {70, 10577},  {71, 7258},   {72, 8778},   {73, 7257},   {74, 22146},  {75, 14377},
    {76, 22303},  {77, 22304},  {78, 14362},  {93, 8527},   {94, 8526},   {97, 24214},  {99, 24299},
    {100, 24325}, {101, 24327}, {102, 24337}, {103, 8781},  {106, 25602}, {107, 25830}, {108, 8775},
    {109, 8789},
};

// Shared all-zero result of model_part_size_record, so its callers get a readable record instead
// of null.
const PartFrame zero_frame{};

} // namespace

int model_part_first_point(ProjectModel* model, int i) { return range_first(model, POINTS, i); }
int model_part_last_point(ProjectModel* model, int i) { return range_last(model, POINTS, i); }
int model_part_point_count(ProjectModel* model, int i) { return range_count(model, POINTS, i); }
void model_part_point_range(ProjectModel* model, int i, int* first, int* last) { range_get(model, POINTS, i, first, last); }
int model_part_first_face(ProjectModel* model, int i) { return range_first(model, FACES, i); }
int model_part_last_face(ProjectModel* model, int i) { return range_last(model, FACES, i); }
int model_part_face_count(ProjectModel* model, int i) { return range_count(model, FACES, i); }
void model_part_face_range(ProjectModel* model, int i, int* first, int* last) { range_get(model, FACES, i, first, last); }
int model_part_first_edge(ProjectModel* model, int i) { return range_first(model, EDGES, i); }
int model_part_last_edge(ProjectModel* model, int i) { return range_last(model, EDGES, i); }
int model_part_edge_count(ProjectModel* model, int i) { return range_count(model, EDGES, i); }
void model_part_edge_range(ProjectModel* model, int i, int* first, int* last) { range_get(model, EDGES, i, first, last); }

void model_part_first_point_set(ProjectModel* model, int i, int first) { range_set_word(model, POINTS, i, 0, first); }
// The public setters take an inclusive last index and store it plus 1. Setting first and last are
// separate writes, so between the two calls the part can briefly show a mixed range.
void model_part_last_point_set(ProjectModel* model, int i, int last) { range_set_word(model, POINTS, i, 1, last + 1); }
void model_part_first_face_set(ProjectModel* model, int i, int first) { range_set_word(model, FACES, i, 0, first); }
void model_part_last_face_set(ProjectModel* model, int i, int last) { range_set_word(model, FACES, i, 1, last + 1); }
void model_part_first_edge_set(ProjectModel* model, int i, int first) { range_set_word(model, EDGES, i, 0, first); }
void model_part_last_edge_set(ProjectModel* model, int i, int last) { range_set_word(model, EDGES, i, 1, last + 1); }

void model_part_point_ranges_shift(ProjectModel* model, int a, int b, int d) { ranges_shift(model, POINTS, a, b, d); }
void model_part_face_ranges_shift(ProjectModel* model, int a, int b, int d) { ranges_shift(model, FACES, a, b, d); }
void model_part_edge_ranges_shift(ProjectModel* model, int a, int b, int d) { ranges_shift(model, EDGES, a, b, d); }

int model_part_has_no_faces(ProjectModel* model, int i)
{
    // An index outside the parts in use also answers 1, so a caller can skip such a part without a
    // separate bounds check.
    return !in_parts(model, i) || range_count(model, FACES, i) == 0 ? 1 : 0;
}

int model_part_has_no_edges(ProjectModel* model, int i)
{
    return !in_parts(model, i) || range_count(model, EDGES, i) == 0 ? 1 : 0;
}

// Returns 0 for an index without an entry, the same value a freshly initialised slot has, so the
// two cannot be told apart here.
int model_part_kind(ProjectModel* model, int i)
{
    auto* kind = static_cast<int32_t*>(seqtree_at(&model->parts.kinds, i - 1, 4));
    return kind ? *kind : 0;
}

void model_part_kind_set(ProjectModel* model, int i, int kind)
{
    if (auto* k = static_cast<int32_t*>(seqtree_at(&model->parts.kinds, i - 1, 4))) *k = kind;
}

// Writes n kinds in one call, beginning at part first. The lower bound is checked here because the
// tree position is first - 1.
int model_part_kinds_write(ProjectModel* model, int first, int n, const int32_t* kinds)
{
    if (first < 1) return -8002;
    return seqtree_write_range(&model->parts.kinds, first - 1, n, 4, kinds);
}

void part_kind_caption(int kind, char16_t* out, int size)
{
    if (!out || size <= 0) return;
    const char16_t* text = u"";
    if (kind == -1) {
        text = u"**";
    } else if (kind == -2) {
        text = u"****";
    } else if (kind >= 79 && kind <= 92) {
        // These kinds have consecutive string ids: kind 79 loads 10852 and kind 92 loads 10865.
        text = strtab_load(10852 + kind - 79);
    } else {
        // A kind missing from the table, such as 36, finds no match and leaves the text empty, so
        // the output buffer is still written.
        for (const KindCaption& c : kind_captions)
            if (c.code == kind) text = strtab_load(c.string_id);
    }
    str_copy_bounded(out, text, size_t(size));
}

void model_part_kind_text(ProjectModel* model, int i, char16_t* out, int size)
{
    part_kind_caption(model_part_kind(model, i), out, size);
}

// Sets the kind sequence and the three range sequences to n entries. The first failure is returned
// at once and sequences already resized stay that way; the caller must not count the new slots as
// usable until 0 comes back.
int model_part_range_tables_resize(ProjectModel* model, int n)
{
    if (int rc = seqtree_resize(&model->parts.kinds, n, 4, kind_per_leaf, &mem_alloc_ops_default, kind_tag); rc < 0)
        return rc;
    for (RangeKind k : {POINTS, FACES, EDGES}) {
        RangeSeq r = range_seq(model, k);
        if (int rc = seqtree_ref_resize(r.tree, n, range_size, range_per_leaf, &mem_alloc_ops_default, r.tag); rc < 0)
            return rc;
    }
    return 0;
}

namespace {

// One per-part array seen through the resize rule it follows.
struct PartArray {
    void** items;
    int32_t* last;
    int (*fn)(void**, int32_t*, int);
};

template <class T>
PartArray part_array(GrowArr<T>& arr, int (*fn)(void**, int32_t*, int))
{
    return {reinterpret_cast<void**>(&arr.items), &arr.last, fn};
}

// The caches in PartCacheKind order.
std::array<PartArray, PART_CACHE_KINDS> cache_arrays(PartTable& t)
{
    return {part_array(t.triangulation, model_array_resize_rec32), part_array(t.normals, model_array_resize_rec104),
            part_array(t.box_a, model_array_resize_rec56),         part_array(t.box_b, model_array_resize_rec56),
            part_array(t.gpu, model_array_resize_rec192),          part_array(t.face_rects, model_array_resize_rec16b),
            part_array(t.phases, model_array_resize_rec16b),       part_array(t.textbufs, model_array_resize_rec24b),
            part_array(t.aux, model_array_resize_rec32),           part_array(t.tri_boxtrees, model_array_resize_rec24b),
            part_array(t.adjacency, model_array_resize_rec24b)};
}

}  // namespace

int model_part_arrays_resize(ProjectModel* model, int n)
{
    PartTable& t = model->parts;
    // New records are zero, which every reader takes as empty (a GPU entry's matrix as
    // the identity): none is written, so their pages cost nothing until a part uses them.
    const auto arrays = cache_arrays(t);
    for (int k = 0; k < PART_CACHE_KINDS; ++k) {
        const PartArray& a = arrays[size_t(k)];
        // The edge adjacency is made by its first reader only.
        if (k == PART_CACHE_ADJACENCY && !*a.items) continue;
        if (int rc = a.fn(a.items, a.last, n); rc < 0) return rc;
    }
    return 0;
}

// Makes one cache array on demand, sized to the current slots. An existing array, or a model
// without slots, counts as success and changes nothing, so after a 0 the array may still be null.
// A resize failure of whatever kind is reported as -8001.
int model_part_cache_create(ProjectModel* model, PartCacheKind kind)
{
    PartTable& t = model->parts;
    if (kind < 0 || kind >= PART_CACHE_KINDS) return -8003;
    const PartArray a = cache_arrays(t)[kind];
    if (*a.items || t.slots <= 0) return 0;
    return a.fn(a.items, a.last, t.slots) < 0 ? -8001 : 0;
}

// Adds n + 1 slots to the tables kept per part; from 0 slots, n = 100 gives 101. The slot count is
// updated only after all resizes succeed, so a failure part way leaves some tables larger but the
// recorded capacity as it was, and a later call can try again.
int model_part_capacity_grow(ProjectModel* model, int n)
{
    PartTable& t = model->parts;
    const int64_t wanted = int64_t(t.slots) + n + 1;
    // The sum is formed in 64 bits so that it cannot wrap. The limit also leaves room for the s +
    // 1 passed to change_set_resize below.
    if (n < 0 || wanted > 0x7ffffffe) return -8002;
    const int s = int(wanted);
    int rc = model_part_range_tables_resize(model, s);
    if (rc < 0) return rc;
    if (model->part_refpoints.owners.last < s && (rc = model_refpoint_table_reserve(&model->part_refpoints, s)) < 0)
        return rc;
    if (model->part_own_coords.records.last < s && (rc = model_two_point_table_reserve(&model->part_own_coords, s)) < 0)
        return rc;
    if ((rc = attr_part_props_resize(&model->part_props, s, 0)) < 0) return rc;
    if ((rc = attr_columns_grow(&model->part_attrs, s, 0)) < 0) return rc;
    if ((rc = attrstore_resize(&model->part_store, s)) < 0) return rc;
    if ((rc = change_set_resize(&model->part_changes, s + 1)) < 0) return rc;
    if (model->nurss.count > 0 && (rc = model_nurss_table_grow(model, s)) < 0) return rc;
    if ((rc = model_part_arrays_resize(model, s)) < 0) return rc;
    // These tables exist only once something has reserved them. Those still null are passed over
    // in the loop, so models that do not use them pay nothing for growth.
    const PartArray optional[] = {
        part_array(t.banding, model_array_resize_rec208),   part_array(t.size_analysis, model_array_resize_rec136),
        part_array(t.frames, model_part_size_table_reserve), part_array(t.rec_a, model_array_resize_rec16b),
        part_array(t.links, model_array_resize_rec48),       part_array(t.rec_b, model_array_resize_rec16b),
        part_array(t.thickness, model_array_resize_rec40),   part_array(t.textlists, model_array_resize_rec40),
        part_array(t.wb, model_array_resize_rec232),
    };
    for (const PartArray& o : optional)
        if (*o.items && (rc = o.fn(o.items, o.last, s)) < 0) return rc;
    t.slots = s;
    return 0;
}

// This and the reserve functions below bring an optional array to n. Once such an array exists,
// model_part_capacity_grow keeps it as long as the other tables.
int model_part_size_analysis_reserve(ProjectModel* model, int n)
{
    return model_array_resize(model->parts.size_analysis, n, model_array_resize_rec136);
}
int model_part_rec48_reserve(ProjectModel* model, int n) { return model_array_resize(model->parts.links, n, model_array_resize_rec48); }
int model_part_textlist_reserve(ProjectModel* model, int n)
{
    return model_array_resize(model->parts.textlists, n, model_array_resize_rec40);
}
int model_part_rec16a_reserve(ProjectModel* model, int n) { return model_array_resize(model->parts.rec_a, n, model_array_resize_rec16b); }
int model_part_rec16b_reserve(ProjectModel* model, int n) { return model_array_resize(model->parts.rec_b, n, model_array_resize_rec16b); }
int model_part_thickness_reserve(ProjectModel* model, int n)
{
    return model_array_resize(model->parts.thickness, n, model_array_resize_rec40);
}
int model_part_rec208_reserve(ProjectModel* model, int n) { return model_array_resize(model->parts.banding, n, model_array_resize_rec208); }
int model_part_frames_reserve(ProjectModel* model, int n) { return model_array_resize(model->parts.frames, n, model_part_size_table_reserve); }

// Puts the cache and optional records of slot i into their empty state. The triangulation, phase
// and adjacency entries are zeroed without a free, so the slot must no longer own such buffers
// when this is called.
void model_part_caches_init(ProjectModel* model, int i)
{
    PartTable& t = model->parts;
    zero_slot(t.triangulation, i);
    if (NormalCache* n = slot_of(t.normals, i)) model_part_normals_init(n);
    if (FaceRectCache* f = slot_of(t.face_rects, i)) model_part_face_rects_init(f);
    zero_slot(t.phases, i);
    if (PartTextBuf* b = slot_of(t.textbufs, i)) three_pointer_record_init(b);
    if (PartAuxRecord* a = slot_of(t.aux, i)) projfile_part_record_init(a);
    if (PartGpuEntry* g = slot_of(t.gpu, i)) ogl2_part_gpu_entry_init(g);
    if (TriBoxTree* b = slot_of(t.tri_boxtrees, i)) three_pointer_record_init(b);
    zero_slot(t.adjacency, i);
    model_part_box_caches_reset(model, i);
    // The optional records own buffers: a slot that is used again must not keep them.
    model_part_banding_analysis_reset(model, i);
    zero_slot(t.banding, i);
    zero_slot(t.size_analysis, i);
    zero_slot(t.frames, i);
    zero_slot(t.rec_a, i);
    zero_slot(t.links, i);
    zero_slot(t.rec_b, i);
    partdata_textlist_free(model, i);
    model_part_thickness_reset(model, i);
    model_part_main_edge_pen_drop(model, i);
    if (model->nurss.count > 0) model_nurss_record_clear(model, i);
}

// Turns slot i into a blank part with kind 0. The ranges are derived from part i - 1, so when
// several slots are initialised they must be done in ascending order.
void model_part_slot_init(ProjectModel* model, int i)
{
    if (i < 1) return;
    ranges_after_previous(model, i);
    model_part_kind_set(model, i, 0);
    // A slot dropped from the end without a clear still holds its old points.
    model_refpoint_owner_free(i, &model->part_refpoints);
    model_two_point_clear(i, &model->part_own_coords);
    partdata_wb_clear(model, i);
    attrstore_entity_clear(&model->part_store, i);
    attr_part_props_slot_init(model, i);
    attr_columns_entry_reset(i, model->parts.slots, &model->part_attrs);
    model_part_caches_init(model, i);
    if (model->nurss.count > 0) model_nurss_record_clear(model, i);
}

int model_part_append(ProjectModel* model, int register_part, int with_default_material, int kind,
                      int continue_unit_number)
{
    PartTable& t = model->parts;
    const int c = t.count;
    // Tries to keep at least 50 slots free: with 60 parts in 101 slots, 101 < 110 and the table
    // grows to 202. The result is ignored on purpose of the next line, which fails only when there
    // is no slot for this one part.
    if (t.slots < c + 50) model_part_capacity_grow(model, 100);
    if (t.slots < c + 1) return -8001;

    const int i = c + 1;
    t.count = i;
    model_part_slot_init(model, i);
    // Replaces the ranges set by model_part_slot_init, which follow the previous part, with empty
    // ones behind the last element in the model. With 200 points the words are 201, 201, so points
    // added next at the end belong at this part's start.
    range_set_word(model, POINTS, i, 0, model->points.count + 1);
    range_set_word(model, POINTS, i, 1, model->points.count + 1);
    range_set_word(model, FACES, i, 0, model->faces.count + 1);
    range_set_word(model, FACES, i, 1, model->faces.count + 1);
    range_set_word(model, EDGES, i, 0, model->edges.count + 1);
    range_set_word(model, EDGES, i, 1, model->edges.count + 1);
    model_part_kind_set(model, i, kind);
    // Without registration the part has a slot, a kind and empty ranges, but no new id, unit
    // number or material, and no change notice is sent.
    if (register_part != 1) return i;

    t.last_id += 1;
    attr_columns_pid_set(&model->part_attrs, t.slots, i, t.last_id);

    // Continuing passes the unit id of the part before the new one, or 0 if the new part is the
    // first.
    int unit_no = continue_unit_number ? opt_part_unit_advance(model, c >= 1 ? attr_part_unit_id_get(model, c) : 0)
                                       : attr_part_unit_id_assign(model);
    attr_part_unit_id_set(model, i, unit_no);
    attr_part_workshop_flags_set(model, i, 1, 0);
    if (with_default_material == 1 && opt_default_material_flag(model))
        attr_part_material_by_name_set(model, i, opt_default_material_name(model), 0, 0);
    // Sent last, so that whoever handles the notice finds the id, unit number, flags and material
    // already set.
    change_part_notify(model, i, 0x200001, 0, 0);
    return i;
}

void model_part_set_data(ProjectModel* model, int i, int kind, int first_point, int last_point, int first_face,
                         int last_face, int first_edge, int last_edge)
{
    model_part_kind_set(model, i, kind);
    const int firsts[] = {first_point, first_face, first_edge};
    const int lasts[] = {last_point, last_face, last_edge};
    for (RangeKind k : {POINTS, FACES, EDGES}) {
        int first = firsts[k], last = lasts[k];
        // A last index of 0 means no elements of this sort, and the given first is ignored. If the
        // previous part's faces end at 40, the range becomes 41 to 40, stored as 41, 41, which
        // keeps the starts ascending for later parts.
        if (last == 0) {
            last = i >= 2 ? range_last(model, k, i - 1) : 0;
            first = last + 1;
        }
        range_set_word(model, k, i, 0, first);
        range_set_word(model, k, i, 1, last + 1);
    }
}

int model_part_append_with_data(ProjectModel* model, int register_part, int with_default_material, int kind,
                                int first_point, int last_point, int first_face, int last_face, int first_edge,
                                int last_edge)
{
    // The append supplies the slot and attributes; its empty ranges are then replaced by the given
    // ones. A negative result is an error code and is passed on before any data is written.
    int i = model_part_append(model, register_part, with_default_material, kind, 0);
    if (i < 0) return i;
    model_part_set_data(model, i, kind, first_point, last_point, first_face, last_face, first_edge, last_edge);
    return i;
}

// Keeps the input order but drops parts whose id is 0, so positions in the two lists need not
// correspond. The output is cleared before the input is read, so they must be different lists. On
// a failed append the output is freed, not left partly filled.
int model_part_ids_from_indexes(ProjectModel* model, const IntList* indexes, IntList* out)
{
    list_clear(out);
    for (int k = 1; indexes && k <= indexes->count; ++k) {
        int id = attr_part_pid_get(model, indexes->items[k]);
        if (id == 0) continue;
        if (int rc = list_int_append(id, out); rc < 0) {
            list_int_free(out);
            return rc;
        }
    }
    return 0;
}

// Takes a plain array counted from 0, unlike IntList, whose items start at 1. Ids that match no
// part are skipped, and repeated ids give repeated indexes.
int model_part_indexes_from_idlist(ProjectModel* model, const int32_t* ids, int count, IntList* out)
{
    list_clear(out);
    for (int k = 0; ids && k < count; ++k) {
        int index = attr_part_index_of_pid(model, ids[k]);
        if (index == 0) continue;
        if (int rc = list_int_append(index, out); rc < 0) {
            list_int_free(out);
            return rc;
        }
    }
    // The lookups follow the order of the ids, so the indexes are sorted afterwards. The data
    // starts at items + 1 because entry 0 is not part of the list.
    if (out->count > 1) mem_merge_sort(out->items + 1, out->count, sizeof(int32_t), [](void*, const void* x, const void* y) {
        return math_compare_int(x, y);
    }, nullptr, nullptr);
    return 0;
}

int model_part_indexes_from_ids(ProjectModel* model, const IntList* ids, IntList* out)
{
    // Steps over the unused entry 0 to match the plain array expected by the callee. A null list
    // or one without items becomes a null pointer, which yields an empty result.
    return model_part_indexes_from_idlist(model, ids && ids->items ? ids->items + 1 : nullptr, ids ? ids->count : 0,
                                          out);
}

// Clears only the valid flags and leaves the stored boxes in place. The model's own box cache is
// invalidated too, since it depends on the boxes of the parts.
void model_part_box_caches_reset(ProjectModel* model, int i)
{
    if (BoxCache* a = slot_of(model->parts.box_a, i)) a->valid = 0;
    if (BoxCache* b = slot_of(model->parts.box_b, i)) b->valid = 0;
    model_box_cache_invalidate(model);
}

void model_part_edge_adjacency_free(ProjectModel* model, int i)
{
    if (EdgeAdjacency* a = slot_of(model->parts.adjacency, i)) {
        mem_heap_free(a->entries);
        // Clearing the record removes the dangling pointer and makes the part read as having no
        // adjacency yet.
        std::memset(a, 0, sizeof *a);
    }
}

// Never returns null: a bad index or a missing frame table gives the shared zero record. Otherwise
// the pointer leads into the frames array and must not be kept across a resize of it. The valid
// flag is not tested here.
const PartFrame* model_part_size_record(ProjectModel* model, int i)
{
    if (!in_parts(model, i)) return &zero_frame;
    const PartFrame* f = slot_of(model->parts.frames, i);
    return f ? f : &zero_frame;
}

void model_part_size_record_invalidate(ProjectModel* model, int i)
{
    if (i <= 0) return;
    if (PartFrame* f = slot_of(model->parts.frames, i)) f->valid = 0;
}

// Moves the stored frame along with the part, so a translation need not force it to be computed
// again. The end points are positions, not directions, which is why all four points get the same
// offset.
void part_size_record_shift(ProjectModel* model, int part, double dx, double dy, double dz)
{
    PartFrame* f = part > 0 ? slot_of(model->parts.frames, part) : nullptr;
    if (!f) return;
    for (Point3* p : {&f->origin, &f->first_end, &f->second_end, &f->third_end}) {
        p->x += dx;
        p->y += dy;
        p->z += dz;
    }
}

void part_size_record_rotate(ProjectModel* model, int part, double cx, double cy, double cz, const double* m)
{
    PartFrame* f = part > 0 ? slot_of(model->parts.frames, part) : nullptr;
    if (!f) return;
    for (Point3* p : {&f->origin, &f->first_end, &f->second_end, &f->third_end}) {
        // The offsets from the centre are saved first because x, y and z are overwritten one after
        // another. The matrix is read row by row: with rows (0,-1,0), (1,0,0), (0,0,1) and centre
        // (10,0,0), the point (12,0,0) has offset (2,0,0) and goes to (10,2,0).
        const double d[3] = {p->x - cx, p->y - cy, p->z - cz};
        p->x = cx + m[0] * d[0] + m[1] * d[1] + m[2] * d[2];
        p->y = cy + m[3] * d[0] + m[4] * d[1] + m[5] * d[2];
        p->z = cz + m[6] * d[0] + m[7] * d[1] + m[8] * d[2];
    }
}

void model_part_rec16b_text_free(ProjectModel* model, int i)
{
    if (PartRecB* r = slot_of(model->parts.rec_b, i)) {
        mem_heap_free(r->text);
        std::memset(r, 0, sizeof *r);
    }
}

// Call after a part's geometry or data has changed: results computed from it are dropped or marked
// stale, while its kind, ranges and attributes stay.
void model_part_derived_reset(ProjectModel* model, int i)
{
    if (i < 1) return;
    PartTable& t = model->parts;
    model_part_banding_analysis_reset(model, i);
    model_part_size_cache_reset(model, i);
    model_part_size_record_invalidate(model, i);
    if (PartRecA* a = slot_of(t.rec_a, i)) a->first = 0;
    if (PartRec48* l = slot_of(t.links, i)) l->first = 0;
    model_part_rec16b_text_free(model, i);
    partdata_textlist_free(model, i);
    // The part's group and its ancestors; as many steps as groups, so a cycle ends.
    int g = group_index_from_id(model, model_owner_group_get(model, 4, i));
    for (int steps = 0; g >= 1 && steps < group_count(model); ++steps) {
        group_cache_valid_set(model, g, 0);
        g = group_parent_index(model, g);
    }
}

// Clears 24 bytes, the size of three 64-bit pointers, and frees nothing. The caller must have
// released or handed over the buffers.
void three_pointer_record_init(void* record) { std::memset(record, 0, 24); }

void model_part_textbuf_free(ProjectModel* model, int i)
{
    if (PartTextBuf* b = slot_of(model->parts.textbufs, i)) {
        mem_heap_free(b->data);
        three_pointer_record_init(b);
    }
}

void model_part_textbufs_free(ProjectModel* model)
{
    for (int i = 0; i <= model->parts.count; ++i) model_part_textbuf_free(model, i);
}

// Hands the buffer over without copying its contents. The target must not own a buffer, as its old
// pointer is overwritten, and must differ from the source, which is cleared so that only one
// record frees the buffer.
void model_part_textbuf_move(PartTextBuf* dst, PartTextBuf* src)
{
    *dst = *src;
    three_pointer_record_init(src);
}

void model_part_buffers_free_all(ProjectModel* model)
{
    PartTable& t = model->parts;
    // Starts at 0 because the arrays have an entry there as well, and ends at the last part in
    // use. It therefore needs the arrays and the count still intact.
    for (int i = 0; i <= t.count; ++i) {
        if (TriangleCache* r = slot_of(t.triangulation, i)) model_part_tri_record_free(r);
        if (NormalCache* r = slot_of(t.normals, i)) {
            mem_heap_free(r->face_normals);
            mem_heap_free(r->corner_normals);
            std::memset(r, 0, sizeof *r);
        }
        if (FaceRectCache* r = slot_of(t.face_rects, i)) {
            mem_heap_free(r->rects);
            std::memset(r, 0, sizeof *r);
        }
        if (EdgePhases* r = slot_of(t.phases, i)) {
            mem_heap_free(r->pairs);
            std::memset(r, 0, sizeof *r);
        }
        model_part_tri_boxtree_free(model, i);
        model_part_edge_adjacency_free(model, i);
        model_part_textbuf_free(model, i);
        model_part_rec16b_text_free(model, i);
    }
    projfile_part_records_free(model);
}

void model_part_tables_free(ProjectModel* model)
{
    PartTable& t = model->parts;
    // Comes first because it reaches the buffers through the records and the part count, both of
    // which are gone by the end of this function.
    model_part_buffers_free_all(model);
    ogl2_parts_gpu_release_all(model);
    seqtree_free(&t.kinds, &mem_alloc_ops_default, kind_tag);
    for (RangeKind k : {POINTS, FACES, EDGES}) {
        RangeSeq r = range_seq(model, k);
        seqtree_ext_free(r.tree, &mem_alloc_ops_default, r.tag);
    }
    model_part_props_free(&model->part_props);
    attr_columns_free(&model->part_attrs);
    attrstore_free(&model->part_store);
    // Resizing to 0 gives up the arrays themselves, now that the buffers their records pointed to
    // have been released.
    for (const PartArray& a : cache_arrays(t)) a.fn(a.items, a.last, 0);
    model_part_banding_analysis_free_all(model);
    model_part_thickness_free_all(model);
    partdata_textlist_free_all(model);
    partdata_wb_table_free(model);
    model_array_resize(t.banding, 0, model_array_resize_rec208);
    model_array_resize(t.size_analysis, 0, model_array_resize_rec136);
    model_array_resize(t.frames, 0, model_array_resize_rec104);
    model_array_resize(t.rec_a, 0, model_array_resize_rec16b);
    model_array_resize(t.links, 0, model_array_resize_rec48);
    model_array_resize(t.rec_b, 0, model_array_resize_rec16b);
    model_array_resize(t.thickness, 0, model_array_resize_rec40);
    model_array_resize(t.textlists, 0, model_array_resize_rec40);
    model_array_resize(t.wb, 0, model_array_resize_rec232);
    t.count = 0;
    t.slots = 0;
    // Ids start again from 1 with the next registered part, which fits a table that holds no parts
    // any more.
    t.last_id = 0;
}
