// Hidden lines of box scenes, each result checked against the brute-force reference of
// hiddenref.h at points sampled along every edge.
#include "plot/hiddenline.h"

#include <gtest/gtest.h>

#include "hiddenref.h"

#include <array>
#include <cmath>
#include <vector>

#include "core/listrec.h"
#include "geometry/clip.h"
#include "geometry/oglview.h"
#include "appearance/hatchdef.h"
#include "appearance/hatchface.h"
#include "model/clipbox.h"
#include "model/facetab.h"
#include "model/edgetab.h"
#include "model/model.h"
#include "model/partappend.h"
#include "model/parttab.h"
#include "model/pointtab.h"
#include "support/failalloc.h"
#include "support/hatchfix.h"
#include "support/modelfix.h"
#include "support/projscene.h"

namespace {

using namespace hiddenref;

struct Piece {
    double t0, t1;
    bool visible;
};

struct HiddenLines : ::testing::Test {
    HeapModel model{1};
    ProjScene scene;
    HiddenLineResult result{};
    ~HiddenLines() override { hidden_line_result_free(&result); }

    void load(const ProjScene& s)
    {
        scene = s;
        ASSERT_EQ(load_scene(model, s), 0);
    }
    void compute(const ViewTransform& vt, const ClipBox* clip = nullptr, int remove_hidden = 1, int hatch_lines = 0)
    {
        HiddenLineRequest r{};
        r.second_pass = hatch_lines;
        r.view_kind = 2;
        r.vt = &vt;
        r.clip = clip;
        r.remove_hidden = remove_hidden;
        ASSERT_EQ(hidden_lines_compute(model, &r, &result), 0);
    }
    V3 point(int index) const
    {
        V3 p;
        model_point_coords(model, 0, index, &p[0], &p[1], &p[2]);
        return p;
    }
    const ViewLinePoint& pt(int i) const
    {
        return reinterpret_cast<const ViewLinePoint*>(result.points.items)[i];
    }
    // The pieces of one edge, by their parameters along it.
    std::vector<Piece> pieces(int edge) const
    {
        int p1 = 0, p2 = 0;
        model_edge_points(model, 0, edge, &p1, &p2);
        const V3 a = point(p1), d = sub(point(p2), a);
        std::vector<Piece> out;
        for (const RecordList* list : {&result.visible, &result.hidden}) {
            const auto* s = reinterpret_cast<const ViewLineSegment*>(list->items);
            for (int i = 1; i <= list->count; ++i) {
                if (s[i].edge != edge) continue;
                auto t_of = [&](int k) {
                    const ViewLinePoint& q = pt(k);
                    return dot(sub({q.wx, q.wy, q.wz}, a), d) / dot(d, d);
                };
                out.push_back({t_of(s[i].first), t_of(s[i].second), list == &result.visible});
            }
        }
        return out;
    }
    // Every edge sampled against the reference; samples near a cut are left out.
    void expect_matches_reference(const ViewTransform& vt, const ClipBox* clip = nullptr)
    {
        Reference ref(scene, vt, clip);
        const int edges = model_edge_count(model);
        int compared = 0;
        for (int e = 1; e <= edges; ++e) {
            int p1 = 0, p2 = 0;
            model_edge_points(model, 0, e, &p1, &p2);
            const V3 a = point(p1), b = point(p2);
            const std::vector<Piece> got = pieces(e);
            double va[3], vb[3];
            ogl2_view_transform_point(&vt, va, a.data());
            ogl2_view_transform_point(&vt, vb, b.data());
            if (std::hypot(vb[0] - va[0], vb[1] - va[1]) < 1e-6) {  // seen end-on: nothing
                EXPECT_TRUE(got.empty()) << "edge " << e;
                continue;
            }
            for (int k = 1; k < 64; ++k) {
                const double t = k / 64.0;
                const State want = ref.state(lerp(a, b, t));
                int found = -1;
                bool near_cut = false;
                for (const Piece& pc : got) {
                    const double lo = std::min(pc.t0, pc.t1), hi = std::max(pc.t0, pc.t1);
                    if (std::fabs(t - lo) < 1e-3 || std::fabs(t - hi) < 1e-3) near_cut = true;
                    if (t >= lo && t <= hi) found = pc.visible ? Visible : Hidden;
                }
                if (near_cut) continue;
                ++compared;
                EXPECT_EQ(found < 0 ? Outside : found, want) << "edge " << e << " at " << t;
            }
        }
        EXPECT_GT(compared, 0);
    }
    int segments_of_part(int part) const
    {
        int n = 0;
        for (const RecordList* list : {&result.visible, &result.hidden}) {
            const auto* s = reinterpret_cast<const ViewLineSegment*>(list->items);
            for (int i = 1; i <= list->count; ++i)
                n += s[i].edge >= model_part_first_edge(model, part) && s[i].edge <= model_part_last_edge(model, part);
        }
        return n;
    }
};

// Front view from -y: box 1 wide behind, box 2 narrow and taller in front of it.
ProjScene behind_and_in_front()
{
    ProjScene s;
    s.add_box({0, 200, 0}, {600, 100, 300});
    s.add_box({250, 0, 0}, {100, 100, 500});
    return s;
}

ViewTransform front_view() { return make_view(VT_ORTHO, {300, -1000, 250}, {300, 0, 250}, 500, 10, 5000); }
ViewTransform axo_view() { return make_view(VT_ORTHO, {-700, -900, 1100}, {300, 150, 200}, 700, 10, 5000); }

// The edge of box b from local corner c1 to c2.
int box_edge(const ProjectModel* m, int b, int c1, int c2)
{
    const auto edges = projscene_box_edges();
    for (size_t e = 0; e < edges.size(); ++e)
        if ((edges[e][0] == c1 && edges[e][1] == c2) || (edges[e][0] == c2 && edges[e][1] == c1))
            return model_part_first_edge(const_cast<ProjectModel*>(m), b + 1) + int(e);
    return 0;
}

}  // namespace

