#include "model/partcache.h"

#include <cstring>

#include "core/memheap.h"
#include "geometry/tricache.h"
#include "model/facetab.h"
#include "model/model.h"

int model_part_loop_counts(ProjectModel* model, int part, TriangleCache* record)
{
    model_part_tri_record_free(record);
    int first = model_part_first_face(model, part), last = model_part_last_face(model, part);
    int faces = last >= first && first > 0 ? last - first + 1 : 0;
    int64_t total = 0;
    for (int f = first; f <= last && faces > 0; ++f) {
        // A face of fewer than three points needs no triangles; counting it
        // negative would take room from the other faces.
        int n = model_face_triangle_count(model, part, f);
        if (n > 0) total += n;
    }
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
    std::memset(static_cast<void*>(record), 0, sizeof *record);
}

void model_part_matrix_record_reset(NormalCache* record)
{
    mem_heap_free(record->face_normals);
    mem_heap_free(record->corner_normals);
    std::memset(static_cast<void*>(record), 0, sizeof *record);
    record->matrix[0] = record->matrix[4] = record->matrix[8] = 1;
}
