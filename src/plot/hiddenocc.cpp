// The occluders of one view: outlines (silhouette edges, and for perspective views the
// cuts of triangles by the near plane) in a planar box tree over their view extents,
// with the view's planes in model space.
#include "plot/hiddenline.h"

#include <cmath>

#include "core/mathdeg.h"
#include "core/memheap.h"
#include "geometry/boxtree.h"
#include "geometry/clip.h"
#include "geometry/geombox.h"
#include "geometry/normcache.h"
#include "geometry/oglview.h"
#include "geometry/tricache.h"
#include "model/edgetab.h"
#include "model/model.h"
#include "model/parttab.h"
#include "model/pointtab.h"

namespace {

// Two parallel arrays that grow together, slot k of each describing the same outline. The boxes
// serve the tree builder alone and are freed after it; the items pass to the HiddenOccluders.
// Capacity leaves out the unused slot 0, so each allocation holds one element more.
struct ItemStore {
    BoxTreeItem2* boxes;  // 1-based, as the tree builder reads them
    HiddenOccluderItem* items;
    int32_t count, capacity;
};

int store_grow(ItemStore* s)
{
    // Capacity goes 0, 256, 512 and so on; the limit keeps it within int32_t.
    const int64_t want = s->capacity < 32 ? 256 : int64_t(s->capacity) * 2;
    if (want > INT32_MAX / 2) return -1;
    auto* boxes = static_cast<BoxTreeItem2*>(mem_heap_realloc(s->boxes, size_t(want + 1) * sizeof(BoxTreeItem2)));
    if (!boxes) return -1;
    s->boxes = boxes;
    auto* items =
        static_cast<HiddenOccluderItem*>(mem_heap_realloc(s->items, size_t(want + 1) * sizeof(HiddenOccluderItem)));
    if (!items) return -1;
    s->items = items;
    // Raised only when both arrays have grown. If the second realloc fails, the larger box array
    // is already stored, so store_free still releases the right blocks.
    s->capacity = int32_t(want);
    return 0;
}

// The box is the x and y extent of the two view points; depth plays no part in the tree. On -1 the
// store is unchanged in count and still has to be freed by the caller.
int store_add(ItemStore* s, int part, int code, const double* v0, const double* v1)
{
    if (s->count >= s->capacity && store_grow(s) < 0) return -1;
    const int k = ++s->count;
    s->items[k] = {part, code};
    geom_boxtree_item2_set(&s->boxes[k], std::fmin(v0[0], v1[0]), std::fmin(v0[1], v1[1]), std::fmax(v0[0], v1[0]),
                           std::fmax(v0[1], v1[1]));
    return 0;
}

Point3 point_of(ProjectModel* model, int index)
{
    Point3 p{};
    model_point_coords(model, 0, index, &p.x, &p.y, &p.z);
    return p;
}

// Negative when the face looks towards the eye. The homogeneous eye serves both projections: with
// normal (0,0,1) and p at the origin, an eye point (0,0,10,1) gives -10 and a parallel direction
// (0,0,1,0) gives -1. Only the sign is comparable between the two.
double face_facing(ProjectModel* model, int part, int face, const double* eye, const Point3& p)
{
    double n[3];
    geom_face_normal_get(model, part, face, &n[0], &n[1], &n[2]);
    return n[0] * (eye[3] * p.x - eye[0]) + n[1] * (eye[3] * p.y - eye[1]) + n[2] * (eye[3] * p.z - eye[2]);
}

// An edge is an outline when exactly one of its faces that may hide faces the eye; an
// edge of one face always is.
int edge_is_outline(ProjectModel* model, int part, int edge, const HiddenOccluders* occ, HiddenFaceFilter face_filter,
                    void* data)
{
    int f1 = 0, f2 = 0, p1 = 0, p2 = 0;
    model_edge_faces(model, part, edge, &f1, &f2);
    if (f1 == 0) return 0;
    if (f2 == 0) return 1;
    model_edge_points(model, part, edge, &p1, &p2);
    // One end of the edge is enough for both tests, as it lies on both faces.
    const Point3 p = point_of(model, p1);
    auto front = [&](int face) {
        // A face the filter rejects counts as not front, so an edge between it and a face turned
        // away is no outline.
        return face_facing(model, part, face, occ->eye, p) < 0 && (!face_filter || face_filter(model, part, face, data));
    };
    return front(f1) != front(f2);
}

int add_silhouettes(ProjectModel* model, int part, const HiddenOccluders* occ, const ViewTransform* vt,
                    HiddenFaceFilter face_filter, void* data, ItemStore* store)
{
    const int first = model_part_first_edge(model, part), last = model_part_last_edge(model, part);
    if (first <= 0) return 0;
    for (int e = first; e <= last; ++e) {
        if (!edge_is_outline(model, part, e, occ, face_filter, data)) continue;
        int p1 = 0, p2 = 0;
        model_edge_points(model, part, e, &p1, &p2);
        Point3 a = point_of(model, p1), b = point_of(model, p2);
        // Planes 0 to 4 only: the far plane does not shorten outlines. The clip moves a and b in
        // model space and has to come before the transform, so that no end beyond the near plane
        // is projected.
        if (!geom_segment_clip_planes(5, occ->view_planes, &a, &b, nullptr, nullptr)) continue;
        const double pa[3] = {a.x, a.y, a.z}, pb[3] = {b.x, b.y, b.z};
        double v0[3], v1[3];
        ogl2_view_transform_point(vt, v0, pa);
        ogl2_view_transform_point(vt, v1, pb);
        // An edge seen end-on shrinks to a point in the view and bounds nothing.
        if (std::fabs(v1[0] - v0[0]) < math_tolerance && std::fabs(v1[1] - v0[1]) < math_tolerance) continue;
        if (store_add(store, part, e, v0, v1) < 0) return -1;
    }
    return 0;
}

// Whether the plane's value is negative at the box's lowest corner and not at its highest.
int box_straddles(const double* box, const double* plane)
{
    // The box holds its minimum in 0..2 and its maximum in 3..5. For the plane z - 5, a box with z
    // from 2 to 8 gives lo -3 and hi 3 and straddles; z from 5 to 8 gives lo 0 and does not.
    double lo = plane[3], hi = plane[3];
    for (int a = 0; a < 3; ++a) {
        lo += plane[a] * (plane[a] > 0 ? box[a] : box[a + 3]);
        hi += plane[a] * (plane[a] > 0 ? box[a + 3] : box[a]);
    }
    return lo < 0 && hi >= 0;
}

// Where the near plane cuts a triangle, the visible rest ends along the cut, which therefore acts
// as an outline although no model edge lies there. The box test comes first to spare the other
// parts the triangulation.
int add_near_cuts(ProjectModel* model, int part, const HiddenOccluders* occ, const ViewTransform* vt,
                  HiddenFaceFilter face_filter, void* data, ItemStore* store)
{
    double box[6];
    if (geom_part_box_get(model, part, box) < 0 || !box_straddles(box, occ->view_planes[4])) return 0;
    if (geom_part_triangulate(model, part) < 0) return 0;
    // Triangle corners are numbered from 1 within the part; adding base turns corner 1 into the
    // part's first point in the model.
    const int base = model_part_first_point(model, part) - 1;
    for (int f = model_part_first_face(model, part); f >= 1 && f <= model_part_last_face(model, part); ++f) {
        if (face_filter && !face_filter(model, part, f, data)) continue;
        int count = 0;
        const int32_t(*tris)[3] = nullptr;
        if (geom_face_triangles_get(model, part, f, &count, &tris) < 0 || !tris) continue;
        const int first = geom_face_first_triangle(model, part, f);
        for (int i = 1; i <= count; ++i) {
            const Point3 t[3] = {point_of(model, base + tris[i][0]), point_of(model, base + tris[i][1]),
                                 point_of(model, base + tris[i][2])};
            Point3 p, q;
            if (!geom_triangle_clip_plane(&p, &q, t, occ->view_planes[4])) continue;
            const double pa[3] = {p.x, p.y, p.z}, pb[3] = {q.x, q.y, q.z};
            double v0[3], v1[3];
            ogl2_view_transform_point(vt, v0, pa);
            ogl2_view_transform_point(vt, v1, pb);
            // Coded as 1 minus the triangle's number: first 5 and i 3 give triangle 7 and code -6,
            // and 1 - (-6) is 7 again. Triangle 1 gives 0, so these codes never meet the positive
            // edge indexes.
            if (store_add(store, part, 1 - (first + i - 1), v0, v1) < 0) return -1;
        }
    }
    return 0;
}

void store_free(ItemStore* s)
{
    mem_heap_free(s->boxes);
    mem_heap_free(s->items);
    *s = {};
}

// On failure the arrays already allocated stay in occ, and hidden_occluders_build releases them
// through tree_drop.
int tree_build(HiddenOccluders* occ, ItemStore* store)
{
    const int n = store->count;
    occ->nodes = static_cast<BoxTreeNode2*>(mem_heap_calloc(size_t(n) + 1, sizeof(BoxTreeNode2)));
    occ->index = static_cast<int32_t*>(mem_heap_calloc(size_t(n) + 1, sizeof(int32_t)));
    if (!occ->nodes || !occ->index) return -1;
    // The index starts with each item in its own place, 1 to n, matching the 1-based boxes.
    for (int i = 1; i <= n; ++i) occ->index[i] = i;
    int32_t next = 0, depth = 0;
    const int rc = geom_boxtree_build(occ->nodes, &next, &depth, n, store->boxes, occ->index, 10.0, 0, 1);
    if (rc < 0) return rc;
    occ->node_count = next < 1 ? 1 : next;
    return 0;
}

}  // namespace

