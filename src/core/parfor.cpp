// Data-parallel loops on short-lived threads: the loops run once per large job
// (a project's first frame), where starting a few threads costs nothing measurable.
#include "core/parfor.h"

#include <algorithm>
#include <thread>
#include <vector>

int par_for(int first, int last, int min_slice, const std::function<void(int begin, int end)>& body)
{
    if (last < first) return 0;
    const int64_t count = int64_t(last) - first + 1;
    const int64_t cores = std::max(1u, std::thread::hardware_concurrency());
    const int64_t by_size = count / std::max(1, min_slice);
    const int threads = int(std::clamp<int64_t>(std::min(cores, by_size), 1, 64));
    if (threads == 1) {
        body(first, last);
        return 1;
    }
    std::vector<std::thread> workers;
    workers.reserve(size_t(threads - 1));
    auto slice = [&](int k, int* b, int* e) {
        *b = int(first + count * k / threads);
        *e = int(first + count * (k + 1) / threads - 1);
    };
    int used = 1;
    for (int k = 1; k < threads; ++k) {
        int b, e;
        slice(k, &b, &e);
        try {
            workers.emplace_back([&body, b, e] { body(b, e); });
            ++used;
        } catch (...) {
            body(b, e);  // no thread to be had: this slice runs here
        }
    }
    int b, e;
    slice(0, &b, &e);
    body(b, e);
    for (std::thread& t : workers) t.join();
    return used;
}
