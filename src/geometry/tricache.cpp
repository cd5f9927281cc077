/*
 * Stores the triangulation of each part in a slot of a table on the model and answers lookups by
 * part, by face and by triangle number. Access goes through geom_part_tri_cache, which makes the
 * table on first request. The lookups do not triangulate, so geom_part_triangulate or
 * geom_parts_triangulate has to run first. Parts, faces and triangles count from 1, and a part's
 * faces are stored relative to its first face.
 */
#include "geometry/tricache.h"

#include <cstdlib>

#include "core/parfor.h"
#include "geometry/facetri.h"
#include "geometry/normcache.h"
#include "model/model.h"
#include "model/partcache.h"

TriangleCache* geom_part_tri_cache(ProjectModel* model, int part)
{
    GrowArr<TriangleCache>& slots = model->parts.triangulation;
    if (part < 1 || part > model->parts.count) return nullptr;
    if (!slots.items && model_part_cache_create(model, PART_CACHE_TRIANGULATION) < 0) return nullptr;
    // The part count and the table's size are separate values, so the index is checked against
    // both.
    if (!slots.items || part > slots.last) return nullptr;
    return &slots.items[part];
}

int geom_part_triangulate(ProjectModel* model, int part)
{
    TriangleCache* cache = part > 0 ? geom_part_tri_cache(model, part) : nullptr;
    if (!cache) return -8002;
    if (cache->valid) return 1;
    model_part_tri_record_free(cache);
    return geom_triangulate_part(model, part, cache);
}

bool geom_parts_triangulate(ProjectModel* model, const int* parts, int n)
{
    if (n < 1) return true;
    // Asking for part 1 is what creates both tables. A model without parts has no part 1, so n >=
    // 1 then gives false.
    if (!geom_part_tri_cache(model, 1) || !geom_part_normal_cache(model, 1)) return false;
    // A listed part should occur once: two workers could otherwise fill the same slot together.
    // The single results are dropped, so true does not mean that each part succeeded.
    par_for(0, n - 1, 512, [model, parts](int begin, int end) {
        for (int i = begin; i <= end; ++i) geom_part_triangulate(model, parts ? parts[i] : i + 1);
    });
    return true;
}

int geom_part_triangles_get(ProjectModel* model, int part, int* count, const int32_t (**triangles)[3])
{
    *count = 0;
    *triangles = nullptr;
    TriangleCache* cache = geom_part_tri_cache(model, part);
    if (!cache || !cache->valid) return -1;
    *count = cache->triangle_count;
    *triangles = cache->triangles;
    return 0;
}

namespace {

// Position of the face within the part's stored faces, 0 when outside.
int face_position(ProjectModel* model, int part, const TriangleCache* cache, int face)
{
    // With first face 41, face 43 has position 3 and face 40 has position 0, which is refused.
    int pos = face - model_part_first_face(model, part) + 1;
    return cache && pos >= 1 && pos <= cache->face_count && cache->faces ? pos : 0;
}

}  // namespace

int geom_face_triangles_get(ProjectModel* model, int part, int face, int* count,
                            const int32_t (**triangles)[3])
{
    *count = 0;
    *triangles = nullptr;
    TriangleCache* cache = geom_part_tri_cache(model, part);
    int pos = face_position(model, part, cache, face);
    if (!pos || !cache->valid) return -1;
    *count = cache->faces[pos].count;
    // One before the first, so that element 1 is the face's first triangle.
    *triangles = cache->triangles + (cache->faces[pos].first - 1);
    return 0;
}

int geom_face_triangle_count(ProjectModel* model, int part, int face)
{
    TriangleCache* cache = geom_part_tri_cache(model, part);
    int pos = face_position(model, part, cache, face);
    return pos ? cache->faces[pos].count : 0;
}

int geom_face_first_triangle(ProjectModel* model, int part, int face)
{
    TriangleCache* cache = geom_part_tri_cache(model, part);
    int pos = face_position(model, part, cache, face);
    return pos ? cache->faces[pos].first : 0;
}

// Search order for bsearch over faces with ascending ranges. With first 5 and count 3, key 4 gives
// -1, keys 5 to 7 give 0 and key 8 gives 1. An empty face matches no key. The sum is made in 64
// bits so that it cannot overflow.
int geom_triangle_range_compare(const void* key, const void* entry)
{
    int k = *static_cast<const int*>(key);
    const TriangleFaceEntry* e = static_cast<const TriangleFaceEntry*>(entry);
    if (k < e->first) return -1;
    if (int64_t(k) >= int64_t(e->first) + e->count) return 1;
    return 0;
}

int geom_triangle_face_find(ProjectModel* model, int part, int triangle)
{
    TriangleCache* cache = geom_part_tri_cache(model, part);
    if (!cache || !cache->valid || !cache->faces || triangle < 1 || triangle > cache->triangle_count) return 0;
    // Element 0 of the faces is unused, so the search starts at element 1, while the difference
    // below is taken from element 0 and gives the 1-based position directly.
    const void* hit = std::bsearch(&triangle, cache->faces + 1, size_t(cache->face_count),
                                   sizeof(TriangleFaceEntry), geom_triangle_range_compare);
    if (!hit) return 0;
    int pos = int(static_cast<const TriangleFaceEntry*>(hit) - cache->faces);
    return model_part_first_face(model, part) + pos - 1;
}
