/*
 * Keeps a stack of input sessions and turns mouse, key, command and tree input into events for the
 * top one. A session states its interest as bits in a wants mask; a producer tests the mask, fills
 * the session's one attached event and raises its ready flag. Cursor, overlay and input mode
 * follow the top of the stack and are set again on push and pop. Windows, views and the clock are
 * reached through a table of optional hooks. The state is shared by the whole file without a lock,
 * so calls must come from one thread.
 */
#include "ui2/insession.h"

#include <cstring>

#include "model/prompt.h"
#include "ui2/cmddefer.h"
#include "core/memheap.h"
#include "platform/waitable.h"
#include "ui2/accel.h"

namespace {

const InputHooks no_hooks{};
// Points at a table at all times, the empty one if need be, so code has to test single hooks but
// not the table.
const InputHooks* hooks = &no_hooks;

InputSession* top = nullptr;
int cursor_kind = 1;
int overlay_kind = 0;
// A null window with view -2 means no view throughout. Clearing the last mouse resets the view
// alone; position and key flags stay.
struct LastMouse {
    ViewRef ref;
    double x, y;
    uint32_t key_flags;
} last_mouse{{nullptr, -2}, 0, 0, 0};
int autoscroll_on = 0;
double autoscroll_last = 0;

struct Listener {
    HighlightListener callback;
    void* user;
    Listener* next;
};
Listener* listeners = nullptr;
int highlight_mode = 0;

bool same_view(const ViewRef& a, const ViewRef& b) { return a.window == b.window && a.view == b.view; }

// Without the hook the kind is 0, which is neither the 1 nor the 2 that the producers test for, so
// no press, drag start, click or hover is produced.
int view_kind(const ViewRef* ref) { return hooks->view_ref_kind ? hooks->view_ref_kind(ref) : 0; }

double now_seconds() { return hooks->tick_count ? hooks->tick_count() / 1000.0 : 0.0; }

void apply_overlay(int kind)
{
    if (kind == overlay_kind) return;
    overlay_kind = kind;
    // The view to repaint is looked up at this moment, so a caller has to bring the drag state and
    // the last mouse view up to date first.
    ViewRef target;
    input_drag_target_get(&target);
    if (hooks->view_invalidate) hooks->view_invalidate(&target);
}

void handles_close(InputSession* s)
{
    // Gives back the references taken in input_session_handles_set. The null pointer and zero
    // count left behind keep a later call from releasing them twice.
    for (int i = 0; i < s->handle_count; ++i) waitable_release(s->handles[i]);
    mem_heap_free(s->handles);
    s->handles = nullptr;
    s->handle_count = 0;
}

// Fills the attached event of the top session and signals it; 0 when there is none.
int produce(uint64_t kind, const ViewRef* target, double x, double y, int32_t button, uint32_t modifiers,
            uint32_t time)
{
    // There is one event and no queue: an event not yet read is overwritten, while its text and
    // items keep their contents.
    if (!top || !top->event) return 0;
    InputEvent* e = top->event;
    e->kind = kind;
    // A null target leaves the former one in the event.
    if (target) e->target = *target;
    e->x = x;
    e->y = y;
    e->button = button;
    e->modifiers = modifiers;
    e->time = time;
    top->ready = 1;
    return 1;
}

// The kinds in effect: the drag's when a drag runs and its kind is above 0.
int cursor_in_effect(const InputSession* s)
{
    if (!s) return 1;
    // A drag kind of 0 or -1 falls back to the session's own: with a drag kind of -1 and a session
    // kind of 3, the result is 3.
    return s->drag_button && s->drag_cursor_kind > 0 ? s->drag_cursor_kind : s->cursor_kind;
}

int overlay_in_effect(const InputSession* s)
{
    if (!s) return 0;
    return s->drag_button && s->drag_overlay_kind > 0 ? s->drag_overlay_kind : s->overlay_kind;
}

void drag_clear(InputSession* s)
{
    s->drag_button = 0;
    s->drag_target = {nullptr, -2};
    s->drag_flags = 0;
}

// Superseding: cancel the top session and queue the command again (id 0 does neither).
void supersede(int id, CmdArg* arg)
{
    if (id == 0) return;
    // The cancel only marks the top session as ended; it stays on the stack until it is popped.
    // That is why the command is deferred and not run here.
    input_session_cancel(INPUT_CANCEL_SUPERSEDED, 0);
    cmd_defer(id, arg, 0);
}

}  // namespace

