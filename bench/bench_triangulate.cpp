// Polygon triangulation throughput: our constrained Delaunay triangulation with
// outside removal against CGAL's constrained Delaunay triangulation (exact
// predicates, domain marked by nesting depth) on the same generated faces.
// Both must give the same triangle count on every face before anything is timed.
#include <benchmark/benchmark.h>

#include <CGAL/Constrained_Delaunay_triangulation_2.h>
#include <CGAL/Exact_predicates_inexact_constructions_kernel.h>
#include <CGAL/Triangulation_face_base_with_info_2.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <numbers>
#include <string>
#include <utility>
#include <vector>

#include "core/memheap.h"
#include "geometry/cdt.h"

namespace {

using Pt = std::array<double, 2>;

using K = CGAL::Exact_predicates_inexact_constructions_kernel;
using CgalVb = CGAL::Triangulation_vertex_base_2<K>;
// Face info: nesting depth counted in constraint crossings from the infinite face, -1 unseen.
using CgalFbInfo = CGAL::Triangulation_face_base_with_info_2<int, K>;
using CgalFb = CGAL::Constrained_triangulation_face_base_2<K, CgalFbInfo>;
using CgalTds = CGAL::Triangulation_data_structure_2<CgalVb, CgalFb>;
// Our triangulation rejects crossing constraints, so CGAL need not construct intersections either.
using Cdt = CGAL::Constrained_Delaunay_triangulation_2<K, CgalTds, CGAL::No_constraint_intersection_tag>;

// One face: closed loops, the first counter-clockwise, holes clockwise.
struct Face {
    std::vector<Pt> pts;                  // 1-based, pts[0] unused
    std::vector<std::array<int, 2>> segs;  // 1-based, segs[0] unused
    std::vector<K::Point_2> cgal_pts;     // the same points 0-based
    std::vector<std::pair<std::size_t, std::size_t>> cgal_segs;
    int holes = 0;

    Face() : pts(1, Pt{0, 0}), segs(1, {0, 0}) {}

