#include "ui2/dlgplace.h"

#include <wx/app.h>
#include <wx/display.h>
#include <wx/toplevel.h>
#include <wx/time.h>
#include <wx/window.h>

#include <X11/Xlib.h>
#include <gdk/gdkx.h>
#include <gtk/gtk.h>

#include "ui2/mainframe.h"
#include "ui2/msgpump.h"
#include "ui2/uiwindow.h"

namespace {

// Under a window manager a shown frame is placed some time after Show returns: the
// manager takes it into its decoration, moves it and maps it, and the toolkit learns
// where it went only from the events that follow. Until then the frame's rectangle is
// the one it asked for (the screen's corner). Placed: the X server shows the window
// and the toolkit's position is the server's. 1 also when that cannot be asked (no X).
int frame_placed(wxWindow* frame)
{
    GdkWindow* window = gtk_widget_get_window(frame->GetHandle());
    if (!window) return 0;
    if (!GDK_IS_X11_WINDOW(window)) return 1;
    XWindowAttributes attributes{};
    if (!XGetWindowAttributes(GDK_WINDOW_XDISPLAY(window), GDK_WINDOW_XID(window), &attributes)) return 1;
    if (attributes.map_state != IsViewable) return 0;
    GdkRectangle outer{};
    gdk_window_get_frame_extents(window, &outer);
    return frame->GetScreenPosition() == wxPoint(outer.x, outer.y) ? 1 : 0;
}

// Runs the program's event loop (for at most a second) until the shown frame is placed.
// Once a frame was found placed, or waited for, it is not asked again: a frame moved
// later tells the toolkit at once, and a manager whose positions never agree costs the
// second only once.
void frame_placement_wait(wxWindow* frame)
{
    GtkWidget* widget = frame->GetHandle();
    if (!widget) return;
    static const char key[] = "ormix-frame-placed";
    if (g_object_get_data(G_OBJECT(widget), key)) return;
    const wxLongLong end = wxGetLocalTimeMillis() + 1000;
    const MsgPumpOps* pump = msgpump_get();
    while (!frame_placed(frame) && wxGetLocalTimeMillis() < end) {
        if (pump->pending())
            pump->dispatch();
        else
            pump->wait(20);
    }
    g_object_set_data(G_OBJECT(widget), key, widget);
}

// A window is shown at once where it was moved to; but the first one of a kind of
// decoration waits for the window manager's word on the decoration's sizes, and the
// window made for it is then mapped where it was made, at the screen's corner, the move
// lost. So a window made and not yet on the screen is moved itself.
void made_window_move(GtkWidget* widget, gpointer dialog)
{
    GdkWindow* made = gtk_widget_get_window(widget);
    if (!made || gdk_window_is_viewable(made)) return;
    const wxPoint at = static_cast<wxWindow*>(dialog)->GetPosition();
    gdk_window_move(made, at.x, at.y);
}

// The dummy window of the GL context is made before the main frame and is never shown:
// it cannot be a dialog's owner.
wxWindow* shown_owner()
{
    wxWindow* owner = ui2_dialog_owner();
    return owner && owner->IsShown() ? owner : nullptr;
}

void font_shrink(wxWindow* window)
{
    wxFont font = window->GetFont();
    if (font.IsOk() && font.GetFractionalPointSize() > 1.0) {
        font.SetFractionalPointSize(font.GetFractionalPointSize() - 1.0);
        window->SetFont(font);
    }
    for (wxWindow* child : window->GetChildren())
        if (!child->IsTopLevel()) font_shrink(child);
}

}  // namespace

wxWindow* ui2_dialog_owner() { return wxTheApp ? wxTheApp->GetTopWindow() : nullptr; }

void ui2_dialog_owner_settle()
{
    wxWindow* owner = shown_owner();
    if (owner && owner->IsTopLevel()) frame_placement_wait(owner);
}

void ui2_dialog_present(wxWindow* dialog)
{
    auto* window = dynamic_cast<wxTopLevelWindow*>(dialog);
    if (!window) return;
    dlg_icon_set(dialog);
    // Over a shown owning dialog, else over the main frame.
    wxWindow* owner = dialog->GetParent() ? wxGetTopLevelParent(dialog->GetParent()) : nullptr;
    if (!owner || !owner->IsShown()) owner = shown_owner();
    if (!owner || owner == dialog) {
        window->CentreOnScreen();
        return;
    }
    if (owner->IsTopLevel()) frame_placement_wait(owner);
    const wxRect frame = owner->GetScreenRect();
    const wxSize size = dialog->GetSize();
    wxRect placed(frame.x + (frame.width - size.x) / 2, frame.y + (frame.height - size.y) / 2, size.x, size.y);
    const int monitor = wxDisplay::GetFromWindow(owner);
    ui2_rect_fit(&placed, wxDisplay(monitor == wxNOT_FOUND ? 0u : unsigned(monitor)).GetClientArea(), 0);
    dialog->Move(placed.GetPosition());
    // The window the toolkit made for the dialog follows, now or once it is made.
    GtkWidget* widget = dialog->GetHandle();
    static const char key[] = "ormix-made-move";
    if (gtk_widget_get_realized(widget))
        made_window_move(widget, dialog);
    else if (!g_object_get_data(G_OBJECT(widget), key)) {
        g_signal_connect_after(widget, "realize", G_CALLBACK(made_window_move), dialog);
        g_object_set_data(G_OBJECT(widget), key, widget);
    }
}

void ui2_dialog_font_apply(wxWindow* dialog)
{
    if (dialog && ui2_compact_dialogs_get()) font_shrink(dialog);
}