const InputHooks* input_hooks_set(const InputHooks* next)
{
    // The former table is returned so that a caller can put it back later.
    const InputHooks* old = hooks;
    hooks = next ? next : &no_hooks;
    return old;
}

const InputHooks* input_hooks() { return hooks; }

void input_session_push(uint32_t mode, InputSession* session)
{
    // The caller's storage is wiped without freeing what it points to, so a session that is still
    // on the stack must not be pushed again: its link and buffers would be lost.
    std::memset(session, 0, sizeof *session);
    session->mode = mode;
    session->drag_target = {nullptr, -2};
    InputSession* below = top;
    session->next = below;
    top = session;
    session->saved_input_mode = app_input_mode_get();
    // A semimodal session starts with the own kinds of the session below, not with those of a drag
    // running there.
    if (mode == INPUT_MODE_SEMIMODAL && below) {
        session->cursor_kind = below->cursor_kind;
        session->overlay_kind = below->overlay_kind;
        app_input_mode_set(0);
    } else {
        session->cursor_kind = 1;
        session->overlay_kind = 0;
        // With bit 4 or 16 in the mode, an input mode of 1 becomes -1, so the field stays visible
        // but disabled; 0 and -1 stay as they are. Without these bits the mode becomes 0.
        if (!(mode & (4 | 16))) app_input_mode_set(0);
        else if (session->saved_input_mode > 0) app_input_mode_set(-1);
    }
    input_cursor_set(session->cursor_kind);
    apply_overlay(session->overlay_kind);
    // The focus leaves the window below before it is disabled. window_enable is the fallback when
    // window_graceful is absent or returns 0.
    if (below && below->window) {
        if (hooks->window_has_focus && hooks->window_has_focus(below->window) && hooks->window_activate)
            hooks->window_activate(nullptr);
        if (!(hooks->window_graceful && hooks->window_graceful(below->window, 0)) && hooks->window_enable)
            hooks->window_enable(below->window, 0);
    }
}

// The argument is ignored and the top session goes, so sessions must be popped in the reverse
// order of their pushes. The session's storage and its attached event are not freed here.
void input_session_pop(InputSession*)
{
    InputSession* s = top;
    if (!s) return;
    handles_close(s);
    accel_table_destroy(static_cast<AccelTable*>(s->accel));
    s->accel = nullptr;
    s->window = nullptr;
    mem_heap_free(s->buffer);
    s->buffer = nullptr;
    app_input_mode_set(s->saved_input_mode);
    // Unlinked before cursor and overlay are worked out, since both now come from the session
    // below, or are 1 and 0 for an empty stack.
    top = s->next;
    input_cursor_set(cursor_in_effect(top));
    apply_overlay(overlay_in_effect(top));
    if (top && top->window) {
        // Enabled first and activated after, because a disabled window cannot take the focus.
        if (!(hooks->window_graceful && hooks->window_graceful(top->window, 1)) && hooks->window_enable)
            hooks->window_enable(top->window, 1);
        if (hooks->window_activate) hooks->window_activate(top->window);
    }
}

InputSession* input_session_top_get() { return top; }

// Leaves the event zeroed and ready for reuse. It must have been zeroed once before its first use,
// or the pointers freed here would be garbage.
void input_event_clear(InputEvent* event)
{
    mem_heap_free(event->text);
    mem_heap_free(event->buffer);
    list_intpair_free(&event->items);
    std::memset(event, 0, sizeof *event);
}

