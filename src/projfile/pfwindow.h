// A part's range as an unsigned window, for the checks that every reference of a run lies
// inside its part: v lies in it when v - lo, wrapped, is at most width. The checks test
// whole runs this way, in unsigned ints and without a branch per entry, so that the
// compiler vectorises them.
#pragma once
#include <cstdint>

#include "model/partrange.h"

struct RefWindow {
    uint32_t lo, width;
    bool empty;
};

inline RefWindow ref_window_of(const PartRange& r)
{
    return {uint32_t(r.first), uint32_t(r.last) - uint32_t(r.first), r.last < r.first};
}

// The window of a reference that may be 0 (none): an empty range admits 0 alone. The
// ranges checked start at 1 or later, so 0 needs its own test where a range is not empty.
inline RefWindow ref_window_or_zero(const PartRange& r)
{
    return r.last < r.first ? RefWindow{0, 0, true} : ref_window_of(r);
}

// The magnitude of a signed reference (that of INT_MIN, 2^31, fits the unsigned).
inline uint32_t ref_magnitude(int32_t v) { return v < 0 ? 0u - uint32_t(v) : uint32_t(v); }
