// GLEW must come before any other GL header, the canvas header's included.
#include <GL/glew.h>

#include "ogl2/oglcontext.h"

#include "ogl2/oglbackground.h"
#include "ogl2/oglctxgen.h"

#include "core/memheap.h"
#include "core/wbuf.h"
#include "ogl2/ogldebug.h"
#include "ogl2/oglprogtab.h"
#include "ogl2/oglshader.h"
#include "ogl2/gpustore.h"
#include "ogl2/ogldriver.h"
#include "ogl2/oglpixfmt.h"
#include "ogl2/oglstate.h"
#include "ogl2/ogltrace.h"
#include "ogl2/partgpu.h"
#include "ogl2/textlayout.h"
#include "ogl2/pentex.h"

#include <GL/glx.h>
#include <gdk/gdkx.h>
#include <wx/app.h>
#include <wx/apptrait.h>
#include <wx/evtloop.h>
#include <wx/frame.h>
#include <wx/time.h>
#include <wx/utils.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <thread>

namespace {

struct Dummy {
    wxFrame* frame = nullptr;
    Ogl2RenderingContext* canvas = nullptr;
    wxGLContext* context = nullptr;
    GLXContext glx = nullptr;  // the context's own handle, for binding GLX windows
    WideBuffer strings[4] = {};  // vendor, version, renderer, report
};

enum { kVendor, kVersion, kRenderer, kReport };

Dummy* dummy = nullptr;
unsigned context_generation = 0;
// The context's first binding: see ogl2_context_bind_in_background.
bool bind_in_background = false;
// Joined on the way out too: a start-up that ends before anything waited for the thread
// must not leave it running at exit.
struct JoinedThread {
    std::thread thread;
    ~JoinedThread()
    {
        if (thread.joinable()) thread.join();
    }
};
JoinedThread first_bind;
int first_bind_result = 0;
int first_bind_wait();
wxGLAttributes attributes;
FrameBufferBinding chosen_binding = {};
bool attributes_chosen = false;

void attributes_for(wxGLAttributes* a, int samples)
{
    a->Reset();
    a->PlatformDefaults().RGBA().MinRGBA(8, 8, 8, 8).Depth(24).Stencil(8).DoubleBuffer();
    if (samples > 0) a->SampleBuffers(1).Samplers(samples);
    a->EndList();
}

int display_accepts(void*, int samples)
{
    wxGLAttributes a;
    attributes_for(&a, samples);
    return wxGLCanvas::IsDisplaySupported(a) ? 1 : 0;
}

void choose_attributes()
{
    if (attributes_chosen) return;
    int samples = 0;
    if (ogl2_pixel_samples_choose(display_accepts, nullptr, ogl2_context_msaa_samples(), &samples, &chosen_binding) == 0) {
        attributes_for(&attributes, samples);
    } else {
        attributes.Reset();
        attributes.PlatformDefaults().Defaults().EndList();
    }
    attributes_chosen = true;
}

const char* gl_text(GLenum name)
{
    const char* s = reinterpret_cast<const char*>(glGetString(name));
    return s ? s : "";
}

int gl_int(GLenum name)
{
    GLint v = 0;
    glGetIntegerv(name, &v);
    return v;
}

// Version and profile of the current context, and its extension names.
struct DriverQuery {
    GlDriverInfo info = {};
    const char** names = nullptr;

