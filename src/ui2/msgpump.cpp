/*
 * Holds the replaceable loop operations and a single quit request, which keeps its exit code until
 * a loop takes it.
 */
#include "ui2/msgpump.h"

#include <atomic>

namespace {

int no_pending() { return 0; }
int no_dispatch() { return 1; }
void no_wait(int) {}
void no_wake() {}

const MsgPumpOps empty_loop{no_pending, no_dispatch, no_wait, no_wake};
const MsgPumpOps* current = &empty_loop;
std::atomic<int> quit_posted{0};
std::atomic<int> quit_code{0};

}  // namespace

const MsgPumpOps* msgpump_set(const MsgPumpOps* ops)
{
    const MsgPumpOps* old = current;
    current = ops ? ops : &empty_loop;
    return old;
}

const MsgPumpOps* msgpump_get() { return current; }

void msgpump_quit_post(int code)
{
    // The code is stored before the flag, so a loop that sees the flag also finds the code.
    quit_code.store(code);
    quit_posted.store(1);
    msgpump_wake();
}

int msgpump_quit_pending(int* code)
{
    if (!quit_posted.load()) return 0;
    if (code) *code = quit_code.load();
    return 1;
}

int msgpump_quit_take(int* code)
{
    // Reading and clearing in one step lets just one of several takers get the request.
    if (!quit_posted.exchange(0)) return 0;
    if (code) *code = quit_code.load();
    return 1;
}

void msgpump_wake()
{
    if (current->wake) current->wake();
}
