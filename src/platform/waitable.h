// A waitable flag that other threads set and the UI thread's input sessions wait
// on: setting it wakes the GUI loop through the wake hook.
#pragma once

struct Waitable;

// Null when memory runs short; one reference, not signalled.
Waitable* waitable_create();
void waitable_retain(Waitable* w);
void waitable_release(Waitable* w);
// Thread-safe; wakes the waiting loop.
void waitable_signal(Waitable* w);
void waitable_reset(Waitable* w);
int waitable_is_signalled(const Waitable* w);

// Called (from any thread) after a waitable is signalled; returns the previous hook.
using WaitableWakeFn = void (*)();
WaitableWakeFn waitable_wake_hook_set(WaitableWakeFn fn);
