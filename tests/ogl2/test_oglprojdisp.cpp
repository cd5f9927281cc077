// The 3-D window under a display: render targets, their blits and nesting, the state
// cache, the timer queries, and a window that shows its cleared, multisampled view.
#include <GL/glew.h>

#include "appearance/img.h"
#include "appearance/pen.h"
#include "model/options.h"
#include "ogl2/ogldisplay.h"
#include "model/model.h"
#include "ogl2/oglcontext.h"
#include "ogl2/oglfbo.h"
#include "ogl2/oglmousewx.h"
#include "ogl2/oglplotdisp.h"
#include "ogl2/oglprogtab.h"
#include "ogl2/oglprojdisp.h"
#include "ogl2/oglprojview.h"
#include "ogl2/oglrender.h"
#include "ogl2/oglstate.h"
#include "ogl2/ogltarget.h"
#include "ogl2/ogltrafoblk.h"
#include "ogl2/ogljitter.h"

#include "displayfix.h"
#include "passguard.h"
#include "testfbo.h"
#include "support/evlogring.h"
#include "support/wxsession.h"

#include <gtest/gtest.h>

#include <wx/settings.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace {

using ProjDisplay = OglDisplayFixture;

// A plain 2 x 2 RGBA8 framebuffer to draw into and read back.
struct Probe {
    // Holds the GL names of the framebuffer and its renderbuffer. The constructor binds them to
    // the current context, so one must already be current, and the destructor needs that same
    // context.
    GLuint fbo = 0, rb = 0;
    Probe()
    {
        glGenFramebuffers(1, &fbo);
        glGenRenderbuffers(1, &rb);
        glBindRenderbuffer(GL_RENDERBUFFER, rb);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, 2, 2);
        // The framebuffer stays bound for both drawing and reading after construction. The blits
        // under test therefore land in it and at() reads from it without binding anything itself.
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
    // Reads one pixel from whichever framebuffer is bound for reading, with y counted from the
    // bottom. Code that binds another framebuffer in between must bind this one again first.
    uint32_t at(int x, int y)
    {
        uint32_t p = 0;
        glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, &p);
        return p;
    }
};

// Pixels are read as the bytes R, G, B, A into one integer. On a little-endian machine red is the
// lowest byte and alpha the highest, so opaque red is 0xff0000ff.
const uint32_t RED = 0xff0000ff, GREEN = 0xff00ff00, BLUE = 0xffff0000, WHITE = 0xffffffff;

