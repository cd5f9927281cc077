// A scripted message loop for input-session tests: each queued step stands for one
// window message and runs when the loop dispatches it. Installed for the object's life.
#pragma once
#include <deque>
#include <functional>

#include "ui2/msgpump.h"

class ScriptPump {
public:
    ScriptPump();
    ~ScriptPump();
    ScriptPump(const ScriptPump&) = delete;
    ScriptPump& operator=(const ScriptPump&) = delete;

    // One message; mouse_move makes the dispatch report a mouse move.
    void push(std::function<void()> step, bool mouse_move = false);
    int dispatched() const { return dispatched_; }
    int waits() const { return waits_; }
    bool empty() const { return steps_.empty(); }

private:
    struct Step {
        std::function<void()> run;
        bool mouse_move;
    };
    static int pending();
    static int dispatch();
    static void wait(int timeout_ms);
    static void wake();
    static ScriptPump* current_;
    std::deque<Step> steps_;
    int dispatched_ = 0;
    int waits_ = 0;
    const MsgPumpOps* old_;
};
