// Points, parts, reference points and own coordinate systems.
#include "projfile/pfgeom.h"

#include <algorithm>
#include <climits>
#include <cstring>

#include "core/membuf.h"
#include "core/memheap.h"
#include "model/header.h"
#include "model/model.h"
#include "model/refpoint.h"
#include "model/facetab.h"
#include "model/edgetab.h"
#include "model/partrange.h"
#include "model/parttab.h"
#include "blockfile/bfblockids.h"
#include "blockfile/bfbuffer.h"
#include "blockfile/bfcontainer.h"
#include "blockfile/bfruns.h"

int projfile_read_point_table(FILE* stream, int n, double* buffer, ProjFileReader* reader)
{
    return projfile_read_run(stream, buffer, 0, 3 * int64_t(n), PF_TYPE_DOUBLE, BLK_PUNKTE, reader);
}

int projfile_read_point_refs(ProjectModel* model, int n, FILE* stream, ProjFileReader* reader)
{
    if (!projfile_block_exists(BLK_POINT_ASS_PID_UINT, reader)) return 1;
    const int runs = model_file_version(model) >= 26 ? 2 : 1;
    // Both blocks must hold every run before anything is allocated.
    if (projfile_block_elements(BLK_POINT_ASS_PID_UINT, reader) < runs * int64_t(n) ||
        projfile_block_elements(BLK_POINT_ASS_PID_INT, reader) < runs * int64_t(n))
        return -1;
    // Two runs give every field: the links are then written once, not zeroed first.
    int rc = model_point_links_create(model, runs == 2 ? n : 0);
    if (rc < 0) return rc;
    // The runs of a slice are read into flat columns (ids of both links, then their
    // kinds) and put into the links in place. Without the second runs the second link
    // keeps its id and gets kind 0. A quarter slice: the four columns take the memory of
    // one (this read adds to the peak of a load).
    const int64_t slice = std::min<int64_t>(n, PROJFILE_SLICE / 4);
    MemBuffer<int32_t> values(4 * slice, mem_unset);
    if (!values.p) return -1;
    if (runs < 2) std::fill(values.p + 3 * slice, values.p + 4 * slice, 0);
    const int32_t* const fields[4] = {values.p, runs == 2 ? values.p + slice : nullptr, values.p + 2 * slice,
                                      values.p + 3 * slice};
    for (int64_t a = 0; a < n; a += slice) {
        const int m = int(std::min<int64_t>(slice, n - a));
        for (int k = 0; k < runs; ++k)
            if (projfile_read_run(stream, values.p + k * slice, k * int64_t(n) + a, m, PF_TYPE_INT32,
                                  BLK_POINT_ASS_PID_UINT, reader) != 0 ||
                projfile_read_run(stream, values.p + (2 + k) * slice, k * int64_t(n) + a, m, PF_TYPE_INT32,
                                  BLK_POINT_ASS_PID_INT, reader) != 0)
                return -1;
        model_point_links_put(model, int(a) + 1, m, fields);
    }
    return 0;
}

int projfile_read_points(ProjectModel* model, FILE* stream, ProjFileReader* reader)
{
    const int n = model_point_count(model);
    if (n <= 0) return 0;
    if (projfile_block_elements(BLK_PUNKTE, reader) < 3 * int64_t(n)) return -1;
    if (model_point_table_init(model) < 0) return -8001;
    {
        // Read straight into the coordinate column: no scratch copy.
        struct Source {
            FILE* stream;
            ProjFileReader* reader;
        } source{stream, reader};
        auto fill = [](double* xyz, int count, void* user) {
            const auto* s = static_cast<const Source*>(user);
            return projfile_block_read_next(s->stream, xyz, 3 * count, PF_TYPE_DOUBLE, BLK_PUNKTE, s->reader) == 0 ? 0
                                                                                                                   : -1;
        };
        if (projfile_run_start(stream, 0, 3 * int64_t(n), PF_TYPE_DOUBLE, BLK_PUNKTE, reader) != 0 ||
            model_points_fill(model, 1, n, fill, &source) < 0)
            return -1;
    }
    if (projfile_block_elements(BLK_POINT_PID, reader) >= n) {
        MemBuffer<int32_t> ids(n, mem_unset);
        if (ids.p && projfile_read_run(stream, ids.p, 0, n, PF_TYPE_INT32, BLK_POINT_PID, reader) == 0) {
            if (int rc = model_point_ids_load(model, n, ids.p); rc < 0) return rc;
        }
    }
    return projfile_read_point_refs(model, n, stream, reader) < 0 ? -1 : 0;
}

namespace {

// The kind and the three ranges of parts from their records of seven, written a column
// at a time; a slice the columns do not hold goes part by part through the setters,
// which skip slots that do not exist.
void parts_store(ProjectModel* model, const int32_t* rec, int n)
{
    constexpr int kSlice = 4096;
    MemBuffer<int32_t> kinds(kSlice);
    MemBuffer<PartRange> ranges(3 * kSlice);
    const PartRangeKind order[3] = {RANGE_POINTS, RANGE_FACES, RANGE_EDGES};  // as in the record
    for (int a = 1; a <= n; a += kSlice) {
        const int m = std::min(kSlice, n - a + 1);
        const int32_t* r = rec + 7 * size_t(a - 1);
        bool whole = kinds.p && ranges.p;
        for (int i = 0; whole && i < m; ++i) {
            kinds.p[i] = r[7 * i];
            for (int k = 0; k < 3; ++k) ranges.p[k * kSlice + i] = {r[7 * i + 1 + 2 * k], r[7 * i + 2 + 2 * k]};
        }
        whole = whole && model_part_kinds_write(model, a, m, kinds.p) == 0;
        for (int k = 0; whole && k < 3; ++k)
            whole = model_part_ranges_write(model, order[k], a, m, ranges.p + k * kSlice) == 0;
        for (int i = 0; !whole && i < m; ++i) {
            model_part_kind_set(model, a + i, r[7 * i]);
            for (int k = 0; k < 3; ++k)
                model_part_range_set(model, order[k], a + i, {r[7 * i + 1 + 2 * k], r[7 * i + 2 + 2 * k]});
        }
    }
}

}  // namespace

