// The face under the cursor: the nearest front-facing triangle along the view ray,
// found by walking the parts' box tree and each part's triangle tree nearest first.
#include <cmath>

#include "geometry/localframe.h"
#include "geometry/measure.h"
#include "geometry/minrect.h"
#include "geometry/normcache.h"
#include "geometry/tricache.h"
#include "interaction/snapcoords.h"
#include "interaction/snapwork.h"
#include "model/geomcache.h"
#include "model/grouptree.h"
#include "model/parttab.h"
#include "model/partvis.h"

namespace {

// State carried through both tree walks. part, base and tris describe the part being walked and
// are rewritten for each one, while best, best_part and best_triangle carry over from part to
// part.
struct FaceWalk {
    SnapSearch* s;
    Point3 origin, dir;
    // best_part 0 stands for no hit, so the struct must be zeroed before the walk; snap_faces does
    // this with FaceWalk w{}.
    int part, base, best_part, best_triangle;
    const int32_t (*tris)[3];
    double best;
};

int triangle_visit(int t, RayBoxSetup* setup, void* user)
{
    auto* w = static_cast<FaceWalk*>(user);
    // The corner numbers are local to the part and start at 1. With base 100 (first point 101),
    // corner 1 becomes global point 101.
    const int32_t tri[3] = {w->base + w->tris[t][0], w->base + w->tris[t][1], w->base + w->tris[t][2]};
    double hit, weights[2];
    if (!geom_triangle_faces_against(w->s->model, tri, &w->dir)) return 0;
    // The strict comparison keeps the earlier triangle when two lie at the same distance, and the
    // negated form also drops a hit that is not a number.
    if (!geom_ray_triangle_hit(w->s->model, tri, &w->origin, &w->dir, &hit, weights) || !(hit < w->best)) return 0;
    const Point3 at{w->origin.x + hit * w->dir.x, w->origin.y + hit * w->dir.y, w->origin.z + hit * w->dir.z};
    // Tested before best changes, so a face cut away by the clip box does not hide the faces
    // behind it.
    if (!model_clip_box_contains_xyz(at.x, at.y, at.z, w->s->clip)) return 0;
    w->best = hit;
    w->best_part = w->part;
    w->best_triangle = t;
    // Both walks stop at boxes beyond the hit; single precision, as the renderer's depth.
    setup->t_max = double(float(hit));
    // Rounding to float can land below the hit, which would cut off boxes at the hit itself. A hit
    // of 0.7 becomes 0.69999999 and is moved up to the next float, about 0.70000005.
    if (setup->t_max < hit) setup->t_max = std::nextafter(float(hit), HUGE_VALF);
    return 0;
}

int part_visit(int part, RayBoxSetup* setup, void* user)
{
    auto* w = static_cast<FaceWalk*>(user);
    SnapSearch* s = w->s;
    if (!partvis_part_is_visible(s->model, part, s->ctx->view_kind, 0, 0, 1, nullptr)) return 0;
    // Exclusion is decided first, so a part on both lists is left out.
    if (snap_mode_part_excluded(s->sm, part) || !snap_mode_part_included(s->sm, part)) return 0;
    if (geom_part_triangulate(s->model, part) < 0 || !model_part_box_in_clip_box(s->model, part, s->clip, nullptr))
        return 0;
    int n = 0, count = 0;
    const BoxTreeNode3* nodes = nullptr;
    const int32_t* index = nullptr;
    if (model_part_tri_boxtree_get(s->model, part, &n, &nodes, &index) < 0 || !nodes) return 0;
    if (geom_part_triangles_get(s->model, part, &count, &w->tris) < 0) return 0;
    // Must come before the walk below, which takes its stack and capacity from this scratch. On
    // failure only this part is skipped.
    if (hidden_scratch_tri_fit(&s->scratch, n) < 0) return 0;
    w->part = part;
    w->base = model_part_first_point(s->model, part) - 1;
    // The inner walk gets the same setup as the outer one, so a limit shortened in one part also
    // shortens the search in the parts after it.
    geom_ray_tree_walk(nodes, index, setup, s->scratch.tri_stack, s->scratch.tri_capacity + 1, triangle_visit, w);
    return 0;
}

// The nearest front-facing hit of any shown part: 1 with walk filled, else 0.
int nearest_hit(SnapSearch* s, FaceWalk* w)
{
    // Allocated on first need and kept in the search; after a failure scratch_ok stays 0 and the
    // next call tries again.
    if (!s->scratch_ok) s->scratch_ok = hidden_scratch_alloc(&s->scratch, s->model, 0) == 0;
    int count = 0;
    const BoxTreeNode3* nodes = nullptr;
    const int32_t* index = nullptr;
    if (!s->scratch_ok || model_part_boxtree_get(s->model, &count, &nodes, &index) < 0 || !nodes) return 0;
    double o[3], r[3];
    ogl2_view_ray_at(s->vt, o, r, s->ctx->x, s->ctx->y);
    const double len = std::sqrt(r[0] * r[0] + r[1] * r[1] + r[2] * r[2]);
    if (!(len > 0)) return 0;
    // With a unit direction the ray parameter is a distance in model units, and origin + best *
    // dir gives the hit point.
    for (double& c : r) c /= len;
    w->s = s;
    w->origin = {o[0], o[1], o[2]};
    w->dir = {r[0], r[1], r[2]};
    w->best = HUGE_VAL;
    RayBoxSetup setup;
    ray_box_setup(&setup, o, r, HUGE_VAL, 1, 0);
    geom_ray_tree_walk(nodes, index, &setup, s->scratch.part_stack, s->scratch.part_capacity + 1, part_visit, w);
    return w->best_part != 0;
}

// A face centre within the tolerance of the cursor: 1 with ctx's world point set.
int face_centre_take(SnapSearch* s, int part, int face)
{
    Point3 c;
    if (geom_face_rects_build(s->model, part) < 0 || geom_face_rect_get(s->model, part, face, &c.x, &c.y, &c.z) < 0)
        return 0;
    const double in[3] = {c.x, c.y, c.z};
    double v[3];
    ogl2_view_transform_point(s->vt, v, in);
    const double dx = v[0] - s->ctx->x, dy = v[1] - s->ctx->y;
    // Compared as squares, and strictly: with tolerance 5, an offset of 3 and 4 gives 25 < 25 and
    // is refused. The context is still untouched at this point.
    if (!(dx * dx + dy * dy < s->ctx->tolerance * s->ctx->tolerance)) return 0;
    s->ctx->world = c;
    geom_local_coords_apply(s->model, s->ctx, s->params, s->sm);
    return 1;
}

}  // namespace

