/*
 * A reference-counted flag held in atomics: signalling stores the flag before it calls the one
 * process-wide hook, so a loop that tests the flag once woken finds it set.
 */
#include "platform/waitable.h"

#include <atomic>
#include <new>

#include "core/memheap.h"

struct Waitable {
    std::atomic<int> refs;
    std::atomic<int> signalled;
};

namespace {
std::atomic<WaitableWakeFn> wake_hook{nullptr};
}

Waitable* waitable_create()
{
    void* block = mem_heap_malloc(sizeof(Waitable));
    if (!block) return nullptr;
    Waitable* w = new (block) Waitable;
    w->refs.store(1);
    w->signalled.store(0);
    return w;
}

void waitable_retain(Waitable* w)
{
    if (w) w->refs.fetch_add(1);
}

void waitable_release(Waitable* w)
{
    // fetch_sub returns the count before the subtraction, so just the caller that sees 1 destroys
    // the object. Placement new in waitable_create is why the destructor is called by hand.
    if (w && w->refs.fetch_sub(1) == 1) {
        w->~Waitable();
        mem_heap_free(w);
    }
}

void waitable_signal(Waitable* w)
{
    if (!w) return;
    w->signalled.store(1);
    WaitableWakeFn fn = wake_hook.load();
    if (fn) fn();
}

void waitable_reset(Waitable* w)
{
    if (w) w->signalled.store(0);
}

int waitable_is_signalled(const Waitable* w) { return w && w->signalled.load() ? 1 : 0; }

WaitableWakeFn waitable_wake_hook_set(WaitableWakeFn fn) { return wake_hook.exchange(fn); }
