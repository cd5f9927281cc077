// Data-parallel loops on a pool of threads kept for the life of the process. A project's
// first frame runs dozens of these loops in a row; threads made afresh for each one cost
// their start and, worse, the memory of their thread-local scratch buffers and heap
// caches, which every new thread takes anew from fresh pages. The slices are handed out
// as the threads ask for them, so that a thread the system holds back does not hold up
// the loop.
#include "core/parfor.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

#include <sched.h>

namespace {

struct Job {
    const std::function<void(int, int)>* body;
    int64_t first, count, piece;
    std::atomic<int64_t> next{0};  // the next piece to hand out
    int helpers = 0;               // pool threads wanted besides the caller
    int joined = 0;                // pool threads that came (under the pool's lock)
    int running = 0;               // of those, still at work (under the pool's lock)

    // Takes pieces until none is left.
    void work()
    {
        for (;;) {
            const int64_t k = next.fetch_add(1);
            const int64_t b = k * piece;
            if (b >= count) return;
            const int64_t e = std::min(count, b + piece) - 1;
            (*body)(int(first + b), int(first + e));
        }
    }
};

class Pool {
public:
    // The caller's job on up to `threads` threads, the caller's among them; false when
    // the pool is busy with another caller's loop (a loop inside a loop) or has no threads.
    bool run(Job* job, int threads)
    {
        std::unique_lock<std::mutex> busy(job_lock_, std::try_to_lock);
        if (!busy.owns_lock() || !start()) return false;
        {
            std::lock_guard<std::mutex> hold(lock_);
            job->helpers = std::min(threads - 1, int(workers_.size()));
            job_ = job;
            ++generation_;
        }
        wake_.notify_all();
        job->work();
        std::unique_lock<std::mutex> hold(lock_);
        // Every thread that joined has finished its piece before the job leaves the stack.
        done_.wait(hold, [&] { return job->running == 0; });
        job_ = nullptr;
        return true;
    }

    ~Pool()
    {
        {
            std::lock_guard<std::mutex> hold(lock_);
            stop_ = true;
        }
        wake_.notify_all();
        for (std::thread& t : workers_) t.join();
    }

private:
    std::mutex job_lock_;  // one caller's loop at a time
    std::mutex lock_;
    std::condition_variable wake_, done_;
    std::vector<std::thread> workers_;
    Job* job_ = nullptr;
    uint64_t generation_ = 0;
    bool started_ = false, stop_ = false;

    bool start()
    {
        if (started_) return !workers_.empty();
        started_ = true;
        const unsigned wanted = unsigned(std::min(par_for_cores(), 64)) - 1;
        for (unsigned i = 0; i < wanted; ++i) {
            try {
                workers_.emplace_back([this] { serve(); });
            } catch (...) {
                break;  // fewer threads: the loops run on those there are
            }
        }
        return !workers_.empty();
    }

    void serve()
    {
        uint64_t seen = 0;
        std::unique_lock<std::mutex> hold(lock_);
        for (;;) {
            wake_.wait(hold, [&] { return stop_ || generation_ != seen; });
            if (stop_) return;
            seen = generation_;
            Job* job = job_;
            if (!job || job->joined >= job->helpers) continue;
            ++job->joined;
            ++job->running;
            hold.unlock();
            job->work();
            hold.lock();
            if (--job->running == 0) done_.notify_all();
        }
    }
};

Pool& pool()
{
    static Pool p;
    return p;
}

// Threads made for this loop alone: a loop started while the pool runs another.
int run_on_own_threads(Job* job, int threads)
{
    std::vector<std::thread> workers;
    workers.reserve(size_t(threads - 1));
    int used = 1;
    for (int k = 1; k < threads; ++k) {
        try {
            workers.emplace_back([job] { job->work(); });
            ++used;
        } catch (...) {
            break;  // no thread to be had: the pieces run on those there are
        }
    }
    job->work();
    for (std::thread& t : workers) t.join();
    return used;
}

}  // namespace

int par_for_cores()
{
    cpu_set_t set;
    if (sched_getaffinity(0, sizeof set, &set) == 0) return std::max(1, CPU_COUNT(&set));
    return int(std::max(1u, std::thread::hardware_concurrency()));
}

int par_for(int first, int last, int min_slice, const std::function<void(int begin, int end)>& body)
{
    if (last < first) return 0;
    const int64_t count = int64_t(last) - first + 1;
    const int64_t cores = par_for_cores();
    const int64_t by_size = count / std::max(1, min_slice);
    const int threads = int(std::clamp<int64_t>(std::min(cores, by_size), 1, 64));
    if (threads == 1) {
        body(first, last);
        return 1;
    }
    // Four pieces a thread, none shorter than min_slice.
    Job job;
    job.body = &body;
    job.first = first;
    job.count = count;
    job.piece = std::max<int64_t>(std::max(1, min_slice), (count + 4 * threads - 1) / (4 * threads));
    if (pool().run(&job, threads)) return threads;
    return run_on_own_threads(&job, threads);
}