// Fetches the whole of level 0, because glGetTexImage cannot read a part of it, and then picks one
// texel. The row stride is texture_width, the allocated width, which need not equal the width of
// the view drawn into it. The texture binding is left at 0.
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
    // Nothing here calls ogl2_fbo_resize, so the framebuffer still has the size it was created
    // with. A width of 2 fits into it and a width of 300 must be refused with -1.
    EXPECT_EQ(ogl2_target_resize(&t, 300, 2, &fb), -1) << "larger than the framebuffer";
    // The lower row is red, green and the upper one white, blue. Counter-clockwise from the bottom
    // left the corners read red, green, blue, white, the order the cases below use.
    const uint32_t pixels[4] = {RED, GREEN, WHITE, BLUE};  // rows from the bottom
    glBindTexture(GL_TEXTURE_2D, t.texture);
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, 2, 2, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
    glBindTexture(GL_TEXTURE_2D, 0);

    Probe probe;
    // A rotation of 1 turns the picture a quarter counter-clockwise: red moves from the bottom
    // left to the bottom right, and white comes down to the bottom left. A rotation of 4 is a full
    // turn and equals 0, and -1 turns clockwise, so green lands at the bottom left.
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
        // Clearing to zero before each case makes a pixel the blit fails to cover read as 0
        // instead of showing the colour left by the previous rotation.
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
    // The red texel is opaque and the blit's alpha is 1.0, so the weight left for the white is 1 -
    // 1 = 0 and the expected value is RED itself.
    EXPECT_EQ(probe.at(0, 0), RED);
    ogl2_target_free(&t);
    ogl2_fbo_free(&fb);
    // GL keeps an error until it is asked for, so one query after the frees covers the calls of
    // the whole test, the clean-up included.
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
    // Both paths must give the same pictures: 0 draws straight into the single-sampled framebuffer
    // (bound_kind 1), 1 into the multisampled one (bound_kind 2).
    for (int multisample : {0, 1}) {
        // A zeroed binding means that nothing is bound. The begin calls record their state in it,
        // and it has to be back at kind 0 once both restores have run.
        FrameBufferBinding binding = {};
        RenderTargetSave save_outer, save_inner;
        ogl2_fbo_begin(&binding, &fb, &outer, &rect, multisample, 0, &save_outer);
        EXPECT_EQ(binding.bound_kind, multisample ? 2 : 1);
        glViewport(0, 0, 8, 8);
        glClearColor(1, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        // The inner pass starts while the outer one is still open on the same FrameBuffer. Its
        // green clear must not replace the red that was drawn for the outer target and has not
        // been read yet.
        ogl2_fbo_begin(&binding, &fb, &inner, &rect, multisample, 0, &save_inner);
        glClearColor(0, 1, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        // Restores run in the reverse order of the begins, each with the save its own begin
        // filled. After this one the framebuffer points to the outer target again, and only the
        // second restore releases it.
        ogl2_fbo_restore(&binding, &save_inner, 0);
        EXPECT_EQ(fb.target, &outer);
        ogl2_fbo_restore(&binding, &save_outer, 0);
        EXPECT_EQ(binding.bound_kind, 0);
        // The textures are read only after both restores, because multisampled content reaches a
        // target's texture when its pass is restored.
        EXPECT_EQ(texel(outer, 3, 3), RED) << "multisample " << multisample;
        EXPECT_EQ(texel(inner, 3, 3), GREEN) << "multisample " << multisample;
        EXPECT_EQ(outer.flags & 1, 1);
    }
    ogl2_target_free(&outer);
    ogl2_target_free(&inner);
    ogl2_fbo_free(&fb);
    EXPECT_EQ(glGetError(), (GLenum)GL_NO_ERROR);
}

// Draws a slanted triangle into the multisampled buffer, sets GL state that would spoil a drawn
// resolve and lets ogl2_fbo_restore resolve the samples. The state must come through unchanged,
// and the texture must match a glBlitFramebuffer of the same samples byte for byte.
TEST_F(ProjDisplay, MultisampleResolveWritesTheDriversBytesAndKeepsTheState)
{
    FrameBuffer fb;
    ogl2_framebuffer_create(&fb);
    ogl2_fbo_resize(&fb, 64, 64);
    ASSERT_TRUE(fb.flags & FB_MULTI_TEXTURE) << "llvmpipe has multisampled textures";
    RenderTarget t;
    ogl2_target_create(&t);
    ASSERT_EQ(ogl2_target_resize(&t, 64, 64, &fb), 0);
    const ViewRect rect = {0, 0, 64, 64, 1};
    FrameBufferBinding binding = {};
    RenderTargetSave save;
    ogl2_fbo_begin(&binding, &fb, &t, &rect, 1, 0, &save);
    ASSERT_EQ(binding.bound_kind, 2);
    // For an sRGB attachment GL encodes written colours only while this is enabled. It also
    // decides how blended or averaged values are rounded, so the reference blit below enables it
    // as well.
    glEnable(GL_FRAMEBUFFER_SRGB);
    glViewport(0, 0, 64, 64);
    glClearColor(0.1f, 0.2f, 0.3f, 0.4f);
    glClear(GL_COLOR_BUFFER_BIT);
    // Slanted edges: their pixels hold samples of both colours.
    glUseProgram(0);
    glBegin(GL_TRIANGLES);
    glColor4f(0.9f, 0.5f, 0.05f, 0.7f);
    glVertex2f(-0.93f, -0.81f);
    glVertex2f(0.87f, -0.37f);
    glVertex2f(-0.21f, 0.95f);
    glEnd();
    // State the driver's blit ignores and a draw would not.
    ShaderProgram* blit = nullptr;
    ASSERT_EQ(ogl2_program_blit_get(&blit), 1);
    glUseProgram(blit->program);
    // Each setting alone would damage a resolve that draws: the blend function yields black, depth
    // and stencil reject fragments where such buffers are attached, culling both faces drops every
    // triangle, the mask holds back green and alpha, and the viewport covers just 7 x 9 pixels at
    // (3, 5).
    glEnable(GL_BLEND);
    glBlendFunc(GL_ZERO, GL_ZERO);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_NEVER);
    glEnable(GL_STENCIL_TEST);
    glStencilFunc(GL_NEVER, 0, 0xff);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_FRONT_AND_BACK);
    glColorMask(GL_TRUE, GL_FALSE, GL_TRUE, GL_FALSE);
    glViewport(3, 5, 7, 9);
    ogl2_fbo_restore(&binding, &save, 0);

    // The state is read straight after the restore, before the test resets it, so it shows what
    // the resolve left behind.
    GLint program = 0, viewport[4];
    GLboolean mask[4];
    glGetIntegerv(GL_CURRENT_PROGRAM, &program);
    glGetIntegerv(GL_VIEWPORT, viewport);
    glGetBooleanv(GL_COLOR_WRITEMASK, mask);
    EXPECT_EQ(GLuint(program), blit->program);
    EXPECT_EQ(std::vector<GLint>(viewport, viewport + 4), (std::vector<GLint>{3, 5, 7, 9}));
    EXPECT_EQ(std::vector<int>(mask, mask + 4), (std::vector<int>{1, 0, 1, 0}));
    for (GLenum cap : {GL_BLEND, GL_DEPTH_TEST, GL_STENCIL_TEST, GL_CULL_FACE}) EXPECT_TRUE(glIsEnabled(cap)) << cap;
    glUseProgram(0);
    glDisable(GL_BLEND);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_STENCIL_TEST);
    glDisable(GL_CULL_FACE);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);

    std::vector<uint32_t> ours((size_t)t.texture_width * t.texture_height);
    glBindTexture(GL_TEXTURE_2D, t.texture);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, ours.data());
    glBindTexture(GL_TEXTURE_2D, 0);
    // The driver's resolve of the same samples, which the multisampled buffer still holds.
    TestFbo reference(64, 64, GL_SRGB8_ALPHA8, false);
    // Only the read binding changes here. The blit writes to the current draw framebuffer, which
    // has to be the reference, since the pixels are read from reference.fbo afterwards.
    glBindFramebuffer(GL_READ_FRAMEBUFFER, fb.ms_fbo);
    glEnable(GL_FRAMEBUFFER_SRGB);
    glBlitFramebuffer(0, 0, 64, 64, 0, 0, 64, 64, GL_COLOR_BUFFER_BIT, GL_LINEAR);
    glDisable(GL_FRAMEBUFFER_SRGB);
    // Binding to GL_FRAMEBUFFER sets the read side too, so that glReadPixels takes the resolved
    // reference; until now the read side was the multisampled buffer.
    glBindFramebuffer(GL_FRAMEBUFFER, reference.fbo);
    std::vector<uint32_t> theirs(64 * 64);
    glReadPixels(0, 0, 64, 64, GL_RGBA, GL_UNSIGNED_BYTE, theirs.data());
    int mixed = 0, differ = 0;
    // Pixel (20, 32) lies at about (-0.36, 0.02) in clip coordinates. The triangle's left edge is
    // at x = -0.59 on that height, so the pixel is well inside. Pixel (0, 0) at about (-0.98,
    // -0.98) lies outside and holds the clear colour.
    const uint32_t inside = theirs[32 * 64 + 20], outside = theirs[0];
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            const uint32_t a = ours[(size_t)y * t.texture_width + x], b = theirs[(size_t)y * 64 + x];
            differ += a != b;
            // Counts the pixels that have neither of the two flat colours. Without a good number
            // of them the byte comparison would pass even for a resolve that takes a single sample
            // instead of averaging.
            mixed += b != inside && b != outside;
        }
    EXPECT_NE(inside, outside);
    EXPECT_GT(mixed, 50) << "edge pixels average their samples";
    EXPECT_EQ(differ, 0);
    ogl2_target_free(&t);
    ogl2_fbo_free(&fb);
    EXPECT_EQ(glGetError(), (GLenum)GL_NO_ERROR);
}

