// Stand-in view windows until the frame holds the GL view windows: plain children that
// paint the view background colour and keep the view records that the frame fits at
// start-up. They are their own types behind the views' opaque pointers, so that they
// never clash with the real window classes.
#include "ogl2/ogldisplay.h"

#include <wx/dcclient.h>
#include <wx/window.h>

#include "ogl2/oglview.h"

namespace {

struct ProjStandIn : wxWindow {
    ViewRecord records[5];
    int dirty = 0;
    void (*notify)(void*) = nullptr;
    void* notify_ctx = nullptr;

    ProjStandIn(wxWindow* parent, int) : wxWindow(parent, wxID_ANY)
    {
        for (ViewRecord& r : records) ogl2_view_record_init(&r);
        SetBackgroundColour(wxColour(255, 255, 255));
    }
};

struct PlotStandIn : wxWindow {
    PlotStandIn(wxWindow* parent, int) : wxWindow()
    {
        Hide();
        Create(parent, wxID_ANY);
        SetBackgroundColour(wxColour(255, 255, 255));
    }
};

ProjStandIn* proj(Ogl2ProjDisplay* view) { return reinterpret_cast<ProjStandIn*>(view); }
PlotStandIn* plot(Ogl2PlotDisplay* view) { return reinterpret_cast<PlotStandIn*>(view); }

}  // namespace

Ogl2ProjDisplay* ogl2_proj_display_create(wxWindow* parent, int id)
{
    return reinterpret_cast<Ogl2ProjDisplay*>(new ProjStandIn(parent, id));
}
wxWindow* ogl2_proj_display_window(Ogl2ProjDisplay* view) { return proj(view); }

ViewRecord* ogl2_proj_display_view_record(Ogl2ProjDisplay* view, int index)
{
    return view && index >= 0 && index < 5 ? &proj(view)->records[index] : nullptr;
}

void ogl2_proj_display_dirty(Ogl2ProjDisplay* view, int bits)
{
    if (!view) return;
    proj(view)->dirty |= bits;
    proj(view)->Refresh(false);
}

int ogl2_proj_display_command(Ogl2ProjDisplay*, int) { return 0; }
void ogl2_proj_display_dpi_changed(Ogl2ProjDisplay*, int) {}

void ogl2_proj_display_notify_set(Ogl2ProjDisplay* view, void (*notify)(void*), void* ctx)
{
    proj(view)->notify = notify;
    proj(view)->notify_ctx = ctx;
}

void ogl2_proj_display_notify_run(Ogl2ProjDisplay* view)
{
    if (view && proj(view)->notify) proj(view)->notify(proj(view)->notify_ctx);
}

Ogl2PlotDisplay* ogl2_plot_display_create(wxWindow* parent, int id)
{
    return reinterpret_cast<Ogl2PlotDisplay*>(new PlotStandIn(parent, id));
}
wxWindow* ogl2_plot_display_window(Ogl2PlotDisplay* view) { return plot(view); }
int ogl2_plot_display_command(Ogl2PlotDisplay*, int) { return 0; }
void ogl2_plot_display_dpi_changed(Ogl2PlotDisplay*, int) {}
void ogl2_context_pixel_geometry_update(wxWindow*) {}
