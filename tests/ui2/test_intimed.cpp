// The timed wait under the toolkit's own loop: the time, an event with no time, and Esc.
#include "ui2/intimed.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>

#include <wx/evtloop.h>
#include <wx/timer.h>

#include "platform/waitable.h"
#include "support/wxsession.h"
#include "ui2/insession.h"
#include "ui2/msgpump.h"

namespace {

// The program's pump: the toolkit's loop, woken by signalled handles.
struct LoopPump {
    wxEventLoop loop;
    // Declared after the loop it points to, so it is destroyed first and the former active loop
    // comes back while this one still exists.
    wxEventLoopActivator active{&loop};
    const MsgPumpOps* old_ops;
    WaitableWakeFn old_wake;
    LoopPump()
    {
        // Static because the pump is handed its address. The lambdas capture nothing and find the
        // loop through GetActive(). A negative wait becomes 1000 ms, so -1 gives 1000 and 250
        // stays 250.
        static const MsgPumpOps ops{
            [] { return wxEventLoopBase::GetActive()->Pending() ? 1 : 0; },
            [] {
                wxEventLoopBase::GetActive()->Dispatch();
                return 1;
            },
            [](int ms) { wxEventLoopBase::GetActive()->DispatchTimeout(ms < 0 ? 1000 : unsigned(ms)); },
            [] { wxWakeUpIdle(); }};
        old_ops = msgpump_set(&ops);
        old_wake = waitable_wake_hook_set([] { wxWakeUpIdle(); });
    }
    // The body runs before the members go, so the old hooks are back before the loop is
    // deactivated.
    ~LoopPump()
    {
        msgpump_set(old_ops);
        waitable_wake_hook_set(old_wake);
    }
};

double seconds_since(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace

TEST(TimedWait, EndsAfterTheTimeOrAtAnEventAndEscSetsTheFlag)
{
    WxSession wx;
    ASSERT_TRUE(wx.ok);
    int cancelled = -1;
    // Called before the pump exists; the -1 shows that the flag is written even when nothing is
    // waited for.
    EXPECT_EQ(input_session_timed_wait(5, &cancelled), 0u);  // no loop runs: nothing to wait in
    EXPECT_EQ(cancelled, 0);
    LoopPump pump;
    struct Case {
        const char* what;
        double seconds;
        int event_after_ms;  // 0 none
        std::function<void()> event;
        uint64_t kind;
        int cancelled;
        // The least time allows 50 ms of slack: an event at 300 ms must not end the wait before
        // 0.25 s.
        double least, most;  // seconds
    };
    const Case cases[] = {
        {"5 s, left alone", 5, 0, nullptr, INPUT_EV_HANDLE, 0, 1.9, 4.0},
        {"0 s waits for an event", 0, 300, [] { input_session_confirm(INPUT_CONFIRM_ENTER, 0); }, INPUT_EV_CONFIRM, 0,
         0.25, 2.0},
        {"Esc ends it early", 5, 200, [] { input_session_cancel(INPUT_CANCEL_ESC, 0); }, INPUT_EV_CANCEL, 1, 0.15,
         1.5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        wxTimer later;
        later.Bind(wxEVT_TIMER, [&c](wxTimerEvent&) { c.event(); });
        // With 0 the timer never starts, which keeps the empty function of the first case from
        // being called.
        if (c.event_after_ms) later.StartOnce(c.event_after_ms);
        const auto start = std::chrono::steady_clock::now();
        EXPECT_EQ(input_session_timed_wait(c.seconds, &cancelled), c.kind);
        const double took = seconds_since(start);
        EXPECT_GE(took, c.least);
        EXPECT_LT(took, c.most);
        EXPECT_EQ(cancelled, c.cancelled);
        // The wait must leave no session behind, or the next case would start on top of it.
        EXPECT_EQ(input_session_top_get(), nullptr);
    }
}