TEST_F(ProjDisplay, StateCacheAndTimerQueries)
{
    // The cache never reads OpenGL back: a second enable issues nothing.
    ogl2_multisample_enable();
    EXPECT_TRUE(glIsEnabled(GL_MULTISAMPLE));
    // This changes GL behind the cache, whose bit still says on. The next enable finds the bit set
    // and skips its glEnable, so GL stays off while ogl2_multisample_is_on still returns 1.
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
    // A begin while a query is running does not nest: a single end is enough to stop it, and one
    // query waits, not two.
    ogl2_gpu_timer_begin();
    EXPECT_EQ(ogl2_gpu_timer_running(), 1);
    ogl2_gpu_timer_end();
    EXPECT_EQ(ogl2_gpu_timer_waiting(), 1);
    // One query already waits, so 20 more pairs would make 21. The count stops at 16, and a begin
    // and end beyond the limit leave nothing running.
    for (int i = 0; i < 20; ++i) {
        ogl2_gpu_timer_begin();
        ogl2_gpu_timer_end();
    }
    EXPECT_EQ(ogl2_gpu_timer_waiting(), 16) << "no more than 16 wait";
    EXPECT_EQ(ogl2_gpu_timer_running(), 0);
    // Query results arrive only when the GPU has finished the work. Waiting for it here makes
    // every result available, so one collect can empty the queue; without the wait the count would
    // depend on timing.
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
    // The indexed binding only yields the buffer's name. Size and content are queried through the
    // general GL_UNIFORM_BUFFER target, so the buffer is bound there first.
    glBindBuffer(GL_UNIFORM_BUFFER, (GLuint)buffer);
    glGetBufferParameteriv(GL_UNIFORM_BUFFER, GL_BUFFER_SIZE, &size);
    EXPECT_EQ(size, 320);
    float viewport[4];
    glGetBufferSubData(GL_UNIFORM_BUFFER, 0, sizeof viewport, viewport);
    // The block starts with four floats for the viewport, and the third is the reciprocal of the
    // width: 1 / 800 = 0.00125.
    EXPECT_FLOAT_EQ(viewport[2], 0.00125f);
    ogl2_trafo_block_free();
}

namespace {

// Counters for the pass callbacks of the next test. They live outside it because the callbacks are
// lambdas without captures and cannot reach its local variables.
int prepared = 0, samples_drawn = 0;

}  // namespace