int input_session_confirm(uint32_t code, uint32_t modifiers)
{
    if (!top) return 0;
    InputEvent* e = top->event;
    // A session that wants text gets the typed input in place of a confirm, as long as its event
    // is still unused (kind 0). This path leaves end_code alone, so the session is not marked as
    // ended.
    if ((top->wants & 0x400) && e && e->kind == 0 && hooks->input_area_text) {
        char16_t* text = nullptr;
        // The text is taken over only on a result of 1; otherwise the buffer is freed and a plain
        // confirm follows.
        if (hooks->input_area_text(&text, int(top->wants & 0x800000 ? 0x800000 : 0)) == 1) {
            mem_heap_free(e->text);
            e->text = text;
            e->kind = INPUT_EV_TEXT;
            top->ready = 1;
            return 1;
        }
        mem_heap_free(text);
    }
    if (e) {
        e->kind = INPUT_EV_CONFIRM;
        e->code = code;
        e->modifiers = modifiers;
    }
    // Set without an attached event too, so that such a session can still be ended.
    top->end_code = code;
    top->ready = 1;
    return 1;
}

int input_session_cancel_of(InputSession* s, uint32_t code, uint32_t modifiers)
{
    if (!s) return 0;
    // With the drag gone, later moves and the release cannot overwrite the cancel with drag
    // events.
    drag_clear(s);
    if (s->event) {
        s->event->kind = INPUT_EV_CANCEL;
        s->event->code = code;
        s->event->modifiers = modifiers;
    }
    s->end_code = code;
    s->ready = 1;
    return 1;
}

int input_session_cancel(uint32_t code, uint32_t modifiers) { return input_session_cancel_of(top, code, modifiers); }

void input_session_code_clear()
{
    if (top) top->end_code = 0;
}

uint32_t input_session_end_code_get(const InputSession* session) { return session ? session->end_code : 0; }

int input_session_signal(int value)
{
    if (!top) return -1;
    int old = top->ready;
    // A negative value only asks for the flag. The result -1 means that there is no session.
    if (value >= 0) top->ready = value;
    return old;
}

int input_session_busy_add(int n)
{
    if (!top) return 0;
    top->busy += n;
    return top->busy;
}

int input_session_handles_set(Waitable* const* handles, int count)
{
    if (!top) return 1;
    // The old handles are released before the new ones are retained, so a handle in both sets
    // needs a reference held elsewhere.
    handles_close(top);
    // Stays 1 when the count is zero or less, which just empties the set; 0 means stored and -1
    // out of memory.
    int rc = 1;
    if (count > 0) {
        top->handles = static_cast<Waitable**>(mem_heap_malloc(size_t(count) * sizeof(Waitable*)));
        if (!top->handles) {
            rc = -1;
        } else {
            for (int i = 0; i < count; ++i) {
                waitable_retain(handles[i]);
                top->handles[i] = handles[i];
            }
            top->handle_count = count;
            rc = 0;
        }
    }
    // Raised after a failure as well, because the old set is gone in each case.
    top->ready = 1;
    return rc;
}

void input_session_accel_set(const AccelEntry* entries, int count)
{
    if (!top) return;
    accel_table_destroy(static_cast<AccelTable*>(top->accel));
    top->accel = accel_table_create(entries, count);
}

void input_session_window_set(void* window)
{
    if (!top) return;
    top->window = window;
    // Drops the same two bits that input_wants_text_set replaces, so a confirm no longer reads the
    // input area for this session.
    top->wants &= ~uint64_t(0xc00);
    if (window && hooks->window_focus && !(hooks->window_has_focus && hooks->window_has_focus(window)))
        hooks->window_focus(window);
}

void* input_session_window_get() { return top ? top->window : nullptr; }
void input_session_mouse_activate_set()
{
    if (top) top->mouse_activate = 1;
}
int input_session_mouse_activate_get() { return top ? top->mouse_activate : 0; }
uint32_t input_session_tracking_get() { return top ? top->drag_button : 0; }

int input_session_cursor_kind(int kind)
{
    if (!top) return cursor_kind;
    // A negative kind only asks. A new one is stored even during a drag, but the drag's kind stays
    // in effect if it is above 0, so the result can differ from the argument.
    if (kind >= 0) {
        top->cursor_kind = kind;
        input_cursor_set(cursor_in_effect(top));
    }
    return cursor_in_effect(top);
}

int input_session_overlay_kind(int kind)
{
    if (!top) return overlay_kind;
    if (kind >= 0) {
        top->overlay_kind = kind;
        apply_overlay(overlay_in_effect(top));
    }
    return overlay_in_effect(top);
}

