// The main frame's hold on the 3-D view window.
#include "ogl2/ogldisplay.h"

#include "ogl2/ogldisprec.h"
#include "ogl2/oglprojdisp.h"

// Window ids above 32767 are refused by the toolkit: the frame maps its command ids
// itself, so the window takes any id.
Ogl2ProjDisplay* ogl2_proj_display_create(wxWindow* parent, int)
{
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

int ogl2_proj_display_command(Ogl2ProjDisplay*, int) { return 0; }

// The window's own switches, which the display toggles change.
int ogl2_proj_display_render_flags_get(Ogl2ProjDisplay* view, int* flags)
{
    if (!view) return 0;
    *flags = int(view->display_record()->render_flags);
    return 1;
}

void ogl2_proj_display_dpi_changed(Ogl2ProjDisplay* view, int)
{
    if (view) view->redraw_request(0x8fffffff);
}

void ogl2_proj_display_notify_set(Ogl2ProjDisplay* view, void (*notify)(void*), void* ctx)
{
    if (view) view->notify_set(notify, ctx);
}

void ogl2_proj_display_notify_run(Ogl2ProjDisplay* view)
{
    if (view) view->notify_run();
}
