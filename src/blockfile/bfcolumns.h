// Column runs of one block read one after the other from where the last one ended. Every read is checked against what the
// block still holds, so a damaged count can never read into the next block.
#pragma once
#include <cstdint>
#include <cstdio>

struct ProjFileReader;

struct BlockColumns {
    FILE* stream;
    ProjFileReader* reader;
    int id;
    int type;
    int64_t left;  // elements not yet read
    int opened;    // 1 once positioned at the block
};

// Positions at the block; 0, or -1 when it is missing or of another element type.
int projfile_columns_open(BlockColumns* c, FILE* stream, int id, int type, ProjFileReader* reader);
// n values into buffer (n = 0 reads nothing); 0, or -1 for a block that was not opened,
// a negative n, a block that holds fewer than n more values, or a short read.
int projfile_columns_read(BlockColumns* c, void* buffer, int64_t n);
// Passes over n values; 0 or -1 as above.
int projfile_columns_skip(BlockColumns* c, int64_t n);

// The next count values of a column block in a scratch array that frees itself; empty
// (null) when the block holds fewer values, before anything is allocated.
template <class T>
struct BlockRun {
    T* v = nullptr;
    BlockRun(BlockColumns* c, int64_t count);
    ~BlockRun();
    BlockRun(const BlockRun&) = delete;
    BlockRun& operator=(const BlockRun&) = delete;
    explicit operator bool() const { return v != nullptr; }
    T& operator[](int64_t i) const { return v[i]; }
};

extern template struct BlockRun<int32_t>;
extern template struct BlockRun<double>;
extern template struct BlockRun<uint8_t>;
