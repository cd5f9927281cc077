// The snap search: which sources run and in what order, the common candidate test
// and the hidden-candidate test.
#include "interaction/snap.h"

#include <cmath>
#include <cstring>

#include "geometry/oglview.h"
#include "interaction/snapcoords.h"
#include "interaction/snapwork.h"
#include "interaction/viewmsg.h"
#include "model/facetab.h"
#include "model/options.h"
#include "model/partvis.h"
#include "model/pointtab.h"

namespace {

// About 0.00000095. It serves as the margin for squared view distances and also for the distance
// from the restricting plane.
constexpr double kEps = 0x1p-20;

struct FaceFilterData {
    // The two faces are those the candidate itself belongs to; face_may_hide exempts them, as a
    // point on an edge would otherwise be hidden by its own faces.
    int face_a, face_b, view_kind;
};

int part_shown(ProjectModel* model, int part, void* data)
{
    return partvis_part_is_visible(model, part, static_cast<FaceFilterData*>(data)->view_kind, 0, 0, 1, nullptr);
}

int face_may_hide(ProjectModel*, int, int face, void* data)
{
    const auto* d = static_cast<FaceFilterData*>(data);
    return face != d->face_a && face != d->face_b;
}

bool grid_wanted(const SnapSearch& s)
{
    // Grid points need the grid to be shown; axis ticks depend on their option instead.
    return ((s.flags & SNAP_GRID) && s.grid_shown) || ((s.flags & SNAP_AXIS_TICKS) && opt_snap_axis_tick_get(s.model));
}

// The object sources in their order; the first that finds anything wins.
int snap_objects(SnapSearch* s, int edges, int faces)
{
    if (snap_point_group(s)) return 1;
    if (edges && snap_edges(s)) return 1;
    return faces && snap_faces(s);
}

int last_grid_pass(SnapSearch* s)
{
    // With grid order 0 the pass with -1 has already had its turn at the start of search_run, so
    // only the pass with 1 is left. Otherwise -1 runs now and counts only if the result carries a
    // grid, axis or tick flag.
    if (s->sm->grid_order == 0) return snap_grid_axes(s, 1);
    if (snap_grid_axes(s, -1) && !snap_result_not_grid_axis(s->result)) return 1;
    return snap_grid_axes(s, 1);
}

int search_run(SnapSearch* s, int shaded)
{
    const SnapMode* sm = s->sm;
    const uint64_t f = s->flags;
    const int alt = s->ctx->alt;
    const int m = s->hide_mode;
    const int unrestricted = snap_mode_unrestricted(sm);
    // Without object kinds only the grid pass can answer, and any inclusion list with entries
    // rules that out too.
    if (snap_mode_grid_only(sm)) return ((f & SNAP_GRID) && s->grid_shown) || (f & SNAP_AXES) ? unrestricted && snap_grid_axes(s, 0) : 0;
    if (unrestricted && sm->grid_order == 0 && grid_wanted(*s) && snap_grid_axes(s, -1)) return 1;
    const int has_faces = model_face_count(s->model) > 0;
    const int forced = (shaded || m > 0) && s->params && s->params->force_faces;
    const int wire_faces = alt || (s->ctx->state == -1 && opt_snap_part_in_wireframe_get(s->model) && shaded);
    // Faces come also when forced or, in wire frame, for a cancelled pick; face centres
    // only where the display (or Alt over a wire frame) offers faces.
    const int faces = (f & SNAP_FACES) && has_faces && (forced || (m && !alt) || (m == 0 && wire_faces));
    const int centres = (f & SNAP_FACE_CENTRES) && has_faces && ((m && !alt) || (m == 0 && alt));
    // Masks the face kinds that the display does not offer while the object sources run, since
    // snap_faces is started when either kind is wanted. The flags are restored right after for the
    // grid pass.
    s->flags = f & ~((faces ? 0 : SNAP_FACES) | (centres ? 0 : SNAP_FACE_CENTRES));
    const int found =
        snap_objects(s, (f & (SNAP_EDGES | SNAP_EDGE_DIRECTION | SNAP_EDGE_CENTRES)) != 0, faces || centres);
    s->flags = f;
    // An auxiliary circle (type 10) still lets the grid have its turn; no source of this
    // viewer yields one.
    if (found && s->result->type != 10) return 1;
    if (unrestricted && (((f & SNAP_GRID) && s->grid_shown) || (f & (SNAP_AXES | SNAP_AXIS_TICKS))))
        return last_grid_pass(s) || found;
    return found;
}

}  // namespace

Point3 snap_model_point(ProjectModel* model, int i)
{
    Point3 p;
    model_point_coords(model, 0, i, &p.x, &p.y, &p.z);
    return p;
}

void snap_best_init(SnapBest* best, const SnapSearch* s)
{
    // Starts just under the squared tolerance with infinite depth, so the first candidate inside
    // the tolerance wins whatever its depth.
    best->dist2 = s->ctx->tolerance * s->ctx->tolerance - kEps;
    best->depth = HUGE_VAL;
    best->point = {};
    best->sx = best->sy = 0;
}

