// Typed runs of one block.
#include "blockfile/bfruns.h"

#include <climits>

#include "blockfile/bfbuffer.h"
#include "blockfile/bfcontainer.h"

int projfile_run_start(FILE* stream, int64_t skip, int64_t n, int type, int id, ProjFileReader* reader)
{
    const int size = projfile_type_size(type);
    // n must fit an int because projfile_read_run narrows it for the block read.
    if (n < 0 || skip < 0 || n > INT_MAX || size == 0) return -1;
    if (projfile_block_elements(id, reader) < skip + n) return -1;
    if (projfile_block_seek(stream, id, reader) != 0) return -1;
    // The block seek comes first, since this move is relative and in bytes: skipping 3 values of 4
    // bytes moves 12.
    if (skip > 0 && projfile_io_seek(stream, skip * size, SEEK_CUR, reader) != 0) return -1;
    return 0;
}

int projfile_read_run(FILE* stream, void* buffer, int64_t skip, int64_t n, int type, int id, ProjFileReader* reader)
{
    // An empty run succeeds before buffer or block is looked at.
    if (n == 0) return 0;
    if (!buffer || projfile_run_start(stream, skip, n, type, id, reader) != 0) return -1;
    return projfile_block_read_next(stream, buffer, int(n), type, id, reader);
}

int projfile_read_ints(FILE* stream, int n, int32_t* array, int id, ProjFileReader* reader)
{
    if (n < 0) return -1;
    return projfile_read_run(stream, array + 1, 0, n, PF_TYPE_INT32, id, reader);
}

// Expects 0-9 or capital A-F, unchecked: '7' (55) gives 7, 'B' (66) gives 11.
int projfile_hex_digit(int c) { return c <= 64 ? c - 48 : c - 55; }