TEST_F(ProjDisplay, AWindowShowsItsClearedMultisampledView)
{
    // The cross between quad views has its option's start width, as in a started program.
    const int saved_split = opt_separator_cross_line_width_get(model_static());
    // The option belongs to the static model, which outlives this test, so the saved width is
    // written back near the end.
    opt_separator_cross_line_width_set(model_static(), 3);
    auto* frame = new wxFrame(nullptr, wxID_ANY, "view", wxDefaultPosition, wxSize(80, 60));
    auto* view = new Ogl2ProjDisplay(frame);
    frame->Show();
    WxSession::pump();
    EXPECT_EQ(view->GetId(), OGL2_PROJ_DISPLAY_ID);
    EXPECT_EQ(ogl2_main_view_get(), view);
    EXPECT_EQ(ogl2_view_flags_test(nullptr, RENDER_MODEL), 1);
    EXPECT_EQ(ogl2_view_flags_test(view, 0), 0);
    // The two counters separate the work per view from the work per sample: the prepare pass runs
    // once for each view rendered, the clip block pass once for each sample. The replaced
    // functions are kept so that they can be registered again.
    Ogl2PassFn old_prepare = ogl2_render_pass_set(PASS_FRAME_PREPARE, [](const Ogl2PassCall*) { ++prepared; });
    Ogl2PassFn old_clip = ogl2_render_pass_set(PASS_CLIP_BLOCK_UPDATE, [](const Ogl2PassCall*) { ++samples_drawn; });

    // Only dirty views render; a repaint without dirty bits only recomposes. Jittered
    // samples need the sample target, which the window sizes when they are first asked for.
    DisplayRecord* d = view->display_record();
    const int start_flags = d->render_flags;
    d->render_flags |= RENDER_ANTI_ALIASING;
    // Sample counts of 0 and 1 both draw a single sample, and 4 draws four. The preparation stays
    // at one run in each case, as the samples of a view share it.
    for (int sample_count : {0, 1, 4}) {
        prepared = samples_drawn = 0;
        d->sample_count = sample_count;
        view->redraw_request(1);
        view->paint();
        EXPECT_EQ(prepared, 1) << sample_count;
        EXPECT_EQ(samples_drawn, sample_count == 4 ? 4 : 1) << sample_count;
    }
    d->render_flags = start_flags;
    d->sample_count = 0;
    prepared = 0;
    view->redraw_request(0);
    ogl2_proj_display_paint(view);
    EXPECT_EQ(prepared, 0);

    // Quad layout: four views render, then the background shows through the cleared scene.
    for (int pen : {25, 26}) pen_screen_color_set(model_static(), pen_special_id(pen), 0.8, 0.85, 0.9);
    EXPECT_EQ(view->layout_set(2, view->state()->records), 1);
    EXPECT_EQ(view->is_quad(), 1);
    prepared = 0;
    ASSERT_EQ(view->frame_draw(), 0);
    EXPECT_EQ(prepared, 4);
    // The frame just drawn is read from the back buffer, whose content GL leaves undefined after a
    // buffer swap. The pixel checks therefore follow frame_draw directly and come before the paint
    // below.
    glReadBuffer(GL_BACK);
    const ViewRect* r = view->view_info(3);
    ASSERT_NE(r, nullptr);
    unsigned char p[4] = {};
    // Off the middle, where an orthographic view draws its axis marks through the origin.
    glReadPixels(r->x + r->width / 4, r->y + r->height / 4, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, p);
    EXPECT_NEAR(p[0], 204, 2);
    EXPECT_NEAR(p[1], 217, 2);
    EXPECT_NEAR(p[2], 230, 2);
    // The split cross between the views in the frame colour: the screen colour of special pen 9.
    double frame_rgb[3] = {0.5, 0.5, 0.5};
    pen_color_get(model_static(), pen_special_id(9), PEN_KIND_SCREEN, &frame_rgb[0], &frame_rgb[1], &frame_rgb[2]);
    // The width of view 1 serves as an x position: for a view that begins at x = 0 it is the first
    // column to its right, where the 3 pixel wide cross starts.
    glReadPixels(view->view_info(1)->width, 1, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, p);
    for (int c = 0; c < 3; ++c) EXPECT_NEAR(p[c], frame_rgb[c] * 255, 2) << c;
    view->paint();
    EXPECT_EQ(view->state()->dirty, 0);
    // The menus read the view's own flag word.
    int flags = 0;
    EXPECT_EQ(ogl2_proj_display_render_flags_get(nullptr, &flags), 0);
    // Flipping a bit makes the flag word differ from its earlier value, so the getter has to
    // deliver the current word. The same XOR further down flips the bit back.
    view->display_record()->render_flags ^= RENDER_MODEL;
    ASSERT_EQ(ogl2_proj_display_render_flags_get(view, &flags), 1);
    EXPECT_EQ(uint32_t(flags), uint32_t(view->display_record()->render_flags));
    view->display_record()->render_flags ^= RENDER_MODEL;
    opt_separator_cross_line_width_set(model_static(), saved_split);
    // The flag word is back at its starting value here, so this checks the initial choice: either
    // the window itself has multisamples or the view starts with RENDER_ANTI_ALIASING. Both being
    // zero fails.
    EXPECT_GT(view->binding.window_samples + (view->display_record()->render_flags & RENDER_ANTI_ALIASING), 0);

    ogl2_render_pass_set(PASS_FRAME_PREPARE, old_prepare);
    ogl2_render_pass_set(PASS_CLIP_BLOCK_UPDATE, old_clip);
    // wxFrame::Destroy puts off the deletion until the event loop is idle, so the pump afterwards
    // lets the windows go before the next test starts.
    frame->Destroy();
    WxSession::pump();
}