int snap_point_visible(SnapSearch* s, const Point3& p, int face_a, int face_b)
{
    // No scratch means that the hidden test is off or its allocation failed; every point then
    // counts as visible.
    if (!s->scratch_ok) return 1;
    FaceFilterData data{face_a, face_b, s->ctx->view_kind};
    return hidden_ray_query(s->model, &p, s->vt, s->clip, &s->scratch, part_shown, face_may_hide, &data, nullptr) !=
           0;
}

int snap_candidate_take(SnapSearch* s, SnapBest* best, const Point3& p, int hidden, int face_a, int face_b)
{
    if (!model_clip_box_contains_xyz(p.x, p.y, p.z, s->clip)) return 0;
    const ViewTransform* vt = s->vt;
    const double in[3] = {p.x, p.y, p.z};
    double v[3];
    ogl2_view_transform_point(vt, v, in);
    if (v[0] < vt->x0 || v[0] > vt->x1 || v[1] < vt->y0 || v[1] > vt->y1) return 0;
    if (vt->kind != VT_ORTHO && v[2] < vt->near_dist) return 0;
    const double dx = v[0] - s->ctx->x, dy = v[1] - s->ctx->y, d = dx * dx + dy * dy;
    // A candidate must be clearly nearer to the cursor, or about equally near and less deep. With
    // tolerance 5 the limit is 25: an offset of (3, 3) gives 18 and passes, and a later candidate
    // at 18 replaces it only with a smaller depth.
    if (!(d < best->dist2 + kEps) || !(d <= best->dist2 - kEps || v[2] < best->depth)) return 0;
    // The ray query comes after the cheap tests, so it runs only for candidates that would win.
    // best is written only once all tests have passed.
    if (hidden && !snap_point_visible(s, p, face_a, face_b)) return 0;
    if (!snap_on_plane(s, p)) return 0;
    *best = {d, v[2], p, v[0], v[1]};
    return 1;
}

int snap_on_plane(const SnapSearch* s, const Point3& p)
{
    const int kind = s->ctx->view_kind;
    // The restriction applies in view kinds 5 and 6 only. With a normal of (0, 0, 1) and a plane
    // point at z = 10, a point at z = 10.5 is off by 0.5 and rejected.
    if (!snap_mode_plane_get(s->sm) || (kind != 5 && kind != 6)) return 1;
    const Point3& q = s->sm->plane_point;
    const Point3& n = s->sm->plane_normal;
    return std::fabs((p.x - q.x) * n.x + (p.y - q.y) * n.y + (p.z - q.z) * n.z) <= kEps;
}

int snap_part_searchable(SnapSearch* s, int part)
{
    return partvis_part_is_pickable(s->model, part) && !snap_mode_part_excluded(s->sm, part) &&
           snap_mode_part_included(s->sm, part);
}

int snap_candidates_run(ProjectModel* model, PickContext* ctx, PickResult* result, const PointInputParams* params,
                        const SnapMode* sm, int solid, int shaded, int grid_shown)
{
    // Emptied before the early return, so a mode with none of bits 0 to 36 set still leaves no old
    // flags behind.
    std::memset(result, 0, sizeof *result);
    if (!(sm->flags & ((1ull << 37) - 1))) return 0;
    SnapSearch s{};
    s.model = model;
    s.ctx = ctx;
    s.result = result;
    s.sm = sm;
    s.params = params;
    s.clip = model_clip_box(model);
    // The context's copy of the view's transform: the cursor's view-window position was
    // taken in it, local system and zoom included, so candidates are measured alike.
    s.vt = &ctx->transform;
    s.flags = sm->flags;
    s.grid_shown = grid_shown;
    // hide_b overrules solid, and solid overrules hide_a: solid with hide_b gives 0, hide_a alone
    // gives -1.
    int m = sm->hide_b ? 0 : solid ? 1 : sm->hide_a ? -1 : 0;
    s.hide_mode = m;
    const int m1 = m > 0 ? 1 : 0;
    // Alt inverts the hidden test: on for mode 1 without Alt, and for modes 0 and -1 with it.
    s.hidden_on = (m1 == 1 && !ctx->alt) || (m1 == 0 && ctx->alt);
    s.scratch_ok = s.hidden_on && hidden_scratch_alloc(&s.scratch, model, 0) == 0;
    const int found = search_run(&s, shaded);
    hidden_scratch_free(&s.scratch);
    list_int_free(&s.parts);
    return found;
}

int snap_point_resolve(ProjectModel* model, PickContext* ctx, PickResult* result, const PointInputParams* params,
                       const SnapMode* sm)
{
    const int found = snap_candidates_run(model, ctx, result, params, sm, ui2_view_solid_shown(),
                                          ui2_view_shaded_shown(), ui2_view_grid_shown());
    // Needs the face and snapped point just found. The refinement may add the corner frame but
    // does not alter the return value.
    if ((sm->flags & SNAP_CORNER_FRAME) && (result->flags & SNAP_FACES)) snap_surface_refine(model, result, ctx->world, sm->flags);
    return found;
}