// The far plane is not tested. A box outside the view but not wholly beyond a single plane is
// kept, which costs time but loses no lines.
int hidden_part_culled(ProjectModel* model, int part, const HiddenOccluders* occ)
{
    double box[6];
    // A part without a box has nothing to draw or to hide with, so it counts as culled.
    if (geom_part_box_get(model, part, box) < 0) return 1;
    for (int i = 0; i < 5; ++i) {
        // Entries 0..2 multiply the box minimum, 3..5 the maximum, and 6 is the constant. The
        // plane x - 5 has s[3] = 1 and s[6] = -5: a box with x from 1 to 4 gives -1 and is culled,
        // one reaching 6 gives 1 and stays.
        const double* s = occ->box_planes[i];
        // The largest value over the box: each coefficient meets the bound of its sign.
        const double top = s[3] * box[3] + s[0] * box[0] + s[4] * box[4] + s[1] * box[1] + s[5] * box[5] +
                           s[2] * box[2] + s[6];
        if (top < 0) return 1;
    }
    return 0;
}

namespace {

// Keeps the planes: a view without its occluder tree is still cut by piercing faces.
void tree_drop(HiddenOccluders* occ)
{
    mem_heap_free(occ->nodes);
    mem_heap_free(occ->index);
    occ->nodes = nullptr;
    occ->index = nullptr;
    occ->node_count = 0;
}

}  // namespace