    void loop_add(const std::vector<Pt>& loop)
    {
        int first = (int)pts.size();
        int n = (int)loop.size();
        for (int k = 0; k < n; ++k) {
            pts.push_back(loop[k]);
            cgal_pts.emplace_back(loop[k][0], loop[k][1]);
            int a = first + k, b = first + (k + 1) % n;
            segs.push_back({a, b});
            cgal_segs.emplace_back(a - 1, b - 1);
        }
        if (first > 1) ++holes;
    }
    int vertex_count() const { return (int)pts.size() - 1; }
};

struct FaceSet {
    std::string name;
    std::vector<Face> faces;
    int64_t triangles = 0;  // per pass over the set, known after the check
};

// splitmix64: the same faces on every machine and library.
struct Rng {
    uint64_t s;
    uint64_t next()
    {
        uint64_t z = (s += 0x9e3779b97f4a7c15ull);
        z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
        z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
        return z ^ (z >> 31);
    }
    double uniform(double lo, double hi) { return lo + (hi - lo) * (double)(next() >> 11) * 0x1p-53; }
    int below(int n) { return (int)(next() % (uint64_t)n); }
};

// Places a loop: half the faces stay axis-aligned (exact coordinates), the rest turn freely.
struct Placement {
    double c = 1, s = 0, x = 0, y = 0;
    static Placement random(Rng& r, double spread)
    {
        Placement p;
        if (r.below(2)) {
            double a = r.uniform(0, 2 * std::numbers::pi);
            p.c = std::cos(a);
            p.s = std::sin(a);
        }
        p.x = r.uniform(-spread, spread);
        p.y = r.uniform(-spread, spread);
        return p;
    }
    std::vector<Pt> apply(const std::vector<Pt>& loop) const
    {
        std::vector<Pt> out;
        out.reserve(loop.size());
        for (const Pt& q : loop) out.push_back({x + q[0] * c - q[1] * s, y + q[0] * s + q[1] * c});
        return out;
    }
};

std::vector<Pt> rect_loop(double x0, double y0, double x1, double y1, bool clockwise)
{
    if (clockwise) return {{x0, y0}, {x0, y1}, {x1, y1}, {x1, y0}};
    return {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
}

// count faces of one loop each: shape(r) gives the loop in its own frame.
template <class Shape>
FaceSet single_loops(std::string name, Rng& r, int count, Shape shape)
{
    FaceSet set{std::move(name), {}, 0};
    for (int i = 0; i < count; ++i) {
        std::vector<Pt> loop = shape(r);
        Face f;
        f.loop_add(Placement::random(r, 5000).apply(loop));
        set.faces.push_back(std::move(f));
    }
    return set;
}

FaceSet quads(Rng& r, int count)
{
    return single_loops("quads", r, count, [](Rng& r) {
        return rect_loop(0, 0, r.uniform(50, 2400), r.uniform(16, 1200), false);
    });
}

FaceSet l_shapes(Rng& r, int count)
{
    return single_loops("l_shapes", r, count, [](Rng& r) {
        double w = r.uniform(300, 2400), h = r.uniform(300, 2400);
        double a = w * r.uniform(0.1, 0.9), b = h * r.uniform(0.1, 0.9);
        return std::vector<Pt>{{0, 0}, {w, 0}, {w, b}, {a, b}, {a, h}, {0, h}};
    });
}

// A panel with a grid of 2..4 by 2..3 cells, one rectangular cut-out in each.
FaceSet holed(Rng& r, int count)
{
    FaceSet set{"holes", {}, 0};
    for (int i = 0; i < count; ++i) {
        double w = r.uniform(600, 2400), h = r.uniform(400, 1200);
        int nx = 2 + r.below(3), ny = 2 + r.below(2);
        Placement p = Placement::random(r, 5000);
        Face f;
        f.loop_add(p.apply(rect_loop(0, 0, w, h, false)));
        double cw = w / nx, ch = h / ny;
        for (int gx = 0; gx < nx; ++gx)
            for (int gy = 0; gy < ny; ++gy) {
                double x0 = gx * cw + r.uniform(0.05, 0.3) * cw, x1 = (gx + 1) * cw - r.uniform(0.05, 0.3) * cw;
                double y0 = gy * ch + r.uniform(0.05, 0.3) * ch, y1 = (gy + 1) * ch - r.uniform(0.05, 0.3) * ch;
                f.loop_add(p.apply(rect_loop(x0, y0, x1, y1, true)));
            }
        set.faces.push_back(std::move(f));
    }
    return set;
}

// n vertices alternating between two jittered radii, in angular order: simple and star-shaped.
FaceSet stars(Rng& r, int count, int n)
{
    return single_loops("star_" + std::to_string(n), r, count, [n](Rng& r) {
        double outer = r.uniform(200, 1500), inner = outer * r.uniform(0.3, 0.8);
        std::vector<Pt> loop;
        for (int k = 0; k < n; ++k) {
            double a = 2 * std::numbers::pi * k / n;
            double rad = (k % 2 ? inner : outer) * r.uniform(0.97, 1.03);
            loop.push_back({rad * std::cos(a), rad * std::sin(a)});
        }
        return loop;
    });
}

// A band whose lower and upper edges are sine waves, n / 2 vertices each.
FaceSet waves(Rng& r, int count, int n)
{
    return single_loops("wavy_" + std::to_string(n), r, count, [n](Rng& r) {
        int half = n / 2;
        double len = r.uniform(1000, 4000), amp = r.uniform(10, 200), height = 2 * amp + r.uniform(20, 400);
        double periods = 3 + r.below(20), phase = r.uniform(0, 2 * std::numbers::pi);
        std::vector<Pt> loop;
        for (int k = 0; k < half; ++k) {
            double x = len * k / (half - 1);
            loop.push_back({x, amp * std::sin(2 * std::numbers::pi * periods * x / len)});
        }
        for (int k = half - 1; k >= 0; --k) {
            double x = len * k / (half - 1);
            loop.push_back({x, height + amp * std::sin(2 * std::numbers::pi * periods * x / len + phase)});
        }
        return loop;
    });
}

// Inner triangle count of one face by our triangulation; negative: its status code.
int ours_triangulate(const Face& f)
{
    int count = 0;
    GeomTriple *v = nullptr, *nb = nullptr, *mk = nullptr;
    auto segs = reinterpret_cast<const int(*)[2]>(f.segs.data());
    int rc = geom_triangulate_polygon(&count, &v, &nb, &mk, f.vertex_count(),
                                      reinterpret_cast<const double(*)[2]>(f.pts.data()),
                                      (int)f.segs.size() - 1, segs);
    if (rc < 0) return rc;
    count = geom_cdt_outside_remove(count, v, nb, mk, segs, nullptr);
    mem_heap_free(v);
    mem_heap_free(nb);
    mem_heap_free(mk);
    return count;
}

// Inner triangle count of one face by CGAL: faces at odd nesting depth.
int cgal_triangulate(const Face& f, std::vector<Cdt::Face_handle>& level, std::vector<Cdt::Face_handle>& next)
{
    Cdt cdt;
    cdt.insert_constraints(f.cgal_pts.begin(), f.cgal_pts.end(), f.cgal_segs.begin(), f.cgal_segs.end());
    for (Cdt::Face_handle h : cdt.all_face_handles()) h->info() = -1;
    int count = 0;
    level.assign(1, cdt.infinite_face());
    for (int depth = 0; !level.empty(); ++depth) {
        next.clear();
        // Flood each level without crossing a constraint; what lies across one is the next level.
        while (!level.empty()) {
            Cdt::Face_handle h = level.back();
            level.pop_back();
            if (h->info() != -1) continue;
            h->info() = depth;
            if (depth % 2 == 1) ++count;
            for (int i = 0; i < 3; ++i) {
                Cdt::Face_handle o = h->neighbor(i);
                if (o->info() != -1) continue;
                (h->is_constrained(i) ? next : level).push_back(o);
            }
        }
        level.swap(next);
    }
    return count;
}

// Both triangulations on every face, once: counts must agree with each other and
// with V + 2H - 2 (no points are added).
bool check_set(FaceSet& set)
{
    std::vector<Cdt::Face_handle> level, next;
    int64_t total = 0;
    for (size_t i = 0; i < set.faces.size(); ++i) {
        const Face& f = set.faces[i];
        int ours = ours_triangulate(f);
        int cgal = cgal_triangulate(f, level, next);
        int expected = f.vertex_count() + 2 * f.holes - 2;
        if (ours != cgal || ours != expected) {
            std::fprintf(stderr,
                         "bench_triangulate: MISMATCH in set %s, face %zu (%d vertices, %d holes): "
                         "ours %d, CGAL %d, expected %d triangles\n",
                         set.name.c_str(), i, f.vertex_count(), f.holes, ours, cgal, expected);
            return false;
        }
        total += ours;
    }
    set.triangles = total;
    return true;
}

void report(benchmark::State& state, const FaceSet& set, int64_t triangles)
{
    if (triangles != set.triangles * (int64_t)state.iterations()) {
        state.SkipWithError("triangle count changed between passes");
        return;
    }
    state.counters["tri/s"] = benchmark::Counter((double)triangles, benchmark::Counter::kIsRate);
    state.counters["faces/s"] = benchmark::Counter(
        (double)set.faces.size() * (double)state.iterations(), benchmark::Counter::kIsRate);
    state.counters["tri/face"] = (double)set.triangles / (double)set.faces.size();
}

void bm_ours(benchmark::State& state, const FaceSet* set)
{
    int64_t triangles = 0;
    for (auto _ : state) {
        for (const Face& f : set->faces) {
            int n = ours_triangulate(f);
            benchmark::DoNotOptimize(n);
            triangles += n;
        }
    }
    report(state, *set, triangles);
}

void bm_cgal(benchmark::State& state, const FaceSet* set)
{
    std::vector<Cdt::Face_handle> level, next;
    int64_t triangles = 0;
    for (auto _ : state) {
        for (const Face& f : set->faces) {
            int n = cgal_triangulate(f, level, next);
            benchmark::DoNotOptimize(n);
            triangles += n;
        }
    }
    report(state, *set, triangles);
}

}  // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;

    Rng rng{20240611};
    static std::vector<FaceSet> sets;
    sets.push_back(quads(rng, 20000));
    sets.push_back(l_shapes(rng, 20000));
    sets.push_back(holed(rng, 2000));
    sets.push_back(stars(rng, 100, 1000));
    sets.push_back(waves(rng, 100, 1000));

    for (FaceSet& set : sets)
        if (!check_set(set)) return 1;

    for (const FaceSet& set : sets) {
        benchmark::RegisterBenchmark((set.name + "/ours").c_str(), bm_ours, &set)->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark((set.name + "/cgal").c_str(), bm_cgal, &set)->Unit(benchmark::kMillisecond);
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