// Wants setters.
namespace {
// Bits add up over calls, and a call without bits clears the whole group: input_wants_ok_set(1)
// and then (2) leave 3, and (0) clears them all.
void wants_group(uint64_t clear, uint64_t bits)
{
    if (!top) return;
    if (bits == 0) top->wants &= ~clear;
    else top->wants |= bits;
}
}  // namespace

void input_wants_ok_set(uint32_t a) { wants_group(0x7, a & 7); }
// Button 1 gives 0x80 for a drag that starts at the press and 0x10 for one that starts on
// movement. The clear mask spans both ranges, so a zero removes both whatever at_press says.
void input_wants_drag_set(uint32_t a, int at_press) { wants_group(0x3f0, uint64_t(a & 7) << (at_press ? 7 : 4)); }
void input_wants_hover_set(int on) { wants_group(0x8, on ? 0x8 : 0); }
void input_wants_plot_click_set(uint32_t a) { wants_group(0xe000, uint64_t(a & 7) << 13); }
void input_wants_plot_drag_set(uint32_t a, int at_press)
{
    wants_group(0x7e0000, uint64_t(a & 7) << (at_press ? 20 : 17));
}
void input_wants_plot_hover_set(int on) { wants_group(0x10000, on ? 0x10000 : 0); }
void input_wants_text_set(uint64_t bits)
{
    if (!top) return;
    // The two bits of 0xc00 are replaced, while 0x800000 is only added here and outlasts a later
    // call without it.
    top->wants = (top->wants & ~uint64_t(0xc00)) | (bits & 0x800c00);
    app_input_mode_set(1);
}
void input_wants_tree_set(uint64_t bits)
{
    if (top) top->wants |= bits & 0xe000000;
}
void input_wants_extra_key_set()
{
    if (top) top->wants |= 0x1000;
}

// Drags.
void input_drag_spec_init(InputDragSpec* spec, int a, int b)
{
    // With a = 1 and b = 0 the flags are 3. input_view_action_allowed reads them: 1 permits action
    // 8 on the drag's view, 2 permits actions 2 and 4.
    spec->flags = 1 | (a == 1 ? 2 : 0) | (b == 1 ? 8 : 0);
    spec->cursor_kind = -1;
    spec->overlay_kind = -1;
}

int input_drag_begin(const ViewRef* target, uint32_t button, const InputDragSpec* spec)
{
    if (!top) return 0;
    top->drag_button = button;
    top->drag_target = target ? *target : ViewRef{nullptr, -2};
    top->drag_flags = spec ? spec->flags : 0;
    top->drag_cursor_kind = spec ? spec->cursor_kind : -1;
    top->drag_overlay_kind = spec ? spec->overlay_kind : -1;
    int overlay = overlay_in_effect(top);
    // With an overlay in effect the cursor kind is 0, whatever kind the drag asked for.
    if (overlay != 0) {
        apply_overlay(overlay);
        input_cursor_set(0);
    } else {
        apply_overlay(0);
        input_cursor_set(cursor_in_effect(top));
    }
    // Restarts the clock, so the first pan does not count time from before the drag.
    autoscroll_last = now_seconds();
    return 1;
}

void input_drag_target_get(ViewRef* dst)
{
    *dst = top && top->drag_button ? top->drag_target : last_mouse.ref;
}

void input_drag_target_or_none(ViewRef* dst)
{
    *dst = top && top->drag_button ? top->drag_target : ViewRef{nullptr, -2};
}

void input_last_mouse_set(const ViewRef* ref, double x, double y, uint32_t key_flags)
{
    last_mouse = {ref ? *ref : ViewRef{nullptr, -2}, x, y, key_flags};
}

void input_last_mouse_get(ViewRef* ref, double* x, double* y, uint32_t* key_flags)
{
    if (ref) *ref = last_mouse.ref;
    if (x) *x = last_mouse.x;
    if (y) *y = last_mouse.y;
    if (key_flags) *key_flags = last_mouse.key_flags;
}

void input_last_mouse_clear() { last_mouse.ref = {nullptr, -2}; }

