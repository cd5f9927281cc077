// The main frame's decisions as plain functions: the order in which a command is
// offered to the views and the frame, closing while an input session runs, modifier
// changes reported to the tracking session, compact dialogs, status texts.
#pragma once
#include <cstdint>

#include <wx/gdicmn.h>

// A receiver of commands; handle returns 1 when it took the command.
struct Ui2CmdTarget {
    int visible;  // a view takes commands only while its window is visible
    int (*handle)(void* ctx, int id);
    void* ctx;
};
// Offers the command to the targets in order (3-D view, plot view, command-UI updater,
// frame); the index of the one that took it, or -1.
int ui2_command_route(const Ui2CmdTarget* targets, int count, int id);

// Closing the frame: 1 when a document command may run now (the frame closes); else
// the running session is cancelled with 1280 and 0 returned (the caller asks again).
int ui2_frame_close_admit();

// Shift, Ctrl and Alt as tracked between key messages (bits 1 Ctrl, 2 Shift, 4 Alt).
// A press of a modifier already down (auto-repeat) is not a change. Returns 1 when the
// change is to be reported to the tracking session, with *mask the new state.
enum : int { UI2_MOD_CTRL = 1, UI2_MOD_SHIFT = 2, UI2_MOD_ALT = 4 };
int ui2_modifier_change(uint32_t* mask, int modifier, int down);

// Dialogs with the smaller dialog font: the option asks for it, there is no monitor,
// or the monitor is below 1024 pixels high.
int ui2_compact_dialogs_wanted(int option_small, int has_monitor, int monitor_height);

// The frame's first rectangle on a monitor with work area `work`: a saved rectangle
// (left, top, right, bottom) of at least 800 x 600 moved into the work area and cut to
// it; otherwise the default size cut to the work area, its position wxDefaultCoord (the
// window manager places it). Either way the frame opens inside the work area.
wxRect ui2_frame_first_rect(const int saved[4], const wxSize& default_size, const wxRect& work);
// The size, cut to the work area's width and height (the default and the least size).
wxSize ui2_frame_size_fit(const wxSize& size, const wxRect& work);

// Extra layout length of the top and bottom dock bars from the tool bar's button width.
int ui2_frame_dock_extra(int button_width);

// The status text of a command: its string-table prompt (the part before a newline),
// then " (" key ")" when the command has a key. Into size units; 0, or -1 when the
// command has no prompt.
int ui2_frame_message_string(int id, char16_t* out, int size);
// The tooltip of a command: the second line of its string with the command's key; -1
// when its string has none.
int ui2_command_tooltip_string(int id, char16_t* out, int size);
