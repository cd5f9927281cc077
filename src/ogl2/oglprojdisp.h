// The 3-D view window: one view or four (the quad layout), each rendered off screen when
// it is dirty and composed with its background every frame. The main frame holds it as a
// child window; the interaction layer reaches the views through the calls below.
#pragma once
#include "ogl2/oglcontext.h"

struct ProjDisplayState;
struct DisplayRecord;
struct ViewRecord;
struct ViewTransform;
struct ViewAxes;
struct ViewRect;

enum { OGL2_PROJ_DISPLAY_ID = 42147 };

class Ogl2ProjDisplay : public Ogl2RenderingContext {
public:
    explicit Ogl2ProjDisplay(wxWindow* parent, wxWindowID id = OGL2_PROJ_DISPLAY_ID);
    ~Ogl2ProjDisplay() override;

    // Adds dirty bits (1 << view; 0 only recomposes) and asks for a repaint.
    void redraw_request(int dirty_bits);
    DisplayRecord* display_record();
    // Rectangles of views 0..4 whatever the layout; null for other ids.
    const ViewRect* view_info(int view);
    // Null unless the id is valid for the layout (0 single, 1..4 quad).
    ViewRecord* view_record(int view);
    ViewTransform* view_transform(int view);
    ViewAxes* view_axes(int view);
    // A screen point to the normalised (u, v) of view 0..4, written back into point; 1.
    int point_to_view(int view, double* point);
    // Layout 1 single, 2 quad, 0 the other one, with records indexed by view id: 1, or -2
    // when the running input session refuses. The caller asks for the repaint.
    int layout_set(int layout, const ViewRecord* records);
    // One view's record: 1, or -1 for an invalid id or a refusal. Repaints that view.
    int record_set(int view, const ViewRecord* record);
    int view_valid(int view);
    int is_quad();
    // Kind of a view's record; 0 for ids the layout does not show (but 0 answers always).
    int view_kind(int view);

    // The window's GL objects (programs, frame buffers, canvases at the client size), made
    // by the first frame, or sooner by whoever has the time; the window-sized ones made
    // again when the size changed since. 0, or -1 without a context.
    int gl_prepare();
    // One frame: renders the dirty views and composes the window (the paint handler).
    void paint();
    // The frame into the back buffer without presenting it; 0, or -1 without a context.
    int frame_draw();
    ProjDisplayState* state();
    // The notification the owner asks for (the main frame's view changes).
    void notify_set(void (*notify)(void*), void* ctx);
    void notify_run();
    // The context menu of the view at a client point, and the command chosen from it.
    void context_menu(int x, int y, int modifiers);

private:
    void compose_scene(int n, const int* views);
    struct Impl;
    Impl* impl_;
};

// One frame of the window, as its paint handler draws it (Ogl2ProjDisplay::paint).
void ogl2_proj_display_paint(Ogl2ProjDisplay* view);
// 1 when the window's render flags share a bit with mask (null: the main 3-D view).
int ogl2_view_flags_test(Ogl2ProjDisplay* window, int mask);
// The main 3-D view, registered by the first window made (null when none).
Ogl2ProjDisplay* ogl2_main_view_get();