int projfile_read_parts(FILE* stream, ProjectModel* model, ProjFileReader* reader)
{
    const int n = model_part_count(model);
    int rc = model_part_capacity_grow(model, 0);
    if (rc < 0) return rc;
    if (n <= 0) return 0;
    if (projfile_block_elements(BLK_MAKROS, reader) < 7 * int64_t(n)) return -1;
    MemBuffer<int32_t> rec(7 * int64_t(n), mem_unset);
    if (!rec.p) return -1;
    if (projfile_read_run(stream, rec.p, 0, 7 * int64_t(n), PF_TYPE_INT32, BLK_MAKROS, reader) != 0) return -1;
    int m[3] = {0, 0, 0};  // largest last point, face and edge so far
    // Indexes far outside the tables mean the same as just outside them; the cut keeps
    // the range arithmetic (last + 1) inside int.
    const int64_t counts[3] = {model_point_count(model), model_face_count(model), model_edge_count(model)};
    for (int i = 1; i <= n; ++i) {
        int32_t* r = rec.p + 7 * size_t(i - 1);
        for (int k = 0; k < 6; ++k) r[1 + k] = int32_t(std::clamp<int64_t>(r[1 + k], -1, counts[k / 2] + 1));
        for (int k = 0; k < 3; ++k) {
            int32_t& first = r[1 + 2 * k];
            int32_t& last = r[2 + 2 * k];
            if (last == 0 || last < first) {
                first = m[k] + 1;
                last = m[k];
            } else if (last >= m[k]) {
                m[k] = last;
            }
        }
    }
    parts_store(model, rec.p, n);
    return 0;
}

int projfile_read_ref_points(FILE* stream, ProjectModel* model, ProjFileReader* reader)
{
    const int n = model_part_count(model);
    RefPointTable* table = model_part_refpoints(model);
    if (n <= 0 || model_refpoint_table_reserve(table, n + 1) < 0) return -1;
    MemBuffer<int32_t> counts(int64_t(n) + 1);
    if (!counts.p) return -1;
    if (projfile_read_ints(stream, n, counts.p, BLK_REF_PUNKTE1, reader) != 0) return -1;

    // The points announced must be covered by the coordinate block (or, in older files
    // that have none, stay within what a file of this size can mean).
    int64_t total = 0;
    for (int i = 1; i <= n; ++i) total += counts.p[i] > 0 ? counts.p[i] : 0;
    const bool current = projfile_block_elements(BLK_PART_REFPUNKTE_KOOS, reader) >= 3 * total;
    if (!current && total > (reader->file_size > 0 ? reader->file_size : 0)) return -1;
    if (total > INT_MAX / 4) return -1;

    // One block for all parts' points, each entry written once below.
    RefPointEntry* points = model_refpoint_table_layout(table, n, counts.p);
    if (!points) return -1;
    const int r = int(total);
    if (r <= 0) return 0;

    if (current) {
        // Read whole before use; a run that cannot be read is not used.
        MemBuffer<double> xyz(3 * int64_t(r), mem_unset);
        MemBuffer<int32_t> types(r, mem_unset), ids(r, mem_unset);
        if (!xyz.p || !types.p || !ids.p) return -4;
        if (projfile_read_run(stream, xyz.p, 0, 3 * int64_t(r), PF_TYPE_DOUBLE, BLK_PART_REFPUNKTE_KOOS, reader) == 0) {
            const bool has_types =
                projfile_read_run(stream, types.p, 0, r, PF_TYPE_INT32, BLK_PART_REFPUNKTE_TYP, reader) == 0;
            const bool has_ids = projfile_read_run(stream, ids.p, 0, r, PF_TYPE_INT32, BLK_PART_REFPUNKTE_PID, reader) == 0;
            for (int k = 0; k < r; ++k) {
                const double* p = xyz.p + 3 * size_t(k);
                points[k] = {{p[0], p[1], p[2]}, has_types ? types.p[k] : 0, has_ids ? ids.p[k] : 0};
            }
            return 0;
        }
    }
    std::fill(points, points + r, RefPointEntry{});
    MemBuffer<double> four(12 * int64_t(n));
    if (!four.p) return -4;
    if (projfile_read_run(stream, four.p, 0, 12 * int64_t(n), PF_TYPE_DOUBLE, BLK_REF_PUNKTE2, reader) != 0) return 0;
    // The older block holds the first four points of each part; ids count up in order.
    int k = 0;
    for (int i = 1; i <= n; ++i)
        for (int d = 1; d <= model_refpoint_count_of(model, 4, i); ++d, ++k) {
            if (d <= 4) std::memcpy(points[k].xyz, four.p + 12 * size_t(i - 1) + 3 * size_t(d - 1), 3 * sizeof(double));
            points[k].id = k + 1;
        }
    if (table->last_id < k) table->last_id = k;
    return 0;
}

int projfile_read_own_coords(FILE* stream, int n, TwoPointTable* table, int id, ProjFileReader* reader)
{
    return model_two_point_table_read(stream, n, table, id, reader);
}
