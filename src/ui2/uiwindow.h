// Window-level services that the frame, the view windows, the dialogs and the custom
// controls share: named window properties, the DPI of a window, fitting a rectangle
// onto a monitor, a parent's background under a transparent child, the program icon,
// the mouse's back and forward buttons, the check-box glyphs of tree controls and a
// control filter that tames the mouse wheel and dialog keys.
#pragma once
#include <wx/gdicmn.h>

class wxDC;
class wxImageList;
class wxWindow;

// The property names exist from start-up to exit: 0 when all three were added.
int ui2_add_windows_string_atoms();
void ui2_delete_windows_string_atoms();

// A window that handles the right (1) or middle (2) button itself opts out of the
// global handling; the property of its top-level window counts for it too. 0 when set,
// -1 without a window or before the property names exist.
int ui2_window_wants_mr_button_set(wxWindow* window, int mask);
void ui2_window_wants_mr_button_clear(wxWindow* window);
// The same under the names the renderer's windows use.
int wndprop_want_buttons_set(wxWindow* window, int mask);
void wndprop_want_buttons_remove(wxWindow* window);
int ui2_window_wants_mr_button(wxWindow* window, int mask);
// 1 when the window takes plain character keys itself: it types them (text fields and
// combo boxes) or searches its items with them (trees and lists). The frame's plain-key
// shortcuts leave such keys to it.
int ui2_window_wants_chars(const wxWindow* window);

// 1: the toolkit reports the DPI per window.
int ui2_dpi_functions_load();
// The window's DPI, 96 without a window.
int ui2_dpi_for_window(wxWindow* window);

// Moves the rectangle into the work area (right and bottom first, then left and top);
// with clip it is cut to the work area's right and bottom edges.
void ui2_rect_fit(wxRect* rect, const wxRect& work, int clip);
// The same on monitor index (-1 when it cannot be read), the monitor nearest to the
// rectangle, or the one nearest to a window.
int ui2_rect_fit_to_work_area(wxRect* rect, int monitor, int clip);
int ui2_rect_fit_to_nearest_monitor(wxRect* rect, int clip);
int ui2_rect_fit_to_window_monitor(wxRect* rect, wxWindow* window, int clip);
// The work area of the monitor that holds the rectangle (its top left, else its centre),
// else of the window's monitor, else of the first one.
wxRect ui2_work_area_near(const wxRect& rect, wxWindow* window);

// Paints the parent's background into the child's device context.
void ui2_paint_parent_background(wxWindow* child, wxWindow* parent, wxDC* dc, int use_window_rect);
// Gives a dialog the program's icon (the main frame's).
void dlg_icon_set(wxWindow* dialog);

// The mouse's back (1) and forward (2) buttons cancel or confirm the top input session;
// 1 when a session took it.
int ui2_app_command(int command);

// Five check-box glyphs (unchecked, unchecked, checked, mixed, disabled) for tree
// controls; null when they cannot be drawn.
wxImageList* ui2_check_glyph_list_create(wxWindow* window);
// The expander glyphs of a tree in its buttons' order (collapsed, collapsed and selected,
// expanded, expanded and selected; a button lies on the pane, not on the selected label):
// triangles in ink on a transparent field half a text line high. The toolkit's own
// expanders take the desktop theme's colour, which on a dark pane hardly shows. Null when
// none can be made.
wxImageList* ui2_expander_glyph_list_create(wxWindow* window, const wxColour& ink);

// Flag 1: the control ignores the mouse wheel; flag 2: it no longer asks for the
// dialog's characters.
void ui2_control_subclass(wxWindow* control, int flags);
