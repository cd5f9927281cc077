/*
 * Keeps a model's table of hatch patterns and the heap arrays each record owns: records are added,
 * deleted, copied, compared, found, and read or written field by field. Callers name a pattern by
 * its 1-based index, which hatch_pattern_get turns into a record or null, so a bad index gives a
 * neutral result instead of a stray access. A new record is all zero; an alloc function must give
 * it arrays and counts before vertices or lines can be written. Deletion shifts the indexes behind
 * it but leaves ids alone, and hatch_pattern_find_by_id leads from an id back to the current
 * index.
 */
#include "appearance/hatchpat.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <initializer_list>

#include "appearance/apptables.h"
#include "core/mathdeg.h"
#include "core/memheap.h"
#include "core/str.h"
#include "model/model.h"
#include "model/modelarr.h"

namespace {

HatchPatternTable& tab(ProjectModel* model) { return model->appearance.patterns; }

// Remembered across models: the lookups come in runs for one model.
int g_last_hit = 0;

// One element more than asked for, so that indexes 1..n fit and slot 0 lies idle. A count of 0
// still asks for one element, which lets the callers take null as a failure even for empty arrays.
template <class T>
T* zeroed(int64_t n)
{
    // The range is tested in 64 bits before the cast: a negative count would turn into a huge
    // size_t.
    if (n < 0 || n > (int64_t(1) << 31)) return nullptr;
    return static_cast<T*>(mem_heap_calloc(size_t(n) + 1, sizeof(T)));
}

// Coordinates are equal within math_tolerance, the limit itself included.
bool same(double a, double b) { return std::fabs(a - b) <= math_tolerance; }

// Testing vx alone is enough for both coordinates, because the alloc functions install vx and vy
// as a pair.
bool vertex_ok(const HatchPattern* p, int v) { return v >= 1 && v <= p->vertex_count && p->vx; }
bool line_ok(const HatchPattern* p, int l) { return l >= 1 && l <= p->line_count && p->line_start; }
// A line whose ends are no vertices is absent.
bool line_valid(const HatchPattern* p, int l)
{
    // The setters store any vertex number, so the ends are checked here, on reading, against the
    // present vertex count.
    return line_ok(p, l) && vertex_ok(p, p->line_start[l]) && vertex_ok(p, p->line_end[l]);
}

// line_count keeps its value; the null line_start is what makes line_ok refuse every line until
// new arrays are installed.
void free_lines(HatchPattern* p)
{
    for (int32_t** a : {&p->line_start, &p->line_end, &p->line_type, &p->line_pen}) {
        mem_heap_free(*a);
        *a = nullptr;
    }
}

}  // namespace

HatchPattern* hatch_pattern_get(ProjectModel* model, int index)
{
    HatchPatternTable& t = tab(model);
    // The pointer goes straight into the table. Adding a pattern may move the table and deleting
    // one shifts its records, so it must be fetched again after either.
    return t.items && index >= 1 && index <= t.count ? &t.items[index] : nullptr;
}

// All zero is the empty record: null arrays with counts of 0, which hatch_pattern_free can also
// take.
void hatch_pattern_init(HatchPattern* p) { std::memset(static_cast<void*>(p), 0, sizeof *p); }

// Releases what the record owns, not the record itself, which is zeroed at the end and can be
// filled again. Id, name and cache mark are lost too.
void hatch_pattern_free(HatchPattern* p)
{
    mem_heap_free(p->source);
    mem_heap_free(p->vx);
    mem_heap_free(p->vy);
    free_lines(p);
    mem_heap_free(p->group_sizes);
    mem_heap_free(p->group_indices);
    mem_heap_free(p->group_values);
    mem_heap_free(p->files);
    mem_heap_free(p->file_frames);
    // The strings must go before the array that holds their pointers.
    for (int i = 1; p->texts && i <= p->text_count; ++i) mem_heap_free(p->texts[i].text);
    mem_heap_free(p->texts);
    mem_heap_free(p->triangles);
    mem_heap_free(p->texcoords);
    hatch_pattern_init(p);
}

