// The wait of an input session: pumps the message loop until the top session has an
// event, runs deferred commands on the way (so they meet the admission test inside the
// session), and turns a quit request into a cancel that every outer loop sees again.
#include "ui2/insession.h"

#include "ui2/cmddefer.h"
#include "platform/waitable.h"
#include "ui2/msgpump.h"

namespace {

// Index of the first signalled handle of the top session, or -1.
int signalled_handle(const InputSession* s)
{
    for (int i = 0; i < s->handle_count; ++i)
        if (waitable_is_signalled(s->handles[i])) return i;
    return -1;
}

int handle_event(InputSession* s, int index)
{
    if (index < 0 || !s->event) return 0;
    s->event->kind = INPUT_EV_HANDLE;
    s->event->handle_index = uint32_t(index);
    return 1;
}

}  // namespace

int input_pump_step()
{
    if (cmd_deferred_run()) return 1;
    const MsgPumpOps* pump = msgpump_get();
    for (;;) {
        int code = 0;
        if (msgpump_quit_take(&code)) {
            input_session_cancel(INPUT_CANCEL_QUIT, 0);
            msgpump_quit_post(code);
            return -1;
        }
        if (!pump->pending()) return 0;
        int r = pump->dispatch();
        if (msgpump_quit_pending(nullptr)) continue;
        InputSession* top = input_session_top_get();
        if (!top) return 1;
        if (top->ready) {
            top->ready = 0;
            return 1;
        }
        if (r == 2) return 2;
        if (cmd_deferred_run()) return 1;
    }
}

void input_event_wait(InputEvent* event)
{
    const InputHooks* hooks = input_hooks();
    if (hooks->view_refresh_all) hooks->view_refresh_all();
    InputSession* s = input_session_top_get();
    if (!s) return;
    s->event = event;
    event->kind = 0;
    event->code = 0;
    event->value = 0;
    const MsgPumpOps* pump = msgpump_get();
    bool autorepeat = s->drag_button && input_autoscroll_state(-1);
    if (s->busy || autorepeat) {
        int r = input_pump_step();
        if (event->kind == 0 && s->handle_count && (r == 0 || r == 2)) handle_event(s, signalled_handle(s));
        // The auto-repeat alone need not spin: it ticks at about 60 Hz while nothing comes.
        if (autorepeat && !s->busy && r == 0 && event->kind == 0) pump->wait(16);
        if (autorepeat && event->kind == 0) input_autorepeat_tick();
    } else {
        for (;;) {
            if (s->ready && event->kind) {
                s->ready = 0;
                break;
            }
            int r = input_pump_step();
            if (r == 1 || r == -1) break;
            if (s->handle_count && handle_event(s, signalled_handle(s))) break;
            if (r == 0) pump->wait(-1);
        }
    }
    s->event = nullptr;
    event->cancelled = (s->end_code & 0xff00) ? 1 : 0;
}