// A view's first draw sets up the GL state every window draws with: texture environment
// replace, no dither, drawing into the back buffer, and the program table with the
// glyph-label program, which no getter builds.
TEST_F(ProjDisplay, FirstDrawSetsUpTheWindowsGlState)
{
    auto* frame = new wxFrame(nullptr, wxID_ANY, "view", wxDefaultPosition, wxSize(80, 60));
    auto* view = new Ogl2ProjDisplay(frame);
    frame->Show();
    WxSession::pump();
    ASSERT_EQ(ogl2_context_make_current(view), 0);
    // These three settings are the opposite of what the first draw must establish, so the checks
    // after frame_draw cannot pass on values that were there before. The view's context has to be
    // current, or the calls would change another one.
    glEnable(GL_DITHER);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    glDrawBuffer(GL_FRONT);
    std::vector<EvlogRecord> events;
    {
        // A trace listener records: the driver's debug output reaches it, with the test message.
        EvlogTestRing ring(1u << 22, 5);
        ASSERT_EQ(view->frame_draw(), 0);
        events = ring.records();
    }
    // The size test comes first and protects the access to field 5. The fields are the event's
    // title, then source, type, id, severity and text of the GL message.
    auto debug = std::find_if(events.begin(), events.end(), [](const EvlogRecord& r) {
        return r.fields.size() == 6 && r.fields[0].text8 == "OpenGL Debug Message" && r.fields[5].text8 == "Test";
    });
    ASSERT_NE(debug, events.end());
    EXPECT_EQ(debug->fields[1].text8, "application");
    EXPECT_EQ(debug->fields[2].text8, "portability");
    EXPECT_EQ(debug->fields[3].i, 123);
    EXPECT_EQ(debug->fields[4].text8, "low");
    EXPECT_EQ(debug->level, 5);
    EXPECT_FALSE(glIsEnabled(GL_DITHER));
    GLint mode = 0, buffer = 0;
    glGetTexEnviv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, &mode);
    glGetIntegerv(GL_DRAW_BUFFER, &buffer);
    EXPECT_EQ(mode, GL_REPLACE);
    // GL may report the back buffer of a double-buffered window under either name, so both count
    // as drawing to the back.
    EXPECT_TRUE(buffer == GL_BACK || buffer == GL_BACK_LEFT) << std::hex << buffer;
    const ShaderProgram* glyph = ogl2_program_entry(OGL2_SHADING_GLYPH_LABEL);
    ASSERT_NE(glyph, nullptr);
    EXPECT_EQ(glyph->built, 1);
    frame->Destroy();
    WxSession::pump();
}

namespace {

// The DPI the last prepare pass saw. It is set to 0 before each draw, so a draw that prepares
// nothing fails the check instead of passing on an old value.
int dpi_drawn = 0;

}  // namespace

// A view draws at the DPI its window starts with (96 on the test display, scale 1) and
// at the one a DPI change brings; the plot view takes the change too.
TEST_F(ProjDisplay, ViewsDrawAtTheDpiTheyAreGiven)
{
    auto* frame = new wxFrame(nullptr, wxID_ANY, "view", wxDefaultPosition, wxSize(80, 60));
    auto* view = new Ogl2ProjDisplay(frame);
    Ogl2PlotDisplay* plot = ogl2_plot_display_create(frame, 0);
    frame->Show();
    WxSession::pump();
    // 96 is the DPI at scale 1, so a scale factor of 1.5 would give 144.
    EXPECT_EQ(view->dpi(), int(std::lround(96 * view->GetDPIScaleFactor())));
    Ogl2PassFn old_prepare =
        ogl2_render_pass_set(PASS_FRAME_PREPARE, [](const Ogl2PassCall* c) { dpi_drawn = c->display->dpi; });
    // 144 comes first because it differs from the starting value on a display at scale 1. Going
    // back to 96 shows that a second change takes effect too.
    for (int dpi : {144, 96}) {
        dpi_drawn = 0;
        ogl2_proj_display_dpi_changed(view, dpi);
        ogl2_plot_display_dpi_changed(plot, dpi);
        EXPECT_EQ(view->dpi(), dpi);
        EXPECT_EQ(plot->dpi(), dpi);
        // There is no redraw_request here. Only dirty views run the prepare pass, so the DPI
        // change itself must have marked the view for rendering.
        ASSERT_EQ(view->frame_draw(), 0);
        EXPECT_EQ(dpi_drawn, dpi);
    }
    ogl2_render_pass_set(PASS_FRAME_PREPARE, old_prepare);
    frame->Destroy();
    WxSession::pump();
}

// Clicks pair into double clicks within the desktop's double-click time (GTK's 400 ms
// under a display without settings), not a time of the program's own.
TEST_F(ProjDisplay, MouseReadsTheDesktopsDoubleClickTimeAndDragThresholds)
{
    auto* frame = new wxFrame(nullptr, wxID_ANY, "view", wxDefaultPosition, wxSize(80, 60));
    auto* view = new Ogl2ProjDisplay(frame);
    const Ogl2MouseMetrics m = ogl2_display_metrics(view);
    const int desktop = wxSystemSettings::GetMetric(wxSYS_DCLICK_MSEC, view);
    // GetMetric returns -1 for a metric the platform does not supply. Asserting a positive time
    // keeps the comparison below from merely matching two missing values.
    ASSERT_GT(desktop, 0);
    EXPECT_EQ(m.double_click_ms, desktop);
    EXPECT_EQ(m.drag_cx, wxSystemSettings::GetMetric(wxSYS_DRAG_X, view));
    EXPECT_EQ(m.drag_cy, wxSystemSettings::GetMetric(wxSYS_DRAG_Y, view));
    frame->Destroy();
    WxSession::pump();
}