// Appends an empty record and hands back its index, or 0 with the negative code when the table
// can't grow. Without fresh_id the id stays 0 and the caller has to set it.
int hatch_pattern_add(ProjectModel* model, int* index, int fresh_id)
{
    HatchPatternTable& t = tab(model);
    *index = 0;
    // The resize works on a local pointer, and the table takes it over only after success.
    void* items = t.items;
    if (int rc = model_array_resize_elem(&items, &t.capacity, t.count + 1, sizeof(HatchPattern), false); rc < 0)
        return rc;
    t.items = static_cast<HatchPattern*>(items);
    *index = ++t.count;
    // Clears whatever the slot held, so that no stray pointer is later freed as an array of this
    // pattern.
    hatch_pattern_init(&t.items[*index]);
    if (fresh_id) t.items[*index].id = hatch_pattern_next_id(model);
    return 0;
}

// Closes the gap, so every pattern behind index moves down by one. A loop that deletes while it
// walks must therefore run from the last index to the first.
void hatch_pattern_delete(ProjectModel* model, int index)
{
    HatchPatternTable& t = tab(model);
    if (!hatch_pattern_get(model, index)) return;
    hatch_pattern_free(&t.items[index]);
    // Moves the records behind the gap. With count 5 and index 2, three records go from 3..5 to
    // 2..4; for the last index the size is 0.
    std::memmove(static_cast<void*>(&t.items[index]), &t.items[index + 1], size_t(t.count - index) * sizeof(HatchPattern));
    // The last slot still holds the same pointers as the record moved out of it. Zeroing it leaves
    // each array with one owner, which matters because hatch_pattern_table_free walks the slots
    // beyond count as well.
    hatch_pattern_init(&t.items[t.count]);
    --t.count;
    // The remembered index may now name another pattern or none.
    g_last_hit = 0;
}

int hatch_pattern_count(ProjectModel* model) { return tab(model).count; }
void hatch_pattern_count_set(ProjectModel* model, int n)
{
    HatchPatternTable& t = tab(model);
    // Only the number changes, held within 0..capacity: records are neither cleared nor freed, and
    // the table doesn't grow.
    t.count = n < 0 ? 0 : (n > t.capacity ? t.capacity : n);
}
// Counts up from last_id without looking at the records, so code that sets ids itself has to raise
// last_id to at least the largest one.
int hatch_pattern_next_id(ProjectModel* model) { return ++tab(model).last_id; }
int hatch_pattern_last_id_get(ProjectModel* model) { return tab(model).last_id; }
void hatch_pattern_last_id_set(ProjectModel* model, int id) { tab(model).last_id = id; }

// Each getter evaluates its expression only for an existing record and otherwise gives the zero
// value of its type.
#define PATTERN_GET(name, type, expr)                        \
    type name(ProjectModel* model, int index)                \
    {                                                        \
        const HatchPattern* p = hatch_pattern_get(model, index); \
        return p ? (expr) : type{};                          \
    }
// Width and height are the stored maxima; a minimum other than 0 is not subtracted.
PATTERN_GET(hatch_pattern_kind_get, int, p->kind)
PATTERN_GET(hatch_pattern_id_get, int, p->id)
PATTERN_GET(hatch_pattern_vertex_count_get, int, p->vertex_count)
PATTERN_GET(hatch_pattern_line_count_get, int, p->line_count)
PATTERN_GET(hatch_pattern_file_count_get, int, p->file_count)
PATTERN_GET(hatch_pattern_text_count_get, int, p->text_count)
PATTERN_GET(hatch_pattern_width_get, double, p->bounds[1])
PATTERN_GET(hatch_pattern_height_get, double, p->bounds[3])
PATTERN_GET(hatch_pattern_first_file_get, int, p->file_count >= 1 && p->files ? p->files[1] : 0)
#undef PATTERN_GET

const char16_t* hatch_pattern_name_get(ProjectModel* model, int index)
{
    const HatchPattern* p = hatch_pattern_get(model, index);
    return p ? p->name : u"";
}

const char16_t* hatch_pattern_source_get(ProjectModel* model, int index)
{
    const HatchPattern* p = hatch_pattern_get(model, index);
    // A null source reads as an empty text, so callers needn't test for null.
    return p && p->source ? p->source : u"";
}

double hatch_pattern_bound_get(ProjectModel* model, int index, int k)
{
    const HatchPattern* p = hatch_pattern_get(model, index);
    return p && k >= 0 && k <= 3 ? p->bounds[k] : 0.0;
}

double hatch_pattern_vertex_x_get(ProjectModel* model, int index, int v)
{
    const HatchPattern* p = hatch_pattern_get(model, index);
    return p && vertex_ok(p, v) ? p->vx[v] : 0.0;
}

