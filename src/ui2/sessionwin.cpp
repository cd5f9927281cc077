#include "ui2/sessionwin.h"

#include <wx/toplevel.h>
#include <wx/utils.h>
#include <wx/window.h>

#include "ui2/graceful.h"
#include "ui2/inputarea.h"
#include "ui2/insession.h"
#include "ui2/framemode.h"
#include "ui2/mainframe.h"

namespace {

wxWindow* window_of(void* window) { return static_cast<wxWindow*>(window); }

void window_enable(void* window, int enable)
{
    if (wxWindow* w = window_of(window)) w->Enable(enable != 0);
}

// Activating brings the window's top-level window to the front and gives the window the
// keyboard focus; without a window it is the main frame's turn.
void window_activate(void* window)
{
    wxWindow* w = window ? window_of(window) : ui2_main_frame_get();
    if (!w || !w->IsShown()) return;
    if (auto* top = wxDynamicCast(wxGetTopLevelParent(w), wxTopLevelWindow); top && top->IsShown()) top->Raise();
    w->SetFocus();
}

int window_has_focus(void* window)
{
    wxWindow* w = window_of(window);
    wxWindow* focus = wxWindow::FindFocus();
    return w && focus && (focus == w || w->IsDescendant(focus)) ? 1 : 0;
}

void window_focus(void* window)
{
    if (wxWindow* w = window_of(window)) w->SetFocus();
}

// A view window's handle is its toolkit window.
int mouse_captured(const ViewRef* ref)
{
    return ref->window && static_cast<void*>(wxWindow::GetCapture()) == ref->window ? 1 : 0;
}

int cursor_screen_pos(double* point)
{
    const wxPoint p = wxGetMousePosition();
    point[0] = p.x, point[1] = p.y;
    return 1;
}

int cursor_over_window(void* window, const double* point)
{
    wxWindow* w = window_of(window);
    if (!w || !w->IsShownOnScreen()) return 0;
    return w->GetScreenRect().Contains(wxPoint(int(point[0]), int(point[1]))) ? 1 : 0;
}

// 1 with the text when the input area holds one; mode 0x800000 also takes an empty one.
int input_area_text(char16_t** text, int mode)
{
    return ui2_input_area_text_get(text, mode) == 0 ? 1 : 0;
}

}  // namespace

void ui2_session_window_hooks_fill(InputHooks* hooks)
{
    hooks->window_graceful = ui2_window_graceful;
    hooks->window_enable = window_enable;
    hooks->window_activate = window_activate;
    hooks->window_has_focus = window_has_focus;
    hooks->window_focus = window_focus;
    hooks->input_area_text = input_area_text;
    hooks->mouse_captured = mouse_captured;
    hooks->cursor_screen_pos = cursor_screen_pos;
    hooks->cursor_over_window = cursor_over_window;
}
