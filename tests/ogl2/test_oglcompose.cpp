// The 3-D window's kept picture of its scene: composed again exactly when it is stale,
// presented with the bytes that drawing straight in would give, and a window whose paint
// moves only the overlay shows what a full repaint shows, with every scene change.
#include <GL/glew.h>

#include "appearance/pen.h"
#include "model/model.h"
#include "model/options.h"
#include "ogl2/oglbackground.h"
#include "ogl2/oglcompose.h"
#include "ogl2/ogloverlay.h"
#include "ogl2/oglprojdisp.h"
#include "ogl2/oglprojview.h"
#include "ogl2/oglrender.h"

#include "displayfix.h"
#include "passguard.h"
#include "testfbo.h"
#include "support/wxsession.h"

#include <gtest/gtest.h>

#include <wx/panel.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

using ComposeTest = OglDisplayFixture;

std::vector<uint8_t> read_rgba(int w, int h)
{
    std::vector<uint8_t> p(size_t(w) * h * 4);
    glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, p.data());
    return p;
}

// Restores the screen colours of special pens a test changes.
struct PenColours {
    struct Saved {
        int pen;
        double rgb[3];
    };
    std::vector<Saved> saved;
    void set(int special, double r, double g, double b)
    {
        Saved s{pen_special_id(special), {}};
        pen_color_get(model_static(), s.pen, PEN_KIND_SCREEN, &s.rgb[0], &s.rgb[1], &s.rgb[2]);
        saved.push_back(s);
        pen_screen_color_set(model_static(), s.pen, r, g, b);
    }
    ~PenColours()
    {
        for (auto it = saved.rbegin(); it != saved.rend(); ++it)
            pen_screen_color_set(model_static(), it->pen, it->rgb[0], it->rgb[1], it->rgb[2]);
    }
};

}  // namespace

TEST_F(ComposeTest, ThePictureIsComposedAgainOnlyWhenStale)
{
    TestFbo target(32, 16);
    ComposedScene scene;
    ogl2_compose_create(&scene);
    DisplayRecord display = {};
    display.render_flags = RENDER_MODEL;
    ComposeKey key;
    ogl2_compose_key_fill(model_static(), &key, 32, 16, PROJ_LAYOUT_SINGLE, display);
    auto begin = [&](const ComposeKey& k, int force) {
        const int rc = ogl2_compose_begin(&scene, k, force);
        if (rc > 0) ogl2_compose_end(&scene);
        return rc;
    };
    ASSERT_EQ(begin(key, 0), 1) << "nothing kept yet";
    EXPECT_EQ(begin(key, 0), 0);

    // Each input of the key alone; the pen case changes the bottom background pen.
    struct Case {
        const char* what;
        int width, layout, flags, mode;
        double pen;
    } cases[] = {
        {"window size", 24, PROJ_LAYOUT_SINGLE, RENDER_MODEL, 0, -1},
        {"layout", 32, PROJ_LAYOUT_QUAD, RENDER_MODEL, 0, -1},
        {"render flags", 32, PROJ_LAYOUT_SINGLE, RENDER_MODEL | RENDER_PANORAMA, 0, -1},
        {"render mode", 32, PROJ_LAYOUT_SINGLE, RENDER_MODEL, 2, -1},
        {"background colour", 32, PROJ_LAYOUT_SINGLE, RENDER_MODEL, 0, 0.25},
    };
    for (const Case& c : cases) {
        PenColours pens;
        if (c.pen >= 0) pens.set(26, c.pen, c.pen, c.pen);
        DisplayRecord d = display;
        d.render_flags = c.flags, d.render_mode = c.mode;
        ComposeKey k;
        ogl2_compose_key_fill(model_static(), &k, c.width, 16, c.layout, d);
        EXPECT_EQ(begin(k, 0), 1) << c.what;
        EXPECT_EQ(begin(k, 0), 0) << c.what << ": kept after composing";
        EXPECT_EQ(begin(key, 0), 1) << c.what << ": back to the first key";
    }
    EXPECT_EQ(begin(key, 1), 1) << "a rendered view forces it";
    ogl2_compose_invalidate(&scene);
    EXPECT_EQ(begin(key, 0), 1) << "invalidated";
    EXPECT_EQ(scene.picture.used_width, 32);
    ComposeKey empty = key;
    empty.width = 0;
    EXPECT_EQ(begin(empty, 0), -1) << "no pixels";
    GLint bound = -1;
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &bound);
    EXPECT_EQ(GLuint(bound), target.fbo) << "the caller's framebuffer bound again";
    ogl2_compose_free(&scene);
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