double hatch_pattern_vertex_y_get(ProjectModel* model, int index, int v)
{
    const HatchPattern* p = hatch_pattern_get(model, index);
    return p && vertex_ok(p, v) ? p->vy[v] : 0.0;
}

int hatch_pattern_line_start_get(ProjectModel* model, int index, int line)
{
    const HatchPattern* p = hatch_pattern_get(model, index);
    // Both ends are tested although one is returned, so a caller never gets one good end of a
    // half-broken line.
    return p && line_valid(p, line) ? p->line_start[line] : 0;
}

int hatch_pattern_line_end_get(ProjectModel* model, int index, int line)
{
    const HatchPattern* p = hatch_pattern_get(model, index);
    return p && line_valid(p, line) ? p->line_end[line] : 0;
}

int hatch_pattern_line_type_get(ProjectModel* model, int index, int line)
{
    const HatchPattern* p = hatch_pattern_get(model, index);
    if (!p || !line_ok(p, line)) return 0;
    // The correction applies to the answer only; the record keeps the stored value, and
    // hatch_pattern_equal compares that one.
    return p->line_type[line] < 1 ? 1 : p->line_type[line];
}

int hatch_pattern_line_pen_get(ProjectModel* model, int index, int line)
{
    const HatchPattern* p = hatch_pattern_get(model, index);
    return p && line_ok(p, line) ? p->line_pen[line] : 0;
}

int hatch_pattern_file_get(ProjectModel* model, int index, int file)
{
    return hatch_pattern_file_of(hatch_pattern_get(model, index), file);
}

double hatch_pattern_file_frame_x_get(ProjectModel* model, int index, int file, int corner)
{
    const HatchPattern* p = hatch_pattern_get(model, index);
    if (!p || !p->file_frames || file < 1 || file > p->file_count || corner < 0 || corner > 3) return 0.0;
    // Frames are packed from 0 while files count from 1. Corner 3 of file 2 is at 8 * 1 + 2 * 3 =
    // 14, with its y one further on.
    return p->file_frames[8 * (file - 1) + 2 * corner];
}

const char16_t* hatch_pattern_rec_name(const HatchPattern* p) { return p ? p->name : u""; }
int hatch_pattern_id_of(const HatchPattern* p) { return p ? p->id : 0; }
int hatch_pattern_file_count_of(const HatchPattern* p) { return p ? p->file_count : 0; }
int hatch_pattern_text_count_of(const HatchPattern* p) { return p ? p->text_count : 0; }
void hatch_pattern_rec_id_set(HatchPattern* p, int id)
{
    if (p) p->id = id;
}

int hatch_pattern_file_of(const HatchPattern* p, int file)
{
    return p && p->files && file >= 1 && file <= p->file_count ? p->files[file] : 0;
}

void hatch_pattern_file_set(HatchPattern* p, int file, int id)
{
    if (p && p->files && file >= 1 && file <= p->file_count) p->files[file] = id;
}

void hatch_pattern_vertex_x_set(ProjectModel* model, int index, int v, double x)
{
    if (HatchPattern* p = hatch_pattern_get(model, index); p && vertex_ok(p, v)) p->vx[v] = x;
}

void hatch_pattern_vertex_y_set(ProjectModel* model, int index, int v, double y)
{
    if (HatchPattern* p = hatch_pattern_get(model, index); p && vertex_ok(p, v)) p->vy[v] = y;
}

void hatch_pattern_line_start_set(ProjectModel* model, int index, int line, int v)
{
    // The vertex number is stored unchecked, so lines may be set before their vertices exist; the
    // getter tests it later.
    if (HatchPattern* p = hatch_pattern_get(model, index); p && line_ok(p, line)) p->line_start[line] = v;
}

void hatch_pattern_line_end_set(ProjectModel* model, int index, int line, int v)
{
    if (HatchPattern* p = hatch_pattern_get(model, index); p && line_ok(p, line)) p->line_end[line] = v;
}

void hatch_pattern_line_type_set(ProjectModel* model, int index, int line, int v)
{
    if (HatchPattern* p = hatch_pattern_get(model, index); p && line_ok(p, line)) p->line_type[line] = v;
}

void hatch_pattern_line_pen_set(ProjectModel* model, int index, int line, int v)
{
    if (HatchPattern* p = hatch_pattern_get(model, index); p && line_ok(p, line)) p->line_pen[line] = v;
}

void hatch_pattern_id_set(ProjectModel* model, int index, int id)
{
    if (HatchPattern* p = hatch_pattern_get(model, index)) p->id = id;
}