    int read()
    {
        info.version = gl_text(GL_VERSION);
        info.vendor = gl_text(GL_VENDOR);
        info.renderer = gl_text(GL_RENDERER);
        info.major = gl_int(GL_MAJOR_VERSION);
        info.minor = gl_int(GL_MINOR_VERSION);
        info.context_flags = gl_int(GL_CONTEXT_FLAGS);
        // Below 3.2 there is no profile mask: such a context is a compatibility one.
        info.compatibility = ogl2_gl_version_at_least(&info, 3, 2)
                                 ? (gl_int(GL_CONTEXT_PROFILE_MASK) & GL_CONTEXT_COMPATIBILITY_PROFILE_BIT) != 0
                                 : 1;
        info.max_renderbuffer_size = gl_int(GL_MAX_RENDERBUFFER_SIZE);
        info.max_texture_size = gl_int(GL_MAX_TEXTURE_SIZE);
        int count = glGetStringi ? gl_int(GL_NUM_EXTENSIONS) : 0;
        if (count > 0) {
            names = static_cast<const char**>(mem_heap_calloc((size_t)count, sizeof *names));
            if (!names) return -8001;
            for (int i = 0; i < count; ++i) names[i] = reinterpret_cast<const char*>(glGetStringi(GL_EXTENSIONS, i));
            info.extension_count = count;
        }
        info.extensions = names;
        while (glGetError() != GL_NO_ERROR) {
        }
        return 0;
    }
    ~DriverQuery() { mem_heap_free(names); }
};

int set_string(WideBuffer* buf, const char* utf8)
{
    wbuf_clear(buf);
    return wbuf_append_utf8(buf, utf8, -1);
}

const char16_t* dummy_string(int which)
{
    first_bind_wait();
    if (!dummy || !dummy->strings[which].data) return u"";
    return wbuf_cstr(&dummy->strings[which]);
}

// The toolkit asserts on a display without GLX before it can report a failure.
bool display_has_glx()
{
    Display* display = wxGetX11Display();
    int error_base = 0, event_base = 0;
    return display && glXQueryExtension(display, &error_base, &event_base);
}

// Under a window manager the toolkit maps a new frame only after the manager has answered,
// so the canvas gets its X window some events later. Before the main loop runs, a loop of
// our own is pumped until then; a manager that never answers costs five seconds.
void drawable_wait(wxGLCanvas* canvas)
{
    if (canvas->GetXWindow() || !wxTheApp || !wxTheApp->GetTraits()) return;
    wxEventLoopBase* loop = wxEventLoopBase::GetActive();
    std::unique_ptr<wxEventLoopBase> own;
    if (!loop) {
        own.reset(wxTheApp->GetTraits()->CreateEventLoop());
        loop = own.get();
    }
    if (!loop) return;
    wxEventLoopActivator activate(loop);
    const wxLongLong end = wxGetLocalTimeMillis() + 5000;
    while (!canvas->GetXWindow() && wxGetLocalTimeMillis() < end) loop->DispatchTimeout(50);
}

// The window's real sample count, as the driver gives it for the canvas's configuration
// (what GL_SAMPLES reports on its default framebuffer, without a current context).
void window_samples_take(Ogl2RenderingContext* canvas)
{
    GLXFBConfig* config = canvas->GetGLXFBConfig();
    int buffers = 0, samples = 0;
    if (config && *config) {
        glXGetFBConfigAttrib(wxGetX11Display(), *config, GLX_SAMPLE_BUFFERS, &buffers);
        glXGetFBConfigAttrib(wxGetX11Display(), *config, GLX_SAMPLES, &samples);
    }
    if (buffers > 0 && samples > 1) {
        chosen_binding.flags |= FBB_MULTISAMPLED;
        chosen_binding.window_samples = samples;
    } else {
        chosen_binding.flags &= ~FBB_MULTISAMPLED;
        chosen_binding.window_samples = 0;
    }
    canvas->binding.flags = chosen_binding.flags;
    canvas->binding.window_samples = chosen_binding.window_samples;
}

int report_build();

bool canvas_bind(Dummy* d, Ogl2RenderingContext* window)
{
    const unsigned long drawable = window->gl_drawable();
    return drawable && d->glx && glXMakeContextCurrent(wxGetX11Display(), drawable, drawable, d->glx);
}

// The first binding of a new context: the driver sets the context up then (on a software
// driver, tens of milliseconds of compiling). 0, or -2 when the driver refused.
int first_bind_run(Dummy* d)
{
    // The toolkit binds the first time, so that the context's handle can be taken; the
    // canvas's own GLX window replaces the plain X window at once, which frees its buffers.
    if (!d->context->SetCurrent(*d->canvas)) return -2;
    d->glx = glXGetCurrentContext();
    if (!canvas_bind(d, d->canvas)) return -2;
    glewExperimental = GL_TRUE;
    GLenum glew = glewInit();
    (void)glew;  // a GLEW failure is not fatal; GLEW_ERROR_NO_GLX_DISPLAY is normal under EGL
    report_build();
    return 0;
}

// Positions in double precision where the driver has them; programs a driver then refuses
// are built again without (ogl2_program_create). On the thread that draws, before any
// program is built.
void double_precision_choose()
{
    if (ogl2_shader_fp64_wanted(GLEW_ARB_gpu_shader_fp64, gl_text(GL_VENDOR))) ogl2_shader_fp64_set(1);
}

// The context bound on this thread to the dummy, recorded as every later binding is, with
// the driver's debug output (per context and thread) turned on.
void bound_here(Dummy* d)
{
    ogl2_current_context_set(d->canvas);
    ogl2_current_dpi_set(d->canvas->dpi());
    ogl2_gl_debug_install(d->canvas);
}

// Waits for a first binding on the thread; afterwards the context is current here, as
// after a binding on this thread. 0, or negative when the binding failed.
int first_bind_wait()
{
    if (!first_bind.thread.joinable()) return 0;
    first_bind.thread.join();
    if (first_bind_result < 0) return first_bind_result;
    if (!dummy->canvas || !canvas_bind(dummy, dummy->canvas)) return first_bind_result = -2;
    bound_here(dummy);
    double_precision_choose();
    return 0;
}

void dummy_free(Dummy* d)
{
    for (WideBuffer& s : d->strings) wbuf_free(&s);
    delete d->context;
    if (d->frame) d->frame->Destroy();
    delete d;
}

}  // namespace