// Producers.
int input_on_button_down(const ViewRef* ref, uint32_t a, double x, double y, uint32_t modifiers, uint32_t time)
{
    // Recorded even without a session, because input_drag_target_get falls back on this view
    // outside a drag.
    input_last_mouse_set(ref, x, y, modifiers);
    if (!top) return 0;
    int kind = view_kind(ref);
    // Button 1 needs want bit 0x80 in a view of kind 1 and yields event kind 0x400; in a view of
    // kind 2 the pair is 0x100000 and 0x1000000.
    if ((top->wants & (uint64_t(a) << 7)) && kind == 1) return produce(uint64_t(a) << 10, ref, x, y, int(a), modifiers, time);
    if ((top->wants & (uint64_t(a) << 20)) && kind == 2) return produce(uint64_t(a) << 24, ref, x, y, int(a), modifiers, time);
    return 0;
}

int input_on_drag_move_check(const ViewRef* ref, uint32_t a, double x, double y, uint32_t modifiers, uint32_t time)
{
    input_last_mouse_set(ref, x, y, modifiers);
    if (!top) return 0;
    int kind = view_kind(ref);
    // Tests the bits for movement but yields the same event kinds as a press, so a session handles
    // both drag starts alike.
    if ((top->wants & (uint64_t(a) << 4)) && kind == 1) return produce(uint64_t(a) << 10, ref, x, y, int(a), modifiers, time);
    if ((top->wants & (uint64_t(a) << 17)) && kind == 2) return produce(uint64_t(a) << 24, ref, x, y, int(a), modifiers, time);
    return 0;
}

int input_on_button_up_click(const ViewRef* ref, uint32_t a, double x, double y, uint32_t modifiers, uint32_t time)
{
    input_last_mouse_set(ref, x, y, modifiers);
    // A release during a drag is no click; input_on_drag_end reports it.
    if (!top || top->drag_button) return 0;
    int kind = view_kind(ref);
    if ((top->wants & a) && kind == 1) return produce(uint64_t(a) << 7, ref, x, y, int(a), modifiers, time);
    if ((top->wants & (uint64_t(a) << 13)) && kind == 2) return produce(uint64_t(a) << 21, ref, x, y, int(a), modifiers, time);
    // A left click counts as a zero-length drag start.
    if (a == 1 && (top->wants & 0x10) && kind == 1) return produce(1024, ref, x, y, 1, modifiers, time);
    if (a == 1 && (top->wants & 0x20000) && kind == 2) return produce(0x1000000, ref, x, y, 1, modifiers, time);
    return 0;
}

int input_on_drag_move(const ViewRef* ref, double x, double y, uint32_t modifiers, uint32_t time)
{
    input_last_mouse_set(ref, x, y, modifiers);
    if (!top || !top->drag_button) return 0;
    uint32_t b = top->drag_button;
    // The event names the view the drag began in, even when the pointer is now over the one passed
    // in.
    return produce(uint64_t(b) << 13, &top->drag_target, x, y, int(b), modifiers, time);
}

int input_on_drag_end(double x, double y, uint32_t modifiers, uint32_t button, uint32_t time)
{
    if (!top || !top->drag_button) return 0;
    uint32_t b = top->drag_button;
    ViewRef target = top->drag_target;
    // Makes the drag's view the last mouse view, so the overlay change below still repaints it
    // once the drag is cleared.
    input_last_mouse_set(&target, x, y, modifiers);
    int rc = produce(uint64_t(b) << 16, &target, x, y, int(button ? button : b), modifiers, time);
    // Cursor and overlay depend on the drag button, so the drag is cleared before they are worked
    // out, but after its last event is written.
    drag_clear(top);
    input_cursor_set(cursor_in_effect(top));
    apply_overlay(overlay_in_effect(top));
    return rc;
}

int input_on_hover(const ViewRef* ref, double x, double y, uint32_t modifiers, uint32_t time)
{
    input_last_mouse_set(ref, x, y, modifiers);
    if (!top) return 0;
    int kind = view_kind(ref);
    if ((top->wants & 0x8) && kind == 1) return produce(INPUT_EV_HOVER, ref, x, y, 0, modifiers, time);
    if ((top->wants & 0x10000) && kind == 2) return produce(INPUT_EV_PLOT_HOVER, ref, x, y, 0, modifiers, time);
    return 0;
}