TEST_F(HiddenLines, EdgeBehindAnotherPartIsVisibleHiddenVisible)
{
    load(behind_and_in_front());
    const ViewTransform vt = front_view();
    compute(vt);
    // The top front edge of box 1 (corners 5 and 6) runs behind box 2.
    std::vector<Piece> got = pieces(box_edge(model, 0, 5, 6));
    ASSERT_EQ(got.size(), 3u);
    std::sort(got.begin(), got.end(), [](const Piece& a, const Piece& b) {
        return std::min(a.t0, a.t1) < std::min(b.t0, b.t1);
    });
    EXPECT_TRUE(got[0].visible);
    EXPECT_FALSE(got[1].visible);
    EXPECT_TRUE(got[2].visible);
    EXPECT_NEAR(std::max(got[1].t0, got[1].t1) - std::min(got[1].t0, got[1].t1), 100.0 / 600, 1e-9);
    expect_matches_reference(vt);
}

TEST_F(HiddenLines, SplitCountsThreePiecesFirstVisible)
{
    load(behind_and_in_front());
    const ViewTransform vt = front_view();
    HiddenFilter filter{nullptr, 0, 0, 0, 0, 2};
    HiddenOccluders occ{};
    ASSERT_EQ(hidden_occluders_build(model, &occ, &vt, nullptr, hidden_part_filter, hidden_face_filter, &filter), 0);
    EXPECT_GT(occ.item_count, 0);
    HiddenScratch scratch{};
    ASSERT_EQ(hidden_scratch_alloc(&scratch, model, occ.node_count), 0);
    HiddenSplitContext ctx{model, &vt, nullptr, &occ, &scratch, hidden_part_filter, hidden_face_filter, &filter, 1};
    HiddenBoundaries bounds{};
    const int e = box_edge(model, 0, 5, 6);
    model_edge_faces(model, 0, e, &filter.face_a, &filter.face_b);
    int p1 = 0, p2 = 0;
    model_edge_points(model, 0, e, &p1, &p2);
    const V3 a = point(p1), b = point(p2);
    const Point3 pa{a[0], a[1], a[2]}, pb{b[0], b[1], b[2]};
    int count = 0;
    EXPECT_EQ(hidden_edge_split(&ctx, &count, &bounds, e, &pa, &pb), 0);
    EXPECT_EQ(count, 3);
    ctx.remove_hidden = 0;
    EXPECT_EQ(hidden_edge_split(&ctx, &count, &bounds, e, &pa, &pb), 0);
    EXPECT_EQ(count, 1);
    hidden_boundaries_free(&bounds);
    hidden_scratch_free(&scratch);
    hidden_occluders_free(&occ);
}

