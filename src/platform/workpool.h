// The process's pool of worker threads for background work that must not block the UI
// thread (folder scans, thumbnails). Work items run in the order they were queued;
// low-priority items wait behind the others.
#pragma once
#include <functional>

// 0 when queued, -8001 when the pool cannot take it.
int work_pool_submit(std::function<void()> work, int low_priority);
// Waits until every queued item has run (tests and exit).
void work_pool_drain();
// Stops the workers after the queued items (exit); the pool starts again on demand.
void work_pool_shutdown();
