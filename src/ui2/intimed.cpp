#include "ui2/intimed.h"

#include "ui2/insession.h"
#include "ui2/msgpump.h"

unsigned long long input_session_timed_wait(double seconds)
{
    const InputHooks* hooks = input_hooks();
    if (!hooks->tick_count) return 0;
    uint32_t start = hooks->tick_count();
    uint32_t limit = uint32_t(seconds * 400.0);
    InputSession session;
    input_session_push(INPUT_MODE_SEMIMODAL, &session);
    input_wants_ok_set(7);
    input_session_busy_add(1);
    InputEvent event{};
    uint64_t kind = 0;
    for (;;) {
        input_event_wait(&event);
        kind = event.kind;
        input_event_clear(&event);
        uint32_t elapsed = hooks->tick_count() - start;
        if (kind || elapsed >= limit) break;
        uint32_t left = limit - elapsed;
        msgpump_get()->wait(int(left < 20 ? left : 20));
    }
    input_session_pop(&session);
    return kind;
}
