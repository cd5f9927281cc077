// The 3-D window under a display: render targets, their blits and nesting, the state
// cache, the timer queries, and a window that shows its cleared, multisampled view.
#include <GL/glew.h>

#include "appearance/pen.h"
#include "model/model.h"
#include "ogl2/oglcontext.h"
#include "ogl2/oglfbo.h"
#include "ogl2/oglprogtab.h"
#include "ogl2/oglprojdisp.h"
#include "ogl2/oglprojview.h"
#include "ogl2/oglrender.h"
#include "ogl2/oglstate.h"
#include "ogl2/ogltrafoblk.h"

#include "displayfix.h"
#include "support/wxsession.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using ProjDisplay = OglDisplayFixture;

// A plain 2 x 2 RGBA8 framebuffer to draw into and read back.
struct Probe {
    GLuint fbo = 0, rb = 0;
    Probe()
    {
        glGenFramebuffers(1, &fbo);
        glGenRenderbuffers(1, &rb);
        glBindRenderbuffer(GL_RENDERBUFFER, rb);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, 2, 2);
        glBindFramebuffer(GL_FRAMEBUFFER, fbo);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, rb);
        glViewport(0, 0, 2, 2);
    }
    ~Probe()
    {
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glDeleteFramebuffers(1, &fbo);
        glDeleteRenderbuffers(1, &rb);
    }
    uint32_t at(int x, int y)
    {
        uint32_t p = 0;
        glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, &p);
        return p;
    }
};

const uint32_t RED = 0xff0000ff, GREEN = 0xff00ff00, BLUE = 0xffff0000, WHITE = 0xffffffff;

uint32_t texel(const RenderTarget& t, int x, int y)
{
    std::vector<uint32_t> all((size_t)t.texture_width * t.texture_height);
    glBindTexture(GL_TEXTURE_2D, t.texture);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, all.data());
    glBindTexture(GL_TEXTURE_2D, 0);
    return all[(size_t)y * t.texture_width + x];
}

}  // namespace