Ogl2RenderingContext::Ogl2RenderingContext(wxWindow* parent, const wxPoint& pos, const wxSize& size, long style)
    : wxGLCanvas(parent, (choose_attributes(), attributes), wxID_ANY, pos, size,
                 style | wxCLIP_SIBLINGS | wxCLIP_CHILDREN)
{
    binding.flags = chosen_binding.flags & FBB_MULTISAMPLED;
    binding.window_samples = chosen_binding.window_samples;
    backing_size(&client_width, &client_height);
    pixel_geometry = ogl2_monitor_pixel_geometry(this);
    // A window starts at its monitor's DPI: 96 times the desktop's scale factor, the
    // value the toolkit's DPI-change events carry.
    dpi_ = std::max(1, int(std::lround(96 * GetDPIScaleFactor())));
    Bind(wxEVT_SIZE, &Ogl2RenderingContext::on_size, this);
    Bind(wxEVT_ERASE_BACKGROUND, &Ogl2RenderingContext::on_erase, this);
}

void ogl2_window_gl_setup(Ogl2RenderingContext* window)
{
    if (ogl2_gl_debug_install(window) && glDebugMessageInsertARB)
        glDebugMessageInsertARB(GL_DEBUG_SOURCE_APPLICATION_ARB, GL_DEBUG_TYPE_PORTABILITY_ARB, 123,
                                GL_DEBUG_SEVERITY_LOW_ARB, -1, "Test");
    ogl2_gl_defaults_set();
    ogl2_programs_init();
    glDrawBuffer(GL_BACK);
}

Ogl2RenderingContext::~Ogl2RenderingContext()
{
    if (ogl2_current_context_get() == this) ogl2_context_release_current();
    gl_drawable_free();
    // The toolkit's clean-up after a start that ends early (terms declined) destroys the
    // hidden frame before the views, which then find no canvas to free their objects on.
    if (dummy && dummy->canvas == this) dummy->canvas = nullptr;
}

