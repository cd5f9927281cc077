/*
 * Merges coinciding points of one model part and can then trim the unused tail of its point range.
 * The merge copies the part's coordinates to a scratch array, clusters them with 1e-5, compacts
 * the points and, if some went away, remaps the references to them. The weld runs the merge first
 * and looks for a tail only when it removed something. Both return 0 or a negative code, -8001
 * when scratch memory runs out.
 */
#include <algorithm>
#include <cstdlib>

#include "core/memheap.h"
#include "core/mathvec.h"
#include "geometry/geompart.h"
#include "geometry/kdtree.h"
#include "geometry/pfmerge.h"
#include "model/model.h"

int geom_part_points_merge(ProjectModel* model, int* removed, int part, int keep_table, int link_mode, int link_arg,
                           double* values)
{
    *removed = 0;
    int first = 0, last = -1;
    model_part_point_range(model, part, &first, &last);
    const int n = last - first + 1;
    if (first < 1 || n <= 1) return 0;
    auto* pts = static_cast<Point3*>(mem_heap_malloc(sizeof(Point3) * size_t(n)));
    auto* map = static_cast<int32_t*>(mem_heap_malloc(sizeof(int32_t) * size_t(n)));
    auto* index = static_cast<int32_t*>(mem_heap_malloc(sizeof(int32_t) * size_t(n)));
    // One test covers all three allocations; each later step needs rc == 0, so a failure falls
    // through to the common frees.
    int rc = pts && map && index ? 0 : -8001;
    for (int k = 0; rc == 0 && k < n; ++k) model_point_coords_local(model, 0, first + k, &pts[k].x, &pts[k].y, &pts[k].z);
    if (rc == 0) rc = geom_points_cluster(n, pts, map, 1e-5);
    if (rc == 0 && link_mode == 1) rc = points_clusters_resolve(model, n, map, first, link_arg, values);
    if (rc == 0) rc = points_compact(model, part, map, index, removed, keep_table, 1, values);
    if (rc == 0 && *removed > 0) rc = points_refs_remap(model, part, index, n);
    mem_heap_free(pts);
    mem_heap_free(map);
    mem_heap_free(index);
    // Positive codes from the helpers count as success.
    return rc < 0 ? rc : 0;
}

int geom_part_points_weld(ProjectModel* model, int part, int link_mode, int link_arg, double* values)
{
    int removed = 0;
    if (int rc = geom_part_points_merge(model, &removed, part, 1, link_mode, link_arg, values); rc < 0) return rc;
    if (removed <= 0) return 0;
    int first = 0, last = -1;
    // The range is read again because the merge may have shortened it.
    model_part_point_range(model, part, &first, &last);
    // The highest point still referenced; faces count too, so that a part without
    // edges keeps the points its faces use.
    int used = first;
    int fe = 0, le = -1, ff = 0, lf = -1;
    model_part_edge_range(model, part, &fe, &le);
    model_part_face_range(model, part, &ff, &lf);
    for (int e = std::max(fe, 1); e <= le; ++e) {
        int p1, p2;
        model_edge_points(model, part, e, &p1, &p2);
        used = std::max(used, std::max(p1, p2));
    }
    for (int f = std::max(ff, 1); f <= lf; ++f)
        for (int k = 0, m = model_face_vertex_count(model, part, f); k < m; ++k)
            used = std::max(used, std::abs(model_face_vertex_at(model, part, f, k)));
    if (used >= last) return 0;
    const int count = last - used;
    // The list is 1-based, hence the extra entry: with used = 7 and last = 10, list[1..3] is 8, 9,
    // 10.
    auto* list = static_cast<int32_t*>(mem_heap_malloc(sizeof(int32_t) * (size_t(count) + 1)));
    if (!list) return -8001;
    for (int k = 1; k <= count; ++k) list[k] = used + k;
    geom_part_points_remove(model, part, count, list, 1);
    mem_heap_free(list);
    return 0;
}
