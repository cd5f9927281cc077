// The floor, its shadow mark and the measuring markers on the software rasteriser:
// nothing for a floor seen edge-on, the outside colours only in the interactive view,
// two field colours only with the chequered grid, no floor over faces in front of it,
// and markers of one pixel size at any depth of a perspective view.
#include "ogl2/oglfloor.h"

#include "appearance/pentheme.h"
#include "core/memheap.h"
#include "model/measmark.h"
#include "ogl2/oglbatch.h"
#include "ogl2/oglaxes.h"
#include "ogl2/oglmeasmark.h"
#include "ogl2/oglpass.h"
#include "ogl2/ogltrafoblk.h"

#include "passfix.h"

namespace {

using namespace scenegl;

struct OglFloor : PassScene {
    ViewAxes axes{};

    void SetUp() override
    {
        PassScene::SetUp();
        ASSERT_NO_FATAL_FAILURE(load(projscene_row(1)));
        pen_theme_apply(model(), 1);  // the floor colours come from the theme's pens
        record.kind = 5;
        display.render_mode = RENDER_MODE_VIEW;
    }
    // Looks at the origin from eye (window +-32 units on 64 pixels), clears colour,
    // depth and stencil (to stencil) and loads the matrices.
    void view(const double* eye, int stencil = 0, int kind = VT_ORTHO, double half = 32)
    {
        const double target[3] = {0, 0, 0};
        look(eye, target, half, kind);
        prepare();
        ogl2_matrix_load(&rect, &vt);
        ogl2_axes_setup(model(), &axes, &record, &vt, uint32_t(display.render_flags));
        glClearStencil(stencil);
        glClear(GL_STENCIL_BUFFER_BIT);
    }
    // Whether stencil bit 0x10 is set at the pixel of floor point (x, y).
    bool shadow_at(const std::vector<unsigned char>& st, double x, double y) const
    {
        const double* m = vt.combined;
        const double cx = m[0] * x + m[4] * y + m[12], cy = m[1] * x + m[5] * y + m[13], w = m[3] * x + m[7] * y + m[15];
        const int px = int((cx / w + 1) / 2 * kSize), py = int((cy / w + 1) / 2 * kSize);
        return (st[size_t(py * kSize + px)] & 0x10) != 0;
    }
    std::vector<unsigned char> stencil()
    {
        std::vector<unsigned char> s(kSize * kSize);
        glReadPixels(0, 0, kSize, kSize, GL_STENCIL_INDEX, GL_UNSIGNED_BYTE, s.data());
        return s;
    }
    static std::array<int, 4> rgba(const std::vector<unsigned char>& px, int x, int y)
    {
        const unsigned char* p = &px[size_t(y * kSize + x) * 4];
        return {p[0], p[1], p[2], p[3]};
    }
};

const double kAbove[3] = {0, 0, 5000};

// A view along the floor: the shadow pass reports the skip and no floor pass draws; the
// same passes tilted down onto the floor do draw.
TEST_F(OglFloor, EdgeOnFloorDrawsNothing)
{
    display.render_flags |= RENDER_GRID | RENDER_SHADOW_PLANE;
    const double along[3] = {0, -5000, 0}, tilted[3] = {0, -5000, 5000};
    for (const double* eye : {along, tilted}) {
        const bool edge_on = eye == along;
        SCOPED_TRACE(edge_on ? "edge-on" : "tilted");
        view(eye);
        EXPECT_EQ(ogl2_pass_shadow_plane(ogl2_gpu_store(), &rect, &record, &vt, &axes, display, &state), edge_on);
        ogl2_pass_floor_after_points(model(), display, &vt, &axes, 0);
        ogl2_pass_floor_over_model(model(), display, &vt, &axes, 0);
        ogl2_pass_floor_depth_mark(model(), &vt, &axes);
        if (edge_on) {
            EXPECT_EQ(covered(pixels()), 0);
        } else {
            EXPECT_EQ(covered(pixels()), kSize * kSize) << "the floor fills the view";
        }
    }
}

// Outside the shadow (bit 0x10 clear) the floor has its outside colours, and only in
// the interactive view; where the shadow bit is set the field colours show in both.
TEST_F(OglFloor, ShadowBitPicksFieldsOutsideOnlyInTheView)
{
    const struct {
        const char* what;
        int mode, stencil, drawn;
    } rows[] = {{"view, no shadow", RENDER_MODE_VIEW, 0, 1},
                {"plot, no shadow", RENDER_MODE_PLOT, 0, 0},
                {"view, shadow", RENDER_MODE_VIEW, 0x10, 1},
                {"plot, shadow", RENDER_MODE_PLOT, 0x10, 1}};
    std::array<int, 4> colour[4];
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(rows[i].what);
        display.render_mode = rows[i].mode;
        view(kAbove, rows[i].stencil);
        ogl2_pass_floor_after_points(model(), display, &vt, &axes, 0);
        const std::vector<unsigned char> px = pixels();
        EXPECT_EQ(covered(px), rows[i].drawn ? kSize * kSize : 0);
        colour[i] = rgba(px, 40, 40);
    }
    EXPECT_NE(colour[0], colour[2]) << "outside and field colours differ";
    EXPECT_NE(colour[2], colour[3]) << "the plot's field is a faint black";
}

