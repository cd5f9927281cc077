// The shared GL context under a display: version and profile, the report, sharing of
// objects between canvases, and a make-current that fails without a drawable.
#include <GL/glew.h>

#include "core/memheap.h"
#include "ogl2/oglbuffer.h"
#include "ogl2/oglcontext.h"
#include "ogl2/oglshader.h"
#include "ogl2/oglstate.h"
#include "model/dlgmsg.h"
#include "ogl2/ogldisplay.h"
#include "platform/fontface.h"
#include "support/evlogring.h"

#include "support/wxsession.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

void draw_textured_quad(GLuint texture)
{
    glViewport(0, 0, 32, 32);
    glClearColor(0, 0, 1, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glEnable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, texture);
    glBegin(GL_QUADS);
    glTexCoord2f(0, 0), glVertex2f(-1, -1);
    glTexCoord2f(1, 0), glVertex2f(1, -1);
    glTexCoord2f(1, 1), glVertex2f(1, 1);
    glTexCoord2f(0, 1), glVertex2f(-1, 1);
    glEnd();
    glDisable(GL_TEXTURE_2D);
    glFinish();
}

}  // namespace

TEST(OglContextDisplay, SharedContextVersionReportAndSharing)
{
    WxSession wx;
    ASSERT_TRUE(wx.ok) << "wxWidgets did not start (no display?)";
    dlg_messages_clear();

    ogl2_shader_fp64_set(0);  // as at the program's start
    ASSERT_EQ(CreateDumvaZevuroz(), 0);
    EXPECT_EQ(CreateDumvaZevuroz(), 1) << "the second call creates nothing";
    // llvmpipe offers double precision in shaders: the new context switched it on.
    EXPECT_TRUE(GLEW_ARB_gpu_shader_fp64);
    EXPECT_EQ(ogl2_shader_fp64_get(), 1);
    ogl2_shader_fp64_set(0);
    ASSERT_NE(ogl2_dummy_context_get(), nullptr);
    EXPECT_EQ(ogl2_current_context_get(), ogl2_dummy_context_get());

    GLint major = 0, minor = 0, profile = 0;
    glGetIntegerv(GL_MAJOR_VERSION, &major);
    glGetIntegerv(GL_MINOR_VERSION, &minor);
    glGetIntegerv(GL_CONTEXT_PROFILE_MASK, &profile);
    EXPECT_GE(major * 10 + minor, 32);
    EXPECT_TRUE(profile & GL_CONTEXT_COMPATIBILITY_PROFILE_BIT);
    EXPECT_EQ(ogl2_gl_has_extension("GL_ARB_framebuffer_object", 3, 0), 1);
    EXPECT_EQ(ogl2_gl_has_extension("GL_no_such_extension", 0, 0), 0);

    std::u16string report = ogl2_glreport_string();
    EXPECT_EQ(report.rfind(u"GL_VERSION: ", 0), 0u);
    EXPECT_NE(report.find(u"\r\nGL_EXTENSIONS: \"\"\"\r\n"), std::u16string::npos);
    EXPECT_NE(report.find(u"GL_MAX_TEXTURE_SIZE: "), std::u16string::npos);
    EXPECT_FALSE(std::u16string(ogl2_glvendor_string()).empty());

    // Reading the context chose the point-sprite origin: lower left but for NVIDIA's.
    EXPECT_EQ(ogl2_point_sprite_origin(), unsigned(GL_LOWER_LEFT)) << "llvmpipe";
    struct Vendor {
        const char* name;
        unsigned origin;
    };
    for (const Vendor& v : {Vendor{"NVIDIA Corporation", GL_UPPER_LEFT}, Vendor{"nvidia", GL_UPPER_LEFT},
                            Vendor{"NVIDI", GL_LOWER_LEFT}, Vendor{"Mesa", GL_LOWER_LEFT},
                            Vendor{nullptr, GL_LOWER_LEFT}}) {
        ogl2_point_sprite_origin_choose(v.name);
        EXPECT_EQ(ogl2_point_sprite_origin(), v.origin) << (v.name ? v.name : "no vendor");
    }
    ogl2_point_sprite_origin_choose("Mesa");

    // The driver check on llvmpipe warns about nothing.
    EXPECT_EQ(ogl2_gl_driver_check(), 0);
    EXPECT_EQ(dlg_message_count(), 0);

    auto* frame = new wxFrame(nullptr, wxID_ANY, "views", wxDefaultPosition, wxSize(100, 60));
    auto* a = new Ogl2RenderingContext(frame, wxPoint(0, 0), wxSize(32, 32));
    auto* b = new Ogl2RenderingContext(frame, wxPoint(40, 0), wxSize(32, 32));
    auto* hidden_frame = new wxFrame(nullptr, wxID_ANY, "never shown");
    auto* never_shown = new Ogl2RenderingContext(hidden_frame, wxPoint(0, 0), wxSize(8, 8));

    // No drawable yet: a negative status, and the current window stays as it was.
    EXPECT_EQ(ogl2_context_make_current(a), -2);
    EXPECT_EQ(ogl2_current_context_get(), ogl2_dummy_context_get());
    frame->Show();
    WxSession::pump();

    // A texture made with the context current on one canvas draws in the other.
    ASSERT_EQ(ogl2_context_make_current(a), 0);
    EXPECT_EQ(ogl2_current_context_get(), a);
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    const unsigned char red[4] = {255, 0, 0, 255};
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, red);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    ASSERT_EQ(ogl2_context_make_current(b), 0);
    draw_textured_quad(texture);
    unsigned char pixel[4] = {0, 0, 0, 0};
    glReadBuffer(GL_BACK);
    glReadPixels(16, 16, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
    EXPECT_EQ(pixel[0], 255);
    EXPECT_EQ(pixel[2], 0);
    EXPECT_EQ(ogl2_context_present(b), 0);
    EXPECT_EQ(ogl2_context_make_current(never_shown), -2);
    EXPECT_EQ(ogl2_current_context_get(), b);

    // Resource work outside painting goes through the dummy's drawable.
    ASSERT_EQ(ogl2_shared_context_make_current(), 0);
    EXPECT_EQ(glIsTexture(texture), GL_TRUE);
    glDeleteTextures(1, &texture);
    // An upload whose store only grows; the client data is freed on request.
    GlArrayBuffer vertices;
    ogl2_array_buffer_init(&vertices);
    vertices.byte_count = 64;
    vertices.data = mem_heap_calloc(64, 1);
    EXPECT_EQ(ogl2_array_buffer_upload(&vertices, GL_STATIC_DRAW, GL_UPLOAD_FREE_DATA | GL_UPLOAD_UNBIND), 0);
    EXPECT_EQ(vertices.store_size, 64);
    EXPECT_EQ(vertices.data, nullptr);
    float four[4] = {1, 2, 3, 4};
    vertices.byte_count = 16;
    vertices.data = four;
    EXPECT_EQ(ogl2_array_buffer_upload(&vertices, GL_STATIC_DRAW, GL_UPLOAD_UNBIND), 0);
    EXPECT_EQ(vertices.store_size, 64);
    EXPECT_EQ(vertices.data, nullptr) << "the caller keeps its memory";
    ogl2_array_buffer_free(&vertices);
    EXPECT_EQ(vertices.name, 0u);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));

    frame->Destroy();
    hidden_frame->Destroy();
    WxSession::pump();
    ogl2_dummy_context_destroy();
    EXPECT_EQ(ogl2_dummy_context_get(), nullptr);
    EXPECT_EQ(std::u16string(ogl2_glvendor_string()), u"");
    EXPECT_EQ(ogl2_shared_context_make_current(), -1);
    // Without the dummy's context a view window could never draw: it is not created.
    auto* parent = new wxFrame(nullptr, wxID_ANY, "no views");
    EXPECT_EQ(ogl2_proj_display_create(parent, 0), nullptr);
    EXPECT_EQ(ogl2_plot_display_create(parent, 0), nullptr);
    EXPECT_TRUE(parent->GetChildren().empty());
    parent->Destroy();
    WxSession::pump();
}