// Bound as a plain X window, Mesa's client side cannot tell when the window is gone and
// may keep its buffers for good: with a new shared context for each, frames opened and
// closed held about 20 MB more each. A GLX window's buffers go when it is destroyed.
unsigned long Ogl2RenderingContext::gl_drawable()
{
    const unsigned long x_window = GetXWindow();
    if (!x_window) return 0;
    if (glx_window_ && glx_window_of_ == x_window) return glx_window_;
    gl_drawable_free();
    GLXFBConfig* config = GetGLXFBConfig();
    if (config && *config) glx_window_ = glXCreateWindow(wxGetX11Display(), *config, x_window, nullptr);
    glx_window_of_ = x_window;
    return glx_window_ ? glx_window_ : x_window;
}

void Ogl2RenderingContext::gl_drawable_free()
{
    if (!glx_window_) return;
    // The X window may be gone already (the toolkit made a new one), and the server then
    // refuses the request: that is no fault here.
    GdkDisplay* display = gdk_display_get_default();
    if (display) gdk_x11_display_error_trap_push(display);
    glXDestroyWindow(wxGetX11Display(), glx_window_);
    if (display) gdk_x11_display_error_trap_pop_ignored(display);
    glx_window_ = 0;
}

void Ogl2RenderingContext::backing_size(int* width, int* height) const
{
    const wxSize pixels = ToPhys(GetClientSize());
    *width = pixels.x;
    *height = pixels.y;
}

void Ogl2RenderingContext::on_size(wxSizeEvent& event)
{
    backing_size(&client_width, &client_height);
    event.Skip();
}

const wxGLAttributes& ogl2_canvas_attributes()
{
    choose_attributes();
    return attributes;
}

int CreateDumvaZevuroz()
{
    // Every GL copy of the appearance tables is made after this context exists.
    ogl2_appearance_hooks_install();
    if (dummy) return 1;
    if (!display_has_glx()) return -2;
    Dummy* d = new (std::nothrow) Dummy;
    if (!d) return -1;
    d->frame = new wxFrame(nullptr, wxID_ANY, "ORMIX - Dummy Window for OpenGL", wxPoint(-32000, -32000),
                           wxSize(1, 1), wxFRAME_NO_TASKBAR | wxFRAME_TOOL_WINDOW | wxBORDER_NONE);
    d->canvas = new Ogl2RenderingContext(d->frame, wxPoint(0, 0), wxSize(1, 1));
    d->frame->Disable();
    d->frame->Show();
    drawable_wait(d->canvas);
    // Created without context attributes: asking for 3.2 compatibility through them fails
    // intermittently on GLX; the version and profile are checked afterwards instead.
    d->context = new wxGLContext(d->canvas);
    dummy = d;
    ++context_generation;
    // wx asserts (and GLX fails) on a canvas whose window has no drawable yet.
    if (!d->context->IsOK() || !d->canvas->GetXWindow()) {
        dummy = nullptr;
        dummy_free(d);
        return -2;
    }
    window_samples_take(d->canvas);
    if (bind_in_background) {
        // From here on GL objects can exist: the model frees them through these hooks.
        ogl2_model_gpu_hooks_install();
        ogl2_picture_loader_install();
        // The thread leaves the context free again; every binding here waits for it.
        first_bind.thread = std::thread([d] {
            first_bind_result = first_bind_run(d);
            if (first_bind_result == 0) glXMakeCurrent(glXGetCurrentDisplay(), None, nullptr);
        });
        return 0;
    }
    if (first_bind_run(d) < 0) {
        dummy = nullptr;
        dummy_free(d);
        return -2;
    }
    bound_here(d);
    double_precision_choose();
    ogl2_model_gpu_hooks_install();
    ogl2_picture_loader_install();
    return 0;
}

void ogl2_context_bind_in_background(int on)
{
    // Two threads then talk to the X server on one connection.
    bind_in_background = on != 0 && XInitThreads() != 0;
}

