/*
 * Groups points that lie within a tolerance of one another by building a search tree over them and
 * walking it once for each point not yet claimed. The build keeps three lists of the points, one
 * sorted per axis, and cuts the same index range of all three at each step, so a single range
 * describes a subtree in each list. The map leads from a node back to its point, so a query needs
 * the tree, the map and the points of the same build together. The clustering entry runs build,
 * query and free in that order.
 */
#include "geometry/kdtree.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "core/mathdeg.h"
#include "core/memheap.h"
#include "core/memsort.h"

namespace {

// The coordinate is the sort key; the point index ties the entries of one point together across
// the three lists.
struct AxisEntry {
    double coord;
    int32_t point;
};

// A subtree still to be built, as a span that holds the same points in all three lists; the root
// has depth 0.
struct Range {
    int32_t start, size, depth;
};

// floor(log2 v) byte by byte through a table of bit positions; -1 for 0.
int floor_log2(uint32_t v)
{
    static const int8_t* table = [] {
        static int8_t t[256];
        t[0] = -1;
        for (int i = 1; i < 256; ++i) t[i] = int8_t(t[i / 2] + 1);
        return t;
    }();
    // For example 1000 is 0x3E8: its second byte is 3, whose top bit is bit 1, so the result is 8
    // + 1 = 9.
    if (v >> 24) return 24 + table[v >> 24];
    if (v >> 16) return 16 + table[v >> 16];
    if (v >> 8) return 8 + table[v >> 8];
    return table[v];
}

// Partition callback; it looks the side up by point index, not by list position, so one side array
// serves lists in different orders.
int classify_side(void* ctx, const void* element)
{
    const int8_t* side = static_cast<const int8_t*>(ctx);
    return side[static_cast<const AxisEntry*>(element)->point];
}

// Axis and absolute list position of the node for a range (see the header of
// the build): medians by depth deep down or for clustered points, else the
// least cost split.
void choose_split(AxisEntry* const* lists, const Range& r, int max_depth, int* axis, int* pos)
{
    const int s = r.start, n = r.size;
    if (r.depth <= max_depth) {
        double d2 = 0.0;
        for (int a = 0; a < 3; ++a) {
            const double e = lists[a][s + n - 1].coord - lists[a][s].coord;
            d2 += e * e;
        }
        // The diagonal of the range's box over the square root of n. Added to each extent below,
        // it keeps the divisor above zero on an axis where all coordinates are equal.
        const double c = std::sqrt(d2 / n);
        if (!(c < math_tolerance)) {
            double best = INFINITY;
            *axis = 0, *pos = s + n / 2;
            for (int a = 0; a < 3; ++a) {
                const double g = lists[a][s].coord, h = lists[a][s + n - 1].coord;
                for (int m = 0; m < n; ++m) {
                    const double v = lists[a][s + m].coord;
                    // Weighs the points on each side by the width of that side. For x = 0, 10, 11,
                    // 12 with y and z equal, c is 6 and the costs are 54/18, 32/18, 41/18 and
                    // 54/18, so the split falls on 10, next to the gap, and not on the median 11.
                    const double cost = ((h - v + c) * (n - m - 1) + (v - g + c) * m) / (h - g + c);
                    if (cost < best) best = cost, *axis = a, *pos = s + m;
                }
            }
            return;
        }
    }
    *axis = r.depth % 3;
    *pos = s + n / 2;
}

}  // namespace

void geom_kdtree_free(KdTree* tree, int32_t** map)
{
    mem_heap_free(tree->nodes);
    std::memset(tree, 0, sizeof *tree);
    if (map) {
        mem_heap_free(*map);
        *map = nullptr;
    }
}