// Bound for the first time on a thread: the caller gets the context back current as after
// a binding of its own, with the report and the window's sample count; a destroy while the
// thread may still run waits for it.
TEST(OglContextDisplay, FirstBindingOnAThread)
{
    WxSession wx;
    ASSERT_TRUE(wx.ok) << "wxWidgets did not start (no display?)";
    ogl2_context_bind_in_background(1);
    ASSERT_EQ(CreateDumvaZevuroz(), 0);
    ogl2_dummy_context_destroy();
    EXPECT_EQ(ogl2_dummy_context_get(), nullptr);

    ogl2_shader_fp64_set(0);
    ASSERT_EQ(CreateDumvaZevuroz(), 0);
    ogl2_context_bind_in_background(0);
    ASSERT_EQ(ogl2_context_first_bind_finish(), 0);
    EXPECT_EQ(ogl2_shader_fp64_get(), 1) << "double precision chosen here, once the binding is back";
    ogl2_shader_fp64_set(0);
    EXPECT_EQ(ogl2_context_first_bind_finish(), 0) << "a second wait finds nothing to wait for";
    EXPECT_EQ(ogl2_current_context_get(), ogl2_dummy_context_get());
    EXPECT_EQ(std::u16string(ogl2_glreport_string()).rfind(u"GL_VERSION: ", 0), 0u);
    GLint buffers = 0, samples = 0;
    glGetIntegerv(GL_SAMPLE_BUFFERS, &buffers);
    glGetIntegerv(GL_SAMPLES, &samples);
    const FrameBufferBinding& b = ogl2_dummy_context_get()->binding;
    EXPECT_EQ(b.window_samples, buffers > 0 && samples > 1 ? samples : 0);
    EXPECT_EQ((b.flags & FBB_MULTISAMPLED) != 0, buffers > 0 && samples > 1);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));

    ogl2_dummy_context_destroy();
    EXPECT_EQ(ogl2_shared_context_make_current(), -1);
    WxSession::pump();
}

