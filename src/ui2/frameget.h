// Small accessors of the main frame for the layers that reach it by pointer, and the
// focus rule of a press in a view.
#pragma once

struct Ui2MainFrame;
class wxWindow;

// The plot view's window; null for a null frame.
wxWindow* ui2_plot_view_hwnd_get(Ui2MainFrame* frame);
// The input area; null for a null frame.
wxWindow* ui2_frame_input_area_get(Ui2MainFrame* frame);
// Gives window the keyboard focus only when no window of the program has it, so a
// press in a view never takes the focus from a field being typed into.
void ui2_focus_if_none(wxWindow* window);
// The views never keep the keyboard focus: the main frame holds it itself, so keys reach
// its accelerators and no child of it types them. A press in a view gives it the focus
// when no window of the program has it; a view that got the focus hands it over. Both
// do nothing without a main frame.
void ui2_frame_focus_on_view_press(wxWindow* view);
void ui2_frame_focus_from_view(wxWindow* view);
