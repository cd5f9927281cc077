// Process memory tuning through the C library's tunables and one restart.
#include "platform/memtune.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

const char* const MEM_TUNE_ENTRY = "glibc.malloc.hugetlb=1";

const char* mem_tune_value(const char* current, char* out, int out_size)
{
    if (!out || out_size <= 0) return "";
    out[0] = 0;
    if (current && std::strstr(current, "glibc.malloc.hugetlb")) return out;
    const int n = current && *current ? std::snprintf(out, size_t(out_size), "%s:%s", current, MEM_TUNE_ENTRY)
                                      : std::snprintf(out, size_t(out_size), "%s", MEM_TUNE_ENTRY);
    if (n < 0 || n >= out_size) out[0] = 0;  // too long to extend: leave the user's value alone
    return out;
}

const char* mem_tune_value_restored(const char* current, char* out, int out_size)
{
    if (!out || out_size <= 0) return "";
    out[0] = 0;
    if (!current) return out;
    const size_t n = std::strlen(current), e = std::strlen(MEM_TUNE_ENTRY);
    size_t keep = n;
    if (n == e && std::strcmp(current, MEM_TUNE_ENTRY) == 0)
        keep = 0;
    else if (n > e && current[n - e - 1] == ':' && std::strcmp(current + n - e, MEM_TUNE_ENTRY) == 0)
        keep = n - e - 1;
    if (keep >= size_t(out_size)) return out;
    std::memcpy(out, current, keep);
    out[keep] = 0;
    return out;
}

namespace {

// Puts the variable back as it was before our restart.
void environment_restore(const char* current)
{
    char value[4096];
    mem_tune_value_restored(current, value, int(sizeof value));
    if (!value[0])
        unsetenv("GLIBC_TUNABLES");
    else if (std::strcmp(value, current) != 0)
        setenv("GLIBC_TUNABLES", value, 1);
}

bool sanitized()
{
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    return true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer) || __has_feature(memory_sanitizer)
    return true;
#else
    return false;
#endif
#else
    return false;
#endif
}

} // namespace

void mem_tune_process(int argc, char** argv)
{
    if (sanitized() || argc < 1 || !argv || !argv[0]) return;
    const char* current = std::getenv("GLIBC_TUNABLES");
    char before[4096], value[4096];
    if (current && std::snprintf(before, sizeof before, "%s", current) >= int(sizeof before)) return;
    mem_tune_value(current, value, int(sizeof value));
    if (!value[0]) {
        // Started tuned (by ourselves, or by the user's own entry, which stays).
        if (current) environment_restore(before);
        return;
    }
    if (setenv("GLIBC_TUNABLES", value, 1) != 0) return;
    // The running image, not argv[0], which may name something else on the PATH; by
    // its own path, so that the process keeps its name (exec of /proc/self/exe
    // would rename it "exe" for ps, top and killall).
    char image[4096];
    const ssize_t n = readlink("/proc/self/exe", image, sizeof image - 1);
    if (n > 0) {
        image[n] = 0;
        execv(image, argv);
    }
    // Still here: run untuned and hand children the environment as it was.
    if (current)
        setenv("GLIBC_TUNABLES", before, 1);
    else
        unsetenv("GLIBC_TUNABLES");
}