int ogl2_context_first_bind_finish()
{
    if (!dummy) return -1;
    return first_bind_wait();
}

void ogl2_dummy_context_destroy()
{
    first_bind_wait();
    if (!dummy) return;
    ogl2_context_release_current();
    Dummy* d = dummy;
    dummy = nullptr;
    dummy_free(d);
}

Ogl2RenderingContext* ogl2_dummy_context_get() { return dummy ? dummy->canvas : nullptr; }

wxGLContext* ogl2_shared_context() { return dummy ? dummy->context : nullptr; }

unsigned ogl2_shared_context_generation() { return context_generation; }

int ogl2_context_make_current(Ogl2RenderingContext* window)
{
    if (first_bind_wait() < 0 || !dummy || !window) return -1;
    if (ogl2_current_context_get() == window) return 0;
    // wx asserts (and GLX fails) on a canvas whose window has no drawable yet.
    if (!window->GetXWindow()) return -2;
    ogl2_trace_make_current(uint64_t(window->GetXWindow()), dummy->context);
    if (!canvas_bind(dummy, window)) return -3;
    ogl2_current_context_set(window);
    ogl2_current_dpi_set(window->dpi());
    return 0;
}

int ogl2_shared_context_make_current()
{
    if (!dummy) return -1;
    return ogl2_context_make_current(dummy->canvas);
}

int ogl2_shared_context_ensure_current()
{
    if (glXGetCurrentContext()) return 0;
    const int rc = ogl2_shared_context_make_current();
    // The record of the current window is one for the process: on a thread without a
    // context (the project reader's) it can say the shared one is current when it is not.
    return rc == 0 && !glXGetCurrentContext() ? -4 : rc;
}

void ogl2_context_release_current()
{
    first_bind_wait();
    Display* display = glXGetCurrentDisplay();
    if (display && glXMakeCurrent(display, None, nullptr)) ogl2_current_context_set(nullptr);
    if (!display) ogl2_current_context_set(nullptr);
}

int ogl2_context_present(Ogl2RenderingContext* window)
{
    if (!window || !window->GetXWindow()) return -1;
    ogl2_trace_swap(uint64_t(window->GetXWindow()));
    glXSwapBuffers(wxGetX11Display(), window->gl_drawable());
    return 0;
}

const char16_t* ogl2_glvendor_string() { return dummy_string(kVendor); }
const char16_t* ogl2_glversion_string() { return dummy_string(kVersion); }
const char16_t* ogl2_glrenderer_string() { return dummy_string(kRenderer); }
const char16_t* ogl2_glreport_string() { return dummy_string(kReport); }

int ogl2_gl_report_build()
{
    first_bind_wait();
    return report_build();
}

namespace {

int report_build()
{
    if (!dummy) return -1;
    DriverQuery q;
    int rc = q.read();
    if (!rc) ogl2_trace_context(&q.info);
    if (!rc) ogl2_point_sprite_origin_choose(q.info.vendor);
    if (!rc) rc = set_string(&dummy->strings[kVendor], q.info.vendor);
    if (!rc) rc = set_string(&dummy->strings[kVersion], q.info.version);
    if (!rc) rc = set_string(&dummy->strings[kRenderer], q.info.renderer);
    if (!rc) {
        wbuf_clear(&dummy->strings[kReport]);
        rc = ogl2_gl_report_format(&dummy->strings[kReport], &q.info);
    }
    return rc;
}

}  // namespace

int ogl2_gl_driver_check()
{
    if (ogl2_shared_context_make_current() < 0) return 0;
    DriverQuery q;
    if (q.read() == 0) ogl2_gl_driver_check_info(&q.info);
    return 0;
}

int ogl2_gl_has_extension(const char* name, int core_major, int core_minor)
{
    DriverQuery q;
    if (q.read() < 0) return 0;
    if (core_major > 0 && ogl2_gl_version_at_least(&q.info, core_major, core_minor)) return 1;
    return ogl2_gl_extension_listed(&q.info, name);
}
