// Typed runs read from one block: the generic readers that every block reader builds on,
// whatever subsystem owns the block. Each checks the block's element count before reading.
#pragma once
#include <algorithm>
#include <cstdint>
#include <cstdio>

struct ProjFileReader;

// n values of a type from a block into buffer, at most chunk values per read; the block
// must hold at least skip + n values, the first skip of which are passed over. 0 or -1.
int projfile_read_run(FILE* stream, void* buffer, int64_t skip, int64_t n, int type, int id, ProjFileReader* reader);
// Checks that the block holds skip + n values and places the stream at value skip, so
// that the n values can be read straight into their destination, piece by piece, with
// projfile_block_read_next. 0 or -1.
int projfile_run_start(FILE* stream, int64_t skip, int64_t n, int type, int id, ProjFileReader* reader);
// Reads `runs` runs of n items of `width` values each (run k starts at item
// (first_run + k) * n) a slice of at most `slice` items at a time, so that a table is
// stored through a small scratch buffer instead of a copy of the whole block: the
// slice's values of run k land at buffer + k * slice * width, then fn(first, m) gets the
// slice's first item (0-based) and its item count. 0, -1 when a read fails, or fn's
// negative result, which stops the reading.
template <class T, class Fn>
int projfile_read_runs_sliced(FILE* stream, int64_t n, int width, int first_run, int runs, int type, int id,
                              ProjFileReader* reader, T* buffer, int64_t slice, Fn fn)
{
    for (int64_t a = 0; a < n; a += slice) {
        const int64_t m = std::min(slice, n - a);
        for (int k = 0; k < runs; ++k)
            if (projfile_read_run(stream, buffer + k * slice * width, ((first_run + k) * n + a) * width, m * width, type,
                                  id, reader) != 0)
                return -1;
        if (int rc = fn(a, m); rc < 0) return rc;
    }
    return 0;
}
// n int32 of a block into array[1..n]; 0, or -1 when the block is missing or shorter.
int projfile_read_ints(FILE* stream, int n, int32_t* array, int id, ProjFileReader* reader);
int projfile_hex_digit(int c);
// A signed reference into a table of count entries as stored, its magnitude cut to
// count + 1: one past the table is as wrong as any further, and index arithmetic on it
// stays inside int.
// A clamp in int32 arithmetic with bounds that depend on count alone, so that loops over
// whole runs vectorise. One past a table of INT32_MAX entries lies beyond every int.
inline int32_t projfile_ref_sane(int32_t r, int32_t count)
{
    const int32_t hi = count < 0 ? 1 : count == INT32_MAX ? INT32_MAX : count + 1;
    const int32_t lo = count == INT32_MAX ? INT32_MIN : -hi;
    return r > hi ? hi : r < lo ? lo : r;
}
