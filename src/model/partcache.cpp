/*
 * Manages the triangulation record that each part has: sizing it for the part's faces, freeing,
 * moving and copying it, and marking it out of date. A record owns its two arrays, so code that
 * overwrites one must free or move it first. model_part_loop_counts supplies room and the face
 * count only; the triangles, their total and the valid flag stay zero until the record is filled.
 */
#include "model/partcache.h"

#include <cstring>

#include "core/memheap.h"
#include "model/facetab.h"
#include "model/model.h"

namespace {

// Parts count from 1. Null tells the callers that the part number is out of range or that no
// record is kept for it.
TriangleCache* record_of(ProjectModel* model, int part)
{
    return part >= 1 && part <= model->parts.count ? model_array_slot(model->parts.triangulation, part) : nullptr;
}

}  // namespace

int model_part_loop_counts(ProjectModel* model, int part, TriangleCache* record)
{
    model_part_tri_record_free(record);
    int first = model_part_first_face(model, part), last = model_part_last_face(model, part);
    // An empty range gives 0 faces: first 5 with last 4 fails the first test, first 0 the second.
    // The arrays below are still made, with only their spare entries.
    int faces = last >= first && first > 0 ? last - first + 1 : 0;
    int64_t total = 0;
    for (int f = first; f <= last && faces > 0; ++f) {
        // A face of fewer than three points needs no triangles; counting it
        // negative would take room from the other faces.
        int n = model_face_triangle_count(model, part, f);
        if (n > 0) total += n;
    }
    // The 64-bit sum cannot wrap, and this limit keeps total + 8 within a 32-bit int.
    if (total > 0x7fffffff - 8) return -1;
    record->faces = static_cast<TriangleFaceEntry*>(mem_heap_calloc(size_t(faces) + 4, sizeof(TriangleFaceEntry)));
    record->triangles = static_cast<int32_t(*)[3]>(mem_heap_calloc(size_t(total) + 8, sizeof(int32_t[3])));
    if (!record->faces || !record->triangles) {
        model_part_tri_record_free(record);
        return -1;
    }
    record->face_count = faces;
    return int(total);
}

void model_part_tri_record_free(TriangleCache* record)
{
    mem_heap_free(record->faces);
    mem_heap_free(record->triangles);
    model_part_tri_record_init(record);
}

void model_part_tri_record_init(TriangleCache* record) { std::memset(static_cast<void*>(record), 0, sizeof *record); }

void model_part_tri_record_move(TriangleCache* dst, TriangleCache* src)
{
    *dst = *src;
    model_part_tri_record_init(src);
}

void model_part_tri_records_free(ProjectModel* model)
{
    GrowArr<TriangleCache>& t = model->parts.triangulation;
    for (int i = 1; i <= model->parts.count && t.items && i <= t.last; ++i) model_part_tri_record_free(&t.items[i]);
}

void model_part_tri_invalidate(ProjectModel* model, int part)
{
    if (TriangleCache* r = record_of(model, part)) r->valid = 0;
    model_part_matrix_flag2_clear(model, part);
}

int model_part_triangles_copy(ProjectModel* model, int index, ProjectModel* other, int other_index)
{
    TriangleCache* dst = record_of(model, index);
    // A missing record is an error only if the model has a record table; without one there is
    // nothing to keep up to date.
    if (!dst) return model->parts.triangulation.items ? -1 : 0;
    model_part_tri_record_free(dst);
    const TriangleCache* src = record_of(other, other_index);
    if (!src) return 0;
    // Room as the record was made: face count + 4 entries, triangle count + 8 triangles.
    const size_t faces = size_t(src->face_count > 0 ? src->face_count : 0) + 4;
    const size_t tris = size_t(src->triangle_count > 0 ? src->triangle_count : 0) + 8;
    if (!src->faces && !src->triangles) {
        *dst = *src;
        return 0;
    }
    dst->faces = static_cast<TriangleFaceEntry*>(mem_heap_calloc(faces, sizeof(TriangleFaceEntry)));
    dst->triangles = static_cast<int32_t(*)[3]>(mem_heap_calloc(tris, sizeof(int32_t[3])));
    if (!dst->faces || !dst->triangles) {
        model_part_tri_record_free(dst);
        return -1;
    }
    // Entries 0 to count are copied. With 6 faces the array has 10 entries and 7 are copied; the
    // last three stay zero. The triangles below follow the same pattern.
    if (src->faces) std::memcpy(dst->faces, src->faces, (faces - 3) * sizeof(TriangleFaceEntry));
    if (src->triangles) std::memcpy(dst->triangles, src->triangles, (tris - 7) * sizeof(int32_t[3]));
    dst->valid = src->valid;
    dst->face_count = src->face_count;
    dst->triangle_count = src->triangle_count;
    return 0;
}

void model_part_matrix_record_reset(NormalCache* record)
{
    mem_heap_free(record->face_normals);
    mem_heap_free(record->corner_normals);
    std::memset(static_cast<void*>(record), 0, sizeof *record);
    record->matrix[0] = record->matrix[4] = record->matrix[8] = 1;
}
