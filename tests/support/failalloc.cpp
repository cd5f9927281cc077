#include "support/failalloc.h"

#include "core/memheap.h"

#include <cstdlib>

namespace {

long g_count = 0;
long g_failures = 0;
long g_fail_at = 0;
bool g_sticky = false;
size_t g_max_request = 0;
const MemHeapHooks* g_previous = nullptr;

bool should_fail(size_t bytes)
{
    ++g_count;
    bool fail = g_fail_at > 0 && (g_count == g_fail_at || (g_sticky && g_count > g_fail_at));
    if (g_max_request && bytes > g_max_request) fail = true;
    if (fail) ++g_failures;
    return fail;
}

void* hook_malloc(size_t bytes) { return should_fail(bytes) ? nullptr : std::malloc(bytes); }

void* hook_calloc(size_t count, size_t size)
{
    size_t bytes = 0;
    if (__builtin_mul_overflow(count, size, &bytes)) return nullptr;
    return should_fail(bytes) ? nullptr : std::calloc(count, size);
}

void* hook_realloc(void* block, size_t bytes)
{
    if (bytes == 0) return std::realloc(block, 0);
    return should_fail(bytes) ? nullptr : std::realloc(block, bytes);
}

const MemHeapHooks hooks = {hook_malloc, hook_calloc, hook_realloc, std::free};

} // namespace

FailAlloc::FailAlloc(long fail_at, bool sticky)
{
    g_count = 0;
    g_failures = 0;
    g_fail_at = fail_at;
    g_sticky = sticky;
    g_max_request = 0;
    g_previous = mem_heap_set_hooks(&hooks);
}

FailAlloc::~FailAlloc() { mem_heap_set_hooks(g_previous); }

long FailAlloc::allocations() const { return g_count; }
long FailAlloc::failures() const { return g_failures; }
void FailAlloc::set_max_request(size_t bytes) { g_max_request = bytes; }
