// Snap sources over the parts near the cursor: part reference points, model points,
// edge centres and the nearest points of edges. The parts come from the box-tree
// query of the pick volume, so a large model costs only the parts under the cursor.
#include <algorithm>
#include <cmath>

#include "core/mathdeg.h"
#include "geometry/clip.h"
#include "geometry/viewproj.h"
#include "interaction/snapcoords.h"
#include "interaction/snapwork.h"
#include "interaction/viewmsg.h"
#include "model/edgetab.h"
#include "model/grouptab.h"
#include "model/grouptree.h"
#include "model/partvis.h"
#include "model/options.h"
#include "model/parttab.h"
#include "model/pointtab.h"
#include "model/refpoint.h"

namespace {

// Overwrites the flags and the group, so callers add the point, edge or group number and any extra
// flag bits afterwards. Part 0 skips the group lookup.
void result_set(SnapSearch* s, int type, int name_id, uint64_t flags, int part)
{
    PickResult* r = s->result;
    r->type = type;
    r->name_id = name_id;
    r->flags = flags;
    r->part = part;
    r->group = part ? group_of_part(s->model, part) : 0;
}

// The snapped world point, then its local point, view and plane positions.
void finish(SnapSearch* s, const Point3& p)
{
    // Set before the call below, which works on the context.
    s->ctx->world = p;
    geom_local_coords_apply(s->model, s->ctx, s->params, s->sm);
}

// The candidate parts: searchable, their box meeting the pick volume.
bool part_candidate(SnapSearch* s, int part)
{
    return snap_part_searchable(s, part) && !model_box_outside_planes(s->model, 4, part, &s->volume, 0, nullptr,
                                                                      nullptr);
}

// A group may be snapped to when one of its parts is shown on a pickable layer and
// the snap leaves none of them out.
bool group_candidate(SnapSearch* s, int g, IntList* parts)
{
    if (group_collect_parts(s->model, g, parts) < 0 || group_parts_in_pick_list(parts, &s->sm->parts_out)) return false;
    for (int k = 1; k <= parts->count; ++k)
        if (partvis_part_is_pickable(s->model, parts->items[k])) return true;
    return false;
}

int group_ref_points(SnapSearch* s)
{
    const int kind = s->ctx->view_kind;
    // Reference points are tested for being hidden only in views of kind 5 and 6; points() applies
    // the test in all views.
    const int hidden = s->hidden_on && (kind == 5 || kind == 6);
    SnapBest best;
    snap_best_init(&best, s);
    int found_group = 0, found_n = 0;
    IntList parts{};
    // Goes through all groups instead of the parts near the cursor, and leaves the culling to the
    // group's own box test below.
    for (int g = 1; g <= group_count(s->model); ++g) {
        const int n = group_refpoint_count(s->model, g);
        if (n <= 0 || !group_candidate(s, g, &parts) ||
            model_box_outside_planes(s->model, 6, g, &s->volume, 0, nullptr, nullptr))
            continue;
        for (int j = 1; j <= n; ++j) {
            Point3 p;
            if (snap_mode_group_ref_point_excluded(s->sm, g, j) ||
                group_refpoint_coords(s->model, g, j, &p.x, &p.y, &p.z) < 0)
                continue;
            // A taken candidate has already replaced the running best, so the group and number
            // recorded here stay in step with best.point.
            if (snap_candidate_take(s, &best, p, hidden, 0, 0)) found_group = g, found_n = j;
        }
    }
    // The list is reused for each group and freed once, so the loop must not return early.
    list_int_free(&parts);
    if (!found_group) return 0;
    result_set(s, PICK_GROUP_REF_POINT, 16545, SNAP_GROUP_REF_POINTS, 0);
    // Has to follow result_set, which sets the group to 0 for part 0.
    s->result->group = found_group;
    s->result->group_refpoint = found_n;
    finish(s, best.point);
    return 1;
}

int ref_points(SnapSearch* s)
{
    const int kind = s->ctx->view_kind;
    const int hidden = s->hidden_on && (kind == 5 || kind == 6);
    SnapBest best;
    snap_best_init(&best, s);
    int found_part = 0, found_n = 0;
    for (int k = 1; k <= s->parts.count; ++k) {
        const int part = s->parts.items[k];
        const int n = model_part_refpoint_count(s->model, part);
        // The count is checked first, so parts without reference points cost no box test.
        if (n <= 0 || !part_candidate(s, part)) continue;
        for (int j = 1; j <= n; ++j) {
            Point3 p;
            if (snap_mode_ref_point_excluded(s->sm, part, j) ||
                model_part_refpoint_coords(s->model, part, j, &p.x, &p.y, &p.z) < 0)
                continue;
            if (snap_candidate_take(s, &best, p, hidden, 0, 0)) found_part = part, found_n = j;
        }
    }
    if (!found_part) return 0;
    result_set(s, PICK_REF_POINT, 4206, SNAP_REF_POINTS, found_part);
    s->result->refpoint = found_n;
    finish(s, best.point);
    return 1;
}

int points(SnapSearch* s)
{
    SnapBest best;
    snap_best_init(&best, s);
    int found = 0, found_part = 0;
    for (int k = 1; k <= s->parts.count; ++k) {
        const int part = s->parts.items[k];
        if (!part_candidate(s, part) || !model_part_box_in_clip_box(s->model, part, s->clip, nullptr)) continue;
        const int first = model_part_first_point(s->model, part), n = model_part_point_count(s->model, part);
        // A part's points are numbered in one run: first 101 with 8 points covers 101 to 108.
        for (int i = first; i < first + n; ++i) {
            if (snap_mode_point_excluded(s->sm, i) || !snap_mode_point_included(s->sm, i)) continue;
            // Faces through the point never hide it: the query pushes each hit back.
            if (snap_candidate_take(s, &best, snap_model_point(s->model, i), s->hidden_on, 0, 0))
                found = i, found_part = part;
        }
    }
    if (!found) return 0;
    result_set(s, PICK_POINT, 4200, SNAP_POINTS, found_part);
    s->result->point = found;
    finish(s, best.point);
    return 1;
}

}  // namespace

