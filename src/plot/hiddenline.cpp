// The hidden-line pass of one view: the parts' edges, then the hatch lines of hatched
// faces, each split against the view's occluders into points and visible and hidden
// segments.
#include "plot/hiddenline.h"

#include <cmath>
#include <vector>

#include "annotation/dimunit.h"
#include "appearance/hatchframe.h"
#include "appearance/hatchlines.h"
#include "appearance/plotlines.h"
#include "attributes/attrcol.h"
#include "attributes/partprops.h"
#include "core/memheap.h"
#include "geometry/localframe.h"
#include "geometry/normcache.h"
#include "model/edgephase.h"
#include "model/edgetab.h"
#include "model/model.h"
#include "model/partvis.h"
#include "model/parttab.h"
#include "model/pointtab.h"
#include "model/rangeshift.h"

namespace {

struct Pass {
    ProjectModel* model;
    const HiddenLineRequest* request;
    HiddenLineResult* out;
    HiddenSplitContext split;
    HiddenFilter filter;
    HiddenBoundaries bounds;
};

// Two points and a segment for each piece; visible pieces to the visible list, hidden
// ones to the hidden list unless they are dropped. d0, d1: distances at t 0 and 1.
void pieces_append(Pass* p, int count, const Point3& a, const Point3& b, ViewLineSegment seg, double d0, double d1,
                   int keep_hidden)
{
    const int n = count < 0 ? -count : count;
    for (int l = 0; l < n; ++l) {
        const int visible = (l % 2 == 0) == (count > 0);
        const HiddenBoundary* e[2] = {&p->bounds.items[l], &p->bounds.items[l + 1]};
        int index[2] = {0, 0};
        for (int i = 0; i < 2; ++i) {
            const double t = e[i]->t;
            const ViewLinePoint pt{e[i]->x,
                                   e[i]->y,
                                   e[i]->depth,
                                   a.x + t * (b.x - a.x),
                                   a.y + t * (b.y - a.y),
                                   a.z + t * (b.z - a.z),
                                   seg.part_id,
                                   0};
            index[i] = list_rec56_append(&pt, &p->out->points);
        }
        if (index[0] < 0 || index[1] < 0 || (!visible && !keep_hidden)) continue;
        seg.first = index[0], seg.second = index[1];
        seg.start_distance = (1 - e[0]->t) * d0 + e[0]->t * d1;
        seg.end_distance = (1 - e[1]->t) * d0 + e[1]->t * d1;
        list_rec48_append(&seg, visible ? &p->out->visible : &p->out->hidden);
    }
}

Point3 point_of(ProjectModel* model, int index)
{
    Point3 q{};
    model_point_coords(model, 0, index, &q.x, &q.y, &q.z);
    return q;
}

// A soft edge counts only as an outline: one face towards the eye, the other away.
int soft_edge_outline(Pass* p, int part, int edge, int first_point)
{
    int f1 = 0, f2 = 0;
    model_edge_faces(p->model, part, edge, &f1, &f2);
    if (f1 == 0 || f2 == 0) return 1;
    const Point3 q = point_of(p->model, first_point);
    const double* eye = p->split.occluders->eye;
    const double v[3] = {eye[3] * q.x - eye[0], eye[3] * q.y - eye[1], eye[3] * q.z - eye[2]};
    double n1[3], n2[3];
    geom_face_normal_get(p->model, part, f1, &n1[0], &n1[1], &n1[2]);
    geom_face_normal_get(p->model, part, f2, &n2[0], &n2[1], &n2[2]);
    const bool front1 = n1[0] * v[0] + n1[1] * v[1] + n1[2] * v[2] < 0;
    const bool front2 = n2[0] * v[0] + n2[1] * v[1] + n2[2] * v[2] < 0;
    return front1 != front2;
}

void part_edges(Pass* p, int part)
{
    ProjectModel* m = p->model;
    geom_face_normals_build(m, part);
    model_part_edge_data_ensure(m, part);
    ViewLineSegment seg{};
    seg.layer = attr_part_layer_get(m, part);
    seg.part_id = attr_part_pid_get(m, part);
    const int first = model_part_first_edge(m, part), last = model_part_last_edge(m, part);
    for (int e = first; e >= 1 && e <= last; ++e) {
        int r1 = 0, r2 = 0;
        model_edge_points_signed(m, part, e, &r1, &r2);
        if (r2 < 0 || r1 == 0 || r2 == 0) continue;
        if (r1 < 0 && !soft_edge_outline(p, part, e, -r1)) continue;
        model_edge_faces(m, part, e, &p->filter.face_a, &p->filter.face_b);
        const Point3 a = point_of(m, r1 < 0 ? -r1 : r1), b = point_of(m, r2);
        int count = 0;
        if (hidden_edge_split(&p->split, &count, &p->bounds, e, &a, &b) < 0 || count == 0) continue;
        double d0 = 0, d1 = 0;
        model_edge_pen_linetype(m, part, e, &seg.pen, &seg.line_type);
        model_part_edge_data_get(m, part, e, &d0, &d1);
        seg.edge = e;
        pieces_append(p, count, a, b, seg, d0, d1, 1);
    }
}

// Hatch lines come in the project's local coordinates: with them switched off they are
// model coordinates, as the edges are. One call for all the parts of the pass: each call
// converts every model point and builds the view's regions again.
void parts_hatch_lines(Pass* p, std::vector<int>& parts)
{
    ProjectModel* m = p->model;
    const HiddenLineRequest* r = p->request;
    // The call tests only the parts up to the first one shown with hatched faces; each
    // part is tested here, as a call of its own would.
    size_t kept = 0;
    for (int part : parts)
        if (partvis_part_is_visible(m, part, r->view_kind, r->sheet, r->entity, 1, nullptr) &&
            hatch_faces_any_hatched(m, model_part_first_face(m, part), model_part_last_face(m, part)))
            parts[kept++] = part;
    parts.resize(kept);
    if (parts.empty()) return;
    PlotLineList lines{};
    const int saved = scene_local_coords_enable(m, 0);
    hatch_lines_parts(m, parts.data(), int(parts.size()), r->view_kind, r->angle1, r->angle2, r->vt, &lines,
                      r->regions, r->sheet, r->entity);
    scene_local_coords_enable(m, saved);
    const double scale = dim_view_scale_get(m, r->sheet, r->entity, 0);
    ViewLineSegment seg{};
    for (int i = 1; i <= lines.count; ++i) {
        const PlotLine& l = lines.items[i];
        const int part = model_part_of_face(m, l.face, 0);
        const Point3 a{l.x1, l.y1, l.z1}, b{l.x2, l.y2, l.z2};
        p->filter.face_a = l.face, p->filter.face_b = l.face2;
        int count = 0;
        if (hidden_edge_split(&p->split, &count, &p->bounds, 0, &a, &b) < 0 || count == 0) continue;
        // Dash phases run along the face's hatch axis, so neighbouring lines stay in step.
        Point3 o{}, u{1, 0, 0}, v{};
        double spacing = 0;
        hatch_face_frame_get(m, part, l.face, scale > 0 ? 1 / scale : 1, &o, &u, &v, &spacing);
        const double k0 = (a.x - o.x) * u.x + (a.y - o.y) * u.y + (a.z - o.z) * u.z;
        const double k1 = (b.x - o.x) * u.x + (b.y - o.y) * u.y + (b.z - o.z) * u.z;
        seg.part_id = attr_part_pid_get(m, part);
        seg.pen = l.pen, seg.line_type = l.line_type, seg.layer = l.layer;
        pieces_append(p, count, a, b, seg, k0, k1, 0);
    }
    plot_lines_free(&lines);
}

int membership_build(Pass* p, const IntList* parts)
{
    if (!parts || parts->count <= 0) return 0;
    const int n = p->model->parts.count;
    p->filter.members = static_cast<unsigned char*>(mem_heap_calloc(size_t(n) + 1, 1));
    if (!p->filter.members) return -1;
    for (int i = 1; i <= parts->count; ++i)
        if (parts->items[i] >= 1 && parts->items[i] <= n) p->filter.members[parts->items[i]] = 1;
    return 0;
}

// The parts in pass order: the given list, else every part.
template <typename Fn>
void parts_each(Pass* p, Fn fn)
{
    const IntList* parts = p->request->parts;
    const int listed = parts && parts->count > 0;
    const int n = listed ? parts->count : p->model->parts.count;
    for (int i = 1; i <= n; ++i) {
        const int part = listed ? parts->items[i] : i;
        if (part < 1 || part > p->model->parts.count) continue;
        if (!hidden_part_filter(p->model, part, &p->filter) || hidden_part_culled(p->model, part, p->split.occluders))
            continue;
        fn(part);
    }
}

}  // namespace

