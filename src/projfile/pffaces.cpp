// Faces: one concatenated vertex list with a vertex count per face, in the current
// form or the older FLAECHEN form of {count, start} pairs; ids and links.
#include <algorithm>

#include "core/membuf.h"
#include "core/memheap.h"
#include "model/facetab.h"
#include "model/pointtab.h"
#include "model/model.h"
#include "blockfile/bfblockids.h"
#include "blockfile/bfbuffer.h"
#include "blockfile/bfcontainer.h"
#include "projfile/pfgeom.h"
#include "projfile/pfload.h"
#include "projfile/pfsound.h"

namespace {

// Sizes the tables for F faces and V list entries; the caller writes every entry of the
// list before anything reads it, so a fresh list is not zeroed first.
int faces_size(ProjectModel* model, int F, int V)
{
    int rc = model_face_table_resize(model, F);
    if (rc < 0) return rc;
    if ((rc = model_face_vertex_list_resize_unset(model, V, V)) < 0) return rc;
    model_face_count_set(model, F);
    model_face_vertex_used_set(model, V);
    return 0;
}

void sane_entries(int32_t* list, int m, int points)
{
    for (int k = 0; k < m; ++k) list[k] = projfile_ref_sane(list[k], points);
}

// List entries first .. first + m - 1 (1-based), their point references made sane.
int faces_list_write(ProjectModel* model, int first, int m, int32_t* list)
{
    sane_entries(list, m, model_point_count(model));
    return model_face_vertex_list_write(model, first, m, list);
}

// Sizes the tables for F faces and V list entries and stores list[1..V] and counts[1..F].
int store_faces(ProjectModel* model, int F, int V, int32_t* list, const int32_t* counts)
{
    int rc = faces_size(model, F, V);
    if (rc < 0) return rc;
    if ((rc = faces_list_write(model, 1, V, list + 1)) < 0) return rc;
    return model_face_vertex_counts_write(model, 1, F, counts + 1);
}

// The current form; 1 when its blocks are missing or short (the older form is tried).
// The vertex list is read straight into the table's leaf runs.
int read_current(FILE* stream, ProjectModel* model, int F, int V, ProjFileReader* reader, ReadSoundness* sound)
{
    if (projfile_block_elements(BLK_FACE_VERTEX_LIST, reader) < V || projfile_block_elements(BLK_FACE_REF_NUM_VERT, reader) < F) return 1;
    MemBuffer<int32_t> counts(int64_t(F) + 1, mem_unset);
    if (!counts.p) return -1;
    if (projfile_read_ints(stream, F, counts.p, BLK_FACE_REF_NUM_VERT, reader) != 0) return 1;
    // Faces run consecutively through the list: counts that reach past it refuse the file,
    // counts that leave entries at its end unused are stored as read.
    int64_t sum = 0;
    for (int i = 1; i <= F; ++i) {
        if (counts.p[i] < 0) return -1;
        sum += counts.p[i];
    }
    if (sum > V) return -1;
    if (faces_size(model, F, V) < 0) return -1;
    if (V > 0) {
        struct List {
            FILE* stream;
            ProjFileReader* reader;
            int points, faces;
            const int32_t* counts;
            ReadSoundness* sound;
        } list{stream, reader, model_point_count(model), F, counts.p, sound};
        auto fill = [](int32_t* entries, int32_t m, int32_t at, void* user) {
            const auto* l = static_cast<const List*>(user);
            if (projfile_block_read_next(l->stream, entries, m, PF_TYPE_INT32, BLK_FACE_VERTEX_LIST, l->reader) != 0)
                return -1;
            sane_entries(entries, m, l->points);
            if (l->sound) l->sound->vertices(at + 1, m, entries, l->counts, l->faces);
            return 0;
        };
        if (projfile_run_start(stream, 0, V, PF_TYPE_INT32, BLK_FACE_VERTEX_LIST, reader) != 0) return 1;
        const int rc = model_face_vertex_list_fill(model, 1, V, fill, &list);
        if (rc == -1) return 1;  // a read failed
        if (rc < 0) return -1;
    }
    return model_face_vertex_counts_write(model, 1, F, counts.p + 1) < 0 ? -1 : 0;
}

}  // namespace