int snap_faces(SnapSearch* s)
{
    FaceWalk w{};
    if (!nearest_hit(s, &w)) return 0;
    const int part = w.best_part;
    const Point3 hit{w.origin.x + w.best * w.dir.x, w.origin.y + w.best * w.dir.y, w.origin.z + w.best * w.dir.z};
    const int face = geom_triangle_face_find(s->model, part, w.best_triangle);
    // Only the first hit counts: a part that may not be picked hides what is behind it.
    if (!partvis_part_is_pickable(s->model, part) || !snap_mode_face_included(s->sm, face)) return 0;
    if (!snap_on_plane(s, hit)) return 0;
    PickResult* r = s->result;
    // The centre is tried first; if it is too far from the cursor, the plain face is taken when
    // its flag is set.
    if ((s->flags & SNAP_FACE_CENTRES) && face_centre_take(s, part, face)) {
        r->type = PICK_FACE_CENTRE, r->name_id = 16616, r->flags = SNAP_FACE_CENTRES;
    } else if (s->flags & SNAP_FACES) {
        r->type = PICK_FACE, r->name_id = 4202, r->flags = SNAP_FACES;
        const double w3[3] = {hit.x, hit.y, hit.z};
        double l[3];
        scene_world_to_local(s->model, l, w3, 1);
        s->ctx->world = hit;
        s->ctx->local = {l[0], l[1], l[2]};
    }
    // Also reached when neither branch above ran. The type then keeps its value from entry, so the
    // return value relies on the caller having cleared it.
    r->part = part;
    r->face = face;
    r->group = group_of_part(s->model, part);
    geom_face_normals_build(s->model, part);
    geom_face_normal_local(s->model, part, face, &r->normal[0], &r->normal[1], &r->normal[2]);
    return r->type != 0;
}
