// Positioned reads of a project file.
#include "blockfile/bfpread.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>

#include <sys/stat.h>
#include <unistd.h>

#include "blockfile/bfcontainer.h"

namespace {

// The pointer is the one attach stored in io, so this cast holds only for a reader whose hooks
// were set there.
BlockFileReads* reads_of(ProjFileReader* reader) { return static_cast<BlockFileReads*>(reader->io); }

size_t hook_read(void* buffer, size_t size, size_t count, FILE*, ProjFileReader* reader)
{
    // The division tests the product for overflow before it is formed. The result counts whole
    // items: 10 bytes read with size 4 give 2.
    if (size == 0 || count == 0 || count > SIZE_MAX / size) return 0;
    // A short read leaves its bytes read and the place past them, as fread does.
    return reads_of(reader)->read(buffer, size * count) / size;
}

int hook_seek(FILE*, int64_t offset, int origin, ProjFileReader* reader)
{
    return reads_of(reader)->seek(offset, origin);
}

int64_t hook_tell(FILE*, ProjFileReader* reader) { return reads_of(reader)->tell(); }

}  // namespace

BlockFileReads::BlockFileReads() : buffer_(kBuffer, mem_unset) {}

bool BlockFileReads::attach(ProjFileReader* reader, int fd)
{
    struct stat st {};
    // Every check precedes the first assignment, so a refusal changes neither the reader nor this
    // object.
    if (!reader || fd < 0 || !buffer_.p || fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size < 0) return false;
    fd_ = fd;
    size_ = st.st_size;
    pos_ = 0;
    // With no bytes held, the range test in read fails for every place, so bytes of an earlier
    // file are not served.
    held_ = 0;
    reader->io = this;
    reader->read = hook_read;
    reader->seek = hook_seek;
    reader->tell = hook_tell;
    return true;
}

size_t BlockFileReads::read_at(unsigned char* out, size_t n, int64_t at) const
{
    size_t done = 0;
    while (done < n) {
        // One call reads at most a little under 2 GiB.
        const size_t ask = n - done < size_t(INT_MAX) ? n - done : size_t(INT_MAX);
        const ssize_t got = pread(fd_, out + done, ask, off_t(at + int64_t(done)));
        if (got < 0 && errno == EINTR) continue;
        // Zero is the end of the file and a negative result an error; both keep the bytes already
        // read.
        if (got <= 0) break;
        done += size_t(got);
    }
    return done;
}

size_t BlockFileReads::read(void* buffer, size_t bytes)
{
    auto* out = static_cast<unsigned char*>(buffer);
    size_t done = 0;
    while (done < bytes) {
        // What the buffer holds of the place first.
        if (pos_ >= held_at_ && pos_ - held_at_ < int64_t(held_)) {
            // With held_at_ 8192 and pos_ 8200, copying starts at byte 8 of the buffer.
            const size_t from = size_t(pos_ - held_at_);
            const size_t k = std::min(bytes - done, held_ - from);
            std::memcpy(out + done, buffer_.p + from, k);
            done += k;
            pos_ += int64_t(k);
            continue;
        }
        const size_t rest = bytes - done;
        // Tested on what is left after the buffer: 5000 bytes with 1000 held leave 4000, which go
        // through a refill.
        if (rest >= kDirect) {
            const size_t got = read_at(out + done, rest, pos_);
            done += got;
            pos_ += int64_t(got);
            break;
        }
        held_at_ = pos_;
        held_ = read_at(buffer_.p, kBuffer, pos_);
        if (held_ == 0) break;
    }
    return done;
}

int BlockFileReads::seek(int64_t offset, int origin)
{
    const int64_t base = origin == SEEK_SET ? 0 : origin == SEEK_CUR ? pos_ : origin == SEEK_END ? size_ : -1;
    // base is not negative here, so only a positive offset can overflow.
    if (base < 0 || (offset > 0 && base > INT64_MAX - offset)) return -1;
    const int64_t to = base + offset;
    if (to < 0) return -1;
    // A place past the end is accepted; reading there yields 0 bytes.
    pos_ = to;
    return 0;
}
