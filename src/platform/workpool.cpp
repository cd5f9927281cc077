/*
 * Runs queued functions on two to four threads that the first submit starts. Submit appends to one
 * of two deques and wakes a worker, which empties the high deque before it turns to the low one.
 * Both deques, the running count and the stopping flag are guarded by one lock, released while an
 * item runs. Shutdown joins the workers once they find both deques empty.
 */
#include "platform/workpool.h"

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

namespace {

struct Pool {
    std::mutex lock;
    std::condition_variable wake, idle;
    std::deque<std::function<void()>> high, low;
    std::vector<std::thread> threads;
    // Items taken off a deque but not finished; without it work_pool_drain would return while the
    // last items still run.
    int running = 0;
    bool stopping = false;
    ~Pool();
};

Pool& pool()
{
    static Pool p;
    return p;
}

void worker(Pool* p)
{
    std::unique_lock<std::mutex> g(p->lock);
    for (;;) {
        p->wake.wait(g, [p] { return p->stopping || !p->high.empty() || !p->low.empty(); });
        if (p->high.empty() && p->low.empty()) return;  // stopping with nothing left
        std::deque<std::function<void()>>& q = p->high.empty() ? p->low : p->high;
        std::function<void()> work = std::move(q.front());
        q.pop_front();
        ++p->running;
        g.unlock();
        work();
        g.lock();
        --p->running;
        if (p->running == 0 && p->high.empty() && p->low.empty()) p->idle.notify_all();
    }
}

// A pool still running at exit lets its queued work finish.
Pool::~Pool() { work_pool_shutdown(); }

}  // namespace

int work_pool_submit(std::function<void()> work, int low_priority)
{
    Pool& p = pool();
    try {
        std::lock_guard<std::mutex> g(p.lock);
        if (p.threads.empty()) {
            p.stopping = false;
            const unsigned n = std::thread::hardware_concurrency();
            // hardware_concurrency may return 0 for unknown: 0 or 1 gives 2 threads, 3 gives 3, 16
            // gives 4.
            for (unsigned i = 0; i < (n < 2 ? 2 : n > 4 ? 4 : n); ++i) p.threads.emplace_back(worker, &p);
        }
        (low_priority ? p.low : p.high).push_back(std::move(work));
    } catch (...) {
        return -8001;
    }
    p.wake.notify_one();
    return 0;
}

void work_pool_drain()
{
    Pool& p = pool();
    std::unique_lock<std::mutex> g(p.lock);
    p.idle.wait(g, [&p] { return p.running == 0 && p.high.empty() && p.low.empty(); });
}

void work_pool_shutdown()
{
    Pool& p = pool();
    std::vector<std::thread> threads;
    {
        std::lock_guard<std::mutex> g(p.lock);
        p.stopping = true;
        // Moved out under the lock but joined after its release, since the workers need the lock
        // to finish.
        threads.swap(p.threads);
    }
    p.wake.notify_all();
    for (std::thread& t : threads) t.join();
}
