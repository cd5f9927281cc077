/*
 * Starts wxWidgets by hand inside a test process, shows a small frame with a GL canvas, makes a
 * context current on it and initialises GLEW. Each step needs the one before, so the constructor
 * returns early when wx or the context fails and ok_ stays false. The destructor goes backwards,
 * context before frame.
 */
#include "gltest.h"

#include <GL/glew.h>

#include <wx/glcanvas.h>
#include <wx/wx.h>

#include "support/wxassert.h"

namespace {

class TestApp : public wxApp {
public:
    bool OnInit() override { return true; }
};

void pump_events()
{
    for (int i = 0; i < 20; ++i) {
        while (wxTheApp->Pending()) wxTheApp->Dispatch();
        wxTheApp->ProcessIdle();
        wxMilliSleep(2);
    }
}

} // namespace

GlTestContext::GlTestContext()
{
    static int argc = 1;
    static char name[] = "ogl2_tests";
    static char* argv[] = {name, nullptr};
    wxApp::SetInstance(new TestApp);
    wx_started_ = wxEntryStart(argc, argv) && wxTheApp->CallOnInit();
    if (!wx_started_) return;
    wxSetAssertHandler(wx_assert_fails_test);
    auto* frame = new wxFrame(nullptr, wxID_ANY, "gl test", wxDefaultPosition, wxSize(64, 64));
    frame_ = frame;
    wxGLAttributes attrs;
    attrs.PlatformDefaults().Defaults().EndList();
    auto* canvas = new wxGLCanvas(frame, attrs, wxID_ANY, wxDefaultPosition, wxSize(64, 64));
    frame->Show();
    // The canvas needs a realised native window before a context can be made current on it, so the
    // show events run first.
    pump_events();
    auto* context = new wxGLContext(canvas);
    context_ = context;
    if (!context->IsOK() || !context->SetCurrent(*canvas)) return;
    glewExperimental = GL_TRUE;
    GLenum glew = glewInit();
    ok_ = (glew == GLEW_OK || glew == GLEW_ERROR_NO_GLX_DISPLAY) && GLEW_VERSION_3_2;
}

GlTestContext::~GlTestContext()
{
    delete static_cast<wxGLContext*>(context_);
    if (frame_) {
        static_cast<wxFrame*>(frame_)->Destroy();
        pump_events();
    }
    if (wx_started_) wxTheApp->OnExit();
    wxEntryCleanup();
}