// Tries group reference points, then part reference points, then model points. The first kind that
// finds something wins, even if a point of a later kind is nearer. The parts and the pick volume
// stored here are also what snap_edges works on, so this has to run before it.
int snap_point_group(SnapSearch* s)
{
    if (!ui2_view_model_shown()) return 0;
    if (model_pick_boxtree_query(s->model, s->vt, s->ctx->x, s->ctx->y, s->ctx->tolerance, &s->volume, &s->parts) < 0)
        return 0;
    const int single = snap_mode_single_part(s->sm);
    if (single) {
        // A mode limited to one part replaces the query's answer with that part, whether or not
        // the query found it. The box test in part_candidate still applies.
        s->parts.count = 0;
        if (list_int_append(single, &s->parts) < 0) return 0;
    }
    const int refs_shown = ui2_view_ref_points_shown();
    if ((s->flags & SNAP_GROUP_REF_POINTS) && refs_shown && group_refpoint_total(s->model) > 0 && group_ref_points(s))
        return 1;
    if ((s->flags & SNAP_REF_POINTS) && refs_shown && ref_points(s)) return 1;
    return (s->flags & SNAP_POINTS) && points(s);
}

namespace {

// Two separate bests gathered in one pass over the edges. The edge numbers start at 0, which means
// none found.
struct EdgeHit {
    SnapBest centre, edge;
    int centre_edge, edge_edge, centre_part, edge_part;
};

bool edge_skipped(SnapSearch* s, int edge, int p1, int p2)
{
    if (!snap_mode_edge_included(s->sm, edge)) return true;
    // With this flag set, an edge without a face on its first side is dropped.
    if ((s->flags & SNAP_FIRST_SIDE_EDGES) && model_edge_face1(s->model, 0, edge) <= 0) return true;
    // One excluded end point is enough to drop the whole edge.
    if (snap_mode_point_excluded(s->sm, p1) || snap_mode_point_excluded(s->sm, p2)) return true;
    const int filter = opt_edge_filter_get(s->model);
    int a, b;
    model_edge_points_signed(s->model, 0, edge, &a, &b);
    // The sign of the first point decides: with a = -12, filter 2 skips the edge and filter 3
    // keeps it. Other filter values let both signs through.
    return (filter == 2 && a < 0) || (filter == 3 && a > 0);
}

// The nearest point of the edge to the cursor on the screen through the common test.
int edge_test(SnapSearch* s, SnapBest* best, const Point3& a, const Point3& b, int f1, int f2)
{
    double t0 = 0, t1 = 1;
    // Narrows t0 and t1 to the stretch of the edge inside the clip box, as fractions from a to b.
    if (!geom_segment_clip_box(s->clip, &a, &b, &t0, &t1)) return 0;
    const double pa[3] = {a.x, a.y, a.z}, pb[3] = {b.x, b.y, b.z};
    double va[3], vb[3];
    ogl2_view_transform_point(s->vt, va, pa);
    ogl2_view_transform_point(s->vt, vb, pb);
    const double ex = vb[0] - va[0], ey = vb[1] - va[1], len2 = ex * ex + ey * ey;
    // An edge seen end on shrinks to less than about 0.001 on the screen; dividing by its squared
    // length would make t meaningless.
    if (len2 < 0x1p-20) return 0;
    // Projects the cursor onto the edge's image: for an image from (0, 0) to (10, 0) and cursor x
    // = 4, t is 0.4.
    double t = ((s->ctx->x - va[0]) * ex + (s->ctx->y - va[1]) * ey) / len2;
    // A foot beyond either end is refused, not moved to the end point.
    if (t < 0 || t > 1) return 0;
    if (s->vt->kind != VT_ORTHO) {
        // Perspective: the screen parameter becomes the model parameter by the depths.
        const double depth = 1 / ((1 - t) / va[2] + t / vb[2]);
        // With depths 1 and 3, the screen middle t = 0.5 gives depth 1.5 and t = 0.25, a quarter
        // of the way along the real edge.
        t = t * depth / vb[2];
    }
    // The clip limits are fractions of the model edge, so they can be compared only after the
    // perspective conversion.
    if (t < t0 || t > t1) return 0;
    const Point3 p{a.x + t * (b.x - a.x), a.y + t * (b.y - a.y), a.z + t * (b.z - a.z)};
    // The two faces that meet at the edge are passed over, as they would otherwise hide their own
    // edge.
    return snap_candidate_take(s, best, p, s->hidden_on, f1, f2);
}

void part_edges(SnapSearch* s, int part, EdgeHit* hit)
{
    const int first = model_part_first_edge(s->model, part), n = model_part_edge_count(s->model, part);
    // Centres have their own rule: they are tested for being hidden in a solid display unless Alt
    // is held, independently of hidden_on.
    const int centre_hidden = s->hide_mode > 0 && !s->ctx->alt;
    for (int e = first; e < first + n; ++e) {
        int p1, p2, f1, f2;
        model_edge_points(s->model, part, e, &p1, &p2);
        if (edge_skipped(s, e, p1, p2)) continue;
        model_edge_faces(s->model, part, e, &f1, &f2);
        const Point3 a = snap_model_point(s->model, p1), b = snap_model_point(s->model, p2);
        // On a restricted plane only edges lying in it count, not those crossing it.
        if (!snap_on_plane(s, a) || !snap_on_plane(s, b)) continue;
        if (s->flags & SNAP_EDGE_CENTRES) {
            const Point3 m{(a.x + b.x) / 2, (a.y + b.y) / 2, (a.z + b.z) / 2};
            if (snap_candidate_take(s, &hit->centre, m, centre_hidden, f1, f2)) hit->centre_edge = e, hit->centre_part = part;
        }
        // The direction flag alone is enough to search for edges. One end must lie in the clip
        // box, so an edge that crosses the box with both ends outside is not considered.
        if ((s->flags & (SNAP_EDGES | SNAP_EDGE_DIRECTION)) &&
            (model_clip_box_contains_xyz(a.x, a.y, a.z, s->clip) || model_clip_box_contains_xyz(b.x, b.y, b.z, s->clip)) &&
            edge_test(s, &hit->edge, a, b, f1, f2))
            hit->edge_edge = e, hit->edge_part = part;
    }
}

// The direction mark: the edge's direction in the working plane, modulo 180 degrees,
// within a degree of the mode's direction angle.
void direction_mark(SnapSearch* s, int edge)
{
    // Reads the mode's own flags, not the flags of the running search.
    if (!(s->sm->flags & SNAP_EDGE_DIRECTION)) return;
    int p1, p2;
    model_edge_points(s->model, 0, edge, &p1, &p2);
    const Point3 a = snap_model_point(s->model, p1), b = snap_model_point(s->model, p2);
    double ua, va, ub, vb;
    geom_work_plane_coords(s->model, s->ctx->view_kind, s->vt, a.x, a.y, a.z, &ua, &va);
    geom_work_plane_coords(s->model, s->ctx->view_kind, s->vt, b.x, b.y, b.z, &ub, &vb);
    // Taken modulo 180 because an edge has no preferred sense: 190 degrees and 10 degrees count as
    // the same direction.
    const double angle = std::fmod(math_direction_deg(ub - ua, vb - va), 180.0);
    const double want = std::fmod(math_angle_norm360(s->sm->direction), 180.0);
    const double gap = std::fabs(angle - want);
    // The second term handles the wrap at 180: angle 179.5 and wanted 0.3 differ by 179.2, but 180
    // - 179.2 = 0.8 is within the degree.
    if (std::min(gap, 180 - gap) < 1.0) s->result->flags |= SNAP_EDGE_DIRECTION;
}

}  // namespace

// Uses the parts and pick volume already stored in the search by snap_point_group and runs no
// query of its own.
int snap_edges(SnapSearch* s)
{
    if (!ui2_view_model_shown()) return 0;
    EdgeHit hit{};
    snap_best_init(&hit.centre, s);
    snap_best_init(&hit.edge, s);
    for (int k = 1; k <= s->parts.count; ++k)
        if (part_candidate(s, s->parts.items[k])) part_edges(s, s->parts.items[k], &hit);
    // A centre within reach wins over any plain edge, however near that edge is.
    if (hit.centre_edge) {
        result_set(s, PICK_EDGE_CENTRE, 16604, SNAP_EDGE_CENTRES, hit.centre_part);
        s->result->edge = hit.centre_edge;
        direction_mark(s, hit.centre_edge);
        finish(s, hit.centre.point);
        return 1;
    }
    if (!hit.edge_edge) return 0;
    result_set(s, PICK_EDGE, 4201, SNAP_EDGES, hit.edge_part);
    s->result->edge = hit.edge_edge;
    // Comes after result_set because it adds a bit to the flags that result_set overwrites.
    direction_mark(s, hit.edge_edge);
    finish(s, hit.edge.point);
    return 1;
}