int hatch_pattern_source_set(ProjectModel* model, int index, const char16_t* path)
{
    return hatch_pattern_source_set_of(hatch_pattern_get(model, index), path);
}

// The old source is released before the new one is duplicated, so it is gone even when the result
// is -8001. A null or empty path just clears it and counts as success.
int hatch_pattern_source_set_of(HatchPattern* p, const char16_t* path)
{
    if (!p) return -8003;
    mem_heap_free(p->source);
    p->source = nullptr;
    return path && path[0] ? (str_set_dup(&p->source, path) < 0 ? -8001 : 0) : 0;
}

void hatch_pattern_width_set(ProjectModel* model, int index, double w)
{
    if (HatchPattern* p = hatch_pattern_get(model, index)) p->bounds[0] = 0, p->bounds[1] = w;
}

void hatch_pattern_height_set(ProjectModel* model, int index, double h)
{
    if (HatchPattern* p = hatch_pattern_get(model, index)) p->bounds[2] = 0, p->bounds[3] = h;
}

void hatch_pattern_name_set(HatchPattern* p, const char16_t* name)
{
    size_t n = 0;
    // Stops at 259 units to leave room for the terminator in name[260]. A null name gives an empty
    // one.
    for (; name && name[n] && n < 259; ++n) p->name[n] = name[n];
    p->name[n] = 0;
}

int hatch_pattern_rec_first_file_set(HatchPattern* p, int id)
{
    // Without a slot for a first file there is nowhere to put the id; -1 tells the caller so, and
    // nothing is written.
    if (p->file_count < 1 || !p->files) return -1;
    p->files[1] = id;
    return 0;
}

int hatch_pattern_rec_file_count_set(HatchPattern* p, int count)
{
    // The upper limit keeps count * 8 at 2^30 or less, within what zeroed accepts.
    if (!p || count < 0 || count > (1 << 27)) return -8002;
    // Both new arrays must exist before the old ones are touched; that is what leaves the record
    // whole on -8001.
    int32_t* files = zeroed<int32_t>(count);
    double* frames = zeroed<double>(int64_t(count) * 8);
    if (!files || !frames) {
        mem_heap_free(files);
        mem_heap_free(frames);
        return -8001;
    }
    // Shrinking from 3 files to 2 keeps ids 1..2 and the first 16 frame values; growing keeps all
    // the old ones and leaves the rest zero.
    const int kept = std::min(count, p->file_count);
    for (int f = 1; p->files && f <= kept; ++f) files[f] = p->files[f];
    if (p->file_frames && kept > 0) std::memcpy(frames, p->file_frames, size_t(kept) * 8 * sizeof(double));
    mem_heap_free(p->files);
    mem_heap_free(p->file_frames);
    p->files = files, p->file_frames = frames, p->file_count = count;
    return 0;
}

void hatch_pattern_rec_bound_set(HatchPattern* p, int k, double v)
{
    if (k >= 0 && k <= 3) p->bounds[k] = v;
}

// Old coordinates are not carried over: all n vertices start at 0, 0. On failure the previous
// arrays and count remain.
int hatch_pattern_vertices_alloc(ProjectModel* model, int index, int n)
{
    HatchPattern* p = hatch_pattern_get(model, index);
    if (!p) return -8010;
    double* x = zeroed<double>(n);
    double* y = zeroed<double>(n);
    if (!x || !y) {
        mem_heap_free(x);
        mem_heap_free(y);
        return n < 0 ? -8002 : -8001;
    }
    mem_heap_free(p->vx);
    mem_heap_free(p->vy);
    p->vx = x, p->vy = y, p->vertex_count = n;
    return 0;
}

int hatch_pattern_lines_alloc(ProjectModel* model, int index, int n)
{
    HatchPattern* p = hatch_pattern_get(model, index);
    if (!p) return -8010;
    int32_t* a[4] = {zeroed<int32_t>(n), zeroed<int32_t>(n), zeroed<int32_t>(n), zeroed<int32_t>(n)};
    if (!a[0] || !a[1] || !a[2] || !a[3]) {
        for (int32_t* x : a) mem_heap_free(x);
        // zeroed answers null for a bad count and for lack of memory alike; the sign of n tells
        // the two apart.
        return n < 0 ? -8002 : -8001;
    }
    free_lines(p);
    p->line_start = a[0], p->line_end = a[1], p->line_type = a[2], p->line_pen = a[3], p->line_count = n;
    return 0;
}

