/*
 * Reads and writes the index ranges of parts, with the kind choosing the table. Callers see an
 * inclusive {first, last}, while the trees store an exclusive end. Single ranges go through the
 * part table's own functions; the bulk calls go straight to the tree and convert the end
 * themselves, so both routes must agree on that form.
 */
#include "model/partrange.h"

#include "model/edgetab.h"
#include "model/facetab.h"
#include "model/parttab.h"
#include "model/pointtab.h"
#include "model/model.h"

#include <algorithm>
#include <cstdint>

PartRange model_part_range_of(ProjectModel* model, PartRangeKind kind, int part)
{
    // An empty range, so that a loop from first to last does not run if the kind matches no case.
    PartRange r{0, -1};
    switch (kind) {
    case RANGE_POINTS: model_part_point_range(model, part, &r.first, &r.last); break;
    case RANGE_EDGES: model_part_edge_range(model, part, &r.first, &r.last); break;
    case RANGE_FACES: model_part_face_range(model, part, &r.first, &r.last); break;
    }
    return r;
}

// A range is stored as the words {first, end}, end exclusive, read straight into the record.
static_assert(sizeof(PartRange) == 2 * sizeof(int32_t));

namespace {

SeqRefTree* range_tree(ProjectModel* model, PartRangeKind kind)
{
    PartTable& t = model->parts;
    return kind == RANGE_POINTS ? &t.point_ranges : kind == RANGE_FACES ? &t.face_ranges : &t.edge_ranges;
}

}  // namespace

int model_part_ranges_read(ProjectModel* model, PartRangeKind kind, int first, int n, PartRange* out)
{
    SeqRefTree* tree = range_tree(model, kind);
    if (first < 1 || n < 0) return -8002;
    if (n == 0) return 0;
    // Parts count from 1 and tree entries from 0. Until the loop below has run, last holds the
    // exclusive end.
    if (int rc = seqtree_ref_read_range(tree, first - 1, n, sizeof(PartRange), reinterpret_cast<int32_t*>(out)); rc < 0)
        return rc;
    // Stored {11, 21} becomes 11 to 20.
    for (int k = 0; k < n; ++k) out[k].last -= 1;  // an end of none reads as -1
    return 0;
}

// The whole span is checked before the first write. If the tree fails in a later chunk, the chunks
// before it stay written.
int model_part_ranges_write(ProjectModel* model, PartRangeKind kind, int first, int n, const PartRange* in)
{
    SeqRefTree* tree = range_tree(model, kind);
    // Widening to 64 bits keeps first + n from overflowing before the comparison.
    if (first < 1 || n < 0 || int64_t(first) - 1 + n > tree->count) return -8002;
    // The stored words are {first, end}: a small copy turns a chunk at a time into them.
    constexpr int kChunk = 256;
    // Converting in a local buffer leaves the caller's array unchanged and needs no allocation,
    // however many parts are written.
    PartRange words[kChunk];
    for (int a = 0; a < n; a += kChunk) {
        const int m = std::min(kChunk, n - a);
        // The reverse of the read: 11 to 20 is stored as {11, 21}, and a last of -1 as end 0.
        for (int k = 0; k < m; ++k) words[k] = {in[a + k].first, in[a + k].last + 1};
        const int rc =
            seqtree_ref_write_range(tree, first - 1 + a, m, sizeof(PartRange), reinterpret_cast<int32_t*>(words));
        if (rc < 0) return rc;
    }
    return 0;
}

void model_part_range_first_set(ProjectModel* model, PartRangeKind kind, int part, int first)
{
    switch (kind) {
    case RANGE_POINTS: model_part_first_point_set(model, part, first); break;
    case RANGE_EDGES: model_part_first_edge_set(model, part, first); break;
    case RANGE_FACES: model_part_first_face_set(model, part, first); break;
    }
}

void model_part_range_last_set(ProjectModel* model, PartRangeKind kind, int part, int last)
{
    switch (kind) {
    case RANGE_POINTS: model_part_last_point_set(model, part, last); break;
    case RANGE_EDGES: model_part_last_edge_set(model, part, last); break;
    case RANGE_FACES: model_part_last_face_set(model, part, last); break;
    }
}

void model_part_range_set(ProjectModel* model, PartRangeKind kind, int part, PartRange r)
{
    model_part_range_first_set(model, kind, part, r.first);
    model_part_range_last_set(model, kind, part, r.last);
}

int model_range_table_count(ProjectModel* model, PartRangeKind kind)
{
    switch (kind) {
    case RANGE_POINTS: return model_point_count(model);
    case RANGE_EDGES: return model_edge_count(model);
    default: return model_face_count(model);
    }
}
