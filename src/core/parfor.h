// Data-parallel loops: splits a range of indices over the machine's cores for work
// whose items are independent (per-part caches, per-part vertex blocks).
#pragma once
#include <functional>

// Runs body(begin, end) over [first, last] in contiguous slices, each at least
// min_slice long (the last may be shorter), on up to the hardware's thread count: the
// threads of a pool kept for the process, the caller's thread taking its share, and the
// call returns when all have run. A loop started inside another (or beside it, from
// another thread) runs on threads of its own. Ranges shorter than two slices, and
// machines of one core, run on the caller's thread alone. Returns the number of
// threads asked for (0 for an empty range).
int par_for(int first, int last, int min_slice, const std::function<void(int begin, int end)>& body);

// The cores the process may run on (its CPU affinity, so a launch under taskset gets
// what it was given, not the machine's count); at least 1.
int par_for_cores();