int hatch_pattern_arrays_alloc(int vertices, int lines, int groups, int group_indices, int files, int texts,
                               HatchPattern* p)
{
    // The new arrays are gathered in a scratch record, so that p changes only once all of them
    // exist.
    HatchPattern n;
    hatch_pattern_init(&n);
    n.vx = zeroed<double>(vertices);
    n.vy = zeroed<double>(vertices);
    n.line_start = zeroed<int32_t>(lines);
    n.line_end = zeroed<int32_t>(lines);
    n.line_type = zeroed<int32_t>(lines);
    n.line_pen = zeroed<int32_t>(lines);
    n.group_sizes = zeroed<int32_t>(groups);
    n.group_values = zeroed<int32_t>(groups);
    n.group_indices = zeroed<int32_t>(group_indices);
    n.files = zeroed<int32_t>(files);
    // The bound is tested before the multiplication by 8. A negative count passes it and is then
    // refused by zeroed.
    n.file_frames = files < (1 << 27) ? zeroed<double>(int64_t(files) * 8) : nullptr;
    n.texts = zeroed<HatchPatternText>(texts);
    if (!n.vx || !n.vy || !n.line_start || !n.line_end || !n.line_type || !n.line_pen || !n.group_sizes ||
        !n.group_values || !n.group_indices || !n.files || !n.file_frames || !n.texts) {
        // The counts in n are still 0, so this frees the arrays that were obtained and looks for
        // no texts inside them.
        hatch_pattern_free(&n);
        return vertices < 0 || lines < 0 || groups < 0 || group_indices < 0 || files < 0 || texts < 0 ? -8002 : -8001;
    }
    // Nothing can fail from here on. Only the arrays are replaced; kind, id, source, bounds, name
    // and cache mark stay, and the caller sets them.
    mem_heap_free(p->vx), mem_heap_free(p->vy);
    free_lines(p);
    mem_heap_free(p->group_sizes), mem_heap_free(p->group_values), mem_heap_free(p->group_indices);
    mem_heap_free(p->files), mem_heap_free(p->file_frames);
    for (int i = 1; p->texts && i <= p->text_count; ++i) mem_heap_free(p->texts[i].text);
    mem_heap_free(p->texts);
    p->vx = n.vx, p->vy = n.vy, p->vertex_count = vertices;
    p->line_start = n.line_start, p->line_end = n.line_end, p->line_type = n.line_type, p->line_pen = n.line_pen;
    p->line_count = lines;
    p->group_sizes = n.group_sizes, p->group_values = n.group_values, p->group_indices = n.group_indices;
    p->group_count = groups;
    p->files = n.files, p->file_frames = n.file_frames, p->file_count = files;
    p->texts = n.texts, p->text_count = texts;
    return 0;
}

// A deep copy: dst shares no memory with src. The two must be different records, since dst is
// emptied first. The cache mark is not copied, so the copy starts with 0.
int hatch_pattern_copy(HatchPattern* dst, const HatchPattern* src, int copy_id)
{
    hatch_pattern_free(dst);
    // The length of group_indices is stored nowhere, so it is summed from the group sizes, a
    // negative one counting as nothing: 3, -1, 2 gives 5.
    int group_total = 0;
    for (int g = 1; src->group_sizes && g <= src->group_count; ++g)
        group_total += src->group_sizes[g] > 0 ? src->group_sizes[g] : 0;
    if (int rc = hatch_pattern_arrays_alloc(src->vertex_count, src->line_count, src->group_count, group_total,
                                            src->file_count, src->text_count, dst);
        rc < 0)
        return rc;
    dst->kind = src->kind;
    // Otherwise the id is 0, because dst was zeroed above.
    if (copy_id) dst->id = src->id;
    // On a failure here or in the texts below, dst stays partly filled but consistent, and
    // hatch_pattern_free can still release it.
    if (src->source && str_set_dup(&dst->source, src->source) < 0) return -8001;
    std::memcpy(dst->bounds, src->bounds, sizeof dst->bounds);
    // Copies n + 1 elements, the idle slot 0 included. An array src lacks is skipped, which leaves
    // the zeros in dst.
    auto copy = [](auto* d, const auto* s, int n) {
        if (s) std::memcpy(d, s, (size_t(n) + 1) * sizeof *d);
    };
    copy(dst->vx, src->vx, src->vertex_count);
    copy(dst->vy, src->vy, src->vertex_count);
    copy(dst->line_start, src->line_start, src->line_count);
    copy(dst->line_end, src->line_end, src->line_count);
    copy(dst->line_type, src->line_type, src->line_count);
    copy(dst->line_pen, src->line_pen, src->line_count);
    dst->spare = src->spare;
    copy(dst->group_sizes, src->group_sizes, src->group_count);
    copy(dst->group_values, src->group_values, src->group_count);
    copy(dst->group_indices, src->group_indices, group_total);
    copy(dst->files, src->files, src->file_count);
    // The frames start at 0, so exactly 8 values per file are copied, with no extra slot.
    if (src->file_frames) std::memcpy(dst->file_frames, src->file_frames, size_t(src->file_count) * 8 * sizeof(double));
    for (int i = 1; src->texts && i <= src->text_count; ++i) {
        std::memcpy(dst->texts[i].values, src->texts[i].values, sizeof dst->texts[i].values);
        if (src->texts[i].text && str_set_dup(&dst->texts[i].text, src->texts[i].text) < 0) return -8001;
    }
    std::memcpy(dst->name, src->name, sizeof dst->name);
    return 0;
}