// Cells of 16 pixels: with grid and chequered grid neighbouring cells differ, with the
// grid alone they match.
TEST_F(OglFloor, ChequeredGridGivesTwoFieldColours)
{
    opt_grid_step_set(model(), 1, 16);
    opt_grid_step_set(model(), 2, 16);
    for (int chequered : {1, 0}) {
        SCOPED_TRACE(chequered);
        display.render_flags = RENDER_MODEL | RENDER_GRID | (chequered ? RENDER_GRID_CHEQUERED : 0);
        view(kAbove, 0x10);
        ogl2_pass_floor_after_points(model(), display, &vt, &axes, 0);
        const std::vector<unsigned char> px = pixels();
        EXPECT_EQ(rgba(px, 36, 36) != rgba(px, 52, 36), chequered == 1);
        EXPECT_EQ(rgba(px, 36, 36), rgba(px, 52, 52)) << "diagonal cells alike";
    }
}

// A cube standing on the floor seen from above: the depth mark sets bit 0x20 over it and
// the floor leaves its top face as the faces drew it, but covers the floor beside it.
TEST_F(OglFloor, FloorNeverOverFacesInFront)
{
    add_part(cube_points({-16, -16, 0}, 32), cube_faces());
    display.render_flags |= RENDER_GRID;
    view(kAbove);
    ABuffer none{};
    ASSERT_EQ(ogl2_pass_faces(ogl2_gpu_store(), uint32_t(display.render_flags), &state, none, 0, 0), 0);
    const std::vector<unsigned char> faces = pixels();
    ASSERT_NE(rgba(faces, 32, 32)[3], 0) << "the cube's top";
    ogl2_pass_floor_depth_mark(model(), &vt, &axes);
    const std::vector<unsigned char> s = stencil();
    EXPECT_EQ(s[32 * kSize + 32] & 0x20, 0x20);
    EXPECT_EQ(s[4 * kSize + 4] & 0x20, 0);
    ogl2_pass_floor_after_points(model(), display, &vt, &axes, 0);
    const std::vector<unsigned char> px = pixels();
    EXPECT_EQ(rgba(px, 32, 32), rgba(faces, 32, 32));
    EXPECT_EQ(rgba(faces, 4, 4)[3], 0);
    EXPECT_NE(rgba(px, 4, 4)[3], 0) << "the floor beside the cube";
}