int input_on_drag_keys(uint32_t modifiers, uint32_t time)
{
    last_mouse.key_flags = modifiers;
    if (!top || !top->drag_button) return 0;
    uint32_t b = top->drag_button;
    // A key change brings no position of its own, so the last known one is repeated.
    return produce(uint64_t(b) << 33, &last_mouse.ref, last_mouse.x, last_mouse.y, int(b), modifiers, time);
}

int input_capture_state_check(ViewRef* ref, int captured)
{
    if (!top || !top->drag_button) return 1;
    if (!captured) {
        // Without the capture only the drag's own view passes. Another view gets 0 and the last
        // mouse view is forgotten.
        if (top->drag_target.window || top->drag_target.view != -2) {
            if (same_view(top->drag_target, *ref)) return 1;
            input_last_mouse_clear();
        }
        return 0;
    }
    if (ref->window == top->drag_target.window) {
        if (ref->view == top->drag_target.view) return 2;
        // A captured drag that began in view 2 and passes over view 5 of the same window goes on
        // being reported for view 2.
        ref->view = top->drag_target.view;
        return 3;
    }
    return 0;
}

int input_autoscroll_state(int value)
{
    int old = autoscroll_on;
    if (value < 0) return old;
    if (value && !old) {
        // The clock restarts only on the change from off to on, so repeated calls do not lose time
        // that has not been panned yet.
        autoscroll_last = now_seconds();
        input_session_signal(1);
    }
    autoscroll_on = value ? 1 : 0;
    return old;
}

double input_autoscroll_elapsed()
{
    const double now = now_seconds();
    // A tick count that has wrapped round gives 0 instead of a negative time.
    const double dt = now > autoscroll_last ? now - autoscroll_last : 0.0;
    autoscroll_last = now;
    return dt;
}

void input_window_destroyed(void* window)
{
    if (!window) return;
    // Copied before the last mouse view is cleared below, because the hover test needs the view as
    // it was.
    const ViewRef hovered = last_mouse.ref;
    ViewRef target;
    input_drag_target_get(&target);
    if (target.window == window) input_last_mouse_clear();
    // A session hovering over the window would wait for events that never come.
    if (top && (top->wants & 0x10008) && hovered.window == window) input_session_cancel(INPUT_CANCEL_CLOSED, 0);
    // Covered sessions can hold drags too, so the whole stack is searched and not just its top.
    for (InputSession* s = top; s; s = s->next)
        if (s->drag_button && s->drag_target.window == window) input_session_cancel_of(s, INPUT_CANCEL_CLOSED, 0);
}

void input_autorepeat_tick()
{
    if (!top || !top->drag_button || !autoscroll_on) return;
    // Taken before the early returns, so time spent where no pan is possible is not added to a
    // later one.
    const double dt = input_autoscroll_elapsed();
    ViewRef target = top->drag_target;
    double x = last_mouse.x, y = last_mouse.y;
    const bool captured = hooks->mouse_captured && hooks->mouse_captured(&target);
    if (!captured) {
        // The pointer left the view without the capture: where it is now, through the view.
        double p[2] = {0, 0};
        if (!hooks->cursor_screen_pos || !hooks->cursor_screen_pos(p)) return;
        if (hooks->cursor_over_window && hooks->cursor_over_window(top->window, p)) return;
        if (!hooks->view_point_to_view || !hooks->view_point_to_view(&target, p)) return;
        x = p[0], y = p[1];
    }
    if (hooks->view_edge_autopan) hooks->view_edge_autopan(&target, x, y, dt);
    // Within the view no move is made up here. Past its edge the pointer may stand still while the
    // view pans, so a move is produced: at x = 1.05, but not at x = 1.
    if (x >= 0 && x <= 1 && y >= 0 && y <= 1) return;
    const ViewRef none{nullptr, -2};
    input_on_drag_move(captured ? &target : &none, x, y, 0, hooks->tick_count ? hooks->tick_count() : 0);
}

int input_view_action_allowed(const ViewRef* ref, int action)
{
    for (InputSession* s = top; s; s = s->next) {
        if (!s->drag_button || s->drag_target.window != ref->window) continue;
        // Action 1 is refused for the whole window of a drag, the other actions only for the
        // drag's own view.
        if (action == 1) return 0;
        if (s->drag_target.view == ref->view) {
            if (action == 8 && !(s->drag_flags & 1)) return 0;
            if ((action == 2 || action == 4) && !(s->drag_flags & 2)) return 0;
        }
    }
    return 1;
}

