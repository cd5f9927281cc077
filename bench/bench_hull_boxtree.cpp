// Convex hull and box tree throughput against CGAL on the same fixed-seed inputs:
// geom_hull_3d against CGAL's convex_hull_3 (hulls checked equal by vertex set and
// face count before anything is timed), and the spatial box tree build (items
// filled inside the timing) against CGAL's AABB tree with build() forced, as
// CGAL builds lazily. After the runs a table gives both times and their ratio.
#include <benchmark/benchmark.h>

#include <CGAL/AABB_segment_primitive.h>
#include <CGAL/AABB_traits.h>
#include <CGAL/AABB_tree.h>
#include <CGAL/AABB_triangle_primitive.h>
#include <CGAL/Exact_predicates_inexact_constructions_kernel.h>
#include <CGAL/Surface_mesh.h>
#include <CGAL/convex_hull_3.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "core/memheap.h"
#include "geometry/boxtree.h"
#include "geometry/hull.h"

namespace {

using K = CGAL::Exact_predicates_inexact_constructions_kernel;
using Mesh = CGAL::Surface_mesh<K::Point_3>;

// ---- hulls

struct PointSet {
    // Start of the benchmark names "<name>/ours" and "<name>/cgal", and the row label in the final
    // table.
    std::string name;
    std::vector<Point3> pts;  // 1-based with one spare entry, as geom_hull_3d wants
    std::vector<K::Point_3> cgal;
};

// Makes n points from a fixed seed: shape 0 fills a cube, 1 a ball, 2 covers a sphere. The same
// point is stored at pts[i + 1] and cgal[i]. For n = 3, pts ends up with 5 entries: the unused one
// at index 0, three points and the spare one.
PointSet point_set(const char* name, int n, int shape, uint32_t seed)
{
    std::mt19937_64 rng(seed);
    std::uniform_real_distribution<double> u(-1000, 1000);
    PointSet s{name, {{0, 0, 0}}, {}};
    while (int(s.pts.size()) <= n) {
        Point3 p{u(rng), u(rng), u(rng)};
        const double r = std::sqrt(p.x * p.x + p.y * p.y + p.z * p.z);
        // Draws outside the ball are thrown away, which keeps about 52% of them (pi / 6). The
        // lower limit keeps the division by r below away from zero.
        if (shape > 0 && (r > 1000 || r < 1)) continue;
        // Scaling points of the ball outwards gives evenly spread directions, whereas points of
        // the whole cube would crowd towards its corners. Rounding leaves them only nearly on the
        // sphere.
        if (shape == 2) p = {1000 * p.x / r, 1000 * p.y / r, 1000 * p.z / r};
        s.pts.push_back(p);
        s.cgal.emplace_back(p.x, p.y, p.z);
    }
    s.pts.push_back({});
    return s;
}

// Runs geom_hull_3d and returns its face count. If vertices is not null and there are faces, it
// receives the indices of the hull's points, sorted and without repeats.
int ours_hull(std::vector<Point3>& pts, std::vector<int>* vertices)
{
    int32_t *tri = nullptr, *adj = nullptr;
    Point3* nrm = nullptr;
    // Leaves out the unused first entry and the spare last one that point_set adds.
    const int n = int(pts.size()) - 2;
    const int count = geom_hull_3d(&tri, &adj, &nrm, n, pts.data());
    if (vertices && count > 0) {
        // Triangles count from 1, so the first three slots are skipped. With 2 faces the copy
        // takes tri[3] to tri[8].
        vertices->assign(tri + 3, tri + 3 * (count + 1));
        std::sort(vertices->begin(), vertices->end());
        vertices->erase(std::unique(vertices->begin(), vertices->end()), vertices->end());
    }
    // The arrays belong to the caller after the hull call. Freeing them here puts the release
    // inside the timed work, just as the CGAL mesh is destroyed inside its own loop.
    mem_heap_free(tri);
    mem_heap_free(adj);
    mem_heap_free(nrm);
    return count;
}

// Compares face counts and vertex coordinates, and returns false on any difference. Triangles are
// not compared one by one.
bool check_hulls(PointSet& s)
{
    std::vector<int> ours_v;
    const int ours = ours_hull(s.pts, &ours_v);
    Mesh m;
    CGAL::convex_hull_3(s.cgal.begin(), s.cgal.end(), m);
    std::vector<std::array<double, 3>> a, b;
    // The two hulls number their vertices differently, so coordinates are compared after sorting.
    // Exact equality is right because hull vertices are input points and both sides got the same
    // doubles.
    for (int v : ours_v) a.push_back({s.pts[v].x, s.pts[v].y, s.pts[v].z});
    for (auto v : m.vertices()) b.push_back({m.point(v).x(), m.point(v).y(), m.point(v).z()});
    std::sort(a.begin(), a.end());
    std::sort(b.begin(), b.end());
    if (ours != int(m.number_of_faces()) || a != b) {
        std::fprintf(stderr, "bench_hull_boxtree: MISMATCH in %s: ours %d faces %zu vertices, CGAL %zu faces %zu vertices\n",
                     s.name.c_str(), ours, a.size(), size_t(m.number_of_faces()), b.size());
        return false;
    }
    std::printf("%s: %d faces, %zu vertices (equal to CGAL)\n", s.name.c_str(), ours, a.size());
    return true;
}

// Takes a pointer into the static vector in main, so the set is neither copied nor rebuilt for the
// run.
void bm_hull_ours(benchmark::State& state, PointSet* s)
{
    for (auto _ : state) benchmark::DoNotOptimize(ours_hull(s->pts, nullptr));
}

void bm_hull_cgal(benchmark::State& state, PointSet* s)
{
    for (auto _ : state) {
        Mesh m;
        CGAL::convex_hull_3(s->cgal.begin(), s->cgal.end(), m);
        benchmark::DoNotOptimize(m.number_of_faces());
    }
}

// ---- box trees

struct BoxSet {
    std::string name;
    // Only one of the two vectors is filled, and the tree benchmarks test tris.empty() to find out
    // which.
    std::vector<K::Triangle_3> tris;  // triangles (their boxes) or
    std::vector<K::Segment_3> diags;  // box diagonals (the boxes themselves)
};

BoxSet random_boxes(int n, uint32_t seed)
{
    std::mt19937_64 rng(seed);
    std::uniform_real_distribution<double> pos(0, 1000), size(0.1, 20);
    BoxSet s{"boxes_random", {}, {}};
    for (int i = 0; i < n; ++i) {
        const double x = pos(rng), y = pos(rng), z = pos(rng);
        // The segment joins two opposite corners, so its bounding box is the box itself. That lets
        // CGAL's segment primitive stand for a box with sides of 0.1 to 20.
        s.diags.emplace_back(K::Point_3(x, y, z), K::Point_3(x + size(rng), y + size(rng), z + size(rng)));
    }
    return s;
}

// A wavy sheet tessellated into 2 x k x k triangles.
BoxSet surface_triangles(int k)
{
    BoxSet s{"boxes_surface", {}, {}};
    // Grid point (i, j), 10 apart in x and y. Neighbouring cells compute a shared corner from the
    // same numbers, so the sheet has no gaps.
    auto at = [&](int i, int j) {
        const double x = i * 10.0, y = j * 10.0;
        return K::Point_3(x, y, 50 * std::sin(x / 200) * std::cos(y / 150));
    };
    for (int i = 0; i < k; ++i)
        for (int j = 0; j < k; ++j) {
            // Each cell is split along its diagonal from (i, j) to (i + 1, j + 1) into two
            // triangles.
            s.tris.emplace_back(at(i, j), at(i + 1, j), at(i + 1, j + 1));
            s.tris.emplace_back(at(i, j), at(i + 1, j + 1), at(i, j + 1));
        }
    return s;
}

// Input and output arrays of the tree build, all counted from 1, hence n + 1 entries with the
// first unused.
struct TreeWork {
    std::vector<BoxTreeItem3> items;
    std::vector<BoxTreeNode3> nodes;
    std::vector<int32_t> index;
};

// Works for triangles and segments alike, since it needs nothing but bbox().
template <class Prim>
void fill_items(TreeWork& w, const std::vector<Prim>& prims)
{
    const size_t n = prims.size();
    for (size_t i = 0; i < n; ++i) {
        const CGAL::Bbox_3 b = prims[i].bbox();
        const double lo[3] = {b.xmin(), b.ymin(), b.zmin()}, hi[3] = {b.xmax(), b.ymax(), b.zmax()};
        geom_boxtree_item3_set(&w.items[i + 1], lo, hi);
        // The index list restarts as 1 to n in every iteration, because the build gets it as a
        // writable array.
        w.index[i + 1] = int32_t(i + 1);
    }
}

void bm_tree_ours(benchmark::State& state, BoxSet* s)
{
    const size_t n = s->tris.empty() ? s->diags.size() : s->tris.size();
    // Allocated once outside the loop, so an iteration times filling the items and building the
    // tree.
    TreeWork w{std::vector<BoxTreeItem3>(n + 1), std::vector<BoxTreeNode3>(n + 1), std::vector<int32_t>(n + 1)};
    for (auto _ : state) {
        if (s->tris.empty()) fill_items(w, s->diags);
        else fill_items(w, s->tris);
        int32_t next = 0, depth = 0;
        geom_boxtree_build_parts(w.nodes.data(), &next, &depth, int32_t(n), w.items.data(), w.index.data(), 10, 0, 1);
        benchmark::DoNotOptimize(next);
        state.counters["depth"] = depth;
        // Nodes count from 1 and next is one past the last, so a next of 101 is reported as 100
        // nodes.
        state.counters["nodes"] = next - 1;
    }
}

void bm_tree_cgal(benchmark::State& state, BoxSet* s)
{
    using SegPrim = CGAL::AABB_segment_primitive<K, std::vector<K::Segment_3>::const_iterator>;
    using TriPrim = CGAL::AABB_triangle_primitive<K, std::vector<K::Triangle_3>::const_iterator>;
    // The tree lives inside the loop body, so inserting the primitives, building and destroying
    // are all timed. The two branches repeat the steps because each primitive makes a different
    // tree type.
    for (auto _ : state) {
        if (s->tris.empty()) {
            CGAL::AABB_tree<CGAL::AABB_traits<K, SegPrim>> tree(s->diags.cbegin(), s->diags.cend());
            tree.build();
            benchmark::DoNotOptimize(tree.size());
        } else {
            CGAL::AABB_tree<CGAL::AABB_traits<K, TriPrim>> tree(s->tris.cbegin(), s->tris.cend());
            tree.build();
            benchmark::DoNotOptimize(tree.size());
        }
    }
}

// Collects the mean real time of every run to print ours / CGAL at the end.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    // Keyed by the full benchmark name, in the unit set at registration, here milliseconds.
    std::map<std::string, double> times;
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& r : runs)
            if (r.run_type == Run::RT_Iteration) times[r.benchmark_name()] = r.GetAdjustedRealTime();
        // The base class still prints the usual console lines.
        ConsoleReporter::ReportRuns(runs);
    }
};

}  // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;

    // Filled completely before any benchmark is registered: registration stores the addresses of
    // the elements, and a later push_back could move them.
    static std::vector<PointSet> hulls;
    hulls.push_back(point_set("hull_cube", 1000000, 0, 20261216));
    hulls.push_back(point_set("hull_ball", 1000000, 1, 20261217));
    hulls.push_back(point_set("hull_sphere", 1000000, 2, 20261218));
    hulls.push_back(point_set("hull_cube_100k", 100000, 0, 20261225));
    // A hull that differs from CGAL's ends the program with code 1 before anything is timed.
    for (PointSet& s : hulls)
        if (!check_hulls(s)) return 1;
    static std::vector<BoxSet> trees;
    trees.push_back(random_boxes(100000, 7));
    trees.push_back(surface_triangles(224));  // 100,352 triangles

    std::vector<std::string> names;
    for (PointSet& s : hulls) {
        // The "/ours" and "/cgal" endings must match the lookups after the run, or the row
        // disappears from the table.
        benchmark::RegisterBenchmark((s.name + "/ours").c_str(), bm_hull_ours, &s)->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark((s.name + "/cgal").c_str(), bm_hull_cgal, &s)->Unit(benchmark::kMillisecond);
        names.push_back(s.name);
    }
    for (BoxSet& s : trees) {
        benchmark::RegisterBenchmark((s.name + "/ours").c_str(), bm_tree_ours, &s)->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark((s.name + "/cgal").c_str(), bm_tree_cgal, &s)->Unit(benchmark::kMillisecond);
        names.push_back(s.name);
    }
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\n%-16s %12s %12s %8s\n", "set", "ours (ms)", "CGAL (ms)", "ratio");
    for (const std::string& n : names) {
        auto a = reporter.times.find(n + "/ours"), b = reporter.times.find(n + "/cgal");
        // A command-line filter can leave out either side, and a set without both times gets no
        // row.
        if (a == reporter.times.end() || b == reporter.times.end()) continue;
        // A ratio below 1 means that the program's own code was faster than CGAL.
        std::printf("%-16s %12.2f %12.2f %8.2f\n", n.c_str(), a->second, b->second, a->second / b->second);
    }
    benchmark::Shutdown();
    return 0;
}
