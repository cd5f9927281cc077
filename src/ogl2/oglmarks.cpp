// Marked-object lookup of the builders: built once per rendered view from the
// interaction layer's marked sets, while the main view shows marked objects.
#include "ogl2/oglmarks.h"

#include <cstdlib>

#include "core/memheap.h"
#include "model/edgetab.h"
#include "model/model.h"
#include "model/parttab.h"
#include "ogl2/selmarked.h"
#include "ogl2/viewhook.h"

namespace {

enum { kEdges, kFaces, kPoints, kKinds };

// Where one part's entries lie in a marked-element list (1-based positions).
struct Range {
    int first, count;
};

// The arrays are indexed by part number from 1, with slot 0 unused, and are valid only while built
// is true; parts is the highest index allowed.
struct Tables {
    bool built = false;
    int parts = 0;
    int* part_marked = nullptr;  // [parts + 1]
    Range* ranges[kKinds] = {};  // [parts + 1] each
};
Tables tables;

const MarkedElements& list_of(const MarkedSets* m, int kind)
{
    return kind == kEdges ? m->edges : kind == kFaces ? m->faces : m->points;
}

// The lists are sorted by part, so one pass finds every part's run.
void ranges_fill(const MarkedElements& list, int parts, Range* ranges)
{
    // Entry i is read from both lists, so the shorter one sets the limit.
    const int n = list.parts.count < list.elements.count ? list.parts.count : list.elements.count;
    for (int i = 1; i <= n; ++i) {
        const int p = list.parts.items[i];
        if (p < 1 || p > parts) continue;
        // A count of 0 means that the part has not been met yet. Parts 2, 2, 5 give part 2 the
        // range {1, 2} and part 5 the range {3, 1}. An unsorted list would break this, because a
        // range can only describe one unbroken run.
        if (ranges[p].count == 0) ranges[p].first = i;
        ++ranges[p].count;
    }
}

// One int per element first..first + count - 1 of a part (1 marked); null when the part
// has no marked element of the kind or memory runs short.
int* element_marks(int kind, int part, int first, int count)
{
    // Null is also the normal answer for an element range that is empty, so callers treat it as
    // nothing marked.
    if (!tables.built || part < 1 || part > tables.parts || count <= 0) return nullptr;
    const Range r = tables.ranges[kind][part];
    if (r.count == 0) return nullptr;
    int* marks = static_cast<int*>(mem_heap_calloc(size_t(count), sizeof(int)));
    if (!marks) return nullptr;
    // The list is fetched again here, while the ranges hold positions from the time of the build.
    // The marked sets must therefore not change until the tables are freed, or the positions would
    // point at other entries.
    const IntList& elements = list_of(sel_marked_sets(), kind).elements;
    for (int i = r.first; i < r.first + r.count; ++i) {
        const int e = elements.items[i];
        // Elements outside the part's range are skipped, and a duplicate just sets the same 1
        // again.
        if (e >= first && e < first + count) marks[e - first] = 1;
    }
    return marks;
}

int element_marked(int index, const int* marks, int first, int count)
{
    return marks && index >= first && index < first + count ? marks[index - first] : 0;
}

void part_marks(int kind, int part, int first, int last, PartMarks* out)
{
    *out = PartMarks{};
    // The result is not needed: tables.built tells whether there is anything to read, and
    // otherwise the record stays all zero, which reads as unmarked.
    ogl2_mark_tables_build();
    if (!tables.built || part < 1 || part > tables.parts) return;
    out->part_marked = tables.part_marked[part];
    out->first = first;
    out->count = last >= first ? last - first + 1 : 0;
    out->marks = element_marks(kind, part, out->first, out->count);
}

}  // namespace

int ogl2_mark_tables_build()
{
    // Checked before the tables, so 0 comes back even when they are already built.
    if (!ogl2_view_hook_marks_shown()) return 0;
    if (tables.built) return 1;
    const int n = model_part_count(model_static());
    if (n < 1) return 0;
    tables.part_marked = static_cast<int*>(mem_heap_calloc(size_t(n) + 1, sizeof(int)));
    bool ok = tables.part_marked != nullptr;
    for (int k = 0; k < kKinds && ok; ++k) {
        tables.ranges[k] = static_cast<Range*>(mem_heap_calloc(size_t(n) + 1, sizeof(Range)));
        ok = tables.ranges[k] != nullptr;
    }
    if (!ok) {
        // Drops whatever was allocated before the failure and leaves the tables empty, so a later
        // call starts again from nothing.
        ogl2_mark_tables_free();
        return -1;
    }
    const MarkedSets* m = sel_marked_sets();
    for (int i = 1; i <= m->parts.count; ++i) {
        // Part entries count by magnitude: -7 marks part 7 just as 7 does.
        const int p = std::abs(m->parts.items[i]);
        if (p >= 1 && p <= n) tables.part_marked[p] = 1;
    }
    for (int k = 0; k < kKinds; ++k) ranges_fill(list_of(m, k), n, tables.ranges[k]);
    tables.parts = n;
    // Set last, once the arrays are filled, because the lookups rely on this flag alone.
    tables.built = true;
    return 2;
}

void ogl2_mark_tables_free()
{
    mem_heap_free(tables.part_marked);
    for (Range*& r : tables.ranges) mem_heap_free(r);
    tables = Tables{};
}

void ogl2_part_edge_marks_get(int part, PartMarks* marks)
{
    ProjectModel* model = model_static();
    int first, last;
    model_part_edge_range(model, part, &first, &last);
    part_marks(kEdges, part, first, last, marks);
    // part_marks has cleared the whole record, so leaving here keeps the face marks null.
    if (!tables.built || part < 1 || part > tables.parts) return;
    model_part_face_range(model, part, &first, &last);
    marks->face_first = first;
    marks->face_count = last >= first ? last - first + 1 : 0;
    // The face marks share the record with the edge marks but are a separate allocation, which is
    // why edge records have their own free function.
    marks->face_marks = element_marks(kFaces, part, marks->face_first, marks->face_count);
}

void ogl2_part_point_marks_get(int part, PartMarks* marks)
{
    int first, last;
    model_part_point_range(model_static(), part, &first, &last);
    part_marks(kPoints, part, first, last, marks);
}

void ogl2_part_point_marks_free(PartMarks* marks)
{
    mem_heap_free(marks->marks);
    *marks = PartMarks{};
}

// An edge record also holds its part's face marks; the rest goes as a point record's.
void ogl2_part_edge_marks_free(PartMarks* marks)
{
    mem_heap_free(marks->face_marks);
    marks->face_marks = nullptr;
    ogl2_part_point_marks_free(marks);
}

int ogl2_edge_is_marked(int part, int edge, const PartMarks* m)
{
    // The cheap tests come first; the edge's faces are looked up only when the part has marked
    // faces.
    if (m->part_marked || element_marked(edge, m->marks, m->first, m->count)) return 1;
    if (!m->face_marks) return 0;
    int f1 = 0, f2 = 0;
    model_edge_faces(model_static(), part, edge, &f1, &f2);
    // Face numbers are compared without their sign, so either orientation of a face matches its
    // mark.
    return element_marked(std::abs(f1), m->face_marks, m->face_first, m->face_count) ||
           element_marked(std::abs(f2), m->face_marks, m->face_first, m->face_count);
}

int ogl2_point_is_marked(int point, const PartMarks* m)
{
    return m->part_marked || element_marked(point, m->marks, m->first, m->count);
}