int input_command_admit(int cls, int id, CmdArg* arg)
{
    uint32_t modes = 0;
    // The modes of all sessions are joined, so a covered session restricts commands as much as the
    // top one.
    for (InputSession* s = top; s; s = s->next) modes |= s->mode;
    if (modes) {
        if (cls == 1 || cls == 8 || cls == 64) {
            supersede(id, arg);
            return 0;
        }
        if (cls == 4) {
            // The refusal is tested before the superseding: joined modes of 12 (8 and 4) turn a
            // class 4 command away and cancel nothing.
            if (modes & 8) return 0;
            if (modes & 4) {
                supersede(id, arg);
                return 0;
            }
        }
        if (cls == 16) {
            if (modes & 1) return 0;
            if (modes & 4) {
                supersede(id, arg);
                return 0;
            }
        }
    }
    if (hooks->workspace_for_class) hooks->workspace_for_class(cls);
    return 1;
}

int input_tree_event(int entity_kind, uint32_t flag)
{
    uint64_t want = entity_kind == 4 ? 0x2000000 : entity_kind == 6 ? 0x4000000 : entity_kind == 17 ? 0x8000000 : 0;
    if (!top || !want || !(top->wants & want)) return -1;
    if (top->event) {
        // The event kind is the want bit moved up by four: entity kind 4 has want 0x2000000 and
        // gives 0x20000000.
        top->event->kind = want << 4;
        top->event->tree_flag = flag;
        top->ready = 1;
    }
    return 0;
}

int input_tree_items_add(int entity_kind, const IntList* list)
{
    if (!top || !top->event || !list) return -1;
    // The list's items are counted from 1. When an append fails, those added before it stay in the
    // event.
    for (int i = 1; i <= list->count; ++i)
        if (list_intpair_append(list->items[i], entity_kind, &top->event->items) < 0) return -8001;
    return 0;
}

int input_command_event(int id)
{
    if (!top || !top->event) return 0;
    top->event->kind = INPUT_EV_COMMAND;
    top->event->value = id;
    top->ready = 1;
    return 1;
}

void input_cursor_set(int kind)
{
    if (kind == cursor_kind) return;
    cursor_kind = kind;
    if (hooks->cursor_shape_set) hooks->cursor_shape_set(kind);
}

void input_cursor_reapply()
{
    // Calls the hook for an unchanged kind too, which input_cursor_set would skip.
    if (hooks->cursor_shape_set) hooks->cursor_shape_set(cursor_kind);
}

int input_cursor_kind_get() { return cursor_kind; }

int input_overlay_kind_set(int kind)
{
    int old = overlay_kind;
    if (kind >= 0) apply_overlay(kind);
    return old;
}

int ui2_highlight_mode_set(int mode)
{
    int old = highlight_mode;
    // The listeners run before the mode is stored, so within a callback ui2_highlight_mode_get
    // still gives the old mode; the new one is the argument.
    if (mode != highlight_mode)
        for (Listener* l = listeners; l; l = l->next) l->callback(mode, l->user);
    highlight_mode = mode;
    return old;
}

int ui2_highlight_mode_get() { return highlight_mode; }

int ui2_highlight_listener_add(HighlightListener callback, void* user)
{
    if (!callback) return -2;
    Listener* l = static_cast<Listener*>(mem_heap_malloc(sizeof(Listener)));
    if (!l) return -1;
    *l = {callback, user, listeners};
    // New listeners go to the front and are therefore called before older ones.
    listeners = l;
    return highlight_mode;
}

void ui2_highlight_listeners_free()
{
    while (listeners) {
        Listener* next = listeners->next;
        mem_heap_free(listeners);
        listeners = next;
    }
}

int input_session_key_translate(uint8_t flags, uint16_t key)
{
    if (!top || !top->accel) return 0;
    int command = accel_table_translate(static_cast<const AccelTable*>(top->accel), flags, key);
    // Command 0 counts as no match. A match also gives 0 when the session has no event to carry
    // it.
    return command ? input_command_event(command) : 0;
}
