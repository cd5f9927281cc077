// Mouse events of the GL windows.
#include "ogl2/oglmousewx.h"

#include "ogl2/oglmouse.h"
#include "ogl2/viewhook.h"

#include <wx/cursor.h>
#include <wx/settings.h>
#include <wx/window.h>

namespace {

// The mouse modifier bits the input sessions and the navigation read: 1 Ctrl, 2 Shift, 4 Alt.
int modifiers_of(const wxMouseEvent& e)
{
    return (e.ControlDown() ? 1 : 0) | (e.ShiftDown() ? 2 : 0) | (e.AltDown() ? 4 : 0);
}

int button_of(const wxMouseEvent& e)
{
    if (e.LeftDown() || e.LeftUp() || e.LeftDClick()) return OGL2_BUTTON_LEFT;
    if (e.MiddleDown() || e.MiddleUp() || e.MiddleDClick()) return OGL2_BUTTON_MIDDLE;
    return OGL2_BUTTON_RIGHT;
}

}  // namespace

Ogl2MouseMetrics ogl2_display_metrics(wxWindow* window)
{
    // GTK's double-click time; a toolkit that knows none gets the usual 500 ms.
    const int double_click = wxSystemSettings::GetMetric(wxSYS_DCLICK_MSEC, window);
    // The drag distances in the view's backing pixels, as its mouse positions are.
    return Ogl2MouseMetrics{double_click > 0 ? double_click : 500,
                            window->ToPhys(wxSystemSettings::GetMetric(wxSYS_DRAG_X, window)),
                            window->ToPhys(wxSystemSettings::GetMetric(wxSYS_DRAG_Y, window))};
}

void ogl2_display_mouse_bind(wxWindow* window, Ogl2DisplayBase* display, const int* client_height,
                             void (*context_menu)(wxWindow* window, int x, int y, int modifiers))
{
    auto mouse = [window, display, client_height, context_menu](wxMouseEvent& e) {
        const Ogl2MouseMetrics metrics = ogl2_display_metrics(window);
        display->client_height = *client_height;
        const int time = (int)e.GetTimestamp();
        // The views draw and pick in backing pixels; the toolkit's positions are logical.
        const wxPoint at = window->ToPhys(e.GetPosition());
        int actions = 0;
        if (e.LeftDown()) ogl2_view_hook_left_press(window);
        if (e.ButtonDown() || e.ButtonDClick())
            actions = ogl2_display_button_down(display, &metrics, button_of(e), at.x, at.y,
                                               modifiers_of(e), time);
        else if (e.ButtonUp())
            actions = ogl2_display_button_up(display, button_of(e), at.x, at.y, modifiers_of(e), time);
        else if (e.Moving() || e.Dragging())
            actions = ogl2_display_mouse_move(display, &metrics, at.x, at.y, modifiers_of(e), time);
        else if (e.GetWheelRotation())
            ogl2_display_wheel(display, at.x, at.y, e.GetWheelRotation(), modifiers_of(e));
        else if (e.Leaving())
            ogl2_display_mouse_leave(display);
        // Where the running input refuses the view the pointer shows the "no" cursor.
        if (e.Moving() || e.Dragging()) {
            const bool refused = (actions & OGL2_MOUSE_REFUSED) != 0;
            if (refused != window->GetCursor().IsOk())
                window->SetCursor(refused ? wxCursor(wxCURSOR_NO_ENTRY) : wxNullCursor);
        }
        if ((actions & OGL2_MOUSE_CAPTURE) && !window->HasCapture()) window->CaptureMouse();
        if ((actions & OGL2_MOUSE_RELEASE) && window->HasCapture()) window->ReleaseMouse();
        if ((actions & OGL2_MOUSE_CONTEXT_MENU) && context_menu) context_menu(window, at.x, at.y, modifiers_of(e));
    };
    for (auto type : {wxEVT_LEFT_DOWN, wxEVT_LEFT_UP, wxEVT_LEFT_DCLICK, wxEVT_MIDDLE_DOWN, wxEVT_MIDDLE_UP,
                      wxEVT_MIDDLE_DCLICK, wxEVT_RIGHT_DOWN, wxEVT_RIGHT_UP, wxEVT_RIGHT_DCLICK, wxEVT_MOTION,
                      wxEVT_MOUSEWHEEL, wxEVT_LEAVE_WINDOW})
        window->Bind(type, mouse);
    window->Bind(wxEVT_MOUSE_CAPTURE_LOST, [display](wxMouseCaptureLostEvent&) { ogl2_display_capture_lost(display); });
    // The toolkit gives a view the focus on activation or by keyboard navigation; it is
    // handed on once the toolkit has finished moving it here.
    window->Bind(wxEVT_SET_FOCUS, [window](wxFocusEvent& e) {
        e.Skip();
        window->CallAfter([window] {
            if (wxWindow::FindFocus() == window) ogl2_view_hook_focus_in(window);
        });
    });
}

void ogl2_display_history_buttons_bind(wxWindow* window, void (*step)(wxWindow* window, int forward))
{
    // The toolkit reports buttons 8 and 9, which the desktop gives back and forward, as these.
    window->Bind(wxEVT_AUX1_DOWN, [window, step](wxMouseEvent&) { step(window, 0); });
    window->Bind(wxEVT_AUX2_DOWN, [window, step](wxMouseEvent&) { step(window, 1); });
}
