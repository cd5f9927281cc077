// Edges: point and face references, line types and pens, ids and links.
#include <algorithm>
#include <climits>

#include "appearance/appblocks.h"
#include "core/memheap.h"
#include "model/edgetab.h"
#include "model/model.h"
#include "blockfile/bfblockids.h"
#include "blockfile/bfbuffer.h"
#include "blockfile/bfcontainer.h"
#include "projfile/pfgeom.h"
#include "projfile/pfsound.h"

namespace {

// runs runs of n int32 from run first_run on (run k starts at k * n) into 1-based arrays.
int read_runs(FILE* stream, int n, int first_run, int runs, int32_t** out, int id, ProjFileReader* reader)
{
    if (projfile_block_elements(id, reader) < int64_t(first_run + runs) * n) return -1;
    for (int k = 0; k < runs; ++k)
        if (projfile_read_run(stream, out[k] + 1, int64_t(first_run + k) * n, n, PF_TYPE_INT32, id, reader) != 0)
            return -1;
    return 0;
}

// Two runs interleaved into pairs, each reference made sane for a table of count.
void sane_pairs(const int32_t* __restrict first, const int32_t* __restrict second, int64_t m, int32_t count,
                int32_t* __restrict pairs)
{
    for (int64_t i = 0; i < m; ++i) {
        pairs[2 * i] = projfile_ref_sane(first[i], count);
        pairs[2 * i + 1] = projfile_ref_sane(second[i], count);
    }
}

}  // namespace

int projfile_read_edge_pairs(FILE* stream, int n, int32_t* first, int32_t* second, ProjFileReader* reader)
{
    int32_t* out[2] = {first, second};
    return read_runs(stream, n, 0, 2, out, BLK_KANTEN1, reader);
}

int projfile_read_edge_table(FILE* stream, int n, int32_t* first, int32_t* second, int32_t* face1, int32_t* face2,
                             ProjFileReader* reader)
{
    int32_t* out[4] = {first, second, face1, face2};
    return read_runs(stream, n, 0, 4, out, BLK_KANTEN1, reader);
}

int projfile_read_edge_flags(ProjectModel* model, FILE* stream, ProjFileReader* reader)
{
    const int n = model_edge_count(model);
    const int64_t slice = std::min<int64_t>(n, PROJFILE_SLICE);
    // The records are put together straight in the column's leaf runs from the runs read:
    // line types and pens (as stored, or their hexadecimal digits), pens replaced by their
    // full numbering when given.
    struct Columns {
        const int32_t* types = nullptr;
        const int32_t* pens = nullptr;
        const int32_t* wide = nullptr;
        const unsigned char* type_digits = nullptr;
        const unsigned char* pen_digits = nullptr;
    };
    auto put = [](EdgePenRecord* records, int32_t m, int32_t at, void* user) {
        const auto* c = static_cast<const Columns*>(user);
        if (c->type_digits) {
            for (int32_t i = 0; i < m; ++i)
                records[i] = {projfile_hex_digit(c->pen_digits[at + i]), projfile_hex_digit(c->type_digits[at + i])};
        } else if (c->wide) {
            for (int32_t i = 0; i < m; ++i) records[i] = {pen_index_wrap(c->wide[at + i], 128), c->types[at + i]};
        } else {
            for (int32_t i = 0; i < m; ++i) records[i] = {c->pens[at + i], c->types[at + i]};
        }
        return 0;
    };
    if (projfile_block_elements(BLK_TAG_KANTEN2_NEU, reader) >= 2 * int64_t(n)) {
        // Line types, then pens; pens in the full numbering replace the folded ones when
        // their block is whole.
        MemBuffer<int32_t> runs(3 * slice, mem_unset);
        if (!runs.p) return -1;
        const bool full = projfile_block_elements(BLK_STIFTFLEX_KANTEN, reader) >= n;
        auto store = [&](int64_t a, int64_t m) {
            Columns c;
            c.types = runs.p;
            c.pens = runs.p + slice;
            int32_t* wide = runs.p + 2 * slice;
            if (full && projfile_read_run(stream, wide, a, m, PF_TYPE_INT32, BLK_STIFTFLEX_KANTEN, reader) == 0)
                c.wide = wide;
            return model_edge_pens_fill(model, int(a) + 1, int(m), put, &c) < 0 ? -1 : 0;
        };
        return projfile_read_runs_sliced(stream, n, 1, 0, 2, PF_TYPE_INT32, BLK_TAG_KANTEN2_NEU, reader, runs.p, slice,
                                         store);
    }
    // Older files: one hexadecimal digit per edge for the line type, then one for the pen.
    if (projfile_block_elements(BLK_KANTEN2, reader) < 2 * int64_t(n)) return -1;
    MemBuffer<unsigned char> digits(2 * int64_t(n));
    if (!digits.p) return -1;
    if (projfile_read_run(stream, digits.p, 0, 2 * int64_t(n), PF_TYPE_ANSI, BLK_KANTEN2, reader) != 0) return -1;
    Columns c;
    c.type_digits = digits.p;
    c.pen_digits = digits.p + n;
    return model_edge_pens_fill(model, 1, n, put, &c) < 0 ? -1 : 0;
}

