/*
 * Builds bounding-box trees over small hand-made sets and over 3000 random boxes, then checks them
 * by walking the links from the root, node 1. Items, nodes and index positions all count from 1,
 * with slot 0 as filler. A positive link names a child node, zero means no child, and a negative
 * link -p starts a leaf at index position p. That leaf runs on through the index until an entry
 * whose item number is negated. The build reorders and signs the index in place, so nodes and
 * index are only meaningful together.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <set>
#include <vector>

#include "support/failalloc.h"
#include "geometry/boxtree.h"

namespace {

struct Tree2 {
    std::vector<BoxTreeNode2> nodes;
    std::vector<int32_t> index;
    // Starting at -7, a value no test expects, shows whether the build really wrote its outputs,
    // including the zeros required after a failure.
    int32_t next = -7, depth = -7;
    int rc = 0;
};

// Builds over 1-based items with the callers' constants.
Tree2 build2(const std::vector<BoxTreeItem2>& items, double cost)
{
    Tree2 t;
    const int n = int(items.size()) - 1;
    t.nodes.resize(n + 1);
    t.index.resize(n + 1);
    // The build takes its items through this list, so it must name each item once beforehand; here
    // position i simply holds item i.
    for (int i = 1; i <= n; ++i) t.index[i] = i;
    t.rc = geom_boxtree_build(t.nodes.data(), &t.next, &t.depth, n, items.data(), t.index.data(), cost, 0.0, 1);
    return t;
}

std::vector<BoxTreeItem2> squares(std::initializer_list<std::array<double, 4>> boxes)
{
    // The one default element fills slot 0, which is why build2 takes the item count as size - 1.
    std::vector<BoxTreeItem2> items(1);
    for (const auto& b : boxes) {
        items.emplace_back();
        geom_boxtree_item2_set(&items.back(), b[0], b[1], b[2], b[3]);
    }
    return items;
}

// Every leaf reached from the root: positions in one leaf each, ascending,
// only the last entry negative. Returns the leaf count.
template <class Node>
int check_leaves(const std::vector<Node>& nodes, const std::vector<int32_t>& index, int n)
{
    std::vector<int> seen(n + 1, 0);
    int leaves = 0;
    auto leaf = [&](int p) {
        ++leaves;
        // Item numbers start at 1, so 0 lets any first entry pass while later ones must rise in
        // absolute value.
        int prev = 0;
        for (;; ++p) {
            EXPECT_LE(p, n);
            // A leaf without a negated last entry would otherwise run past the end of the index.
            if (p > n) return;
            ++seen[p];
            EXPECT_GT(std::abs(index[p]), prev);
            prev = std::abs(index[p]);
            if (index[p] < 0) return;
        }
    };
    std::vector<int> stack{1};
    while (!stack.empty()) {
        const Node& node = nodes[stack.back()];
        stack.pop_back();
        for (int32_t link : {node.left, node.right}) {
            if (link < 0) leaf(-link);
            else if (link > 0) stack.push_back(link);
        }
    }
    // A count of 0 means an item no leaf reaches, and 2 or more means leaves that overlap.
    for (int p = 1; p <= n; ++p) EXPECT_EQ(seen[p], 1) << "position " << p;
    return leaves;
}

}  // namespace

TEST(GeomBoxTree, SmallCasesLeafOrSplit)
{
    {
        SCOPED_TRACE("one item: root leaf with its box in both halves");
        Tree2 t = build2(squares({{2, 3, 5, 7}}), 10);
        ASSERT_EQ(t.rc, 0);
        EXPECT_EQ(t.next, 1);
        EXPECT_EQ(t.depth, 1);
        EXPECT_EQ(t.nodes[1].left, -1);
        EXPECT_EQ(t.nodes[1].right, 0);
        EXPECT_EQ(t.index[1], -1);
        // Bounds are stored in left/right pairs: xmin, xmax, ymin, ymax, each twice. A lone leaf
        // repeats its box, giving 2 2, 5 5, 3 3, 7 7.
        const double want[8] = {2, 2, 5, 5, 3, 3, 7, 7};
        for (int i = 0; i < 8; ++i) EXPECT_EQ(t.nodes[1].bounds[i], want[i]) << i;
    }
    {
        SCOPED_TRACE("coinciding centres: one leaf however many items");
        // All four boxes have their centre at (1, 1), for example (-50 + 52) / 2 = 1, so no split
        // by centre can separate them.
        Tree2 t = build2(squares({{0, 0, 2, 2}, {-5, -5, 7, 7}, {0.5, 0.5, 1.5, 1.5}, {-50, 0, 52, 2}}), 10);
        ASSERT_EQ(t.rc, 0);
        EXPECT_EQ(t.nodes[1].left, -1);
        EXPECT_EQ(check_leaves(t.nodes, t.index, 4), 1);
    }
    {
        SCOPED_TRACE("two squares far apart: two leaves under the root");
        Tree2 t = build2(squares({{9, 0, 10, 1}, {0, 0, 1, 1}}), 10);
        ASSERT_EQ(t.rc, 0);
        // The count is 1 while the root is itself a leaf and 2 after this single split.
        EXPECT_EQ(t.next, 2);
        EXPECT_EQ(t.depth, 2);
        EXPECT_EQ(t.nodes[1].left, -1);
        EXPECT_EQ(t.nodes[1].right, -2);
        EXPECT_EQ(t.index[1], -2);  // the square at 0..1 went left
        EXPECT_EQ(t.index[2], -1);
        EXPECT_EQ(t.nodes[1].bounds[BOXTREE_XMIN], 0.0);
        EXPECT_EQ(t.nodes[1].bounds[BOXTREE_XMAX + 1], 10.0);
    }
    {
        SCOPED_TRACE("two long boxes 0.0001 apart stay together");
        // The centres differ, 0.5 against 1.50005 in x, so distinct centres alone do not force a
        // split.
        Tree2 t = build2(squares({{0, 0, 1, 100}, {1.0001, 0, 2.0001, 100}}), 10);
        ASSERT_EQ(t.rc, 0);
        EXPECT_EQ(t.next, 1);
        EXPECT_EQ(check_leaves(t.nodes, t.index, 2), 1);
    }
    {
        SCOPED_TRACE("centres overflowing to infinity stay in the bins");
        // The second box's x edges add up to 3.4e308, beyond the largest double of about 1.8e308.
        // Only the leaf structure is checked, since the shape of the tree is left open.
        Tree2 t = build2(squares({{-1.7e308, 0, 1.7e308, 1}, {1.7e308, 0, 1.7e308, 1}, {0, 0, 1, 1}}), 10);
        ASSERT_EQ(t.rc, 0);
        check_leaves(t.nodes, t.index, 3);
    }
}

TEST(GeomBoxTree, RandomBoxesRayWalkMatchesScan)
{
    std::mt19937 rng(7);
    std::uniform_real_distribution<double> pos(-100, 100), size(0.01, 8);
    const int n = 3000;
    std::vector<BoxTreeItem3> items(n + 1);
    std::vector<std::array<double, 6>> boxes(n + 1);
    for (int i = 1; i <= n; ++i) {
        double lo[3], hi[3];
        for (int a = 0; a < 3; ++a) lo[a] = pos(rng), hi[a] = lo[a] + size(rng);
        geom_boxtree_item3_set(&items[i], lo, hi);
        boxes[i] = {lo[0], lo[1], lo[2], hi[0], hi[1], hi[2]};
    }
    std::vector<BoxTreeNode3> nodes(n + 1);
    std::vector<int32_t> index(n + 1);
    for (int i = 1; i <= n; ++i) index[i] = i;
    int32_t next = 0, depth = 0;
    ASSERT_EQ(geom_boxtree_build_parts(nodes.data(), &next, &depth, n, items.data(), index.data(), 10, 0, 1), 0);
    EXPECT_GT(next, 2);
    // Nodes were allocated for numbers up to n, so a higher count would mean writing past them.
    EXPECT_LE(next, n);
    EXPECT_GT(depth, 2);
    check_leaves(nodes, index, n);

    // Slab test of a ray against [lo, hi].
    auto hits = [](const double* o, const double* d, const double* lo, const double* hi) {
        // Starting at 0 rejects boxes behind the origin. Each axis then narrows the interval: with
        // origin z -150 and direction z 1, a box from z 10 to 12 leaves 160 to 162.
        double t0 = 0, t1 = INFINITY;
        for (int a = 0; a < 3; ++a) {
            double u = (lo[a] - o[a]) / d[a], v = (hi[a] - o[a]) / d[a];
            // A negative direction component meets the high face first.
            if (u > v) std::swap(u, v);
            t0 = std::max(t0, u), t1 = std::min(t1, v);
        }
        return t0 <= t1;
    };
    for (int r = 0; r < 50; ++r) {
        const double o[3] = {pos(rng), pos(rng), -150};
        // With z fixed at 1 and origins below every box, rays always head into the cloud, leaning
        // at most a third of a unit per unit of z.
        const double d[3] = {pos(rng) / 300, pos(rng) / 300, 1};
        std::set<int> scan, walk;
        for (int i = 1; i <= n; ++i)
            if (hits(o, d, boxes[i].data(), boxes[i].data() + 3)) scan.insert(i);
        std::vector<int32_t> stack{1};
        int visited = 0;
        while (!stack.empty()) {
            const BoxTreeNode3& node = nodes[stack.back()];
            stack.pop_back();
            ++visited;
            for (int side = 0; side < 2; ++side) {
                const int32_t link = side ? node.right : node.left;
                if (link == 0) continue;
                // Adding side to the offset picks the left or right member of each bounds pair.
                const double lo[3] = {node.bounds[BOXTREE_XMIN + side], node.bounds[BOXTREE_YMIN + side],
                                      node.bounds[BOXTREE_ZMIN + side]};
                const double hi[3] = {node.bounds[BOXTREE_XMAX + side], node.bounds[BOXTREE_YMAX + side],
                                      node.bounds[BOXTREE_ZMAX + side]};
                if (!hits(o, d, lo, hi)) continue;
                if (link > 0) {
                    stack.push_back(link);
                    continue;
                }
                for (int p = -link;; ++p) {
                    const int item = std::abs(index[p]);
                    // Hitting the leaf's box does not mean hitting each item in it, so every item
                    // is tested on its own.
                    if (hits(o, d, boxes[item].data(), boxes[item].data() + 3)) walk.insert(item);
                    if (index[p] < 0) break;
                }
            }
        }
        // Both sets use the same item test, so a difference points to an item the walk missed, as
        // when a node's bounds fail to enclose it.
        EXPECT_EQ(walk, scan) << "ray " << r;
        EXPECT_LT(visited, n / 4) << "the walk should prune";
    }
}

TEST(GeomBoxTree, FailedStackGrowthLeavesOutputsZero)
{
    // Unit squares at -2^k: every split peels the farthest few squares off as a
    // left child that waits on the stack, so the stack must grow past 32 tasks.
    std::vector<BoxTreeItem2> items(1);
    for (int k = 0; k < 200; ++k) {
        items.emplace_back();
        // Powers of two are exact here, but from k = 54 on x + 1 rounds back to x, leaving boxes
        // of zero width.
        const double x = -std::ldexp(1.0, k);
        geom_boxtree_item2_set(&items.back(), x, 0, x + 1, 1);
    }
    // A successful run counts the allocations first; the loop below then fails each one in turn,
    // covering the initial ones as well as the growth.
    long allocations = 0;
    {
        FailAlloc counting;
        Tree2 ok = build2(items, 10);
        ASSERT_EQ(ok.rc, 0);
        allocations = counting.allocations();
        ASSERT_GE(allocations, 2) << "the stack should have grown";
        check_leaves(ok.nodes, ok.index, 200);
    }
    for (long k = 1; k <= allocations; ++k) {
        FailAlloc f(k);
        Tree2 t = build2(items, 10);
        EXPECT_EQ(t.rc, -1) << k;
        EXPECT_EQ(t.next, 0) << k;
        EXPECT_EQ(t.depth, 0) << k;
    }
}
