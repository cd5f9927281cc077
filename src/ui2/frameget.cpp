#include "ui2/frameget.h"

#include "ogl2/ogldisplay.h"
#include "ui2/mainframe.h"

wxWindow* ui2_plot_view_hwnd_get(Ui2MainFrame* frame)
{
    return frame && frame->plot_view ? ogl2_plot_display_window(frame->plot_view) : nullptr;
}

wxWindow* ui2_frame_input_area_get(Ui2MainFrame* frame) { return frame ? frame->input_area : nullptr; }

void ui2_focus_if_none(wxWindow* window)
{
    if (window && !wxWindow::FindFocus()) window->SetFocus();
}
