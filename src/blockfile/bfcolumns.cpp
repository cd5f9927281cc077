/*
 * Hands out the elements of one block in consecutive runs and counts down what is left. Opening
 * seeks past the block's name and sets that count; reads and skips then advance the stream and the
 * count together, so nothing else may move the stream in between. BlockRun wraps one such read in
 * a heap array.
 */
#include "blockfile/bfcolumns.h"

#include <climits>

#include "blockfile/bfbuffer.h"
#include "blockfile/bfcontainer.h"
#include "core/memheap.h"

int projfile_columns_open(BlockColumns* c, FILE* stream, int id, int type, ProjFileReader* reader)
{
    c->stream = stream;
    c->reader = reader;
    c->id = id;
    c->type = type;
    c->left = 0;
    c->opened = 0;
    const int64_t count = projfile_block_elements(id, reader);
    if (count < 0 || projfile_reader_directory(reader)[id].type != type) return -1;
    if (projfile_block_seek(stream, id, reader) != 0) return -1;
    c->left = count;
    c->opened = 1;
    return 0;
}

int projfile_columns_read(BlockColumns* c, void* buffer, int64_t n)
{
    if (n < 0) return -1;
    if (!c->opened) return -1;
    if (n == 0) return 0;
    if (n > c->left || n > INT_MAX || !buffer) return -1;
    if (projfile_block_read_next(c->stream, buffer, int(n), c->type, c->id, c->reader) != 0) {
        // The stream position is uncertain after a failed read, so no further values are handed
        // out.
        c->left = 0;
        return -1;
    }
    c->left -= n;
    return 0;
}

int projfile_columns_skip(BlockColumns* c, int64_t n)
{
    if (n < 0) return -1;
    if (!c->opened) return -1;
    if (n > c->left) return -1;
    const int size = projfile_type_size(c->type);
    if (n > 0 && projfile_io_seek(c->stream, n * size, SEEK_CUR, c->reader) != 0) return -1;
    c->left -= n;
    return 0;
}

template <class T>
BlockRun<T>::BlockRun(BlockColumns* c, int64_t count)
{
    if (!c->opened || count < 0 || count > c->left) return;
    // A count of 0 still allocates one element, so an empty run tests true, unlike a failed one.
    v = static_cast<T*>(mem_heap_calloc(size_t(count < 1 ? 1 : count), sizeof(T)));
    if (v && projfile_columns_read(c, v, count) != 0) {
        mem_heap_free(v);
        v = nullptr;
    }
}

template <class T>
BlockRun<T>::~BlockRun()
{
    mem_heap_free(v);
}

template struct BlockRun<int32_t>;
template struct BlockRun<double>;
template struct BlockRun<uint8_t>;
