// Edges: point and face references, line types and pens, ids and links.
#include <climits>

#include "appearance/appblocks.h"
#include "core/memheap.h"
#include "model/edgetab.h"
#include "model/model.h"
#include "blockfile/bfblockids.h"
#include "blockfile/bfbuffer.h"
#include "blockfile/bfcontainer.h"
#include "projfile/pfgeom.h"

namespace {

// Two runs of n int32 (run k starts at k * n) into 1-based arrays.
int read_runs(FILE* stream, int n, int first_run, int runs, int32_t** out, int id, ProjFileReader* reader)
{
    if (projfile_block_elements(id, reader) < int64_t(first_run + runs) * n) return -1;
    for (int k = 0; k < runs; ++k)
        if (projfile_read_run(stream, out[k] + 1, int64_t(first_run + k) * n, n, PF_TYPE_INT32, id, reader) != 0)
            return -1;
    return 0;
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
    if (projfile_block_elements(BLK_KANTEN1, reader) < 4 * int64_t(n)) return -1;
    int32_t* out[4] = {first, second, face1, face2};
    return read_runs(stream, n, 0, 4, out, BLK_KANTEN1, reader);
}

int projfile_read_edge_flags(FILE* stream, int n, int32_t* line_types, int32_t* pens, ProjFileReader* reader)
{
    int32_t* out[2] = {line_types, pens};
    if (read_runs(stream, n, 0, 2, out, BLK_TAG_KANTEN2_NEU, reader) == 0) {
        // Pens in the full numbering replace the folded ones when the block is whole.
        MemBuffer<int32_t> full(int64_t(n) + 1);
        int32_t* run[1] = {full.p};
        if (full.p && read_runs(stream, n, 0, 1, run, BLK_STIFTFLEX_KANTEN, reader) == 0)
            for (int i = 1; i <= n; ++i) pens[i] = pen_index_wrap(full.p[i], 128);
        return 0;
    }
    // Older files: one hexadecimal digit per edge for the line type, then one for the pen.
    if (projfile_block_elements(BLK_KANTEN2, reader) < 2 * int64_t(n)) return -1;
    auto* digits = static_cast<unsigned char*>(mem_heap_malloc(2 * size_t(n)));
    if (!digits) return -1;
    int rc = projfile_read_run(stream, digits, 0, 2 * int64_t(n), PF_TYPE_ANSI, BLK_KANTEN2, reader);
    if (rc == 0)
        for (int i = 1; i <= n; ++i) {
            line_types[i] = projfile_hex_digit(digits[i - 1]);
            pens[i] = projfile_hex_digit(digits[n + i - 1]);
        }
    mem_heap_free(digits);
    return rc == 0 ? 0 : -1;
}

int projfile_read_edge_refs(ProjectModel* model, FILE* stream, ProjFileReader* reader)
{
    const int n = model_edge_count(model);
    MemBuffer<int32_t> v(int64_t(n) + 1);
    if (!v.p) return -1;
    int32_t* out[1] = {v.p};
    if (read_runs(stream, n, 0, 1, out, BLK_EDGE_ASS_PID_UINT, reader) != 0) return -1;
    if (model_edge_links_ensure(model) < 0) return -1;
    model_edge_links_write(model, 1, n, v.p + 1, nullptr);
    if (read_runs(stream, n, 0, 1, out, BLK_EDGE_ASS_PID_INT, reader) != 0) return -1;
    model_edge_links_write(model, 1, n, nullptr, v.p + 1);
    return 0;
}

int projfile_read_edges(ProjectModel* model, FILE* stream, ProjFileReader* reader)
{
    const int n = model_edge_count(model);
    if (n <= 0) return 0;
    // KANTEN1 must hold all four runs before the tables are sized from INFO.
    if (projfile_block_elements(BLK_KANTEN1, reader) < 4 * int64_t(n)) return -1;
    int rc = model_edge_table_init(model);
    if (rc < 0) return rc;
    {
        MemBuffer<int32_t> p1(int64_t(n) + 1), p2(int64_t(n) + 1), f1(int64_t(n) + 1), f2(int64_t(n) + 1);
        if (!p1.p || !p2.p || !f1.p || !f2.p) return -1;
        if (projfile_read_edge_table(stream, n, p1.p, p2.p, f1.p, f2.p, reader) != 0) return -1;
        // The columns take whole runs: the first two runs become the point pairs, the
        // last two the face pairs.
        MemBuffer<int32_t> pairs(2 * int64_t(n));
        if (!pairs.p) return -1;
        const int points = model_point_count(model), faces = model_face_count(model);
        for (int i = 1; i <= n; ++i) {
            pairs.p[2 * (i - 1)] = projfile_ref_sane(p1.p[i], points);
            pairs.p[2 * (i - 1) + 1] = projfile_ref_sane(p2.p[i], points);
        }
        if (model_edge_points_write(model, 1, n, pairs.p) < 0) return -1;
        for (int i = 1; i <= n; ++i) {
            pairs.p[2 * (i - 1)] = projfile_ref_sane(f1.p[i], faces);
            pairs.p[2 * (i - 1) + 1] = projfile_ref_sane(f2.p[i], faces);
        }
        if (model_edge_faces_write(model, 1, n, pairs.p) < 0) return -1;
    }
    {
        MemBuffer<int32_t> types(int64_t(n) + 1), pens(int64_t(n) + 1);
        MemBuffer<EdgePenRecord> records(n);
        if (!types.p || !pens.p || !records.p) return -1;
        if (projfile_read_edge_flags(stream, n, types.p, pens.p, reader) != 0) return -1;
        for (int i = 1; i <= n; ++i) records.p[i - 1] = {pens.p[i], types.p[i]};
        if (model_edge_pens_write(model, 1, n, records.p) < 0) return -1;
    }
    if (projfile_block_elements(BLK_EDGE_PID, reader) >= n) {
        MemBuffer<int32_t> ids(int64_t(n) + 1);
        int32_t* out[1] = {ids.p};
        if (ids.p && read_runs(stream, n, 0, 1, out, BLK_EDGE_PID, reader) == 0) {
            if ((rc = model_edge_ids_ensure(model)) < 0) return rc;
            if (model_edge_ids_write(model, 1, n, ids.p + 1) < 0) return -1;
        }
    }
    projfile_read_edge_refs(model, stream, reader);
    return 0;
}
