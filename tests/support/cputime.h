// The CPU time of the calling thread, for tests that bound the work a limit lets run: on
// a loaded machine the wall clock also counts time in which the thread did not run.
#pragma once
#include <cstdint>
#include <ctime>

inline int64_t thread_cpu_ms()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return int64_t(t.tv_sec) * 1000 + t.tv_nsec / 1000000;
}