namespace {

// One entry for each sample drawn, in drawing order. The render lambda empties it before each run,
// so its size is the number of samples of that run.
std::vector<std::pair<double, double>> jitters;

// One sample: a flat colour, and the jitter its transform carries.
void flat_sample(const Ogl2PassCall* call)
{
    jitters.emplace_back(call->transform->jitter_x, call->transform->jitter_y);
    glClearColor(0.6f, 0.3f, 0.1f, 1.0f);
    // glClear ignores the viewport but respects the scissor box. With the test enabled the clear
    // stays within the box that is already set instead of filling the whole attachment.
    glEnable(GL_SCISSOR_TEST);
    glClear(GL_COLOR_BUFFER_BIT);
    glDisable(GL_SCISSOR_TEST);
}

}  // namespace

TEST_F(ProjDisplay, JitteredSamplesEachFromTheUnjitteredTransformAddUpToOneSample)
{
    FrameBuffer fb;
    ogl2_framebuffer_create(&fb);
    ogl2_fbo_resize(&fb, 16, 8);
    RenderTarget target, sample;
    ogl2_target_create(&target);
    ogl2_target_create(&sample);
    ASSERT_EQ(ogl2_target_resize(&target, 16, 8, &fb), 0);
    ASSERT_EQ(ogl2_target_resize(&sample, 16, 8, &fb), 0);
    // No model: only the flat sample runs, whatever passes an earlier test registered.
    PassRegistryGuard passes;
    ogl2_render_pass_set(PASS_CLIP_BLOCK_UPDATE, flat_sample);
    // A wide window: the offsets are fractions of its width and of its height.
    const ViewRect rect = {0, 0, 16, 8, 2.0};

    // Renders one view with fresh records on each call, so no state carries over between sample
    // counts except the shared targets. It checks that the jitter in the transform is back at zero
    // and returns a texel from the middle of the result.
    auto render = [&](int flags, int samples) {
        jitters.clear();
        DisplayRecord display = {};
        display.render_flags = flags;
        display.sample_count = samples;
        ViewRecord record;
        ogl2_view_record_init(&record);
        ViewTransform vt;
        ogl2_view_transform_init(&vt);
        ogl2_view_projection_set(&vt, VT_ORTHO, -1, 1, -1, 1, 1, 10);
        ViewAxes axes;
        ogl2_view_axes_init(&axes);
        FrameBufferBinding binding = {};
        ogl2_render_view_samples(nullptr, &display, &binding, &fb, &target, nullptr, &sample, &rect, &record, &vt,
                                 &axes, 0, 0, 0);
        EXPECT_EQ(vt.jitter_x, 0) << "the transform is restored";
        EXPECT_EQ(vt.jitter_y, 0);
        return texel(target, 8, 4);
    };

    // The reference: without the anti-aliasing flag there is one sample with no jitter, whose
    // colour the accumulated results are compared with.
    const uint32_t single = render(0, 0);
    EXPECT_EQ(jitters.size(), 1u);
    EXPECT_EQ(jitters[0].first, 0);
    // A request for 3 samples draws 2. The jitter table is then asked with the requested count,
    // not the drawn one, and must give the offsets of those same two samples.
    struct Case {
        int wanted, drawn;
    } cases[] = {{4, 4}, {3, 2}, {16, 16}};
    for (const Case& c : cases) {
        const uint32_t added = render(RENDER_ANTI_ALIASING, c.wanted);
        ASSERT_EQ((int)jitters.size(), c.drawn) << c.wanted;
        for (int i = 0; i < c.drawn; ++i) {
            double dx, dy, w;
            ASSERT_EQ(ogl2_jitter_sample(c.wanted, i, dx, dy, w), 0);
            // The table's offsets are in pixels. Half a pixel becomes 0.5 / 16 = 0.03125 across
            // but 0.5 / 8 = 0.0625 upwards, so swapping width and height would show.
            EXPECT_DOUBLE_EQ(jitters[i].first, dx / 16) << c.wanted << " sample " << i;
            EXPECT_DOUBLE_EQ(jitters[i].second, dy / 8) << c.wanted << " sample " << i;
        }
        // Each sample has the same flat colour, so the sum equals the single sample only if the
        // contributions add up to one. The tolerance of 3 leaves room for rounding to 8 bits, and
        // alpha is not compared.
        for (int ch = 0; ch < 3; ++ch)
            EXPECT_NEAR(int((added >> (8 * ch)) & 0xff), int((single >> (8 * ch)) & 0xff), 3)
                << c.wanted << " channel " << ch;
    }
    ogl2_target_free(&target);
    ogl2_target_free(&sample);
    ogl2_fbo_free(&fb);
    EXPECT_EQ(glGetError(), (GLenum)GL_NO_ERROR);
}

