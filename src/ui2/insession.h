// Input sessions: the stack of interactive inputs (picks, rubber bands, drags,
// semi-modal dialogs, timed waits). A session says which events its owner wants; the
// view windows and the message filters turn window events into session events; the
// owner consumes them through input_event_wait. The stack also decides which commands
// may start while sessions run (admission) and whether a view may change during a drag.
#pragma once
#include <cstdint>

#include "ui2/cmdarg.h"
#include "core/listpair.h"

struct AccelEntry;
struct Waitable;

// Session modes.
enum : uint32_t {
    INPUT_MODE_DIALOG1 = 1,  // measure dialog, animation, rubber band in the 3D view
    INPUT_MODE_SEMIMODAL = 2,  // semi-modal dialog, point and object input, timed wait
    INPUT_MODE_VIEW_DRAG = 4,  // view drag and navigation
    INPUT_MODE_PLOT_BAND = 8,  // rubber band in the plot view
};

// Confirm and cancel codes.
enum : uint32_t {
    INPUT_CONFIRM_MIDDLE = 1,
    INPUT_CONFIRM_ENTER = 2,
    INPUT_CONFIRM_OK = 3,
    INPUT_CANCEL_RIGHT = 256,
    INPUT_CANCEL_ESC = 512,
    INPUT_CANCEL_CANCEL = 768,
    INPUT_CANCEL_SUPERSEDED = 1024,
    INPUT_CANCEL_QUIT = 1280,
    INPUT_CANCEL_CLOSED = 1536,
};

// Event kinds (a = button 1, 2, 4; b = the drag button).
enum : uint64_t {
    INPUT_EV_CONFIRM = 1,
    INPUT_EV_CANCEL = 2,
    INPUT_EV_TEXT = 8,
    INPUT_EV_COMMAND = 16,
    INPUT_EV_HOVER = 64,             // 3D
    INPUT_EV_PLOT_HOVER = 0x100000,
    INPUT_EV_HANDLE = 0x80000,
    INPUT_EV_TREE_PART = 0x20000000,
    INPUT_EV_TREE_GROUP = 0x40000000,
    INPUT_EV_TREE_NGO = 0x80000000ull,
    // a << 7 click in 3D, a << 21 click in plot, a << 10 drag start in 3D, a << 24 in plot,
    // b << 13 drag move, b << 16 drag end, b << 33 modifier change during a drag
};

struct InputEvent {
    uint64_t kind;  // 0 = none yet
    uint32_t code;
    uint8_t cancelled;  // set by the wait: the session's end code is a cancel code
    ViewRef target;
    double x, y;  // 0..1 across the view, y upwards
    int32_t button;
    uint32_t modifiers;  // 1 Ctrl, 2 Shift, 4 Alt
    uint32_t time;
    int32_t value;   // command id of a kind-16 event
    char16_t* text;  // owned, kind 8
    void* buffer;    // owned
    uint32_t handle_index;
    uint32_t tree_flag;
    IntPairList items;  // (index, entity kind) of a group-tree event; taken by the consumer
};

struct InputSession {
    uint32_t mode;
    int32_t ready;
    int32_t busy;
    uint64_t wants;
    int32_t handle_count;
    Waitable** handles;  // owned references
    uint32_t end_code;
    InputEvent* event;  // the caller's event while a wait runs
    void* accel;        // AccelTable of the session, destroyed by the pop
    void* window;
    int32_t mouse_activate;
    uint32_t drag_button;
    ViewRef drag_target;
    uint32_t drag_flags;
    int32_t drag_cursor_kind;
    int32_t drag_overlay_kind;
    void* buffer;  // owned (mem_heap)
    int32_t cursor_kind;
    int32_t overlay_kind;
    InputSession* next;
    int32_t saved_input_mode;
};

struct InputDragSpec {
    uint32_t flags;
    int32_t cursor_kind;
    int32_t overlay_kind;
};

// What the session layer needs of windows, the view windows and the message loop.
// Null members do nothing (and answer 0).
struct InputHooks {
    void (*cursor_shape_set)(int kind);
    // Graceful disable (enable = 0) or enable of a session window; 1 when handled.
    int (*window_graceful)(void* window, int enable);
    void (*window_enable)(void* window, int enable);
    void (*window_activate)(void* window);  // null window: the main frame
    int (*window_has_focus)(void* window);  // the focus is in the window or a descendant
    void (*window_focus)(void* window);
    int (*view_ref_kind)(const ViewRef* ref);  // 1 3D view, 2 plot view, 0 other
    void (*view_refresh_all)();
    void (*view_invalidate)(const ViewRef* ref);
    void (*view_edge_autopan)(const ViewRef* ref, double x, double y, double dt);
    // The auto-repeat tick of a drag: 1 when ref's window holds the mouse capture; the
    // pointer's screen position (0 when unknown); 1 when that lies over the window; the
    // position through the view into view coordinates (0 when that fails).
    int (*mouse_captured)(const ViewRef* ref);
    int (*cursor_screen_pos)(double* point);
    int (*cursor_over_window)(void* window, const double* point);
    int (*view_point_to_view)(const ViewRef* ref, double* point);
    // Reads the input area's text into a new mem_heap string; 1 when it is a valid text.
    int (*input_area_text)(char16_t** text, int mode);
    uint32_t (*tick_count)();
    // After admission: switch the workspace for the command's class (step 5).
    void (*workspace_for_class)(int cls);
};
const InputHooks* input_hooks_set(const InputHooks* hooks);
const InputHooks* input_hooks();

