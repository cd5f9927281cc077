// Process memory tuning through jemalloc's compiled-in settings.
#include "platform/memtune.h"

#include <malloc.h>

#include <cstddef>
#include <cstring>

// Huge pages for the heap and for the allocator's own records. No separate arena for
// blocks of 8 MiB and more: it hands them back to the system as soon as they are freed,
// and the GL driver takes and frees vertex buffers of that size on every draw, so each
// frame paid for them again in page faults and zeroed huge pages.
const char* const MEM_TUNE_SETTINGS = "thp:always,metadata_thp:always,oversize_threshold:0";

// Read by jemalloc before the first allocation. Executables that link jemalloc take
// this file in by this name (cmake: ormix_use_heap); elsewhere it is an unused string.
extern "C" {
extern const char* const malloc_conf;
const char* const malloc_conf = MEM_TUNE_SETTINGS;
}

// jemalloc's control entry, weak so that programs on another allocator still link.
extern "C" int mallctl(const char* name, void* oldp, size_t* oldlenp, void* newp, size_t newlen)
    __attribute__((weak));

int mem_tune_huge_pages()
{
    if (!mallctl) return 0;
    const char* mode = nullptr;
    size_t size = sizeof mode;
    if (mallctl("opt.thp", &mode, &size, nullptr, 0) != 0 || !mode) return 0;
    return std::strcmp(mode, "always") == 0 ? 1 : 0;
}

void mem_tune_heap_release()
{
    if (!mallctl) {
        malloc_trim(0);
        return;
    }
    // Arena 4096 is MALLCTL_ARENAS_ALL: every arena at once.
    mallctl("arena.4096.purge", nullptr, nullptr, nullptr, 0);
}