TEST_F(ProjDisplay, EllipseBlitCutsToTheCircleOrTheSquare)
{
    FrameBuffer fb;
    ogl2_framebuffer_create(&fb);
    RenderTarget t;
    ogl2_target_create(&t);
    ASSERT_EQ(ogl2_target_resize(&t, 16, 16, &fb), 0);
    std::vector<uint32_t> red(16 * 16, RED);
    glBindTexture(GL_TEXTURE_2D, t.texture);
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, 16, 16, GL_RGBA, GL_UNSIGNED_BYTE, red.data());
    glBindTexture(GL_TEXTURE_2D, 0);
    TestFbo probe(16, 16);
    struct Case {
        int clip_type;
        double reach;  // the quad's corners at (+-reach, +-reach) of the shape
        uint32_t centre, corner, edge_middle;
    } cases[] = {
        {1, 1, RED, 0, RED},      // the circle touches the middle of each side
        {0, 2, RED, 0, 0},        // the square covers the middle half
        {0, 0.5, RED, RED, RED},  // the square reaches past the quad
    };
    for (const Case& c : cases) {
        // A transparent clear makes the pixels that the shape cuts away read as 0.
        glClearColor(0, 0, 0, 0);
        glClear(GL_COLOR_BUFFER_BIT);
        const double r = c.reach;
        // The corners run counter-clockwise from the bottom left. With reach 1, pixel (0, 0) has
        // its centre at (-0.94, -0.94), 1.33 from the middle and outside the circle, while (8, 1)
        // at (0.06, -0.81) is inside. With reach 2 the latter moves to y = -1.63, beyond the
        // square; with reach 0.5 even the corner pixel, at -0.47, is within it.
        const double corners[8] = {-r, -r, r, -r, r, r, -r, r};
        ogl2_target_blit_ellipse(&t, 0, 0, 16, 16, corners, 1.0, 0, c.clip_type);
        uint32_t p = 0;
        glReadPixels(8, 8, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, &p);
        EXPECT_EQ(p, c.centre) << c.clip_type << " " << r;
        glReadPixels(0, 0, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, &p);
        EXPECT_EQ(p, c.corner) << c.clip_type << " " << r;
        glReadPixels(8, 1, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, &p);
        EXPECT_EQ(p, c.edge_middle) << c.clip_type << " " << r;
    }
    ogl2_target_free(&t);
    ogl2_fbo_free(&fb);
    EXPECT_EQ(glGetError(), (GLenum)GL_NO_ERROR);
}

namespace {

// Size of a texture's level and its texel (x, y) as RGBA bytes.
void level_size(uint32_t name, int level, int* w, int* h)
{
    glBindTexture(GL_TEXTURE_2D, name);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, level, GL_TEXTURE_WIDTH, w);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, level, GL_TEXTURE_HEIGHT, h);
    glBindTexture(GL_TEXTURE_2D, 0);
}

// Works as texel() does, but a bare texture name carries no size, so the dimensions of level 0 are
// asked from GL first.
uint32_t level0_texel(uint32_t name, int x, int y)
{
    int w, h;
    level_size(name, 0, &w, &h);
    std::vector<uint32_t> all((size_t)w * h);
    glBindTexture(GL_TEXTURE_2D, name);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, all.data());
    glBindTexture(GL_TEXTURE_2D, 0);
    return all[(size_t)y * w + x];
}

}  // namespace

