#include "core/timeline.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <unistd.h>

namespace {

double boot_seconds()
{
    timespec t{};
    clock_gettime(CLOCK_BOOTTIME, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

// The process's start in seconds since boot: field 22 of /proc/self/stat, in clock ticks.
// The command name (field 2) may hold spaces and parentheses, so fields count from the
// last ')'. Unreadable: now, so that marks count from the first one.
double process_start()
{
    char text[1024] = {};
    if (FILE* f = std::fopen("/proc/self/stat", "rb")) {
        const size_t n = std::fread(text, 1, sizeof text - 1, f);
        std::fclose(f);
        text[n] = 0;
    }
    const char* p = std::strrchr(text, ')');
    const long ticks = sysconf(_SC_CLK_TCK);
    if (!p || ticks <= 0) return boot_seconds();
    // After ')': field 3 is the state; field 22 is nineteen fields on.
    for (int field = 2; field < 22 && p; ++field) p = std::strchr(p + 1, ' ');
    if (!p) return boot_seconds();
    return double(std::strtoull(p + 1, nullptr, 10)) / double(ticks);
}

// Resident memory in MiB (/proc/self/statm, in pages): on a machine where fresh pages are
// dear, the memory a step touches first explains much of its time. -1 when unreadable.
long resident_mib()
{
    unsigned long size = 0, resident = 0;
    FILE* f = std::fopen("/proc/self/statm", "rb");
    if (!f) return -1;
    const int n = std::fscanf(f, "%lu %lu", &size, &resident);
    std::fclose(f);
    const long page = sysconf(_SC_PAGESIZE);
    return n == 2 && page > 0 ? long(resident * (unsigned long)page >> 20) : -1;
}

int level_read()
{
    const char* v = std::getenv("ORMIX_TIMELINE");
    if (!v || !*v || std::strcmp(v, "0") == 0) return 0;
    return std::strcmp(v, "2") == 0 ? 2 : 1;
}

}  // namespace

int timeline_level()
{
    static const int level = level_read();
    return level;
}

void timeline_mark(const char* label)
{
    if (!timeline_level()) return;
    static const double start = [] {
        const double t = process_start();
        // The start on the boot clock, for lining marks up with profiles taken on it
        // (perf record -k CLOCK_BOOTTIME).
        std::fprintf(stderr, "timeline start %.3f s after boot\n", t);
        return t;
    }();
    std::fprintf(stderr, "timeline %8.1f %5ld MiB %s\n", (boot_seconds() - start) * 1000.0, resident_mib(),
                 label ? label : "");
}
