// Fault injection for allocation tests: counts the allocations made through the
// core heap hooks and fails the k-th one (or every one from the k-th on).
// Objects nest: the innermost one counts and decides, and each restores what it replaced.
#pragma once
#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <vector>

class FailAlloc {
public:
    // fail_at = 1 fails the first allocation; 0 fails none (counting only).
    explicit FailAlloc(long fail_at = 0, bool sticky = false);
    ~FailAlloc();
    FailAlloc(const FailAlloc&) = delete;
    FailAlloc& operator=(const FailAlloc&) = delete;

    long allocations() const;  // attempts seen so far, failed ones included
    long failures() const;
    // Every malloc, calloc and realloc of a non-zero size counts as one allocation.
    // Requests larger than this many bytes fail without reaching the heap, so that
    // tests can ask for absurd sizes safely. 0 = no limit.
    void set_max_request(size_t bytes);
    // The most bytes held at once in blocks of the core heap since construction (blocks
    // from before it that are freed meanwhile count against it): the peak of a load.
    int64_t peak_bytes() const;
    // The sizes the code asked for, in order (a calloc's product, a realloc's new size),
    // failed requests included: what a growth rule decides, whatever the heap rounds to.
    std::vector<size_t> requests() const;

private:
    void* state_;
};

// Runs body(k) for k = 1, 2, ... with the k-th allocation failing, until a run
// completes without hitting its failure point; returns the number of runs. A body that
// takes the FailAlloc as well can tell whether its run saw the failure (the last run
// does not): it then checks the full result on success and a failure only where one was
// injected.
template <class Body>
long fail_each_allocation(Body body, long limit = 100000)
{
    long k = 1;
    for (; k <= limit; ++k) {
        FailAlloc f(k);
        if constexpr (std::is_invocable_v<Body&, long, const FailAlloc&>) body(k, f);
        else body(k);
        if (f.allocations() < k) break;
    }
    return k;
}
