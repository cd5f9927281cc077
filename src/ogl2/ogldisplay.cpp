// The main frame's hold on the GL view windows.
#include "ogl2/ogldisplay.h"

#include "ogl2/oglcontext.h"
#include "ogl2/ogldisprec.h"
#include "ogl2/oglplotdisp.h"
#include "ogl2/oglprojdisp.h"
#include "ogl2/textlayout.h"
#include "ogl2/viewhook.h"

namespace {

constexpr int kHistoryBack = 41916;
constexpr int kHistoryNext = 41917;

}  // namespace

// Window ids above 32767 are refused by the toolkit: the frame maps its command ids
// itself, so the window takes any id. A view draws only with the dummy's context: without
// one it is not created.
Ogl2ProjDisplay* ogl2_proj_display_create(wxWindow* parent, int)
{
    if (!ogl2_dummy_context_get()) return nullptr;
    return new Ogl2ProjDisplay(parent, wxID_ANY);
}

wxWindow* ogl2_proj_display_window(Ogl2ProjDisplay* view) { return view; }

ViewRecord* ogl2_proj_display_view_record(Ogl2ProjDisplay* view, int index)
{
    return view ? view->view_record(index) : nullptr;
}

void ogl2_proj_display_dirty(Ogl2ProjDisplay* view, int bits)
{
    if (view) view->redraw_request(bits);
}

// The window steps its own view history; the menu's back and next arrive here first.
int ogl2_proj_display_command(Ogl2ProjDisplay* view, int id)
{
    if (!view || (id != kHistoryBack && id != kHistoryNext)) return 0;
    ogl2_view_hook_history_command(view, id);
    return 1;
}

// The window's own switches, which the display toggles change.
int ogl2_proj_display_render_flags_get(Ogl2ProjDisplay* view, int* flags)
{
    if (!view) return 0;
    *flags = int(view->display_record()->render_flags);
    return 1;
}

// Point sizes and line widths of the next frame follow the new DPI.
void ogl2_proj_display_dpi_changed(Ogl2ProjDisplay* view, int dpi)
{
    if (!view) return;
    if (dpi > 0) view->ogl2_context_dpi_set(dpi);
    view->redraw_request(0x8fffffff);
}

void ogl2_proj_display_notify_set(Ogl2ProjDisplay* view, void (*notify)(void*), void* ctx)
{
    if (view) view->notify_set(notify, ctx);
}

void ogl2_proj_display_notify_run(Ogl2ProjDisplay* view)
{
    if (view) view->notify_run();
}

// The plot view starts hidden; the frame shows it in the plot mode.
Ogl2PlotDisplay* ogl2_plot_display_create(wxWindow* parent, int)
{
    if (!ogl2_dummy_context_get()) return nullptr;
    auto* view = new Ogl2PlotDisplay(parent, 0);
    view->Hide();
    return view;
}

wxWindow* ogl2_plot_display_window(Ogl2PlotDisplay* view) { return view; }

int ogl2_plot_display_command(Ogl2PlotDisplay* view, int id) { return view ? view->command(id) : 0; }

void ogl2_plot_display_dpi_changed(Ogl2PlotDisplay* view, int dpi)
{
    if (!view) return;
    if (dpi > 0) view->ogl2_context_dpi_set(dpi);
    view->redraw_request(1);
}

void ogl2_context_pixel_geometry_update(wxWindow* window)
{
    if (auto* gl = dynamic_cast<Ogl2RenderingContext*>(window)) gl->pixel_geometry = ogl2_monitor_pixel_geometry(gl);
}
