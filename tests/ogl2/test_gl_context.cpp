// Proves the GL path of the 3D view on this machine: a wx GL canvas with a
// compatibility-profile context of version 3.2 or later, GLEW on top, a clear and a read-back.
#include <GL/glew.h>

#include <wx/glcanvas.h>
#include <wx/wx.h>

#include "support/wxsession.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>

TEST(PlatformGl, CompatibilityContextClearsAndReadsBack)
{
    WxSession wx;
    ASSERT_TRUE(wx.ok) << "wxWidgets did not start (no display?)";

    auto* frame = new wxFrame(nullptr, wxID_ANY, "gl proof", wxDefaultPosition, wxSize(64, 64));
    wxGLAttributes display_attrs;
    display_attrs.PlatformDefaults().Defaults().EndList();
    ASSERT_TRUE(wxGLCanvas::IsDisplaySupported(display_attrs));
    auto* canvas = new wxGLCanvas(frame, display_attrs, wxID_ANY, wxDefaultPosition, wxSize(64, 64));
    frame->Show();
    WxSession::pump(50);

    // A context without attributes: GLX then gives the highest compatibility-profile
    // version the driver has. Asking for 3.2 compatibility through wxGLContextAttrs goes
    // through a temporary glXCreateContext in wx 3.2.2 that fails intermittently with
    // BadValue under Xvfb, so the renderer takes this path and checks the version itself.
    auto context = std::make_unique<wxGLContext>(canvas);
    ASSERT_TRUE(context->IsOK());
    ASSERT_TRUE(context->SetCurrent(*canvas));

    glewExperimental = GL_TRUE;
    GLenum glew = glewInit();
    // GLEW on GLX reports a missing GLX display only under EGL; anything else is a failure.
    ASSERT_TRUE(glew == GLEW_OK || glew == GLEW_ERROR_NO_GLX_DISPLAY) << glewGetErrorString(glew);

    GLint major = 0, minor = 0;
    glGetIntegerv(GL_MAJOR_VERSION, &major);
    glGetIntegerv(GL_MINOR_VERSION, &minor);
    const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    ASSERT_NE(version, nullptr);
    std::printf("GL_VERSION %s, renderer %s\n", version,
                reinterpret_cast<const char*>(glGetString(GL_RENDERER)));
    EXPECT_GE(major * 10 + minor, 32);
    GLint profile = 0;
    glGetIntegerv(GL_CONTEXT_PROFILE_MASK, &profile);
    EXPECT_TRUE(profile & GL_CONTEXT_COMPATIBILITY_PROFILE_BIT) << profile;
    EXPECT_TRUE(GLEW_VERSION_3_2);

    glViewport(0, 0, 16, 16);
    glClearColor(0.25f, 0.5f, 0.75f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    glFinish();
    unsigned char pixel[4] = {0, 0, 0, 0};
    glReadBuffer(GL_BACK);
    glReadPixels(4, 4, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
    EXPECT_NEAR(pixel[0], 64, 1);
    EXPECT_NEAR(pixel[1], 128, 1);
    EXPECT_NEAR(pixel[2], 191, 1);
    EXPECT_EQ(pixel[3], 255);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));

    context.reset();
    frame->Destroy();
    WxSession::pump(50);
}
