#include "ui2/intimed.h"

#include <wx/evtloop.h>
#include <wx/timer.h>

#include "platform/waitable.h"
#include "ui2/insession.h"

namespace {

// A one-shot timer that signals the session's handle; the signal stays set.
class SignalTimer : public wxTimer {
public:
    explicit SignalTimer(Waitable* w) : w_(w) {}
    void Notify() override { waitable_signal(w_); }

private:
    Waitable* w_;
};

}  // namespace

uint64_t input_session_timed_wait(double seconds, int* cancelled)
{
    if (cancelled) *cancelled = 0;
    // Without a running toolkit loop neither the time nor an event could end the wait.
    if (!wxEventLoopBase::GetActive()) return 0;
    const double wait = seconds * 0.4;
    InputSession session{};
    input_session_push(INPUT_MODE_SEMIMODAL, &session);
    Waitable* signal = wait > 0 ? waitable_create() : nullptr;
    SignalTimer timer(signal);
    if (signal) {
        // The session keeps its own reference; without it the time cannot end the wait.
        const int kept = input_session_handles_set(&signal, 1);
        const double ms = wait * 1000.0;
        if (kept == 0) timer.StartOnce(ms >= 2e9 ? 2000000000 : (ms < 1 ? 1 : int(ms)));
        waitable_release(signal);
    }
    InputEvent event{};
    while (event.kind == 0) {
        input_event_clear(&event);
        input_event_wait(&event);
    }
    timer.Stop();
    const uint64_t kind = event.kind;
    if (cancelled) *cancelled = kind == INPUT_EV_CANCEL ? 1 : 0;
    input_event_clear(&event);
    input_session_pop(&session);
    return kind;
}
