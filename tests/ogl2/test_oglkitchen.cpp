// The bundled sample kitchen drawn through the stage sequence of a view's render, with
// the model passes registered as at start-up, into a window-sized framebuffer: its
// cabinets where the front view projects them, the background around them and in the
// gap between the rows.
#include "scenegl.h"

#include <memory>

#include "ogl2/ogldisprec.h"
#include "geometry/oglmatrix.h"
#include "geometry/oglrect.h"
#include "ogl2/oglrender.h"
#include "ogl2/oglstart.h"
#include "ogl2/ogltrafoblk.h"
#include "geometry/oglview.h"

#include "testfbo.h"

namespace {

using scenegl::SceneGl;

constexpr int kWidth = 400, kHeight = 300;

struct OglKitchen : SceneGl {
    std::unique_ptr<TestFbo> target;

    void SetUp() override
    {
        SceneGl::SetUp();
        ASSERT_EQ(ogl2_create_hard_coded_textures(), 0);
        target = std::make_unique<TestFbo>(kWidth, kHeight, GL_SRGB8_ALPHA8);
        ASSERT_TRUE(target->complete());
    }
    void TearDown() override
    {
        target.reset();
        ogl2_destroy_hard_coded_textures();
        SceneGl::TearDown();
    }
};

// The frame timer's queries come with the start-up hook and go with the exit hook: a
// frame timed in between leaves no GL error and its time can be collected; after the
// exit hook nothing is timed.
TEST_F(OglKitchen, StartUpHookMakesTheFrameTimer)
{
    while (glGetError() != GL_NO_ERROR) {
    }
    // The ring exists whether or not the driver can time (a driver without timer queries
    // never starts one).
    EXPECT_EQ(ogl2_gpu_timer_made(), 1) << "the start-up hook makes the queries";
    ogl2_gpu_timer_begin();
    glClear(GL_COLOR_BUFFER_BIT);
    ogl2_gpu_timer_end();
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    glFinish();
    ogl2_gpu_timer_collect();
    EXPECT_EQ(ogl2_gpu_timer_waiting(), 0) << "the frame's time was taken";
    ogl2_destroy_hard_coded_textures();
    EXPECT_EQ(ogl2_gpu_timer_made(), 0) << "the exit hook frees them";
    ogl2_gpu_timer_begin();
    EXPECT_EQ(ogl2_gpu_timer_running(), 0) << "no query after the exit hook";
    ogl2_gpu_timer_end();
    ASSERT_EQ(ogl2_create_hard_coded_textures(), 0);  // for the fixture's exit hook
}

TEST_F(OglKitchen, CabinetsWhereTheFrontViewProjectsThem)
{
    ASSERT_NO_FATAL_FAILURE(load(projscene_kitchen()));
    DisplayRecord display{};
    display.render_flags = ogl2_render_flags_from_options() & ~RENDER_ANTI_ALIASING;
    display.render_mode = RENDER_MODE_VIEW;
    display.pen_scale = 1;
    display.dpi = 96;
    display.dots_factor = 1;
    ViewRecord record{};
    ogl2_view_record_init(&record);
    record.kind = 2;
    ViewAxes axes{};
    ogl2_view_axes_init(&axes);
    ViewRect rect{0, 0, kWidth, kHeight, double(kWidth) / kHeight};
    FrameBufferBinding binding{};
    binding.window_samples = 1;

    // Seen from the front: x to the right, z up; the window 3066 x 2300 about the kitchen.
    ViewTransform vt{};
    ogl2_view_transform_init(&vt);
    const double eye[3] = {825, -5000, 1150}, target[3] = {825, 0, 1150};
    ogl2_view_modelview_look_at(&vt, eye, target, 0);
    ogl2_view_projection_set(&vt, VT_ORTHO, -1533, 1533, -1150, 1150, 10, 20000);
    ogl2_view_combined_update(&vt);

    ViewRenderState state{};
    Ogl2PassCall prepare{PASS_FRAME_PREPARE, 0, model(), &display, &binding, nullptr, &record, &rect, &vt, &axes,
                         &state, 0, 0};
    Ogl2PassFn frame_prepare = ogl2_render_pass_set(PASS_FRAME_PREPARE, nullptr);
    ASSERT_NE(frame_prepare, nullptr) << "the start-up hook registers the model passes";
    frame_prepare(&prepare);
    glViewport(0, 0, kWidth, kHeight);
    glEnable(GL_FRAMEBUFFER_SRGB);
    glClearColor(0.85f, 0.9f, 0.95f, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    ogl2_trafo_block_upload(&rect, &vt);
    EXPECT_EQ(render_ogl2_proj_one_sample(model(), &display, &binding, nullptr, &record, &rect, &vt, &axes, &state,
                                          0, 0),
              0);
    glDisable(GL_FRAMEBUFFER_SRGB);
    ogl2_render_pass_set(PASS_FRAME_PREPARE, frame_prepare);
    glFinish();

    unsigned char background[4];
    glReadPixels(1, 1, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, background);
    auto drawn = [&](double x, double z) {
        double p[4] = {x, -100, z, 1};
        ogl2_vec4_transform(p, vt.combined);
        unsigned char b[4];
        glReadPixels(int((p[0] / p[3] + 1) * 0.5 * kWidth), int((p[1] / p[3] + 1) * 0.5 * kHeight), 1, 1, GL_RGBA,
                     GL_UNSIGNED_BYTE, b);
        return std::abs(b[0] - background[0]) + std::abs(b[1] - background[1]) + std::abs(b[2] - background[2]) > 12;
    };
    struct Spot {
        double x, z;
        bool cabinet;
        const char* what;
    };
    const Spot spots[] = {
        {300, 460, true, "Base 60 door"},       {825, 460, true, "Base 45 door"},
        {1350, 460, true, "Base 60 II door"},   {825, 839, true, "worktop"},
        {300, 1800, true, "Wall 60 door"},      {1125, 1800, true, "Wall 105 door"},
        {825, 1150, false, "between the rows"}, {-200, 460, false, "left of the base units"},
        {1850, 1800, false, "right of the wall units"}, {825, 2250, false, "above the wall units"},
        {825, 40, false, "below the plinth line"},
    };
    for (const Spot& s : spots) EXPECT_EQ(drawn(s.x, s.z), s.cabinet) << s.what;
}

} // namespace