// Stack.
void input_session_push(uint32_t mode, InputSession* session);
void input_session_pop(InputSession* session);
InputSession* input_session_top_get();
void input_event_clear(InputEvent* event);
// 1 when a session took it, 0 without a session.
int input_session_confirm(uint32_t code, uint32_t modifiers);
int input_session_cancel(uint32_t code, uint32_t modifiers);
int input_session_cancel_of(InputSession* session, uint32_t code, uint32_t modifiers);
void input_session_code_clear();
uint32_t input_session_end_code_get(const InputSession* session);
// Previous ready flag of the top session (-1 without one); value < 0 only reads.
int input_session_signal(int value);
int input_session_busy_add(int n);
// 0 all kept, 1 for count <= 0 (no handles), -1 no memory.
int input_session_handles_set(Waitable* const* handles, int count);
void input_session_accel_set(const AccelEntry* entries, int count);
void input_session_window_set(void* window);
void* input_session_window_get();
void input_session_mouse_activate_set();
int input_session_mouse_activate_get();
uint32_t input_session_tracking_get();
int input_session_cursor_kind(int kind);
int input_session_overlay_kind(int kind);

// Wants of the top session; a = button set (1 left, 2 middle, 4 right), 0 clears the group.
void input_wants_ok_set(uint32_t a);
void input_wants_drag_set(uint32_t a, int at_press);
void input_wants_hover_set(int on);
void input_wants_plot_click_set(uint32_t a);
void input_wants_plot_drag_set(uint32_t a, int at_press);
void input_wants_plot_hover_set(int on);
void input_wants_text_set(uint64_t bits);
void input_wants_tree_set(uint64_t bits);
void input_wants_extra_key_set();

// Drags and the last mouse event.
void input_drag_spec_init(InputDragSpec* spec, int a, int b);
int input_drag_begin(const ViewRef* target, uint32_t button, const InputDragSpec* spec);
void input_drag_target_get(ViewRef* dst);
void input_drag_target_or_none(ViewRef* dst);
void input_last_mouse_set(const ViewRef* ref, double x, double y, uint32_t key_flags);
void input_last_mouse_get(ViewRef* ref, double* x, double* y, uint32_t* key_flags);
void input_last_mouse_clear();

// Producers of the view windows; 1 when an event was filled.
int input_on_button_down(const ViewRef* ref, uint32_t a, double x, double y, uint32_t modifiers, uint32_t time);
int input_on_button_up_click(const ViewRef* ref, uint32_t a, double x, double y, uint32_t modifiers, uint32_t time);
int input_on_drag_move_check(const ViewRef* ref, uint32_t a, double x, double y, uint32_t modifiers, uint32_t time);
int input_on_drag_move(const ViewRef* ref, double x, double y, uint32_t modifiers, uint32_t time);
int input_on_drag_end(double x, double y, uint32_t modifiers, uint32_t button, uint32_t time);
int input_on_hover(const ViewRef* ref, double x, double y, uint32_t modifiers, uint32_t time);
int input_on_drag_keys(uint32_t modifiers, uint32_t time);
// 1, 2, 3 or 0; captured tells whether the view window holds the mouse capture.
int input_capture_state_check(ViewRef* ref, int captured);
// Previous switch; value < 0 only reads.
int input_autoscroll_state(int value);
// Seconds since the previous pan of the drag's view (by a move or an auto-repeat tick).
double input_autoscroll_elapsed();
// A view window goes: the last mouse event is forgotten when it was the drag's window,
// and every session tracking a drag in it ends with a cancel of code 1536.
void input_window_destroyed(void* window);
int input_view_action_allowed(const ViewRef* ref, int action);

// Commands: classes 1 general, 4 view, 8 plot, 16 plot zoom, 64 exclusive.
int input_command_admit(int cls, int id, CmdArg* arg);
int input_tree_event(int entity_kind, uint32_t flag);
int input_tree_items_add(int entity_kind, const IntList* list);
int input_command_event(int id);

// Cursor, overlay and highlight mode.
void input_cursor_set(int kind);
void input_cursor_reapply();
int input_cursor_kind_get();
int input_overlay_kind_set(int kind);
using HighlightListener = void (*)(int mode, void* user);
int ui2_highlight_mode_set(int mode);
int ui2_highlight_mode_get();
int ui2_highlight_listener_add(HighlightListener callback, void* user);
void ui2_highlight_listeners_free();

// The wait: pumps the loop until the top session has an event (see inwait.cpp).
void input_event_wait(InputEvent* event);
// One pump step: 1 event or command ran, 0 queue empty, 2 a mouse move was handled, -1 quit.
int input_pump_step();
// Auto-repeat tick of a running drag (called by the wait in polling mode).
void input_autorepeat_tick();

// A key pressed while the top session has its own accelerator table: a matching
// entry becomes a command event of the session (1), else 0.
int input_session_key_translate(uint8_t flags, uint16_t key);
