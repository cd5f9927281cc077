/*
 * Puts four hooks in front of the core heap that count requests, refuse the chosen ones and keep a
 * balance of held bytes. should_fail() decides before the heap is asked, held_add() books a new
 * block, and hook_free() and hook_realloc() take old ones off. The hooks find their counters
 * through g_state, so nested objects must be destroyed in the reverse order of their construction.
 */
#include "support/failalloc.h"

#include "core/memheap.h"

#include <cstdint>
#include <cstdlib>
#include <vector>

namespace {

// One counting state per FailAlloc; nested objects stack and each restores what it replaced.
struct State {
    long count = 0;
    long failures = 0;
    long fail_at = 0;
    bool sticky = false;
    size_t max_request = 0;
    int64_t held = 0;  // bytes allocated less bytes freed since construction
    int64_t peak = 0;
    std::vector<size_t> requests;
    const MemHeapHooks* previous_hooks = nullptr;
    State* previous_state = nullptr;
};

State* g_state = nullptr;

bool should_fail(size_t bytes)
{
    State& s = *g_state;
    ++s.count;
    s.requests.push_back(bytes);
    // count is already raised here, so with fail_at 3 the third request fails, and with sticky the
    // later ones too.
    bool fail = s.fail_at > 0 && (s.count == s.fail_at || (s.sticky && s.count > s.fail_at));
    if (s.max_request && bytes > s.max_request) fail = true;
    if (fail) ++s.failures;
    return fail;
}

// Sizes as the heap reports them, so that a block counts the same when it is freed.
void* held_add(void* block)
{
    State& s = *g_state;
    s.held += int64_t(mem_heap_usable_size(block));
    if (s.held > s.peak) s.peak = s.held;
    return block;
}

void* hook_malloc(size_t bytes) { return should_fail(bytes) ? nullptr : held_add(std::malloc(bytes)); }

void* hook_calloc(size_t count, size_t size)
{
    size_t bytes = 0;
    if (__builtin_mul_overflow(count, size, &bytes)) return nullptr;
    return should_fail(bytes) ? nullptr : held_add(std::calloc(count, size));
}

void hook_free(void* block)
{
    // The size must be asked while the block still exists. held can fall below zero when blocks
    // older than this object are freed.
    g_state->held -= int64_t(mem_heap_usable_size(block));
    std::free(block);
}

void* hook_realloc(void* block, size_t bytes)
{
    // A refusal returns before the heap is touched, so the caller's old block stays valid, as
    // after a real failure.
    if (bytes != 0 && should_fail(bytes)) return nullptr;
    // Read before the call, which may free the block. Growing from 100 to 200 usable bytes takes
    // off 100 and then adds 200, so the peak never counts both.
    const int64_t before = int64_t(mem_heap_usable_size(block));
    void* moved = std::realloc(block, bytes);
    // A size of 0 frees the block; a failure keeps it.
    if (moved || bytes == 0) g_state->held -= before;
    return moved ? held_add(moved) : nullptr;
}

const MemHeapHooks hooks = {hook_malloc, hook_calloc, hook_realloc, hook_free};

State& self(void* p) { return *static_cast<State*>(p); }

} // namespace

FailAlloc::FailAlloc(long fail_at, bool sticky) : state_(new State)
{
    State& s = self(state_);
    s.fail_at = fail_at;
    s.sticky = sticky;
    s.previous_state = g_state;
    // Set before the hooks go in, because they use g_state without checking it; the destructor
    // undoes the two in the opposite order.
    g_state = &s;
    s.previous_hooks = mem_heap_set_hooks(&hooks);
}

FailAlloc::~FailAlloc()
{
    State& s = self(state_);
    mem_heap_set_hooks(s.previous_hooks);
    g_state = s.previous_state;
    delete &s;
}

long FailAlloc::allocations() const { return self(state_).count; }
long FailAlloc::failures() const { return self(state_).failures; }
void FailAlloc::set_max_request(size_t bytes) { self(state_).max_request = bytes; }
int64_t FailAlloc::peak_bytes() const { return self(state_).peak; }
std::vector<size_t> FailAlloc::requests() const { return self(state_).requests; }
