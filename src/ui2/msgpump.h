// The message loop as the input sessions and the application pump it: the wx loop
// in the program, a scripted queue in tests. The quit request stands for a posted
// quit message: it stays pending until a loop takes it.
#pragma once

struct MsgPumpOps {
    int (*pending)();  // a message waits
    // Handles one message: 1 handled, 2 the message was a mouse move.
    int (*dispatch)();
    // Blocks until a message arrives or the loop is woken; timeout_ms < 0: no limit.
    void (*wait)(int timeout_ms);
    void (*wake)();  // any thread
};
// Returns the previous operations; null restores the built-in empty loop.
const MsgPumpOps* msgpump_set(const MsgPumpOps* ops);
const MsgPumpOps* msgpump_get();

// Posts the quit request with its exit code and wakes the loop.
void msgpump_quit_post(int code);
// 1 with the code when a quit request is pending (left pending).
int msgpump_quit_pending(int* code);
// Takes a pending quit request: 1 with its code, 0 when none.
int msgpump_quit_take(int* code);
void msgpump_wake();
