/*
 * Looks up windows of the main frame and moves the keyboard focus to it, tolerating a null frame
 * throughout. The two view handlers ignore their argument and fetch the current frame themselves.
 */
#include "ui2/frameget.h"

#include "ogl2/ogldisplay.h"
#include "ui2/framemode.h"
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

void ui2_frame_focus_on_view_press(wxWindow*) { ui2_focus_if_none(ui2_main_frame_get()); }

void ui2_frame_focus_from_view(wxWindow*)
{
    if (Ui2MainFrame* frame = ui2_main_frame_get()) frame->SetFocus();
}