// Boxes against the plane z = 5 (and a tilted one): wholly above, wholly below, across,
// within the single-precision slack of it, and empty.
TEST(OglFloorPlaneSide, BoxesOnEitherSideAcrossOrTooNear)
{
    const double z5[4] = {0, 0, 1, -5}, tilted[4] = {1, 1, 0, 0};
    const struct {
        const char* what;
        const double* plane;
        double box[6];
        int side;
    } rows[] = {{"above", z5, {-1, -1, 6, 1, 1, 9}, 1},
                {"below", z5, {-1, -1, -9, 1, 1, 4}, -1},
                {"across", z5, {-1, -1, 0, 1, 1, 9}, 0},
                {"resting on it", z5, {-1, -1, 5, 1, 1, 9}, 0},
                {"a hair above", z5, {-1, -1, 5.00001, 1, 1, 9}, 0},
                {"far out along the plane, above", z5, {1e6, 1e6, 5.001, 1e6 + 1, 1e6 + 1, 9}, 1},
                {"empty", z5, {1, 1, 6, 0, 0, 9}, -1},
                {"tilted, on its positive side", tilted, {1, 1, -5, 2, 2, 5}, 1},
                {"tilted, across the corner", tilted, {-1, 0.5, -5, 2, 2, 5}, 0},
                {"tilted, behind", tilted, {-3, -3, -5, -1, -1, 5}, -1},
                {"tilted, far out, just on its positive side", tilted, {1e6, -1e6 + 0.5, 0, 1e6 + 1, -1e6 + 1, 1}, 0}};
    for (const auto& r : rows) EXPECT_EQ(ogl2_box_plane_side(r.plane, r.box), r.side) << r.what;
}

// From above, the sun of preset 0 casting to +x and +y (two thirds and one third of a
// point's height): a box above the floor casts its shadow, a box across it only what lies
// above the floor, a box below it none.
TEST_F(OglFloor, ShadowOnlyOfWhatLiesAboveTheFloor)
{
    ProjScene s;
    s.add_box({-900, -100, 100}, {200, 200, 200}, u"Above");
    s.add_box({-300, -100, -200}, {200, 200, 400}, u"Across");
    s.add_box({400, -100, -300}, {200, 200, 200}, u"Below");
    ASSERT_NO_FATAL_FAILURE(load(s));
    display.render_flags |= RENDER_SHADOW_PLANE;
    display.sun_setting = 0;
    view(kAbove, 0, VT_ORTHO, 1000);
    ASSERT_EQ(ogl2_pass_shadow_plane(ogl2_gpu_store(), &rect, &record, &vt, &axes, display, &state), 0);
    const std::vector<unsigned char> st = stencil();
    EXPECT_TRUE(shadow_at(st, -660, 70)) << "the shadow of the box above";
    EXPECT_TRUE(shadow_at(st, -150, 30)) << "the shadow of the upper half of the box across";
    EXPECT_FALSE(shadow_at(st, -390, -60)) << "where its lower half would cast one";
    EXPECT_FALSE(shadow_at(st, 360, -50)) << "the box below";
    int beyond = 0;  // pixels right of x = 150, where only the box below could cast
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x)
            if (st[size_t(y * kSize + x)] & 0x10) {
                const double* m = vt.combined;
                // Screen x grows with world x or against it: compare with the pixel of x = 150.
                const double at = (m[0] * 150 + m[12]) / m[15], ndc = (x + 0.5) / kSize * 2 - 1;
                beyond += m[0] > 0 ? ndc > at : ndc < at;
            }
    EXPECT_EQ(beyond, 0);
}

// The parts the shadow tests look at come after a box of the file far beside the view.
void far_box_load(OglFloor& f)
{
    ProjScene s;
    s.add_box({-20000, -20000, 0}, {100, 100, 100}, u"Far");
    f.load(s);
}

