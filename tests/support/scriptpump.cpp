/*
 * Feeds a queue of closures to the message pump: the loop asks whether a step is queued, takes the
 * front one and runs it. The pump's hooks are plain functions, so they reach the queue through one
 * static pointer. Two pumps must therefore not overlap, as the end of either clears that pointer.
 */
#include "support/scriptpump.h"

#include <cstdio>
#include <cstdlib>

ScriptPump* ScriptPump::current_ = nullptr;

ScriptPump::ScriptPump()
{
    static const MsgPumpOps ops{pending, dispatch, wait, wake};
    current_ = this;
    old_ = msgpump_set(&ops);
}

ScriptPump::~ScriptPump()
{
    // The former hooks go back first; a quit still pending is then taken and its code dropped, so
    // the next loop does not meet it.
    msgpump_set(old_);
    int code = 0;
    msgpump_quit_take(&code);
    current_ = nullptr;
}

void ScriptPump::push(std::function<void()> step, bool mouse_move) { steps_.push_back({std::move(step), mouse_move}); }

int ScriptPump::pending() { return current_ && !current_->steps_.empty(); }

int ScriptPump::dispatch()
{
    // The step leaves the queue before it runs, since it may push more steps or enter a nested
    // loop that dispatches from the same queue.
    Step step = std::move(current_->steps_.front());
    current_->steps_.pop_front();
    ++current_->dispatched_;
    step.run();
    return step.mouse_move ? 2 : 1;
}

void ScriptPump::wait(int)
{
    // A wait with nothing left to deliver would block for ever: the script is wrong.
    if (++current_->waits_ > 1000 && current_->steps_.empty()) {
        std::fputs("ScriptPump: the loop waits but the script has no more messages\n", stderr);
        std::abort();
    }
}

void ScriptPump::wake() {}
