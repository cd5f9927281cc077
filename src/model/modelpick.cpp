/*
 * Culls parts and groups by comparing axis-aligned boxes with the planes of a pick volume or with
 * a clip box. The cursor query first fills the volume from the view, then walks the parts' box
 * tree with it and gathers candidates; the single-entity tests can reuse that same volume. Box
 * tests are conservative: a box near a corner of the volume can pass without meeting it, so a hit
 * is a candidate, not a proven pick.
 */
#include "model/modelpick.h"

#include <algorithm>

#include "core/list.h"
#include "core/mathvec.h"
#include "geometry/boxtree.h"
#include "geometry/geombox.h"
#include "geometry/oglview.h"
#include "geometry/viewproj.h"
#include "model/clipbox.h"
#include "model/geomcache.h"

namespace {

// box: min x, y, z then max x, y, z.
bool box_outside(const double* box, const PickVolume* v)
{
    // The split signs pick the corner deepest inside the plane, so a negative sum puts the whole
    // box outside. With a = 1, d = -5 and x from 0 to 4, the sum is 4 - 5 = -1.
    for (const auto& p : v->planes) {
        const double s = p[0] * box[0] + p[1] * box[1] + p[2] * box[2] + p[3] * box[3] + p[4] * box[4] +
                         p[5] * box[5] + p[6];
        if (s < 0) return true;
    }
    return false;
}

// The box of one child of a tree node in array form.
void child_box(const BoxTreeNode3& n, int side, double* box)
{
    // Four values per axis: both children's minima, then both maxima. Side 1 on axis 1 reads
    // bounds[5] and bounds[7].
    for (int a = 0; a < 3; ++a) {
        box[a] = n.bounds[4 * a + side];
        box[3 + a] = n.bounds[4 * a + 2 + side];
    }
}

int leaf_collect(const int32_t* index, int start, IntList* parts)
{
    for (int k = start;; ++k) {
        // A negative entry is the last item of the run, not a separate terminator: 4, 9, -2 yields
        // parts 4, 9 and 2.
        const int item = index[k] < 0 ? -index[k] : index[k];
        if (list_int_append(item, parts) < 0) return -8001;
        if (index[k] < 0) return 0;
    }
}

int tree_collect(const BoxTreeNode3* nodes, const int32_t* index, int node_count, const PickVolume* v,
                 IntList* parts)
{
    // Depth-first with an explicit stack of links; a tree of n nodes needs n + 1.
    IntList stack{};
    int rc = list_int_append(1, &stack) < 0 ? -8001 : 0;
    while (rc == 0 && stack.count > 0) {
        // Lists count from 1, so the top of the stack is items[count]. Positive links are nodes,
        // negative ones start a leaf run in index, and 0 means no child.
        const int link = stack.items[stack.count--];
        if (link < 0) {
            rc = leaf_collect(index, -link, parts);
            continue;
        }
        if (link > node_count) continue;
        const BoxTreeNode3& n = nodes[link];
        const int32_t links[2] = {n.left, n.right};
        for (int side = 0; side < 2 && rc == 0; ++side) {
            double box[6];
            child_box(n, side, box);
            if (links[side] && !box_outside(box, v) && list_int_append(links[side], &stack) < 0) rc = -8001;
        }
    }
    list_int_free(&stack);
    return rc;
}

}  // namespace

int model_box_outside_planes(ProjectModel* model, int kind, int i, const PickVolume* volume, int explode,
                             const Point3* factors, Point3* offset)
{
    double box[6];
    // Without a box the answer is 0, and offset stays unwritten.
    if ((kind == 4 ? geom_part_box_raw_get(model, i, box) : geom_group_box_get(model, i, box)) < 0) return 0;
    if (kind == 4 && explode) {
        Point3 o{};
        geom_part_explode_offset(model, i, factors, &o);
        const double d[3] = {o.x, o.y, o.z};
        for (int a = 0; a < 6; ++a) box[a] += d[a % 3];
        if (offset) *offset = o;
    }
    return box_outside(box, volume) ? 1 : 0;
}

int model_part_box_in_clip_box(ProjectModel* model, int i, const ClipBox* clip, const Point3* offset)
{
    double box[6];
    if (geom_part_box_get(model, i, box) < 0) return 0;
    if (offset) {
        const double d[3] = {offset->x, offset->y, offset->z};
        for (int a = 0; a < 6; ++a) box[a] += d[a % 3];
    }
    return model_clip_box_touches_box(box, clip);
}

int model_pick_boxtree_query(ProjectModel* model, const ViewTransform* vt, double x, double y, double s,
                             PickVolume* volume, IntList* parts)
{
    int count = 0;
    const BoxTreeNode3* nodes = nullptr;
    const int32_t* index = nullptr;
    if (model_part_boxtree_get(model, &count, &nodes, &index) < 0) return -1;
    ViewTransform copy = *vt;  // the plane helper refreshes the combined matrix
    double planes[6][4];
    geom_view_frustum_planes(&copy, x, y, s, planes);
    geom_planes_split_signs(6, &planes[0][0], &volume->planes[0][0]);
    if (!parts || !nodes) return 0;
    const int first = parts->count;
    int rc = tree_collect(nodes, index, count, volume, parts);
    // Sorts just the appended tail, leaving the caller's earlier entries in place; with first = 3
    // and two hits, items 4 and 5.
    if (rc == 0) std::sort(parts->items + first + 1, parts->items + parts->count + 1);
    return rc;
}
