/*
 * Finds the items of a box tree that a ray may hit, in near-to-far order of their boxes. The setup
 * turns the ray into per-axis terms once, so that each box costs only additions, multiplications
 * and comparisons. The walk keeps pending links on the caller's stack, and leaves hand their items
 * to the visitor. The visitor and the walk share setup->t_max: lowering it prunes boxes already on
 * the stack as well as those still to be tested.
 */
#include "geometry/raybox.h"

#include <cmath>

#include "geometry/boxtree.h"

namespace {

// Entry distance of child side (0 left, 1 right), or +infinity.
double child_entry(const BoxTreeNode3& n, int side, const RayBoxSetup* s)
{
    double t_near = 0, t_far = s->t_max;
    for (int a = 0; a < 3; ++a) {
        // Each axis holds four bounds: the two children's minima, then their maxima.
        const double lo = n.bounds[4 * a + side], hi = n.bounds[4 * a + 2 + side];
        // With origin 5, direction -1 and a box from 1 to 3, sign is 1 and the near bound is 3: (3
        // - 5) x -1 = 2; the far one gives 4.
        const double t0 = ((s->sign[a] ? hi : lo) + s->origin_term[a]) * s->inv_near[a];
        const double t1 = ((s->sign[a] ? lo : hi) + s->origin_term[a]) * s->inv_far[a];
        // NaN (origin on a face of a slab the ray runs along) compares false: no limit.
        if (t0 > t_near) t_near = t0;
        if (t1 < t_far) t_far = t1;
        if (t_near > t_far) return HUGE_VAL;
    }
    return t_near;
}

// A run of items ends at its negative entry, which is itself an item: 4, 9, -2 visits 4, 9 and 2.
int leaf_visit(int start, const int32_t* index, RayBoxSetup* setup, RayItemFn fn, void* user)
{
    for (int k = start;; ++k) {
        const int item = index[k];
        if (int rc = fn(item < 0 ? -item : item, setup, user)) return rc;
        if (item < 0) return 0;
    }
}

}  // namespace

void ray_box_setup(RayBoxSetup* setup, const double* origin, const double* dir, double t_max, int robust,
                    double offset)
{
    int major = 0;
    for (int a = 1; a < 3; ++a)
        if (std::fabs(dir[a]) > std::fabs(dir[major])) major = a;
    for (int a = 0; a < 3; ++a) {
        const double inv = (offset + 1) / dir[a];
        setup->origin_term[a] = -origin[a] / (offset + 1);
        // The sign bit, unlike a comparison with zero, also matches a component of -0.0 with its
        // negative infinite inverse.
        setup->sign[a] = std::signbit(dir[a]) ? 1 : 0;
        double near_scale = 1, far_scale = 1;
        if (robust && a != major) {
            const double widen = (std::fabs(inv * dir[major]) + 1) * 0x1p-50;
            // On a very slanted ray widen can exceed 1; a negative scale would turn the near
            // distance round, so it stops at 0.
            near_scale = std::fmax(0.0, 1 - widen);
            far_scale = 1 + widen;
        }
        // The inverse of a zero component stays infinite: a scale would turn it to NaN.
        setup->inv_near[a] = std::isinf(inv) ? inv : inv * near_scale;
        setup->inv_far[a] = std::isinf(inv) ? inv : inv * far_scale;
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
        // The limit may have dropped since this entry was pushed.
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