int hidden_part_filter(ProjectModel* model, int part, void* data)
{
    const auto* f = static_cast<const HiddenFilter*>(data);
    if (f->members && !f->members[part]) return 0;
    return partvis_part_is_visible(model, part, f->view_kind, f->sheet, f->entity, 1, nullptr) ? 1 : 0;
}

int hidden_face_filter(ProjectModel*, int, int face, void* data)
{
    const auto* f = static_cast<const HiddenFilter*>(data);
    return face != 0 && (face == f->face_a || face == f->face_b) ? 0 : 1;
}

void hidden_line_result_free(HiddenLineResult* result)
{
    list_int_free(&result->points);
    list_int_free(&result->visible);
    list_int_free(&result->hidden);
}

int hidden_lines_compute(ProjectModel* model, const HiddenLineRequest* request, HiddenLineResult* out)
{
    hidden_line_result_free(out);
    if (model_edge_count(model) <= 0) return 0;
    Pass p{model, request, out, {}, {}, {}};
    p.filter = {nullptr, request->sheet, request->entity, 0, 0, request->view_kind};
    HiddenOccluders occ{};
    HiddenScratch scratch{};
    if (membership_build(&p, request->parts) == 0) {
        // Without the occluder tree the lines are still cut where faces pierce them.
        hidden_occluders_build(model, &occ, request->vt, request->clip, hidden_part_filter, hidden_face_filter,
                               &p.filter);
        if (hidden_scratch_alloc(&scratch, model, occ.node_count) == 0) {
            p.split = {model, request->vt, request->clip, &occ, &scratch, hidden_part_filter, hidden_face_filter,
                       &p.filter, request->remove_hidden};
            parts_each(&p, [&](int part) { part_edges(&p, part); });
            if (request->second_pass) {
                std::vector<int> hatched;
                parts_each(&p, [&](int part) { hatched.push_back(part); });
                parts_hatch_lines(&p, hatched);
            }
        }
    }
    hidden_scratch_free(&scratch);
    hidden_occluders_free(&occ);
    hidden_boundaries_free(&p.bounds);
    mem_heap_free(p.filter.members);
    return 0;
}