int geom_kdtree_build(KdTree* tree, int32_t** map, int count, const Point3* points)
{
    std::memset(tree, 0, sizeof *tree);
    *map = nullptr;
    if (count <= 0) return 1;
    const size_t n = size_t(count);
    AxisEntry* lists[3] = {};
    // Four blocks of n entries: the first is the buffer for partitioning, the other three are the
    // axis lists.
    AxisEntry* scratch = static_cast<AxisEntry*>(mem_heap_malloc(4 * n * sizeof(AxisEntry)));
    int8_t* side = static_cast<int8_t*>(mem_heap_malloc(n));
    Range* work = static_cast<Range*>(mem_heap_malloc((n + 1) * sizeof(Range)));
    tree->nodes = static_cast<KdNode*>(mem_heap_calloc(n, sizeof(KdNode)));
    *map = static_cast<int32_t*>(mem_heap_malloc(n * sizeof(int32_t)));
    auto release = [&] {
        mem_heap_free(scratch);
        mem_heap_free(side);
        mem_heap_free(work);
    };
    if (!scratch || !side || !work || !tree->nodes || !*map) {
        release();
        geom_kdtree_free(tree, map);
        return -8001;
    }
    for (int a = 0; a < 3; ++a) {
        lists[a] = scratch + (a + 1) * n;
        for (size_t i = 0; i < n; ++i) {
            const Point3& p = points[i];
            lists[a][i] = {a == 0 ? p.x : a == 1 ? p.y : p.z, int32_t(i)};
        }
        // Equal coordinates are ordered by point index, so coincident points give the same tree on
        // each run.
        std::sort(lists[a], lists[a] + n, [](const AxisEntry& x, const AxisEntry& y) {
            return x.coord < y.coord || (x.coord == y.coord && x.point < y.point);
        });
    }
    tree->count = count;
    tree->min_x = lists[0][0].coord, tree->max_x = lists[0][n - 1].coord;
    tree->min_y = lists[1][0].coord, tree->max_y = lists[1][n - 1].coord;
    tree->min_z = lists[2][0].coord, tree->max_z = lists[2][n - 1].coord;

    // Beyond this depth the median split leaves at most half of a range on either side, which
    // bounds the depth for uneven data too. For 1000 points the limit is 18.
    const int max_depth = 2 * floor_log2(uint32_t(count));
    int top = 0, node = 0, deepest = 0;
    work[0] = {0, count, 0};
    while (top >= 0) {
        const Range r = work[top--];
        int axis = 0, pos = 0;
        choose_split(lists, r, max_depth, &axis, &pos);
        const int m = pos - r.start;
        for (int i = r.start; i < r.start + r.size; ++i)
            side[lists[axis][i].point] = int8_t(i < pos ? -1 : i == pos ? 0 : 1);
        // The list of the chosen axis is already divided at pos; the other two must follow so that
        // the range still holds the same points in each. The order within each part has to
        // survive, because the split choice reads the extents off the list ends.
        for (int a = 0; a < 3; ++a)
            if (a != axis)
                mem_partition3(lists[a] + r.start, scratch, r.size, sizeof(AxisEntry), classify_side, side);
        KdNode& k = tree->nodes[node];
        k.split = lists[axis][pos].coord;
        k.axis = uint8_t(axis);
        k.left_size = m;
        k.no_left = m == 0;
        k.no_right = r.size == m + 1;
        (*map)[node] = lists[axis][pos].point;
        ++node;
        // The right part is pushed first so that the left one is popped next and its nodes follow
        // their parent directly; the whole left subtree is then numbered before the right child.
        if (r.size > m + 1) work[++top] = {r.start + m + 1, r.size - m - 1, r.depth + 1};
        if (m > 0) work[++top] = {r.start, m, r.depth + 1};
        if (r.size > 1) deepest = std::max(deepest, r.depth + 1);
    }
    // A walk leaves at most one sibling waiting per level, so the deepest level plus one entry is
    // enough.
    tree->stack_size = deepest + 1;
    release();
    return 0;
}

int geom_points_cluster_query(int count, const Point3* points, const KdTree* tree, const int32_t* map,
                              int32_t* stack, int32_t* representatives, double a)
{
    int32_t* own = nullptr;
    if (!stack && count > 0) {
        own = static_cast<int32_t*>(mem_heap_malloc((size_t(tree->stack_size) + 1) * sizeof(int32_t)));
        if (!own) return -8001;
        stack = own;
    }
    for (int i = 0; i < count; ++i) representatives[i] = -1;
    for (int i = 0; i < count; ++i) {
        // Claimed points start no cluster of their own, so closeness does not chain: with x = 0,
        // 0.8, 1.6 and tolerance 1, the second joins the first, while the third stands alone
        // although it is only 0.8 from the second.
        if (representatives[i] != -1) continue;
        representatives[i] = i;
        const Point3& q = points[i];
        int top = 0;
        stack[0] = 0;
        while (top >= 0) {
            const int n = stack[top--];
            const KdNode& k = tree->nodes[n];
            const double d = (k.axis == 0 ? q.x : k.axis == 1 ? q.y : q.z) - k.split;
            // Both tests include equality, since points with the split's own coordinate can lie on
            // either side of the node.
            const bool left = !k.no_left && d <= a, right = !k.no_right && d >= -a;
            if (right) stack[++top] = n + k.left_size + 1;
            if (left) stack[++top] = n + 1;
            if (d < -a || d > a) continue;
            const int j = map[n];
            const Point3& p = points[j];
            if (representatives[j] == -1 &&
                std::max({std::fabs(p.x - q.x), std::fabs(p.y - q.y), std::fabs(p.z - q.z)}) <= a)
                representatives[j] = i;
        }
    }
    mem_heap_free(own);
    return 0;
}

int geom_points_cluster(int count, const Point3* points, int32_t* representatives, double tolerance)
{
    KdTree tree;
    int32_t* map = nullptr;
    const int rc = geom_kdtree_build(&tree, &map, count, points);
    if (rc < 0) return rc;
    // An empty input built no nodes and no map, so nothing is left to free.
    if (rc == 1) return 0;
    const int q = geom_points_cluster_query(count, points, &tree, map, nullptr, representatives, tolerance);
    geom_kdtree_free(&tree, &map);
    return q;
}
