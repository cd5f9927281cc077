// In-scene overlays on the software rasteriser: kept measurements by view kind, light
// symbols (no disc when off, selected lights last in their own pen), spot-cone frames,
// and the marker-point batch that a reset rebuilds.
#include "ogl2/oglscene.h"

#include "appearance/light.h"
#include "appearance/pen.h"
#include "appearance/pentheme.h"
#include "core/liststr.h"
#include "model/interstate.h"
#include "model/measlist.h"
#include "model/options.h"
#include "ogl2/oglaxes.h"
#include "ogl2/oglaxismarks.h"
#include "ogl2/oglbatch.h"
#include "ogl2/primbatch.h"
#include "ogl2/viewext.h"

#include "passfix.h"

namespace {

using namespace scenegl;

struct OglScene : PassScene {
    void SetUp() override
    {
        PassScene::SetUp();
        ASSERT_NO_FATAL_FAILURE(load(projscene_row(1)));
        pen_theme_apply(model(), 1);
        fixed_pens_setup(model());
        display.render_mode = RENDER_MODE_VIEW;
        record.kind = 1;
        const double eye[3] = {0, 0, 5000}, target[3] = {0, 0, 0};
        look(eye, target, 32);
        prepare();
        ogl2_matrix_load(&rect, &vt);
    }
    void TearDown() override
    {
        ogl2_overlay_reset();
        measure_list_clear(model());
        fixed_pens_free();
        PassScene::TearDown();
    }
    void clear()
    {
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    }
    // Pixels drawn in row y (window units: y pixel = y + 32).
    int row_drawn(const std::vector<unsigned char>& px, int y)
    {
        int n = 0;
        for (int x = 0; x < kSize; ++x) n += px[size_t((y + 32) * kSize + x) * 4 + 3] != 0;
        return n;
    }
    void measurement(double y, int kind)
    {
        MeasurementList& l = model()->interaction.measurements;
        ASSERT_EQ(measure_list_resize(&l.items, &l.last, l.count + 1), 0);
        Measurement& m = l.items[++l.count];
        m = Measurement{};
        m.first[0] = -20, m.first[1] = y;
        m.second[0] = 20, m.second[1] = y;
        m.pen = 1, m.line_type = 1, m.width_addend = 1, m.width_factor = 1, m.style = 1;
        m.view_window = kind;
    }
    static std::array<int, 3> rgb_at(const std::vector<unsigned char>& px, int x, int y)
    {
        const unsigned char* p = &px[size_t((y + 32) * kSize + x + 32) * 4];
        return {p[0], p[1], p[2]};
    }
    static std::array<int, 3> pen_rgb(int special)
    {
        unsigned char bgra[4];
        ogl2_pen_color_bytes(pen_special_id(special), bgra);
        return {bgra[2], bgra[1], bgra[0]};
    }
};

TEST_F(OglScene, EntryPenByModeAndFacing)
{
    const struct {
        int mode, toward, pen;
    } rows[] = {{0, 0, 0}, {0, 1, 0}, {1, 0, 7}, {1, 1, 7}, {2, 0, pen_special_id(12)},
                {2, 1, pen_special_id(16)}, {3, 0, pen_special_id(17)}, {3, 1, pen_special_id(12)}};
    for (const auto& r : rows) EXPECT_EQ(ogl2_measure_entry_pen(r.mode, 7, r.toward), r.pen) << r.mode << r.toward;
}

// An entry of kind 2 is left out of a plan view; kind 0 shows in every view.
TEST_F(OglScene, MeasurementsOfAnotherViewKindSkipped)
{
    measurement(-9.5, 0);  // on pixel rows 22 and 42
    measurement(10.5, 2);
    for (int kind : {1, 2}) {
        SCOPED_TRACE(kind);
        record.kind = kind;
        clear();
        ogl2_measure_list_draw(model(), rect, vt, display, record, nullptr);
        const std::vector<unsigned char> px = pixels();
        EXPECT_GT(row_drawn(px, -10), 30);
        EXPECT_EQ(row_drawn(px, 10) > 30, kind == 2);
    }
}

// Two lights at the origin, one of them off: the disc shows only for a light that is
// on; with one selected its circle is drawn last, in special pen 16.
TEST_F(OglScene, LightsDiscWhenOnSelectedLast)
{
    opt_show_lights_set(model(), 1);
    LightParams params = {};
    params.type = 3;  // a plain symbol: no cone, no sphere
    const int a = add_part(cube_points({-1, -1, -1}, 2), cube_faces());
    const int b = add_part(cube_points({-1, -1, -1}, 2), cube_faces());
    ASSERT_EQ(scene_light_set(model(), a, &params), 0);
    ASSERT_EQ(scene_light_set(model(), b, &params), 0);
    ASSERT_NE(pen_rgb(16), pen_rgb(39));
    static int selected = 0;
    auto old = ogl2_light_selection_hook_set([](ProjectModel*, int part) { return part == selected ? 1 : 0; });
    const struct {
        const char* what;
        int on, selected;
        bool disc;
    } rows[] = {{"both off", 0, 0, false}, {"both on", 1, 0, true}, {"a selected", 1, a, true},
                {"b selected", 1, b, true}};
    std::array<int, 3> circle[4];
    for (int i = 0; i < 4; ++i) {
        const auto& r = rows[i];
        SCOPED_TRACE(r.what);
        scene_light_on_set(model(), a, r.on);
        scene_light_on_set(model(), b, r.on);
        selected = r.selected;
        clear();
        ogl2_lights_draw(model(), record, rect, vt, display);
        const std::vector<unsigned char> px = pixels();
        EXPECT_EQ(px[size_t(32 * kSize + 38) * 4 + 3] != 0, r.disc) << "inside the disc, off the cross";
        circle[i] = rgb_at(px, 0, 13);  // top of the circle, in linear light
    }
    EXPECT_EQ(circle[0], circle[1]);
    EXPECT_NE(circle[1], circle[2]) << "special pen 16 over pen 39";
    EXPECT_EQ(circle[2], circle[3]) << "whichever light is selected";
    ogl2_light_selection_hook_set(old);
    opt_show_lights_set(model(), 0);
}

// An eye inside the cone sees no silhouette and two full rims; seen from the side the
// silhouette lines touch the base a quarter turn round and one partial rim is drawn.
TEST_F(OglScene, ConeSilhouetteAndRims)
{
    const double apex[3] = {0, 0, 0};
    const double up[3] = {0, 0, 1}, side[3] = {1, 0, 0}, away[3] = {0, 0, -1};
    const struct {
        const char* what;
        const double* axis;
        int silhouette, faces, rim_segments;
    } rows[] = {{"axis towards the eye", up, 0, 1, 72}, {"axis across the view", side, 1, 0, 36},
                {"axis away from the eye", away, 0, 0, 36}};
    PrimBatcher b;
    ASSERT_EQ(ogl2_batch_init_view(model(), &b, rect, vt, display), 0);
    for (const auto& r : rows) {
        SCOPED_TRACE(r.what);
        ConeFrame f;
        ASSERT_EQ(ogl2_cone_frame(vt, apex, r.axis, 30, &f), 1);
        EXPECT_EQ(f.silhouette, r.silhouette);
        EXPECT_EQ(f.base_faces_eye, r.faces);
        if (r.silhouette) {
            EXPECT_NEAR(f.silhouette_angle, 90, 1e-6);
        }
        EXPECT_EQ(ogl2_cone_rims_draw(&b, f, apex, 10, 30), r.rim_segments);
    }
    ogl2_batch_free(&b);
    const double zero[3] = {0, 0, 0};
    ConeFrame f;
    EXPECT_EQ(ogl2_cone_frame(vt, apex, zero, 30, &f), 0);
}

// The marker points are uploaded once: a point added later is not seen until the reset.
TEST_F(OglScene, OverlayResetRebuildsMarkerPoints)
{
    PointLabelList& l = model()->interaction.marker_points;
    ASSERT_GT(list_point_label_append(1, 2, 0, 19, nullptr, &l), 0);
    EXPECT_EQ(ogl2_marker_points_draw(model(), rect, vt, 1, 4, nullptr), 1);
    EXPECT_EQ(ogl2_marker_point_batch().counts[2], 1);
    EXPECT_GT(covered(pixels()), 0);
    ASSERT_GT(list_point_label_append(5, 2, 0, 19, nullptr, &l), 0);
    ogl2_marker_points_draw(model(), rect, vt, 1, 4, nullptr);
    EXPECT_EQ(ogl2_marker_point_batch().counts[2], 1);
    ogl2_overlay_reset();
    ogl2_marker_points_draw(model(), rect, vt, 1, 4, nullptr);
    EXPECT_EQ(ogl2_marker_point_batch().counts[2], 2);
}

// A plan window of 1,200 units: ticks every 100 from the origin to each edge, every
// tenth long; an origin outside the window across an axis leaves that axis without
// ticks, and an origin far off stops at 5,000 ticks.
TEST_F(OglScene, AxisMarksStepAndBounds)
{
    const struct {
        const char* what;
        double x0, y0;
        int ticks, long_ticks;
    } rows[] = {{"origin near the lower left", -100, -100, 24, 2},
                {"origin left of the window", 200, -100, 14, 1},
                {"origin far below", -100, 1e9, 5000, 500}};
    for (const auto& r : rows) {
        SCOPED_TRACE(r.what);
        ogl2_view_projection_set(&vt, VT_ORTHO, r.x0, r.x0 + 1200, r.y0, r.y0 + 1200, 1, 20000);
        ogl2_view_combined_update(&vt);
        ViewAxes axes{};
        ogl2_axes_setup(model(), &axes, &record, &vt, RENDER_ALL_AXES);
        PrimBatcher b;
        ASSERT_EQ(ogl2_batch_init_user_axes(model(), &b, rect, vt, axes, display), 0);
        AxisMarks m = {};
        m.axis_h = 0, m.axis_v = 1, m.pen_h = m.pen_v = 1;
        m.step = view_tick_step(1200 / 12.0);
        ASSERT_EQ(m.step, 100);
        m.long_every = 10, m.tick_unit = 1200 / 64.0, m.sign = 1;
        int long_ticks = -1;
        EXPECT_EQ(ogl2_axis_marks_draw(&b, vt, axes, m, &long_ticks), r.ticks);
        EXPECT_EQ(long_ticks, r.long_ticks);
        ogl2_batch_free(&b);
    }
}

} // namespace