void hidden_occluders_free(HiddenOccluders* occ)
{
    tree_drop(occ);
    mem_heap_free(occ->items);
    *occ = {};
}

int hidden_occluders_build(ProjectModel* model, HiddenOccluders* occ, const ViewTransform* vt, const ClipBox* clip,
                           HiddenPartFilter part_filter, HiddenFaceFilter face_filter, void* data)
{
    *occ = {};
    // A copy, because the combined matrix is refreshed in it and the caller's transform is const.
    ViewTransform view = *vt;
    ogl2_view_combined_update(&view);
    geom_frustum_planes_init(occ->view_planes);
    // The planes must be in model space before their signs are split, since box_planes is derived
    // from them and the culling below reads it.
    geom_planes_transform(6, occ->view_planes, view.combined);
    occ->clip_count = geom_clip_box_planes(occ->clip_planes, clip);
    geom_planes_split_signs(6, &occ->view_planes[0][0], &occ->box_planes[0][0]);
    ogl2_view_eye_position(&view, occ->eye);

    ItemStore store{};
    int rc = 0;
    const int parts = model->parts.count;
    for (int p = 1; p <= parts && rc == 0; ++p) {
        if ((part_filter && !part_filter(model, p, data)) || hidden_part_culled(model, p, occ)) continue;
        // Has to precede add_silhouettes, which reads the face normals to tell front from back.
        geom_face_normals_build(model, p);
        rc = add_silhouettes(model, p, occ, &view, face_filter, data, &store);
    }
    // Near cuts arise only outside the orthographic view. They follow all the silhouettes in the
    // store, and box_straddles takes the place of the culling test here.
    for (int p = 1; p <= parts && rc == 0 && view.kind != VT_ORTHO; ++p)
        if (!part_filter || part_filter(model, p, data)) rc = add_near_cuts(model, p, occ, &view, face_filter, data, &store);
    // With no outlines there is no tree: nodes stay null, node_count stays 0 and the result is
    // still 0.
    if (rc == 0 && store.count > 0) rc = tree_build(occ, &store);
    if (rc < 0) {
        store_free(&store);
        // Planes and eye survive the error, because hidden_lines_compute ignores the result and
        // goes on splitting lines with them.
        tree_drop(occ);
        return rc;
    }
    // Ownership of the items moves to occ, to be released by hidden_occluders_free; only the boxes
    // are freed here.
    occ->items = store.items;
    occ->item_count = store.count;
    mem_heap_free(store.boxes);
    return 0;
}
