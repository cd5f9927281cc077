#include "plot/hiddenray.h"

#include <cmath>

#include "core/memheap.h"
#include "core/mathvec.h"
#include "geometry/boxtree.h"
#include "geometry/measure.h"
#include "geometry/normcache.h"
#include "geometry/oglview.h"
#include "geometry/tricache.h"
#include "model/clipbox.h"
#include "model/geomcache.h"
#include "model/modelpick.h"
#include "model/parttab.h"

namespace {

RayStackEntry* stack_alloc(int capacity)
{
    return static_cast<RayStackEntry*>(mem_heap_calloc(size_t(capacity) + 1, sizeof(RayStackEntry)));
}

struct RayQuery {
    ProjectModel* model;
    const ClipBox* clip;
    HiddenScratch* scratch;
    HiddenPartFilter part_filter;
    HiddenFaceFilter face_filter;
    void* data;
    const Point3* offset;
    Point3 origin, dir;
    double dist;  // eye (ray start) to the point
    int part, base;
    const int32_t (*tris)[3];
};

int triangle_visit(int t, RayBoxSetup*, void* user)
{
    auto* q = static_cast<RayQuery*>(user);
    const int32_t tri[3] = {q->base + q->tris[t][0], q->base + q->tris[t][1], q->base + q->tris[t][2]};
    double g[3], hit, w[2];
    geom_triangle_normal(q->model, tri, &g[0], &g[1], &g[2]);
    const double gr = g[0] * q->dir.x + g[1] * q->dir.y + g[2] * q->dir.z;
    if (!(gr < 0) || !geom_ray_triangle_hit(q->model, tri, &q->origin, &q->dir, &hit, w)) return 0;
    // A face through the point itself must not hide it: the hit is pushed back by
    // the core tolerance across the face.
    const double pushed = hit - 0x1p-20 / gr;
    if (!(pushed < q->dist)) return 0;
    const Point3 at{q->origin.x + pushed * q->dir.x, q->origin.y + pushed * q->dir.y, q->origin.z + pushed * q->dir.z};
    if (!model_clip_box_contains_xyz(at.x, at.y, at.z, q->clip)) return 0;
    if (q->face_filter && !q->face_filter(q->model, q->part, geom_triangle_face_find(q->model, q->part, t), q->data))
        return 0;
    return 1;
}

}  // namespace

int hidden_scratch_tri_fit(HiddenScratch* s, int n)
{
    if (n <= s->tri_capacity) return 0;
    int c = s->tri_capacity < 7 ? 7 : s->tri_capacity;
    while (c < n) c = 2 * c + 1;
    RayStackEntry* grown = stack_alloc(c);
    if (!grown) return -1;
    mem_heap_free(s->tri_stack);
    s->tri_stack = grown;
    s->tri_capacity = c;
    return 0;
}

namespace {

int part_visit(int part, RayBoxSetup* setup, void* user)
{
    auto* q = static_cast<RayQuery*>(user);
    if (q->part_filter && !q->part_filter(q->model, part, q->data)) return 0;
    if (geom_part_triangulate(q->model, part) < 0) return 0;
    if (!model_part_box_in_clip_box(q->model, part, q->clip, q->offset)) return 0;
    int count = 0, n = 0;
    const BoxTreeNode3* nodes = nullptr;
    const int32_t* index = nullptr;
    if (model_part_tri_boxtree_get(q->model, part, &n, &nodes, &index) < 0 || !nodes) return 0;
    if (geom_part_triangles_get(q->model, part, &count, &q->tris) < 0 || hidden_scratch_tri_fit(q->scratch, n) < 0) return 0;
    q->part = part;
    q->base = model_part_first_point(q->model, part) - 1;
    RayBoxSetup tri_setup = *setup;
    return geom_ray_tree_walk(nodes, index, &tri_setup, q->scratch->tri_stack, q->scratch->tri_capacity + 1,
                              triangle_visit, q) > 0;
}

}  // namespace

int hidden_scratch_alloc(HiddenScratch* scratch, ProjectModel* model, int occluder_nodes)
{
    *scratch = {};
    int parts = 0;
    const BoxTreeNode3* nodes = nullptr;
    const int32_t* index = nullptr;
    if (model_part_boxtree_get(model, &parts, &nodes, &index) < 0) return -1;
    scratch->occluder_stack = stack_alloc(occluder_nodes);
    scratch->part_stack = stack_alloc(parts);
    scratch->tri_stack = stack_alloc(127);
    if (!scratch->occluder_stack || !scratch->part_stack || !scratch->tri_stack) {
        hidden_scratch_free(scratch);
        return -1;
    }
    scratch->occluder_capacity = occluder_nodes;
    scratch->part_capacity = parts;
    scratch->tri_capacity = 127;
    return 0;
}

void hidden_scratch_free(HiddenScratch* scratch)
{
    mem_heap_free(scratch->occluder_stack);
    mem_heap_free(scratch->part_stack);
    mem_heap_free(scratch->tri_stack);
    *scratch = {};
}

int hidden_ray_query(ProjectModel* model, const Point3* point, const ViewTransform* vt, const ClipBox* clip,
                     HiddenScratch* scratch, HiddenPartFilter part_filter, HiddenFaceFilter face_filter, void* data,
                     const Point3* offset)
{
    int parts = 0;
    const BoxTreeNode3* nodes = nullptr;
    const int32_t* index = nullptr;
    if (model_part_boxtree_get(model, &parts, &nodes, &index) < 0) return -1;
    if (!nodes) return 1;
    static const ClipBox kNoClip{};  // flags 0: clips nothing
    if (!clip) clip = &kNoClip;
    const double p[3] = {point->x, point->y, point->z};
    double v[3], o[3], r[3];
    ogl2_view_transform_point(vt, v, p);
    ogl2_view_ray_at(vt, o, r, v[0], v[1]);
    const double len = std::sqrt(r[0] * r[0] + r[1] * r[1] + r[2] * r[2]);
    if (!(len > 0)) return 1;
    for (double& c : r) c /= len;
    RayQuery q{model, clip, scratch, part_filter, face_filter, data, offset, {o[0], o[1], o[2]}, {r[0], r[1], r[2]},
               (p[0] - o[0]) * r[0] + (p[1] - o[1]) * r[1] + (p[2] - o[2]) * r[2], 0, 0, nullptr};
    RayBoxSetup setup;
    ray_box_setup(&setup, o, r, q.dist, 1, 0);
    const int rc = geom_ray_tree_walk(nodes, index, &setup, scratch->part_stack, scratch->part_capacity + 1,
                                      part_visit, &q);
    return rc > 0 ? 0 : 1;
}
