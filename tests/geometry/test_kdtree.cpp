/*
 * Groups nearby points with a k-d tree and compares the result with a plain quadratic scan that
 * defines the expected grouping. Each point receives the index of the first point of its group, so
 * the outcome depends on input order. The tree is also built directly to check its size, its stack
 * bound and its index map, and the grouping is rerun under injected allocation failures.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

#include "geometry/kdtree.h"
#include "support/failalloc.h"

namespace {

std::vector<int32_t> cluster(const std::vector<Point3>& p, double a)
{
    // The filler -9 is no valid index, so an entry that was not written shows up in the
    // comparison.
    std::vector<int32_t> r(p.size(), -9);
    EXPECT_EQ(geom_points_cluster(int(p.size()), p.data(), r.data(), a), 0);
    return r;
}

// The same grouping by scanning: the first unassigned point claims every
// unassigned point within a on each axis.
std::vector<int32_t> scan(const std::vector<Point3>& p, double a)
{
    std::vector<int32_t> r(p.size(), -1);
    for (size_t i = 0; i < p.size(); ++i) {
        if (r[i] != -1) continue;
        for (size_t j = i; j < p.size(); ++j)
            if (r[j] == -1 && std::max({std::fabs(p[j].x - p[i].x), std::fabs(p[j].y - p[i].y),
                                        std::fabs(p[j].z - p[i].z)}) <= a)
                r[j] = int32_t(i);
    }
    return r;
}

}  // namespace

TEST(GeomKdTree, ClustersAreCubesAroundTheFirstPoint)
{
    const double a = 1e-5;
    // The third point is within a of the second but 1.2 a from the first. Membership is measured
    // from the first point and does not chain, so it starts its own group.
    EXPECT_EQ(cluster({{0, 0, 0}, {0.6 * a, 0, 0}, {1.2 * a, 0, 0}}, a), (std::vector<int32_t>{0, 0, 2}));
    EXPECT_EQ(cluster({{1, 2, 3}, {1 + 0.5, 2, 3}}, 0.5), (std::vector<int32_t>{0, 0}));  // exactly a apart
    EXPECT_EQ(cluster({{1, 2, 3}, {1, 2 + 0.5 + 1e-12, 3}}, 0.5), (std::vector<int32_t>{0, 1}));
    EXPECT_EQ(cluster(std::vector<Point3>(7, Point3{4, 4, 4}), a), (std::vector<int32_t>(7, 0)));
    std::vector<int32_t> none{-9};
    EXPECT_EQ(geom_points_cluster(0, nullptr, none.data(), a), 0);
    EXPECT_EQ(none[0], -9);
}

TEST(GeomKdTree, RandomPointsMatchTheScan)
{
    std::mt19937 rng(3);
    std::uniform_int_distribution<int> grid(0, 12);
    std::uniform_real_distribution<double> jitter(-0.3, 0.3);
    std::vector<Point3> p;
    // Two of three points get z = 0 exactly, which gives the tree many equal keys on that axis.
    for (int i = 0; i < 1500; ++i)
        p.push_back({grid(rng) + jitter(rng), grid(rng) + jitter(rng), i % 3 ? 0.0 : grid(rng) + jitter(rng)});
    for (double a : {0.0, 0.25, 0.6}) EXPECT_EQ(cluster(p, a), scan(p, a)) << a;

    KdTree tree;
    int32_t* map = nullptr;
    ASSERT_EQ(geom_kdtree_build(&tree, &map, int(p.size()), p.data()), 0);
    EXPECT_EQ(tree.count, 1500);
    EXPECT_GT(tree.stack_size, 10);
    // 1500 points need 11 levels in a balanced tree, since 2^11 = 2048, so the bound is 24.
    EXPECT_LE(tree.stack_size, 2 * 11 + 2);
    // Preorder with implicit links: every point is mapped once.
    std::vector<int> seen(p.size(), 0);
    for (int i = 0; i < tree.count; ++i) ++seen[map[i]];
    EXPECT_EQ(std::count(seen.begin(), seen.end(), 1), 1500);
    geom_kdtree_free(&tree, &map);
    EXPECT_EQ(map, nullptr);
    EXPECT_EQ(tree.nodes, nullptr);
}

TEST(GeomKdTree, OutOfMemoryWritesNothing)
{
    const std::vector<Point3> p{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {5, 5, 5}};
    fail_each_allocation([&](long) {
        std::vector<int32_t> r(p.size(), -9);
        const int rc = geom_points_cluster(int(p.size()), p.data(), r.data(), 0.5);
        if (rc < 0) {
            EXPECT_EQ(rc, -8001);
            // A failed run must leave the caller's array untouched, not partly filled.
            EXPECT_EQ(r, std::vector<int32_t>(p.size(), -9));
        } else {
            EXPECT_EQ(r, (std::vector<int32_t>{0, 1, 2, 3}));
        }
    });
}