// The background gradient with a half-covering translucent scene over it, straight into
// a framebuffer and through the kept picture into a second one of the same format: the
// same bytes, in a linear and in an sRGB framebuffer.
TEST_F(ComposeTest, PresentingThePictureWritesWhatDrawingStraightInWould)
{
    constexpr int W = 64, H = 48;
    PenColours pens;
    pens.set(25, 0.8, 0.85, 0.9);
    pens.set(26, 0.1, 0.3, 0.2);
    FrameBuffer fb;
    ogl2_framebuffer_create(&fb);
    ogl2_fbo_resize(&fb, W, H);
    RenderTarget scene;
    ogl2_target_create(&scene);
    ASSERT_EQ(ogl2_target_resize(&scene, W, H, &fb), 0);
    std::vector<uint32_t> texels(size_t(fb.width) * fb.height, 0);
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W / 2; ++x) texels[size_t(y) * fb.width + x] = 0x80402010u;  // premultiplied, alpha 0.5
    glBindTexture(GL_TEXTURE_2D, scene.texture);
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, fb.width, fb.height, GL_RGBA, GL_UNSIGNED_BYTE, texels.data());
    glBindTexture(GL_TEXTURE_2D, 0);
    const DisplayRecord display = {};
    const ViewRect rect = {0, 0, W, H, double(W) / H};
    auto draw_scene = [&] {
        glViewport(0, 0, W, H);
        ogl2_view_background_draw(&display, nullptr, &rect, nullptr);
        ogl2_target_blit(&scene, 0, 0, W, H, 0, 1.0, 1);
    };
    for (GLenum format : {GLenum(GL_RGBA8), GLenum(GL_SRGB8_ALPHA8)}) {
        SCOPED_TRACE(format == GL_RGBA8 ? "linear" : "sRGB");
        TestFbo straight(W, H, format);
        draw_scene();
        const std::vector<uint8_t> want = read_rgba(W, H);
        TestFbo presented(W, H, format);
        ComposedScene kept;
        ogl2_compose_create(&kept);
        ComposeKey key;
        ogl2_compose_key_fill(model_static(), &key, W, H, PROJ_LAYOUT_SINGLE, display);
        ASSERT_EQ(ogl2_compose_begin(&kept, key, 0), 1);
        draw_scene();
        ogl2_compose_end(&kept);
        glViewport(0, 0, W, H);
        glClearColor(1, 0, 1, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        ogl2_compose_present(&kept);
        EXPECT_EQ(kept.encoding, format == GL_RGBA8 ? GL_LINEAR : GL_SRGB);
        const std::vector<uint8_t> got = read_rgba(W, H);
        int differ = 0;
        for (size_t i = 0; i < got.size(); ++i)
            if (i % 4 != 3) differ += got[i] != want[i];
        EXPECT_EQ(differ, 0);
        EXPECT_NE(want[0], want[size_t(W - 1) * 4]) << "the scene's half shows";
        ogl2_compose_free(&kept);
    }
    ogl2_target_free(&scene);
    ogl2_fbo_free(&fb);
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

namespace {

float scene_rgb[3];
void* overlay_window;
int overlay_view;
double mouse[2];
bool overlay_on;

// One sample: the left half of the view in the scene colour, the right half left clear
// so that the background shows through.
void half_fill(const Ogl2PassCall* call)
{
    const ViewRect& r = *call->rect;
    glClearColor(scene_rgb[0], scene_rgb[1], scene_rgb[2], 1);
    glEnable(GL_SCISSOR_TEST);
    glScissor(r.x, r.y, r.width / 2, r.height);
    glClear(GL_COLOR_BUFFER_BIT);
    glScissor(r.x, r.y, r.width, r.height);
}

// The cursor cross and a cursor text over the view the test names.
void cursor_over(ProjectModel*, OverlayInput* in)
{
    *in = OverlayInput{};
    in->target = overlay_on ? ViewRef{overlay_window, overlay_view} : ViewRef{nullptr, -2};
    in->mouse_x = mouse[0], in->mouse_y = mouse[1];
    in->shape_bits = CURSOR_CIRCLE_CROSS;
    in->cursor_text_shown = 1;
    const std::u16string text = u"x 1234.5  z 678.9";
    std::copy(text.begin(), text.end(), in->cursor_text);
}

struct Window {
    wxFrame* frame;
    Ogl2ProjDisplay* view;
    Window(int w, int h)
    {
        // On a panel the view keeps the size it is given, so that a test can resize it.
        frame = new wxFrame(nullptr, wxID_ANY, "view", wxDefaultPosition, wxSize(400, 300));
        auto* panel = new wxPanel(frame);
        view = new Ogl2ProjDisplay(panel);
        view->SetSize(0, 0, w, h);
        frame->Show();
        WxSession::pump();
    }
    ~Window()
    {
        frame->Destroy();
        WxSession::pump();
    }
    // A frame drawn for the given dirty bits (0: the overlay moved), read back.
    std::vector<uint8_t> frame_for(int dirty)
    {
        view->redraw_request(dirty);
        EXPECT_EQ(view->frame_draw(), 0);
        view->state()->dirty = 0;  // as the paint leaves it
        glReadBuffer(GL_BACK);
        return read_rgba(view->state()->width, view->state()->height);
    }
    uint32_t at(const std::vector<uint8_t>& p, int x, int y) const
    {
        const uint8_t* q = &p[(size_t(y) * view->state()->width + x) * 4];
        return uint32_t(q[0]) | uint32_t(q[1]) << 8 | uint32_t(q[2]) << 16;
    }
};

bool near_rgb(uint32_t pixel, double r, double g, double b)
{
    const double c[3] = {r, g, b};
    for (int i = 0; i < 3; ++i)
        if (std::abs(int((pixel >> (8 * i)) & 0xff) - int(c[i] * 255 + 0.5)) > 2) return false;
    return true;
}

}  // namespace

TEST_F(ComposeTest, AnOverlayOnlyRepaintShowsWhatAFullRepaintShows)
{
    PenColours pens;
    pens.set(25, 0.8, 0.85, 0.9);
    pens.set(26, 0.8, 0.85, 0.9);
    Window win(240, 180);
    PassRegistryGuard none;
    ogl2_render_pass_set(PASS_CLIP_BLOCK_UPDATE, half_fill);
    const Ogl2OverlayInputFn old_hook = ogl2_overlay_input_hook_set(cursor_over);
    const double saved_radius = opt_pick_radius_get(model_static());
    opt_pick_radius_set(model_static(), 0.1);
    scene_rgb[0] = 1, scene_rgb[1] = 0, scene_rgb[2] = 0;
    overlay_window = win.view, overlay_view = 0, overlay_on = false;
    const int w = win.view->state()->width, h = win.view->state()->height;
    ASSERT_EQ(w, 240);

    const std::vector<uint8_t> bare = win.frame_for(PROJ_DIRTY_ALL);
    EXPECT_TRUE(near_rgb(win.at(bare, w / 4, h / 2), 1, 0, 0));
    EXPECT_TRUE(near_rgb(win.at(bare, 3 * w / 4, h / 2), 0.8, 0.85, 0.9));

    // The cursor at the lower left, then moved to the upper right by overlay-only paints.
    overlay_on = true;
    mouse[0] = 0.2, mouse[1] = 0.25;
    const std::vector<uint8_t> first = win.frame_for(0);
    mouse[0] = 0.7, mouse[1] = 0.7;
    const std::vector<uint8_t> moved = win.frame_for(0);
    const std::vector<uint8_t> full = win.frame_for(PROJ_DIRTY_ALL);
    EXPECT_TRUE(moved == full) << "the overlay-only paint differs from a full one";
    // No trail: away from the cursor's new place every pixel is the bare scene's.
    int changed_near_first = 0, trail = 0, drawn_near_moved = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const bool near_moved = x >= int(0.7 * w) - 40 && y >= int(0.7 * h) - 40;
            const bool differs = win.at(moved, x, y) != win.at(bare, x, y);
            if (near_moved) drawn_near_moved += differs;
            else trail += differs;
            if (x < int(0.2 * w) + 40 && y < int(0.25 * h) + 40)
                changed_near_first += win.at(first, x, y) != win.at(bare, x, y);
        }
    EXPECT_GT(changed_near_first, 0) << "the first cursor drew";
    EXPECT_GT(drawn_near_moved, 0) << "the moved cursor drew";
    EXPECT_EQ(trail, 0);

    // Changes under the overlay: each shows on the next paint that asks for it.
    overlay_on = false;
    scene_rgb[0] = 0, scene_rgb[1] = 0, scene_rgb[2] = 1;
    EXPECT_TRUE(near_rgb(win.at(win.frame_for(0), w / 4, h / 2), 1, 0, 0)) << "the view did not render again";
    EXPECT_TRUE(near_rgb(win.at(win.frame_for(1), w / 4, h / 2), 0, 0, 1)) << "a rendered view";
    pens.set(26, 0.2, 0.6, 0.4);
    pens.set(25, 0.2, 0.6, 0.4);
    EXPECT_TRUE(near_rgb(win.at(win.frame_for(0), 3 * w / 4, h / 2), 0.2, 0.6, 0.4)) << "the background's colour";

    // A larger window, then the second view of the quad layout rendered alone.
    win.view->SetSize(0, 0, 300, 200);
    WxSession::pump();
    if (win.view->state()->width != 300) {
        // Without a window manager the toolkit may not send it: the size event by hand.
        wxSizeEvent size(win.view->GetSize(), win.view->GetId());
        size.SetEventObject(win.view);
        win.view->HandleWindowEvent(size);
    }
    ASSERT_EQ(win.view->state()->width, 300);
    const std::vector<uint8_t> larger = win.frame_for(0);  // the resize marked every view
    // The X window may keep its old size without a window manager: read where both lie.
    // x = 140 is in the left half of the 300 pixels and in the right half of the 240.
    EXPECT_TRUE(near_rgb(win.at(larger, 140, 100), 0, 0, 1)) << "the picture follows the new size";
    EXPECT_TRUE(near_rgb(win.at(larger, 160, 100), 0.2, 0.6, 0.4));
    ASSERT_EQ(win.view->layout_set(2, win.view->state()->records), 1);
    win.frame_for(0);
    scene_rgb[0] = 0, scene_rgb[1] = 1, scene_rgb[2] = 0;
    const std::vector<uint8_t> quad = win.frame_for(1 << 2);
    const ViewRect* one = win.view->view_info(1);
    const ViewRect* two = win.view->view_info(2);
    ASSERT_TRUE(one && two);
    EXPECT_TRUE(near_rgb(win.at(quad, two->x + two->width / 4, two->y + two->height / 2), 0, 1, 0)) << "view 2 rendered";
    EXPECT_TRUE(near_rgb(win.at(quad, one->x + one->width / 4, one->y + one->height / 2), 0, 0, 1)) << "view 1 kept";

    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    opt_pick_radius_set(model_static(), saved_radius);
    ogl2_overlay_input_hook_set(old_hook);
}