int projfile_read_edge_refs(ProjectModel* model, FILE* stream, ProjFileReader* reader)
{
    const int n = model_edge_count(model);
    MemBuffer<int32_t> v(int64_t(n) + 1, mem_unset);
    if (!v.p) return -1;
    int32_t* out[1] = {v.p};
    if (read_runs(stream, n, 0, 1, out, BLK_EDGE_ASS_PID_UINT, reader) != 0) return -1;
    if (model_edge_links_ensure(model) < 0) return -1;
    model_edge_links_write(model, 1, n, v.p + 1, nullptr);
    if (read_runs(stream, n, 0, 1, out, BLK_EDGE_ASS_PID_INT, reader) != 0) return -1;
    model_edge_links_write(model, 1, n, nullptr, v.p + 1);
    return 0;
}

int projfile_read_edges(ProjectModel* model, FILE* stream, ProjFileReader* reader, ReadSoundness* sound)
{
    const int n = model_edge_count(model);
    if (n <= 0) return 0;
    // KANTEN1 must hold all four runs before the tables are sized from INFO.
    if (projfile_block_elements(BLK_KANTEN1, reader) < 4 * int64_t(n)) return -1;
    int rc = model_edge_table_init(model);
    if (rc < 0) return rc;
    {
        // The four runs (first points, second points, first faces, second faces) go in
        // slices straight into the leaf runs of the point and face pair columns.
        const int64_t slice = std::min<int64_t>(n, PROJFILE_SLICE);
        MemBuffer<int32_t> runs(4 * slice, mem_unset);
        if (!runs.p) return -1;
        struct Pairs {
            const int32_t* first;
            const int32_t* second;
            int32_t count;  // of the table referred to
        };
        auto fill = [](int32_t* pairs, int32_t m, int32_t at, void* user) {
            const auto* p = static_cast<const Pairs*>(user);
            sane_pairs(p->first + at, p->second + at, m, p->count, pairs);
            return 0;
        };
        const int points = model_point_count(model), faces = model_face_count(model);
        auto store = [&](int64_t a, int64_t m) {
            if (sound) sound->edges(int(a) + 1, int(m), runs.p, slice);
            Pairs p{runs.p, runs.p + slice, points}, f{runs.p + 2 * slice, runs.p + 3 * slice, faces};
            if (model_edge_points_fill(model, int(a) + 1, int(m), fill, &p) < 0 ||
                model_edge_faces_fill(model, int(a) + 1, int(m), fill, &f) < 0)
                return -1;
            return 0;
        };
        if (projfile_read_runs_sliced(stream, n, 1, 0, 4, PF_TYPE_INT32, BLK_KANTEN1, reader, runs.p, slice, store) != 0)
            return -1;
    }
    if (projfile_read_edge_flags(model, stream, reader) != 0) return -1;
    if (projfile_block_elements(BLK_EDGE_PID, reader) >= n) {
        MemBuffer<int32_t> ids(int64_t(n) + 1, mem_unset);
        int32_t* out[1] = {ids.p};
        if (ids.p && read_runs(stream, n, 0, 1, out, BLK_EDGE_PID, reader) == 0)
            if ((rc = model_edge_ids_load(model, n, ids.p + 1)) < 0) return rc;
    }
    projfile_read_edge_refs(model, stream, reader);
    return 0;
}
