// Picking in a project of one million triangles (83,333 boxes): a 64 x 64 grid of
// cursor positions over a fitted axonometric view and a fitted perspective view.
//   face pick   the nearest face along the view ray through the box trees; each is
//               first checked against a brute-force ray test over every triangle
//   hover snap  the whole snap of a mouse move (options' kinds, solid display, so the
//               hidden-point test is on)
// The first pick (which builds the trees and triangulations) is printed apart; then the
// median and worst time per pick. Goals: the face pick at least 50 times faster than
// the brute force at the median; a hover snap at most 1/60 s at the median.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "geometry/camsetup.h"
#include "geometry/tricache.h"
#include "interaction/fakeview.h"  // tests/interaction
#include "interaction/pickctx.h"
#include "interaction/snap.h"
#include "model/model.h"
#include "model/modelbox.h"
#include "model/options.h"
#include "model/parttab.h"
#include "model/pointtab.h"
#include "ogl2/ogldisprec.h"
#include "projfile/pfload.h"
#include "support/projscene.h"

namespace {

// At 12 triangles a box this makes 999,996 triangles.
constexpr int kBoxes = 83333;
constexpr int kGrid = 64;
using Clock = std::chrono::steady_clock;

double seconds_since(Clock::time_point t) { return std::chrono::duration<double>(Clock::now() - t).count(); }

// Every triangle of the model as nine doubles, with its part.
struct Soup {
    // Triangle i takes xyz[9 * i] to xyz[9 * i + 8], three corners of x, y, z, and belongs to
    // part[i].
    std::vector<double> xyz;
    std::vector<int> part;
};

// Copies the corners out through the model's own triangulation, so the brute force tests the same
// triangles without using any tree. A part that cannot be triangulated is left out. Triangles,
// like parts, are counted from 1.
Soup soup_of(ProjectModel* model)
{
    Soup s;
    for (int p = 1; p <= model_part_count(model); ++p) {
        int n = 0;
        const int32_t(*tris)[3] = nullptr;
        if (geom_part_triangulate(model, p) < 0 || geom_part_triangles_get(model, p, &n, &tris) < 0) continue;
        for (int t = 1; t <= n; ++t) {
            for (int c = 0; c < 3; ++c) {
                double q[3];
                model_point_coords(model, p, tris[t][c], &q[0], &q[1], &q[2]);
                s.xyz.insert(s.xyz.end(), q, q + 3);
            }
            s.part.push_back(p);
        }
    }
    return s;
}

// The nearest front-facing hit over all triangles (Moller-Trumbore); part 0 for none.
double brute_force(const Soup& s, const double* o, const double* d, int* part)
{
    // Stays infinite when nothing is hit, which run_view compares with an equally infinite pick
    // distance.
    double best = HUGE_VAL;
    *part = 0;
    for (size_t i = 0; i < s.part.size(); ++i) {
        const double* v = &s.xyz[9 * i];
        const double e1[3] = {v[3] - v[0], v[4] - v[1], v[5] - v[2]}, e2[3] = {v[6] - v[0], v[7] - v[1], v[8] - v[2]};
        const double n[3] = {e1[1] * e2[2] - e1[2] * e2[1], e1[2] * e2[0] - e1[0] * e2[2], e1[0] * e2[1] - e1[1] * e2[0]};
        // Written as a negated "less than" so that edge-on triangles, zero-area ones and NaN are
        // dropped along with back faces. The determinant below is mathematically -(n . d), hence
        // positive for what passes.
        if (!(n[0] * d[0] + n[1] * d[1] + n[2] * d[2] < 0)) continue;
        const double pv[3] = {d[1] * e2[2] - d[2] * e2[1], d[2] * e2[0] - d[0] * e2[2], d[0] * e2[1] - d[1] * e2[0]};
        const double det = e1[0] * pv[0] + e1[1] * pv[1] + e1[2] * pv[2];
        const double tv[3] = {o[0] - v[0], o[1] - v[1], o[2] - v[2]};
        const double u = (tv[0] * pv[0] + tv[1] * pv[1] + tv[2] * pv[2]) / det;
        if (u < 0 || u > 1) continue;
        const double qv[3] = {tv[1] * e1[2] - tv[2] * e1[1], tv[2] * e1[0] - tv[0] * e1[2], tv[0] * e1[1] - tv[1] * e1[0]};
        const double w = (d[0] * qv[0] + d[1] * qv[1] + d[2] * qv[2]) / det;
        if (w < 0 || u + w > 1) continue;
        const double t = (e2[0] * qv[0] + e2[1] * qv[1] + e2[2] * qv[2]) / det;
        // Hits behind the origin are dropped, and the strict comparison keeps the first triangle
        // when several lie at the same distance.
        if (t > 0 && t < best) best = t, *part = int(s.part[i]);
    }
    return best;
}

// Fits in two passes: the camera is set up with a provisional window of -1 to 1, the model box is
// projected through it, and the setup is repeated with the window the projected corners span.
void fit(FakeView& view, ProjectModel* model, int kind)
{
    Point3 lo, hi;
    model_box(model, &lo, &hi);
    const double box[6] = {lo.x, lo.y, lo.z, hi.x, hi.y, hi.z};
    ViewRecord& rec = view.records[0];
    ogl2_view_record_init(&rec);
    rec.kind = kind;
    rec.angle_x = 23;
    rec.angle_z = 50;
    if (kind == 6) {
        // A camera above the front left corner, looking at the middle of the floor.
        const double c[3] = {(lo.x + hi.x) / 2, (lo.y + hi.y) / 2, 0};
        // For a floor from 0 to 1000 both ways, r is 1000 and the eye lands at (-100, -400, 600),
        // looking at (500, 500, 0).
        const double r = std::max(hi.x - lo.x, hi.y - lo.y);
        rec.camera.enabled = 1;
        rec.camera.eye[0] = c[0] - 0.6 * r, rec.camera.eye[1] = c[1] - 0.9 * r, rec.camera.eye[2] = 0.6 * r;
        for (int a = 0; a < 3; ++a) rec.camera.target[a] = c[a];
        rec.camera.aperture = 1.0;
        rec.camera.aspect = 1.25;
    }
    rec.x0 = rec.y0 = -1, rec.x1 = rec.y1 = 1;
    ViewTransform& vt = view.transforms[0];
    ogl2_view_camera_setup(model, &vt, &rec, 1.25, nullptr, nullptr);
    double wlo[2] = {HUGE_VAL, HUGE_VAL}, whi[2] = {-HUGE_VAL, -HUGE_VAL};
    // The bits of k choose low or high per axis: k = 5 takes high x, low y, high z.
    for (int k = 0; k < 8; ++k) {
        const double p[3] = {box[k & 1 ? 3 : 0], box[k & 2 ? 4 : 1], box[k & 4 ? 5 : 2]};
        double w[3];
        ogl2_view_transform_point(&vt, w, p);
        for (int a = 0; a < 2; ++a) wlo[a] = std::min(wlo[a], w[a]), whi[a] = std::max(whi[a], w[a]);
    }
    rec.x0 = wlo[0], rec.x1 = whi[0], rec.y0 = wlo[1], rec.y1 = whi[1];
    ogl2_view_camera_setup(model, &vt, &rec, (whi[0] - wlo[0]) / (whi[1] - wlo[1]), nullptr, nullptr);
}

// The first sample is kept apart because it may include building what later picks reuse, which
// would distort the worst time.
struct Times {
    double first = 0;
    std::vector<double> rest;
};

// Sorts the samples in place, and run_view relies on that order when it takes its medians
// afterwards. The list must not be empty; a grid run gives 4095 samples, with the median at index
// 2047.
void print(const char* what, Times& t)
{
    std::sort(t.rest.begin(), t.rest.end());
    std::printf("  %-22s first %9.3f ms   median %9.4f ms   worst %9.4f ms\n", what, 1e3 * t.first,
                1e3 * t.rest[t.rest.size() / 2], 1e3 * t.rest.back());
}

int run_view(ProjectModel* model, FakeView& view, const Soup& soup, int kind, const char* name)
{
    fit(view, model, kind);
    Times face, hover, brute;
    int mismatches = 0, hits = 0;
    SnapMode faces{}, options{};
    faces.flags = SNAP_FACES | 0x80;  // an object search of faces alone
    faces.grid_order = 1;
    snap_mode_from_options(model, &options, 0);
    for (int k = 0; k < kGrid * kGrid; ++k) {
        // Cursors sit at cell centres, so none falls on the window border: k = 65 gives u = v =
        // 1.5 / 64.
        const double u = (k % kGrid + 0.5) / kGrid, v = (k / kGrid + 0.5) / kGrid;
        PickContext ctx{};
        PickResult r{};
        sel_pick_context_build(model, view.ref(0), kind, u, v, &ctx, nullptr);
        double o[3], d[3];
        ogl2_view_ray_at(&ctx.transform, o, d, ctx.x, ctx.y);
        const double len = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
        // With a unit direction, the brute-force t is a true distance and can be compared with the
        // dot product taken for the pick below.
        for (double& c : d) c /= len;
        auto t0 = Clock::now();
        int part = 0;
        const double t_brute = brute_force(soup, o, d, &part);
        (k ? brute.rest.push_back(seconds_since(t0)) : void(brute.first = seconds_since(t0)));
        t0 = Clock::now();
        snap_point_resolve(model, &ctx, &r, nullptr, &faces);
        (k ? face.rest.push_back(seconds_since(t0)) : void(face.first = seconds_since(t0)));
        const Point3& w = ctx.world;
        // Projects the picked point onto the ray to get its distance from the origin.
        const double t_pick = r.type ? (w.x - o[0]) * d[0] + (w.y - o[1]) * d[1] + (w.z - o[2]) * d[2] : HUGE_VAL;
        hits += r.type != 0;
        // Exact equality is tested first because two misses are both infinite and their difference
        // is NaN. A different part is accepted only at exactly the same distance, as where faces
        // of two parts coincide. The part test also catches a pick where the brute force found
        // nothing, since an infinite tolerance lets the distance test pass.
        if (!(t_pick == t_brute || std::fabs(t_pick - t_brute) <= 1e-9 * std::fabs(t_brute)) ||
            (r.part != part && t_pick != t_brute))
            ++mismatches;
        // The hover snap starts from a fresh context, since the face pick has already worked on
        // ctx; building it stays outside the timing.
        PickContext hover_ctx{};
        sel_pick_context_build(model, view.ref(0), kind, u, v, &hover_ctx, nullptr);
        t0 = Clock::now();
        snap_point_resolve(model, &hover_ctx, &r, nullptr, &options);
        (k ? hover.rest.push_back(seconds_since(t0)) : void(hover.first = seconds_since(t0)));
    }
    snap_mode_free(&options);
    std::printf("%s view: %d of %d cursors on a face, %d differ from the brute force\n", name, hits, kGrid * kGrid,
                mismatches);
    print("brute-force ray test", brute);
    print("face pick", face);
    print("hover snap", hover);
    // Both medians depend on the print calls above having sorted the samples.
    const double ratio = brute.rest[brute.rest.size() / 2] / face.rest[face.rest.size() / 2];
    const double hover_median = hover.rest[hover.rest.size() / 2];
    std::printf("  face pick %.0fx faster than brute force (goal 50x): %s; hover snap %.2f ms (goal 16.7 ms): %s\n",
                ratio, ratio >= 50 ? "met" : "MISSED", 1e3 * hover_median, hover_median <= 1.0 / 60 ? "met" : "MISSED");
    return mismatches;
}

}  // namespace

