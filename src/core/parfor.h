// Data-parallel loops: splits a range of indices over the machine's cores for work
// whose items are independent (per-part caches, per-part vertex blocks).
#pragma once
#include <functional>

// Runs body(begin, end) over [first, last] in contiguous slices, each at least
// min_slice long, on up to the hardware's thread count; the caller's thread takes
// one slice and the call returns when all have run. Ranges shorter than two slices,
// and machines of one core, run on the caller's thread alone. Returns the number of
// threads used (0 for an empty range).
int par_for(int first, int last, int min_slice, const std::function<void(int begin, int end)>& body);
