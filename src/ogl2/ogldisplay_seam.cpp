// Stand-in plot view window until the GL plot window lands: a plain hidden child that
// paints white. It is its own type behind the view's opaque pointer, so that it never
// clashes with the real window class.
#include "ogl2/ogldisplay.h"

#include <wx/dcclient.h>
#include <wx/window.h>

namespace {

struct PlotStandIn : wxWindow {
    PlotStandIn(wxWindow* parent, int) : wxWindow()
    {
        Hide();
        Create(parent, wxID_ANY);
        SetBackgroundColour(wxColour(255, 255, 255));
    }
};

PlotStandIn* plot(Ogl2PlotDisplay* view) { return reinterpret_cast<PlotStandIn*>(view); }

}  // namespace

Ogl2PlotDisplay* ogl2_plot_display_create(wxWindow* parent, int id)
{
    return reinterpret_cast<Ogl2PlotDisplay*>(new PlotStandIn(parent, id));
}
wxWindow* ogl2_plot_display_window(Ogl2PlotDisplay* view) { return plot(view); }
int ogl2_plot_display_command(Ogl2PlotDisplay*, int) { return 0; }
void ogl2_plot_display_dpi_changed(Ogl2PlotDisplay*, int) {}
void ogl2_context_pixel_geometry_update(wxWindow*) {}
