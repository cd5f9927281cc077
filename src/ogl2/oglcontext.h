// The one shared GL context and the base of every GL window.
//
// The context belongs to the dummy: a 1 x 1 canvas in a disabled, undecorated frame that
// sits off-screen and never takes part in the user interface. It is mapped because GLX
// can make a context current only on a window that has a drawable; a context created
// from a canvas that is never shown still draws on the view canvases, but nothing can be
// done with it before the first view exists. Every view canvas uses the same attributes
// and makes this one context current on itself while it draws, so programs, textures and
// buffers are shared by construction.
#pragma once

#include "ogl2/oglfbo.h"

#include <wx/glcanvas.h>

struct WideBuffer;

// Base of every GL window.
class Ogl2RenderingContext : public wxGLCanvas {
public:
    Ogl2RenderingContext(wxWindow* parent, const wxPoint& pos, const wxSize& size, long style = 0);
    ~Ogl2RenderingContext() override;

    virtual void ogl2_context_dpi_set(int dpi) { dpi_ = dpi; }
    int dpi() const { return dpi_; }
    // The client area in the pixels the GL draws, its backing store: the toolkit's logical
    // size times the window's content scale factor (2 under GDK_SCALE=2). Viewports, frame
    // buffers, picking and overlays work in these; sizes and mouse positions the toolkit
    // gives are logical (wxWindow::ToPhys turns them into backing pixels).
    void backing_size(int* width, int* height) const;
    FrameBufferBinding binding = {};
    int client_width = 0, client_height = 0;  // backing pixels
    int pixel_geometry = 0;  // 1 RGB, 2 BGR, 0 flat or unknown
    // What the shared context binds and swaps: the canvas's GLX window, made at the first
    // binding and again when the toolkit gives the canvas a new X window; the X window
    // itself where no GLX window can be made; 0 before the canvas has an X window.
    unsigned long gl_drawable();

private:
    void gl_drawable_free();
    void on_size(wxSizeEvent& event);
    void on_erase(wxEraseEvent&) {}
    int dpi_ = 96;
    unsigned long glx_window_ = 0, glx_window_of_ = 0;
};

// What a GL window sets up when it first draws, its context current: the texture and
// dither defaults, the program table (once per run), drawing into the back buffer, and
// while a trace listener records, the driver's debug output with one test message.
void ogl2_window_gl_setup(Ogl2RenderingContext* window);

// The attributes every GL canvas is created with (chosen once, 4 -> 2 -> 0 samples).
const wxGLAttributes& ogl2_canvas_attributes();

// 1 when the dummy already exists, 0 created, -1 the objects could not be made, -2 no
// usable context. Leaves the shared context current and GLEW initialised, and installs
// the renderer's hooks of the appearance tables (ogl2_appearance_hooks_install).
int CreateDumvaZevuroz();
void ogl2_dummy_context_destroy();
// With on, the next CreateDumvaZevuroz binds its new context for the first time on a
// thread of its own and returns at once: the driver sets a context up at its first binding
// (on a software driver, tens of milliseconds of compiling), which the caller can spend
// building its windows. Every make-current and release waits for that thread, and so does
// ogl2_context_first_bind_finish. The caller must make no GL call of its own before one of
// them. Call it before the toolkit opens the display: it turns on Xlib's thread support.
void ogl2_context_bind_in_background(int on);
// Waits for the first binding; 0 with the shared context current here, as CreateDumvaZevuroz
// leaves it, -1 without a dummy, -2 when the driver refused the binding.
int ogl2_context_first_bind_finish();
// The dummy's canvas, null before CreateDumvaZevuroz and after the destroy.
Ogl2RenderingContext* ogl2_dummy_context_get();
wxGLContext* ogl2_shared_context();

// 0 when the shared context is current on the window's drawable; negative when it could
// not be made current (no dummy -1, the window has no drawable yet -2, the driver
// refused -3): the caller then skips its paint and resource work.
int ogl2_context_make_current(Ogl2RenderingContext* window);
int ogl2_shared_context_make_current();
// For freeing GL objects outside a window's own paint: 0 when a context is current on this
// thread already (every window draws with the one shared context, so its objects can go
// there, and the window's drawable stays current for its present), else as above; 0 only
// when a context is current on this thread on return.
int ogl2_shared_context_ensure_current();
void ogl2_context_release_current();
// 0, -1 without a window, -2 when presenting failed.
int ogl2_context_present(Ogl2RenderingContext* window);

// The identification strings of the dummy's context; empty without a dummy.
const char16_t* ogl2_glvendor_string();
const char16_t* ogl2_glversion_string();
const char16_t* ogl2_glrenderer_string();
const char16_t* ogl2_glreport_string();
// Fills the four strings from the current context; 0 or -8001.
int ogl2_gl_report_build();
// The start-up driver check on the shared context (ogldriver.h); always 0.
int ogl2_gl_driver_check();
// 1 when the current context has the extension (by its list) or the version that made it core.
int ogl2_gl_has_extension(const char* name, int core_major, int core_minor);
