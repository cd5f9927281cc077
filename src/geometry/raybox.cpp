#include "geometry/raybox.h"

#include <cmath>

#include "geometry/boxtree.h"

namespace {

// Relative widening of the slab bounds: a few ulps, as in robust BVH traversal.
constexpr double kWiden = 4.0 * 2.220446049250313e-16;

// Entry distance of child side (0 left, 1 right), or +infinity.
double child_entry(const BoxTreeNode3& n, int side, const RayBoxSetup* s)
{
    double t_near = 0, t_far = s->t_max;
    for (int a = 0; a < 3; ++a) {
        const double lo = n.bounds[4 * a + side], hi = n.bounds[4 * a + 2 + side];
        double t0 = (lo - s->origin[a]) * s->inv[a], t1 = (hi - s->origin[a]) * s->inv[a];
        if (t0 > t1) std::swap(t0, t1);
        // NaN (origin on a face of a slab the ray runs along) compares false: no limit.
        if (t0 * (1 - kWiden) > t_near) t_near = t0 * (1 - kWiden);
        if (t1 * (1 + kWiden) < t_far) t_far = t1 * (1 + kWiden);
        if (t_near > t_far) return HUGE_VAL;
    }
    return t_near;
}

int leaf_visit(int start, const int32_t* index, RayBoxSetup* setup, RayItemFn fn, void* user)
{
    for (int k = start;; ++k) {
        const int item = index[k];
        if (int rc = fn(item < 0 ? -item : item, setup, user)) return rc;
        if (item < 0) return 0;
    }
}

}  // namespace

void ray_box_setup(RayBoxSetup* setup, const double* origin, const double* dir, double t_max)
{
    for (int a = 0; a < 3; ++a) {
        setup->origin[a] = origin[a];
        setup->inv[a] = 1.0 / dir[a];
    }
    setup->t_max = t_max;
}

void ray_box_children(double* out, const BoxTreeNode3* nodes, int node, const RayBoxSetup* setup)
{
    const BoxTreeNode3& n = nodes[node];
    out[0] = n.left ? child_entry(n, 0, setup) : HUGE_VAL;
    out[1] = n.right ? child_entry(n, 1, setup) : HUGE_VAL;
}

int geom_ray_tree_walk(const BoxTreeNode3* nodes, const int32_t* index, RayBoxSetup* setup, RayStackEntry* stack,
                       int capacity, RayItemFn fn, void* user)
{
    if (capacity < 1) return -1;
    int top = 0;
    stack[top++] = {0.0, 1};
    while (top > 0) {
        const RayStackEntry e = stack[--top];
        if (e.dist >= setup->t_max) continue;
        if (e.link < 0) {
            if (int rc = leaf_visit(-e.link, index, setup, fn, user)) return rc;
            continue;
        }
        double d[2];
        ray_box_children(d, nodes, e.link, setup);
        const int32_t links[2] = {nodes[e.link].left, nodes[e.link].right};
        const int near = d[1] < d[0] ? 1 : 0;
        if (top + 2 > capacity) return -1;
        // The far child goes below the near one, so the near one is popped first.
        if (d[1 - near] < setup->t_max) stack[top++] = {d[1 - near], links[1 - near]};
        if (d[near] < setup->t_max) stack[top++] = {d[near], links[near]};
    }
    return 0;
}
