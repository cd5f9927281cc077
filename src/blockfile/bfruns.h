// Typed runs read from one block: the generic readers that every block reader builds on,
// whatever subsystem owns the block. Each checks the block's element count before reading.
#pragma once
#include <cstdint>
#include <cstdio>

struct ProjFileReader;

// n values of a type from a block into buffer, at most chunk values per read; the block
// must hold at least skip + n values, the first skip of which are passed over. 0 or -1.
int projfile_read_run(FILE* stream, void* buffer, int64_t skip, int64_t n, int type, int id, ProjFileReader* reader);
// n int32 of a block into array[1..n]; 0, or -1 when the block is missing or shorter.
int projfile_read_ints(FILE* stream, int n, int32_t* array, int id, ProjFileReader* reader);
int projfile_hex_digit(int c);
// A signed reference into a table of count entries as stored, its magnitude cut to
// count + 1: one past the table is as wrong as any further, and index arithmetic on it
// stays inside int.
inline int32_t projfile_ref_sane(int32_t r, int32_t count)
{
    const int64_t limit = int64_t(count < 0 ? 0 : count) + 1;
    if (r > limit) return int32_t(limit);
    if (r < -limit) return int32_t(-limit);
    return r;
}