// Closed parts cast their shadow through the faces turned towards the light alone, the
// others through both sides: the shadow is the one every face of every part casts, for
// lights from several sides, the floor seen from above and from below, orthographic and
// in perspective. The scene: a closed cube above the floor, a quad facing away from the
// sun, a closed cube the floor cuts, a cube without one face, a closed cube wound inside
// out the floor cuts.
TEST_F(OglFloor, ShadowOfClosedPartsFromTheirLitFacesAlone)
{
    ASSERT_NO_FATAL_FAILURE(far_box_load(*this));
    const int above = add_part(cube_points({-800, -800, 100}, 300), cube_faces(), cube_edges(cube_faces()));
    const std::vector<P3> quad = {{-100, -700, 400}, {200, -700, 400}, {200, -400, 400}, {-100, -400, 400}};
    const int away = add_part(quad, {{1, 4, 3, 2}}, {{1, 4, 1, 0}, {4, 3, 1, 0}, {3, 2, 1, 0}, {2, 1, 1, 0}});
    const int across = add_part(cube_points({300, 200, -200}, 400), cube_faces(), cube_edges(cube_faces()));
    const int open = add_part(cube_points({-800, 300, 50}, 300), cube_faces_open(), cube_edges_open());
    const int inside_out = add_part(cube_points({700, -900, -150}, 300), cube_faces(true), cube_edges(cube_faces(true)));
    display.render_flags |= RENDER_SHADOW_PLANE;
    const struct {
        const char* what;
        int sun;
        P3 eye;
        int kind;
    } cases[] = {
        {"sun 0, from above", 0, {300, -200, 5000}, VT_ORTHO},
        {"sun 0, from below", 0, {300, -200, -5000}, VT_ORTHO},
        {"sun 2, from above", 2, {-200, 300, 5000}, VT_ORTHO},
        {"sun 4, from below", 4, {-200, 300, -5000}, VT_ORTHO},
        {"sun 6, from above in perspective", 6, {2500, -3000, 4000}, VT_PERSPECTIVE},
        {"sun 3, from below in perspective", 3, {-2500, 3000, -4000}, VT_PERSPECTIVE},
        {"sun 5, from below, steep", 5, {100, 100, -5000}, VT_PERSPECTIVE},
    };
    auto slot_of = [&](int part) { return ogl2_part_gpu_entry_get(model(), part); };
    for (const auto& c : cases) {
        display.sun_setting = c.sun;
        view(c.eye.data(), 0, c.kind, c.kind == VT_ORTHO ? 1300 : 0.3);
        for (int part : {above, across}) ASSERT_EQ(ogl2_gpu_store_is_closed(ogl2_gpu_store(), int(slot_of(part)->entry_id), int(slot_of(part)->slot)), 1) << c.what;
        ASSERT_EQ(ogl2_pass_shadow_plane(ogl2_gpu_store(), &rect, &record, &vt, &axes, display, &state), 0) << c.what;
        const std::vector<unsigned char> culled = stencil();
        // Every part open: both sides of every face, as the shadow was before.
        for (int part : {above, away, across, open, inside_out})
            ogl2_gpu_store_set_closed(ogl2_gpu_store(), int(slot_of(part)->entry_id), int(slot_of(part)->slot), 0);
        glClear(GL_STENCIL_BUFFER_BIT);
        ASSERT_EQ(ogl2_pass_shadow_plane(ogl2_gpu_store(), &rect, &record, &vt, &axes, display, &state), 0) << c.what;
        const std::vector<unsigned char> both = stencil();
        int shadow = 0, differ = 0;
        for (size_t i = 0; i < culled.size(); ++i) {
            shadow += (both[i] & 0x10) != 0;
            differ += (culled[i] & 0x10) != (both[i] & 0x10);
        }
        EXPECT_GT(shadow, 100) << c.what;
        EXPECT_EQ(differ, 0) << c.what;
        // The next case builds the parts again.
        for (int part : {above, away, across, open, inside_out}) ogl2_part_gpu_drop(model(), part);
    }
}

// The quad above the floor whose one face is turned from the sun casts its shadow all
// the same, as do the cube above and the part of the cut cube above the floor.
TEST_F(OglFloor, OpenPartTurnedFromTheSunCastsItsShadow)
{
    ASSERT_NO_FATAL_FAILURE(far_box_load(*this));
    add_part(cube_points({-800, -800, 100}, 300), cube_faces(), cube_edges(cube_faces()));
    const std::vector<P3> quad = {{-100, -700, 400}, {200, -700, 400}, {200, -400, 400}, {-100, -400, 400}};
    add_part(quad, {{1, 4, 3, 2}}, {{1, 4, 1, 0}, {4, 3, 1, 0}, {3, 2, 1, 0}, {2, 1, 1, 0}});
    add_part(cube_points({300, 200, -200}, 400), cube_faces(), cube_edges(cube_faces()));
    display.render_flags |= RENDER_SHADOW_PLANE;
    display.sun_setting = 0;  // casting to +x and +y: two thirds and one third of a point's height
    for (const double z : {5000.0, -5000.0}) {
        const double eye[3] = {300, -200, z};
        view(eye, 0, VT_ORTHO, 1300);
        ASSERT_EQ(ogl2_pass_shadow_plane(ogl2_gpu_store(), &rect, &record, &vt, &axes, display, &state), 0);
        const std::vector<unsigned char> st = stencil();
        EXPECT_TRUE(shadow_at(st, 50 + 267, -550 + 133)) << "the quad's, from " << z;
        EXPECT_TRUE(shadow_at(st, -650 + 167, -650 + 83)) << "the cube's above, from " << z;
        EXPECT_TRUE(shadow_at(st, 400, 300)) << "the cut cube's, inside its foot, from " << z;
        EXPECT_TRUE(shadow_at(st, 500 + 100, 400 + 50)) << "the cut cube's top, from " << z;
        EXPECT_FALSE(shadow_at(st, 50, -250)) << "beside the quad's, from " << z;
    }
}