// With a listener recording verbose events, the context's creation, its extensions and
// limits, every make-current on another window and every presentation are written to the
// program's event log; a window takes its monitor's subpixel order when it moves.
TEST(OglContextDisplay, TraceEventsAndPixelGeometry)
{
    WxSession wx;
    ASSERT_TRUE(wx.ok) << "wxWidgets did not start (no display?)";
    auto names = [](const std::vector<EvlogRecord>& records) {
        std::vector<std::string> out;
        for (auto r = records.rbegin(); r != records.rend(); ++r)
            if (!r->fields.empty()) out.push_back(r->fields[0].text8);
        return out;
    };
    auto count = [](const std::vector<std::string>& v, const char* name) { return std::count(v.begin(), v.end(), name); };
    std::vector<std::string> seen;
    {
        EvlogTestRing ring(1u << 22, 5);
        ASSERT_EQ(CreateDumvaZevuroz(), 0);
        auto* frame = new wxFrame(nullptr, wxID_ANY, "views", wxDefaultPosition, wxSize(60, 60));
        auto* view = new Ogl2RenderingContext(frame, wxPoint(0, 0), wxSize(32, 32));
        frame->Show();
        WxSession::pump();
        ASSERT_EQ(ogl2_context_make_current(view), 0);
        EXPECT_EQ(ogl2_context_present(view), 0);
        seen = names(ring.records());
        const std::vector<EvlogRecord> records = ring.records();
        for (const EvlogRecord& r : records)
            if (!r.fields.empty() && r.fields[0].text8 == "OpenGL Context Creation") {
                ASSERT_EQ(r.fields.size(), 4u);
                EXPECT_EQ(r.level, 5);
                EXPECT_EQ(r.category, 1);
                GLint flags = 0;
                glGetIntegerv(GL_CONTEXT_FLAGS, &flags);
                EXPECT_EQ(r.fields[1].text8, reinterpret_cast<const char*>(glGetString(GL_VERSION)));
                EXPECT_EQ(r.fields[2].text8, reinterpret_cast<const char*>(glGetString(GL_VENDOR)));
                EXPECT_EQ(r.fields[3].i, flags);
            }
        GLint extensions = 0;
        glGetIntegerv(GL_NUM_EXTENSIONS, &extensions);
        EXPECT_EQ(count(seen, "OpenGL Extension String"), extensions);

        // Moved to another monitor position: the window reads the subpixel order again.
        view->pixel_geometry = 7;
        ogl2_context_pixel_geometry_update(view);
        EXPECT_EQ(view->pixel_geometry, font_default_pixel_geometry());
        frame->Destroy();
        WxSession::pump();
        ogl2_dummy_context_destroy();
    }
    EXPECT_EQ(count(seen, "OpenGL Context Creation"), 1);
    EXPECT_EQ(count(seen, "OpenGL Limits"), 2);
    EXPECT_GE(count(seen, "OpenGL Context wglMakeCurrent"), 1);
    EXPECT_EQ(count(seen, "OpenGL Context SwapBuffers"), 1);
    WxSession::pump();
}