TEST_F(HiddenLines, AxonometricBoxesMatchTheReference)
{
    ProjScene s = behind_and_in_front();
    s.add_box({700, 100, 0}, {200, 300, 200});
    load(s);
    const ViewTransform vt = axo_view();
    compute(vt);
    expect_matches_reference(vt);
    // A lone box's own faces never hide its front edges: 9 visible, 3 hidden.
    ProjScene one;
    one.add_box({0, 0, 0}, {400, 300, 200});
    HeapModel other{1};
    ASSERT_EQ(load_scene(other, one), 0);
    HiddenLineRequest r{};
    r.view_kind = 5, r.vt = &vt, r.remove_hidden = 1;
    HiddenLineResult lone{};
    ASSERT_EQ(hidden_lines_compute(other, &r, &lone), 0);
    EXPECT_EQ(lone.visible.count, 9);
    EXPECT_EQ(lone.hidden.count, 3);
    hidden_line_result_free(&lone);
}

TEST_F(HiddenLines, EdgeSeenEndOnGivesNothing)
{
    load(behind_and_in_front());
    compute(front_view());
    // Edges along y run towards the eye of the front view.
    for (const auto& [c1, c2] : {std::pair{1, 4}, {2, 3}, {5, 8}, {6, 7}})
        EXPECT_TRUE(pieces(box_edge(model, 1, c1, c2)).empty()) << c1 << "-" << c2;
}

TEST_F(HiddenLines, BoxesOutsideThePlanesOrClipBoxGiveNothingBeyondFarIsDrawn)
{
    struct Row {
        const char* what;
        V3 origin;
        bool drawn;
    } rows[] = {
        {"left", {-2000, 0, 0}, false},  {"right", {2000, 0, 0}, false}, {"bottom", {300, 0, -2000}, false},
        {"top", {300, 0, 2000}, false},  {"near", {300, -1500, 0}, false}, {"far", {300, 6000, 0}, true},
    };
    for (const Row& r : rows) {
        ProjScene s;
        s.add_box({r.origin[0], r.origin[1], r.origin[2]}, {100, 100, 100});
        HeapModel m{1};
        ASSERT_EQ(load_scene(m, s), 0);
        const ViewTransform vt = front_view();
        HiddenLineRequest req{};
        req.view_kind = 2, req.vt = &vt, req.remove_hidden = 1;
        HiddenLineResult out{};
        ASSERT_EQ(hidden_lines_compute(m, &req, &out), 0);
        EXPECT_EQ(out.visible.count > 0, r.drawn) << r.what;
        hidden_line_result_free(&out);
    }
    // A clip box that leaves box 2 out: nothing of it; of box 1 only its back edges,
    // behind its own front face, are hidden.
    load(behind_and_in_front());
    ClipBox clip{};
    clip.flags = CLIP_MIN_Y;
    clip.min_y = 150;
    const ViewTransform vt = front_view();
    compute(vt, &clip);
    EXPECT_EQ(segments_of_part(2), 0);
    EXPECT_EQ(result.hidden.count, 4);
    expect_matches_reference(vt, &clip);
}

TEST_F(HiddenLines, SoftEdgesShowOnlyAsOutlines)
{
    ProjScene s;
    s.add_box({0, 0, 0}, {400, 300, 200});
    load(s);
    // Top-front edge: top and front both face the axonometric eye; bottom-front edge:
    // front faces it, bottom does not.
    const int top_front = box_edge(model, 0, 5, 6), bottom_front = box_edge(model, 0, 1, 2);
    for (int e : {top_front, bottom_front}) {
        int p1 = 0, p2 = 0;
        model_edge_points(model, 0, e, &p1, &p2);
        model_edge_points_store(model, e, -p1, p2);
    }
    compute(axo_view());
    EXPECT_TRUE(pieces(top_front).empty());
    const std::vector<Piece> outline = pieces(bottom_front);
    ASSERT_EQ(outline.size(), 1u);
    EXPECT_TRUE(outline[0].visible);
}

