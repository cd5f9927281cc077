// Where dialogs appear and what they look like: over the main frame with the program
// icon, and one point smaller while compact dialogs are asked for.
#pragma once

class wxWindow;

// The window dialogs belong to: the main frame once it exists (the application's top
// window), else null.
wxWindow* ui2_dialog_owner();
// Waits (for at most a second, once per frame) until the shown main frame is placed.
// A dialog made before that takes its decoration's sizes as unknown; told them after it
// is shown, the toolkit then lays it out once in a client area too small for its
// buttons, which the theme reports as a negative content height.
void ui2_dialog_owner_settle();
// Centres a top-level window over the shown main frame, kept on the frame's monitor
// (on the screen without a frame), and gives it the program icon.
void ui2_dialog_present(wxWindow* dialog);
// While compact dialogs are on: the dialog's font and that of every control it holds
// one point smaller. Called before the controls are made, they inherit it.
void ui2_dialog_font_apply(wxWindow* dialog);
