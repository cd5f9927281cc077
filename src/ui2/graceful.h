// Graceful disabling: while a nested command's input session runs over a dialog, the
// dialog's controls are disabled and its close box cancels that session instead of
// closing. Enable states are saved per window, so windows made or destroyed in between
// neither take another's state nor are touched.
#pragma once

class wxWindow;

struct GracefulSaved {
    wxWindow* window;
    int enabled;
};

struct Ui2GracefulDisable {
    GracefulSaved* saved;  // owned (mem_heap), null when nothing is saved
    int count;
    int close_allowed;  // 1 at start
};

// enable 0: saves the states of every descendant and disables the enabled ones (once:
// a second disable keeps the first states); enable 1: re-enables the windows saved as
// enabled that still exist and frees the states. 1 handled, 0 when the states cannot
// be allocated (nothing changed).
int ui2_graceful_apply(Ui2GracefulDisable* g, wxWindow* dialog, int enable);
void ui2_graceful_free(Ui2GracefulDisable* g);
// A window that goes while states are saved is dropped from them: another window
// made later at the same address must not take its state.
void ui2_graceful_forget(Ui2GracefulDisable* g, const wxWindow* window);

// The input sessions' hook: 1 when window is an auto dialog that handled it.
int ui2_window_graceful(void* window, int enable);