TEST_F(HiddenLines, RemoveHiddenOffGivesOneVisiblePiecePerEdge)
{
    load(behind_and_in_front());
    compute(axo_view(), nullptr, 0);
    EXPECT_EQ(result.visible.count, 24);
    EXPECT_EQ(result.hidden.count, 0);
    EXPECT_EQ(result.points.count, 48);
}

TEST_F(HiddenLines, PerspectiveNearPlaneCuttingABox)
{
    ProjScene s;
    s.add_box({0, 0, 0}, {600, 300, 400});
    s.add_box({150, 500, 50}, {300, 200, 300});
    s.add_box({-200, 900, 0}, {1000, 100, 600});
    load(s);
    // The eye stands just in front of box 1: the near plane at 150 cuts through it.
    const ViewTransform vt = make_view(VT_PERSPECTIVE, {300, -100, 200}, {300, 800, 200}, 1.2, 150, 5000);
    compute(vt);
    EXPECT_GT(result.visible.count, 0);
    expect_matches_reference(vt);
}

TEST_F(HiddenLines, HiddenPiecesOfHatchLinesAreNeverOutput)
{
    load(behind_and_in_front());
    // Lines along x every 20 on box 1's front face; box 2 covers x 250..350 of it.
    const int face = model_part_first_face(model, 1) + 2;
    ASSERT_GT(hatch_fix_lines(model, 20, 0, 3, face, face), 0);
    compute(front_view(), nullptr, 1, 1);

    int hatch_pieces = 0;
    const auto* s = reinterpret_cast<const ViewLineSegment*>(result.visible.items);
    for (int i = 1; i <= result.visible.count; ++i) {
        if (s[i].edge != 0) continue;
        ++hatch_pieces;
        const double x0 = std::min(pt(s[i].first).wx, pt(s[i].second).wx);
        const double x1 = std::max(pt(s[i].first).wx, pt(s[i].second).wx);
        EXPECT_TRUE(x1 <= 250 + 1e-6 || x0 >= 350 - 1e-6) << x0 << ".." << x1;
        EXPECT_EQ(s[i].pen, 3);
    }
    EXPECT_GT(hatch_pieces, 10);
    EXPECT_EQ(hatch_pieces % 2, 0) << "each line cut in two by box 2";
    const auto* h = reinterpret_cast<const ViewLineSegment*>(result.hidden.items);
    for (int i = 1; i <= result.hidden.count; ++i) EXPECT_NE(h[i].edge, 0);
}

TEST_F(HiddenLines, OutOfMemoryAnywhereLeavesShorterListsNeverMore)
{
    load(behind_and_in_front());
    const ViewTransform vt = axo_view();
    compute(vt);  // builds the model's caches: the failures below hit the pass itself
    const int visible = result.visible.count, hidden = result.hidden.count;
    const long runs = fail_each_allocation([&](long) {
        HiddenLineRequest r{};
        r.view_kind = 5, r.vt = &vt, r.remove_hidden = 1;
        HiddenLineResult out{};
        EXPECT_EQ(hidden_lines_compute(model, &r, &out), 0);
        EXPECT_LE(out.visible.count, visible);
        EXPECT_LE(out.hidden.count, hidden);
        hidden_line_result_free(&out);
    });
    EXPECT_GT(runs, 5);
}

