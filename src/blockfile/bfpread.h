// A project file read through its descriptor with positioned reads instead of the C
// library's stream. Here a system call costs more than copying a few kilobytes, and the
// stream spends several on every run of a block: after each seek it reads the block of
// the new place again, and it reads the tail of every large read through its own buffer.
// Here a seek only moves a number, a large read goes straight into its destination in
// one call, and small reads (names, single values) come from a small buffer.
#pragma once
#include <cstddef>
#include <cstdint>

#include "core/membuf.h"

struct ProjFileReader;

class BlockFileReads {
public:
    BlockFileReads();
    // Points the reader's reads, seeks and tells at fd (the stream passed to them is not
    // used); the reader must not read through this object once it ends. false, with the
    // reader left as it was, when the descriptor is not that of a regular file (a pipe
    // has no places to read at) or the buffer cannot be had.
    bool attach(ProjFileReader* reader, int fd);

    // As fread, fseeko and ftello on a stream.
    size_t read(void* buffer, size_t bytes);
    int seek(int64_t offset, int origin);
    int64_t tell() const { return pos_; }

private:
    // Reads below this size go through the buffer, larger ones straight to their place.
    static constexpr size_t kBuffer = 8192;
    static constexpr size_t kDirect = 4096;
    // Up to n bytes at the file's offset at; fewer only at the end of the file or on an error.
    size_t read_at(unsigned char* out, size_t n, int64_t at) const;

    int fd_ = -1;
    int64_t size_ = 0, pos_ = 0;
    int64_t held_at_ = 0;  // the file offset of the buffer's first byte
    size_t held_ = 0;      // bytes the buffer holds
    MemBuffer<unsigned char> buffer_;
};