TEST_F(ProjDisplay, BlitTurnsByQuarterTurns)
{
    FrameBuffer fb;
    ogl2_framebuffer_create(&fb);
    ASSERT_TRUE(fb.flags & FB_SINGLE_COMPLETE);
    EXPECT_TRUE(fb.flags & FB_MULTI_COMPLETE);
    EXPECT_EQ(fb.samples, 4) << "llvmpipe offers 4 samples";
    RenderTarget t;
    ogl2_target_create(&t);
    ASSERT_EQ(ogl2_target_resize(&t, 2, 2, &fb), 0);
    EXPECT_EQ(ogl2_target_resize(&t, 300, 2, &fb), -1) << "larger than the framebuffer";
    const uint32_t pixels[4] = {RED, GREEN, WHITE, BLUE};  // rows from the bottom
    glBindTexture(GL_TEXTURE_2D, t.texture);
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, 2, 2, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
    glBindTexture(GL_TEXTURE_2D, 0);

    Probe probe;
    struct Case {
        int rotation;
        uint32_t bottom_left, bottom_right, top_right, top_left;
    } cases[] = {
        {0, RED, GREEN, BLUE, WHITE},
        {1, WHITE, RED, GREEN, BLUE},
        {4, RED, GREEN, BLUE, WHITE},
        {-1, GREEN, BLUE, WHITE, RED},
    };
    for (const Case& c : cases) {
        glClearColor(0, 0, 0, 0);
        glClear(GL_COLOR_BUFFER_BIT);
        ogl2_target_blit(&t, 0, 0, 2, 2, c.rotation, 1.0, 0);
        EXPECT_EQ(probe.at(0, 0), c.bottom_left) << c.rotation;
        EXPECT_EQ(probe.at(1, 0), c.bottom_right) << c.rotation;
        EXPECT_EQ(probe.at(1, 1), c.top_right) << c.rotation;
        EXPECT_EQ(probe.at(0, 1), c.top_left) << c.rotation;
    }
    // Premultiplied "over" with alpha 0.5 on white: half the red comes through.
    glClearColor(1, 1, 1, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    ogl2_target_blit(&t, 0, 0, 1, 1, 0, 1.0, 1);
    EXPECT_EQ(probe.at(0, 0), RED);
    ogl2_target_free(&t);
    ogl2_fbo_free(&fb);
    EXPECT_EQ(glGetError(), (GLenum)GL_NO_ERROR);
}

TEST_F(ProjDisplay, NestedBeginRestoreKeepsTheOuterContent)
{
    FrameBuffer fb;
    ogl2_framebuffer_create(&fb);
    ogl2_fbo_resize(&fb, 8, 8);
    RenderTarget outer, inner;
    ogl2_target_create(&outer);
    ogl2_target_create(&inner);
    ASSERT_EQ(ogl2_target_resize(&outer, 8, 8, &fb), 0);
    ASSERT_EQ(ogl2_target_resize(&inner, 8, 8, &fb), 0);
    const ViewRect rect = {0, 0, 8, 8, 1};
    for (int multisample : {0, 1}) {
        FrameBufferBinding binding = {};
        RenderTargetSave save_outer, save_inner;
        ogl2_fbo_begin(&binding, &fb, &outer, &rect, multisample, 0, &save_outer);
        EXPECT_EQ(binding.bound_kind, multisample ? 2 : 1);
        glViewport(0, 0, 8, 8);
        glClearColor(1, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        ogl2_fbo_begin(&binding, &fb, &inner, &rect, multisample, 0, &save_inner);
        glClearColor(0, 1, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        ogl2_fbo_restore(&binding, &save_inner, 0);
        EXPECT_EQ(fb.target, &outer);
        ogl2_fbo_restore(&binding, &save_outer, 0);
        EXPECT_EQ(binding.bound_kind, 0);
        EXPECT_EQ(texel(outer, 3, 3), RED) << "multisample " << multisample;
        EXPECT_EQ(texel(inner, 3, 3), GREEN) << "multisample " << multisample;
        EXPECT_EQ(outer.flags & 1, 1);
    }
    ogl2_target_free(&outer);
    ogl2_target_free(&inner);
    ogl2_fbo_free(&fb);
    EXPECT_EQ(glGetError(), (GLenum)GL_NO_ERROR);
}

TEST_F(ProjDisplay, StateCacheAndTimerQueries)
{
    // The cache never reads OpenGL back: a second enable issues nothing.
    ogl2_multisample_enable();
    EXPECT_TRUE(glIsEnabled(GL_MULTISAMPLE));
    glDisable(GL_MULTISAMPLE);
    ogl2_multisample_enable();
    EXPECT_FALSE(glIsEnabled(GL_MULTISAMPLE)) << "one glEnable only";
    EXPECT_EQ(ogl2_multisample_is_on(), 1);
    ogl2_multisample_disable();
    EXPECT_EQ(ogl2_multisample_is_on(), 0);
    glEnable(GL_MULTISAMPLE);
    ogl2_multisample_disable();
    EXPECT_TRUE(glIsEnabled(GL_MULTISAMPLE)) << "clear cache bit: nothing issued";

    ogl2_gpu_timer_create();
    ogl2_gpu_timer_begin();
    ogl2_gpu_timer_begin();
    EXPECT_EQ(ogl2_gpu_timer_running(), 1);
    ogl2_gpu_timer_end();
    EXPECT_EQ(ogl2_gpu_timer_waiting(), 1);
    for (int i = 0; i < 20; ++i) {
        ogl2_gpu_timer_begin();
        ogl2_gpu_timer_end();
    }
    EXPECT_EQ(ogl2_gpu_timer_waiting(), 16) << "no more than 16 wait";
    EXPECT_EQ(ogl2_gpu_timer_running(), 0);
    glFinish();
    ogl2_gpu_timer_collect();
    EXPECT_EQ(ogl2_gpu_timer_waiting(), 0) << "all finished ones taken";
    ogl2_gpu_timer_begin();
    EXPECT_EQ(ogl2_gpu_timer_running(), 1);
    EXPECT_EQ(ogl2_gpu_timer_collect(), 0) << "nothing while one runs";
    ogl2_gpu_timer_end();
    EXPECT_EQ(ogl2_gpu_timer_waiting(), 1);
    ogl2_gpu_timer_free();

    // The block lands on binding point 0.
    ViewRect rect = {0, 0, 800, 600, 800.0 / 600};
    ViewTransform vt;
    ogl2_view_transform_init(&vt);
    ogl2_trafo_block_upload(&rect, &vt);
    GLint buffer = 0, size = 0;
    glGetIntegeri_v(GL_UNIFORM_BUFFER_BINDING, OGL2_BINDING_TRAFO, &buffer);
    ASSERT_NE(buffer, 0);
    glBindBuffer(GL_UNIFORM_BUFFER, (GLuint)buffer);
    glGetBufferParameteriv(GL_UNIFORM_BUFFER, GL_BUFFER_SIZE, &size);
    EXPECT_EQ(size, 320);
    float viewport[4];
    glGetBufferSubData(GL_UNIFORM_BUFFER, 0, sizeof viewport, viewport);
    EXPECT_FLOAT_EQ(viewport[2], 0.00125f);
    ogl2_trafo_block_free();
}

namespace {

int prepared = 0, samples_drawn = 0;

}  // namespace

TEST_F(ProjDisplay, AWindowShowsItsClearedMultisampledView)
{
    auto* frame = new wxFrame(nullptr, wxID_ANY, "view", wxDefaultPosition, wxSize(80, 60));
    auto* view = new Ogl2ProjDisplay(frame);
    frame->Show();
    WxSession::pump();
    EXPECT_EQ(view->GetId(), OGL2_PROJ_DISPLAY_ID);
    EXPECT_EQ(ogl2_main_view_get(), view);
    EXPECT_EQ(ogl2_view_flags_test(nullptr, RENDER_MODEL), 1);
    EXPECT_EQ(ogl2_view_flags_test(view, 0), 0);
    Ogl2PassFn old_prepare = ogl2_render_pass_set(PASS_FRAME_PREPARE, [](const Ogl2PassCall*) { ++prepared; });
    Ogl2PassFn old_clip = ogl2_render_pass_set(PASS_CLIP_BLOCK_UPDATE, [](const Ogl2PassCall*) { ++samples_drawn; });

    // Only dirty views render; a repaint without dirty bits only recomposes.
    for (int sample_count : {0, 1}) {
        prepared = samples_drawn = 0;
        view->display_record()->sample_count = sample_count;
        view->redraw_request(1);
        view->paint();
        EXPECT_EQ(prepared, 1) << sample_count;
        EXPECT_EQ(samples_drawn, 1) << "one sample; " << sample_count;
    }
    prepared = 0;
    view->redraw_request(0);
    view->paint();
    EXPECT_EQ(prepared, 0);

    // Quad layout: four views render, then the background shows through the cleared scene.
    for (int pen : {25, 26}) pen_screen_color_set(model_static(), pen_special_id(pen), 0.8, 0.85, 0.9);
    EXPECT_EQ(view->layout_set(2, view->state()->records), 1);
    EXPECT_EQ(view->is_quad(), 1);
    prepared = 0;
    ASSERT_EQ(view->frame_draw(), 0);
    EXPECT_EQ(prepared, 4);
    glReadBuffer(GL_BACK);
    const ViewRect* r = view->view_info(3);
    ASSERT_NE(r, nullptr);
    unsigned char p[4] = {};
    glReadPixels(r->x + r->width / 2, r->y + r->height / 2, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, p);
    EXPECT_NEAR(p[0], 204, 2);
    EXPECT_NEAR(p[1], 217, 2);
    EXPECT_NEAR(p[2], 230, 2);
    // The split cross between the views in the frame colour: the screen colour of special pen 9.
    double frame_rgb[3] = {0.5, 0.5, 0.5};
    pen_color_get(model_static(), pen_special_id(9), PEN_KIND_SCREEN, &frame_rgb[0], &frame_rgb[1], &frame_rgb[2]);
    glReadPixels(view->view_info(1)->width, 1, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, p);
    for (int c = 0; c < 3; ++c) EXPECT_NEAR(p[c], frame_rgb[c] * 255, 2) << c;
    view->paint();
    EXPECT_EQ(view->state()->dirty, 0);
    EXPECT_GT(view->binding.window_samples + (view->display_record()->render_flags & RENDER_ANTI_ALIASING), 0);

    ogl2_render_pass_set(PASS_FRAME_PREPARE, old_prepare);
    ogl2_render_pass_set(PASS_CLIP_BLOCK_UPDATE, old_clip);
    frame->Destroy();
    WxSession::pump();
}