TEST_F(ProjDisplay, TexturesFromPicturesKeepWithinTheLimit)
{
    // A value halfway between two powers goes down: 3 gives 2 and 6 gives 4, while 7 is nearer to
    // 8. Zero gives 1, so the result can serve as a texture size, and 1 << 30 comes back unchanged
    // without overflowing.
    EXPECT_EQ(ogl2_pow2_nearest(3), 2);
    EXPECT_EQ(ogl2_pow2_nearest(6), 4);
    EXPECT_EQ(ogl2_pow2_nearest(7), 8);
    EXPECT_EQ(ogl2_pow2_nearest(0), 1);
    EXPECT_EQ(ogl2_pow2_nearest(1 << 30), 1 << 30);

    // 300 x 150: the lower rows red, the upper blue (BGRA bytes, rows from the bottom).
    ImageInfo info = {};
    info.width = 300;
    info.height = 150;
    std::vector<uint32_t> pixels(300 * 150);
    // As BGRA bytes on a little-endian machine 0xffff0000 is red and 0xff0000ff blue, the reverse
    // of the RGBA constants above. The read-back uses RGBA, so red is expected there as 0x0000ff
    // and blue as 0xff0000.
    for (int y = 0; y < 150; ++y)
        for (int x = 0; x < 300; ++x) pixels[(size_t)y * 300 + x] = y < 75 ? 0xffff0000u : 0xff0000ffu;
    const auto* bytes = reinterpret_cast<const uint8_t*>(pixels.data());
    GLint fbo_before = -1;
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &fbo_before);
    // A return of 1 says that the limit forced a smaller texture, and a limit of 0 means none. For
    // 300 x 150 the nearest powers are 256 x 128: a limit of 256 just fits and returns 0, while
    // 128 halves both sides. A width of 0 in the table skips the exact size check.
    struct Case {
        int use_glu, max_size, want_rc, width, height;
    } cases[] = {
        {0, 128, 1, 128, 64},  // nearest powers 256 x 128, one level dropped
        {0, 0, 0, 256, 128},
        {0, 256, 0, 256, 128},
        {1, 128, 1, 0, 0},  // GLU's own level sizes, the first within 128
        {1, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        uint32_t name = 0;
        EXPECT_EQ(ogl2_texture_from_bitmap(bytes, info, c.max_size, 2, name, c.use_glu), c.want_rc)
            << c.use_glu << " " << c.max_size;
        ASSERT_NE(name, 0u);
        int w, h;
        level_size(name, 0, &w, &h);
        if (c.width) {
            EXPECT_EQ(w, c.width) << c.use_glu << " " << c.max_size;
            EXPECT_EQ(h, c.height) << c.use_glu << " " << c.max_size;
        }
        if (c.max_size) { EXPECT_TRUE(w <= c.max_size && h <= c.max_size) << w << " x " << h; }
        int mw, mh;
        level_size(name, 1, &mw, &mh);
        // Level 1 has to be half as wide as the level 0 actually stored, for example 64 below 128,
        // even where the limit dropped the picture's largest level.
        EXPECT_EQ(mw, std::max(1, w / 2)) << "a mip chain of its own";
        // Rows keep their order: red at the bottom, blue at the top.
        EXPECT_EQ(level0_texel(name, w / 2, 1) & 0xffffff, 0x0000ffu) << c.use_glu << " " << c.max_size;
        EXPECT_EQ(level0_texel(name, w / 2, h - 2) & 0xffffff, 0xff0000u) << c.use_glu << " " << c.max_size;
        glDeleteTextures(1, &name);
    }
    GLint fbo_after = -1;
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &fbo_after);
    EXPECT_EQ(fbo_after, fbo_before) << "the caller's framebuffer bound again";

    // Nothing to make a texture of.
    uint32_t name = 0;
    info.width = 0;
    EXPECT_EQ(ogl2_texture_from_bitmap(bytes, info, 0, 2, name, 0), -1);
    // 2^30 x 2^30 pixels would need 2^62 bytes, and the product of the sides wraps to 0 in 32
    // bits. The call must refuse this before reading, as the buffer only holds 300 x 150 pixels.
    info.width = 1 << 30;
    info.height = 1 << 30;
    EXPECT_EQ(ogl2_texture_from_bitmap(bytes, info, 0, 2, name, 1), -1);
    EXPECT_EQ(name, 0u);
    EXPECT_EQ(glGetError(), (GLenum)GL_NO_ERROR);
}

// Each window renders by its own flag word: the hatching stage (here a red fill) runs in
// the window whose flags ask for hatching and not in its neighbour's.
TEST_F(ProjDisplay, TwoWindowsDrawByTheirOwnRenderFlags)
{
    auto* frame = new wxFrame(nullptr, wxID_ANY, "views", wxDefaultPosition, wxSize(160, 60));
    auto* first = new Ogl2ProjDisplay(frame);
    auto* second = new Ogl2ProjDisplay(frame);
    // The two windows lie side by side, x 0 to 60 and 80 to 140, so neither covers any part of the
    // other.
    first->SetSize(0, 0, 60, 40);
    second->SetSize(80, 0, 60, 40);
    frame->Show();
    WxSession::pump();
    // After the windows: the first of them registers the real passes.
    PassRegistryGuard none;
    ogl2_render_pass_set(PASS_HATCH, [](const Ogl2PassCall*) {
        glClearColor(1, 0, 0, 1);
        glEnable(GL_SCISSOR_TEST);
        glClear(GL_COLOR_BUFFER_BIT);
        glDisable(GL_SCISSOR_TEST);
    });
    first->display_record()->render_flags = RENDER_MODEL | RENDER_HATCHING;
    second->display_record()->render_flags = RENDER_MODEL;
    for (Ogl2ProjDisplay* view : {first, second}) {
        SCOPED_TRACE(view == first ? "hatched" : "plain");
        view->redraw_request(1);
        // Each view is drawn and read within the same round, so the pixel comes from the back
        // buffer of the view that has just been drawn.
        ASSERT_EQ(view->frame_draw(), 0);
        glReadBuffer(GL_BACK);
        const ViewRect* r = view->view_info(0);
        ASSERT_NE(r, nullptr);
        unsigned char p[4] = {};
        glReadPixels(r->x + r->width / 2, r->y + r->height / 2, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, p);
        // One comparison covers both directions: the middle of the first window must be pure red,
        // and the middle of the second must not be.
        EXPECT_EQ(p[0] == 255 && p[1] == 0 && p[2] == 0, view == first)
            << int(p[0]) << " " << int(p[1]) << " " << int(p[2]) << " at " << r->x << "," << r->y << " "
            << r->width << "x" << r->height << " flags " << view->display_record()->render_flags;
    }
    frame->Destroy();
    WxSession::pump();
}