int projfile_read_face_table(FILE* stream, int F, int V, int32_t** list, int32_t** ranges, ProjFileReader* reader)
{
    *list = nullptr;
    *ranges = nullptr;
    if (F < 0 || V < 0) return -1;
    if (projfile_block_elements(BLK_FLAECHEN, reader) < int64_t(V) + 2 * int64_t(F)) return -1;
    MemBuffer<int32_t> l(int64_t(V) + 1), r(2 * int64_t(F) + 2);
    if (!l.p || !r.p) return -1;
    if (projfile_read_run(stream, l.p + 1, 0, V, PF_TYPE_INT32, BLK_FLAECHEN, reader) != 0) return -1;
    if (projfile_read_run(stream, r.p + 1, V, 2 * int64_t(F), PF_TYPE_INT32, BLK_FLAECHEN, reader) != 0) return -1;
    for (int k = 1; k <= 2 * F; ++k)
        if (r.p[k] < 0) return -5;
    *list = l.p;
    *ranges = r.p;
    l.p = r.p = nullptr;
    return 0;
}

int projfile_read_face_table_checked(FILE* stream, ProjectModel* model, ProjFileReader* reader)
{
    const int F = model_face_count(model);
    const int V = model_face_vertex_used(model);
    int32_t *list_p, *ranges_p;
    int rc = projfile_read_face_table(stream, F, V, &list_p, &ranges_p, reader);
    if (rc < 0) return rc;
    MemBuffer<int32_t> list(0), ranges(0);
    list.p = list_p;
    ranges.p = ranges_p;

    // Pairs are {count, start}; an invalid pair counts as a face without vertices.
    MemBuffer<int32_t> counts(int64_t(F) + 1);
    if (!counts.p) return -1;
    bool consecutive = true;
    int64_t s = 1, total = 0;
    for (int i = 1; i <= F; ++i) {
        const int64_t c = ranges.p[2 * i - 1], start = ranges.p[2 * i];
        const bool valid = c > 0 && start > 0 && c <= V && start <= V - c + 1;
        counts.p[i] = valid ? int32_t(c) : 0;
        if (!valid || start != s) consecutive = false;
        s += counts.p[i];
        total += counts.p[i];
    }
    if (consecutive) return store_faces(model, F, V, list.p, counts.p) < 0 ? -1 : 0;

    projfile_event(PROJFILE_EVENT_FACES_REBUILT, 6, 0);
    MemBuffer<int32_t> rebuilt(total + 1);
    if (total > 0 && !rebuilt.p) return -1;
    int64_t at = 1;
    for (int i = 1; i <= F; ++i)
        for (int k = 0; k < counts.p[i]; ++k) rebuilt.p[at++] = list.p[ranges.p[2 * i] + k];
    return store_faces(model, F, int(total), rebuilt.p, counts.p) < 0 ? -1 : 0;
}

int projfile_read_face_refs(ProjectModel* model, FILE* stream, ProjFileReader* reader)
{
    const int F = model_face_count(model);
    MemBuffer<int32_t> v(int64_t(F) + 1, mem_unset);
    if (!v.p || projfile_read_ints(stream, F, v.p, BLK_FACE_ASS_PID_UINT, reader) != 0) return -1;
    if (model_face_aux_ensure(model) < 0) return -1;
    model_face_aux_write(model, 1, F, v.p + 1, nullptr);
    if (projfile_read_ints(stream, F, v.p, BLK_FACE_ASS_PID_INT, reader) != 0) return -1;
    model_face_aux_write(model, 1, F, nullptr, v.p + 1);
    return 0;
}

int projfile_read_faces(ProjectModel* model, FILE* stream, ProjFileReader* reader, ReadSoundness* sound)
{
    const int F = model_face_count(model);
    if (F <= 0) return 0;
    const int V = model_face_vertex_used(model);
    int rc = read_current(stream, model, F, V, reader, sound);
    if (rc < 0) return rc;
    if (rc == 1) {
        if (sound) sound->fail();  // the older form is left to the repair's scan
        if ((rc = projfile_read_face_table_checked(stream, model, reader)) < 0) return rc;
    }

    int result = 0;
    MemBuffer<int32_t> ids(int64_t(F) + 1, mem_unset);
    if (!ids.p) return -1;
    if (projfile_read_ints(stream, F, ids.p, BLK_FACE_PID, reader) != 0) {
        result = 1;
    } else {
        if ((rc = model_face_ids_ensure(model)) < 0) return rc;
        if ((rc = model_face_ids_write(model, 1, F, ids.p + 1)) < 0) return rc;
    }
    projfile_read_face_refs(model, stream, reader);
    return result;
}