int hatch_pattern_copy_from(ProjectModel* model, int index, ProjectModel* other, int other_index)
{
    HatchPattern* d = hatch_pattern_get(model, index);
    const HatchPattern* s = hatch_pattern_get(other, other_index);
    return d && s ? hatch_pattern_copy(d, s, 1) : -8003;
}

// Answers 1 for the same drawing, not the same record: id, source and cache mark don't count, and
// coordinates may differ within the tolerance.
int hatch_pattern_equal(const HatchPattern* a, const HatchPattern* b)
{
    if (a->kind != b->kind || a->vertex_count != b->vertex_count || a->line_count != b->line_count ||
        a->file_count != b->file_count || a->text_count != b->text_count)
        return 0;
    for (int k = 0; k < 4; ++k)
        if (!same(a->bounds[k], b->bounds[k])) return 0;
    // An array missing on either side is skipped rather than taken as a difference.
    for (int v = 1; a->vx && b->vx && v <= a->vertex_count; ++v)
        if (!same(a->vx[v], b->vx[v]) || !same(a->vy[v], b->vy[v])) return 0;
    for (int l = 1; a->line_start && b->line_start && l <= a->line_count; ++l)
        if (a->line_start[l] != b->line_start[l] || a->line_end[l] != b->line_end[l] ||
            a->line_type[l] != b->line_type[l] || a->line_pen[l] != b->line_pen[l])
            return 0;
    for (int f = 1; a->files && b->files && f <= a->file_count; ++f) {
        for (int c = 0; c < 4; ++c)
            if (!same(a->file_frames[8 * (f - 1) + 2 * c], b->file_frames[8 * (f - 1) + 2 * c])) return 0;
        if (a->files[f] != b->files[f]) return 0;
    }
    return str_compare(a->name, b->name, 0) == 0 ? 1 : 0;
}

int32_t* hatch_pattern_cache_get(ProjectModel* model, int index)
{
    HatchPattern* p = hatch_pattern_get(model, index);
    // Points into the table, so it holds only until a pattern is added or deleted.
    return p ? &p->cache_id : nullptr;
}

void hatch_pattern_cache_release_all(ProjectModel* model)
{
    HatchPatternTable& t = tab(model);
    for (int i = 1; t.items && i <= t.count; ++i) t.items[i].cache_id = 0;
}

int hatch_pattern_find_by_id(ProjectModel* model, int id)
{
    HatchPatternTable& t = tab(model);
    // The remembered index may come from another model, so count and id are tested in this one
    // before it is used.
    if (g_last_hit >= 1 && g_last_hit <= t.count && t.items[g_last_hit].id == id) return g_last_hit;
    // The scan runs from the end: of several patterns with the same id it finds the one with the
    // highest index.
    for (int i = t.count; t.items && i >= 1; --i)
        if (t.items[i].id == id) return g_last_hit = i;
    return -1;
}

void hatch_pattern_table_free(HatchPatternTable* t)
{
    // Goes up to capacity, not count, because hatch_pattern_count_set can lower count while
    // records behind it still own arrays. Each slot must therefore be either a real record or
    // zero.
    for (int i = 1; t->items && i <= t->capacity; ++i) hatch_pattern_free(&t->items[i]);
    mem_heap_free(t->items);
    *t = HatchPatternTable{};
    g_last_hit = 0;
}