// The ray query from the eye to a point: a face through the point itself does not hide
// it (the hit is pushed back across the face), one a little in front of it does, with no
// face filter to pass any face over.
TEST_F(HiddenLines, ARayQueryPassesOverTheFaceThroughThePoint)
{
    load(behind_and_in_front());
    HiddenScratch scratch{};
    ASSERT_EQ(hidden_scratch_alloc(&scratch, model, 0), 0);
    const struct {
        const char* what;
        Point3 at;
        int front, axo;  // 1 seen, 0 hidden, -1 not asked (the face seen edge-on)
    } rows[] = {
        {"in box 1's front face", {100, 200, 150}, 1, 1},
        {"in box 1's top face", {100, 250, 300}, -1, 1},
        {"in box 2's front face", {300, 0, 400}, 1, 1},
        {"in box 1's front face behind box 2", {300, 200, 150}, 0, -1},
        {"just inside box 1, behind its front face", {100, 200.01, 150}, 0, 0},
        {"just inside box 1, below its top face", {100, 250, 299.99}, -1, 0},
        {"just in front of box 1's front face", {100, 199.99, 150}, 1, 1},
    };
    const ViewTransform views[2] = {front_view(), axo_view()};
    for (const auto& r : rows)
        for (int v = 0; v < 2; ++v) {
            if ((v ? r.axo : r.front) < 0) continue;
            EXPECT_EQ(hidden_ray_query(model, &r.at, &views[v], nullptr, &scratch, nullptr, nullptr, nullptr, nullptr),
                      v ? r.axo : r.front)
                << r.what << (v ? ", axonometric" : ", front");
        }
    hidden_scratch_free(&scratch);
}

// A part that is not closed hides what lies behind it too: a single quad (an open part,
// each of its edges has one face) between the eye and the top front edge of a box. Facing
// the eye it hides the edge over its width, its rim cutting the edge; facing away it
// hides nothing, as a back face never does.
TEST_F(HiddenLines, ASingleQuadInFrontHidesTheEdgeBehindItWhenItFacesTheEye)
{
    for (const bool facing : {true, false}) {
        SCOPED_TRACE(facing ? "facing the eye" : "facing away");
        ProjScene s;
        s.add_box({0, 200, 0}, {600, 100, 300});
        load(s);
        const int quad = model_part_append_empty(model);
        ASSERT_EQ(quad, 2);
        const double corners[4][3] = {{250, 100, -50}, {350, 100, -50}, {350, 100, 500}, {250, 100, 500}};
        int32_t refs[5] = {0};
        for (int k = 0; k < 4; ++k) {
            const int c = facing ? k : 3 - k;
            refs[k + 1] = model_part_point_append(model, 0, corners[c][0], corners[c][1], corners[c][2], 0);
            ASSERT_GT(refs[k + 1], 0);
        }
        const int face = model_part_face_append(model, quad, 4, refs);
        ASSERT_GT(face, 0);
        for (int k = 1; k <= 4; ++k) ASSERT_GT(model_edge_append(model, quad, refs[k], refs[k % 4 + 1], face, 0), 0);
        model_last_part_close(model);

        compute(front_view());
        std::vector<Piece> got = pieces(box_edge(model, 0, 5, 6));
        std::sort(got.begin(), got.end(), [](const Piece& a, const Piece& b) {
            return std::min(a.t0, a.t1) < std::min(b.t0, b.t1);
        });
        ASSERT_FALSE(got.empty());
        double hidden = 0;
        for (const Piece& p : got) {
            const double lo = std::min(p.t0, p.t1), hi = std::max(p.t0, p.t1);
            if (p.visible) continue;
            hidden += hi - lo;
            EXPECT_NEAR(lo, 250.0 / 600, 1e-9);
            EXPECT_NEAR(hi, 350.0 / 600, 1e-9);
        }
        EXPECT_NEAR(hidden, facing ? 100.0 / 600 : 0, 1e-9);
        if (facing) {
            ASSERT_EQ(got.size(), 3u);
            EXPECT_TRUE(got[0].visible);
            EXPECT_FALSE(got[1].visible);
            EXPECT_TRUE(got[2].visible);
        }
        // The quad's own edges are in front of everything.
        for (int e = model_part_first_edge(model, quad); e <= model_part_last_edge(model, quad); ++e)
            for (const Piece& p : pieces(e)) EXPECT_TRUE(p.visible) << "quad edge " << e;
        hidden_line_result_free(&result);
        result = HiddenLineResult{};
    }
}