// Returns 1 when the project cannot be loaded and 2 when any cursor differs from the brute force.
// A missed speed goal is only printed and leaves the exit code alone.
int main()
{
    const std::string& path = projscene_bench_boxes_path(kBoxes);
    const std::u16string wide(path.begin(), path.end());
    ProjectModel* model = model_static();
    int shown = 0;
    if (projfile_load(model, wide.c_str(), 1, 1, 1, 1, 0, &shown) != 0) {
        std::fprintf(stderr, "bench_pick: cannot load %s\n", path.c_str());
        return 1;
    }
    // The options must be set before run_view, which derives the hover snap's mode from them.
    opt_pick_radius_set(model, 0.02);
    for (auto set : {opt_snap_point_set, opt_snap_reference_point_set, opt_snap_edge_set, opt_snap_edge_middle_set})
        set(model, 1);
    FakeView view;
    // The override points at a local object, so it is cleared again before main returns.
    main_view_window_override(&view);
    view.display.render_flags = RENDER_MODEL | RENDER_SOLID | RENDER_REFPOINTS | RENDER_ALL_AXES;
    // Built once for both views, at 72 bytes of coordinates a triangle, or about 72 MB.
    const Soup soup = soup_of(model);
    std::printf("bench_pick: %d parts, %zu triangles, %d x %d cursors\n", model_part_count(model), soup.part.size(),
                kGrid, kGrid);
    int bad = run_view(model, view, soup, 5, "axonometric");
    // Runs on the same model, so its first pick finds whatever the axonometric run left built
    // there.
    bad += run_view(model, view, soup, 6, "perspective");
    main_view_window_override(nullptr);
    model_free_all(model);
    return bad ? 2 : 0;
}