// Pixel columns any marker line touches.
int marker_width(const std::vector<unsigned char>& px)
{
    int lo = kSize, hi = -1;
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) {
            const unsigned char* p = &px[size_t(y * kSize + x) * 4];
            if (p[0] | p[1] | p[2] | p[3]) lo = std::min(lo, x), hi = std::max(hi, x);
        }
    return hi < lo ? 0 : hi - lo + 1;
}

// One screen-sized marker (a quarter of 70 pixels across the screen) at two depths of a
// perspective view keeps its width in pixels; a marker without the screen-size flag
// shrinks with distance.
TEST_F(OglFloor, MarkersKeepTheirPixelSizeInPerspective)
{
    fixed_pens_setup(model());
    const double eye[3] = {0, -1000, 0};
    int widths[2][2] = {};
    for (int scaled : {1, 0})
        for (int far : {0, 1}) {
            SCOPED_TRACE(scaled * 10 + far);
            measure_markers_clear(model());
            MeasureSegment seg = {};
            const double y = far ? 1000 : 0;
            seg.start = {0, y, 0};
            seg.end = scaled ? Point3{0.25, y, 0} : Point3{500, y, 0};
            seg.pen1 = seg.pen2 = 1;
            seg.style2 = 1;
            seg.screen_sized = scaled;
            ASSERT_EQ(measure_marker_add(model(), &seg), 1);
            view(eye, 0, VT_PERSPECTIVE, 0.5);
            ogl2_pass_measure_markers(model(), display, &rect, &vt);
            widths[scaled][far] = marker_width(pixels());
        }
    EXPECT_NEAR(widths[1][0], 70 / 4.0 * kSize / std::hypot(kSize, kSize) * std::sqrt(2.0), 2);
    EXPECT_NEAR(widths[1][0], widths[1][1], 1);
    EXPECT_NEAR(widths[0][0], 2 * widths[0][1], 2) << "half as long twice as far";
    measure_markers_clear(model());
    ogl2_measure_marker_batches_free();
    fixed_pens_free();
}

// The marker records: two per segment, class 2, dash distance along it; the batch
// of no segments is not built.
TEST_F(OglFloor, MarkerRecordsAndEmptyBatch)
{
    measure_markers_clear(model());
    GeomBatch batch;
    EXPECT_EQ(ogl2_geom_batch_measure_markers(model(), batch, 0), -1);
    EXPECT_EQ(batch.built, 0);
    MeasureSegment seg = {};
    seg.start = {0, 0, 0};
    seg.end = {3, 4, 0};
    seg.pen1 = 3, seg.pen2 = 4, seg.style1 = 2, seg.style2 = 5;
    seg.dash_start = 1;
    ASSERT_EQ(measure_marker_add(model(), &seg), 1);
    int count = 0;
    GeomBatchVertex* rec = nullptr;
    ASSERT_EQ(ogl2_measure_marker_segments(model(), 1, &count, &rec), 0);
    ASSERT_EQ(count, 2);
    EXPECT_EQ(rec[0].flags, 2);
    EXPECT_EQ(rec[0].pen_coord, 3);
    EXPECT_EQ(rec[0].pen, 4);
    EXPECT_EQ(rec[0].width_extra, 0) << "left out on request";
    EXPECT_EQ(rec[1].linetype, 5);
    EXPECT_FLOAT_EQ(rec[0].dash, 1);
    EXPECT_FLOAT_EQ(rec[1].dash, 6);
    mem_heap_free(rec);
    measure_markers_clear(model());
}

} // namespace
