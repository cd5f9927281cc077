// Positioned reads through the descriptor: the same bytes, counts and places as the
// stream gives for every mix of seeks and reads, across the buffer's edges and the end
// of the file.
#include <gtest/gtest.h>

#include <cstdio>
#include <vector>

#include <unistd.h>

#include "blockfile/bfcontainer.h"
#include "blockfile/bfpread.h"
#include "support/projwriter.h"

namespace {

struct Step {
    int origin;      // a seek when >= 0 (SEEK_SET, SEEK_CUR, SEEK_END), else a read
    int64_t offset;  // of the seek
    size_t size, count;  // of the read
};

TEST(PfPread, SeeksAndReadsMatchTheStream)
{
    std::vector<uint8_t> bytes(40000);
    for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = uint8_t(i * 131 + i / 251);
    const int R = -1;
    const Step steps[] = {
        {R, 0, 1, 20},          // a name: fills the buffer
        {R, 0, 4, 3},           // from the buffer
        {SEEK_CUR, 8100, 0, 0}, // to just before the buffer's end
        {R, 0, 4, 40},          // half from the buffer, half read on
        {SEEK_SET, 100, 0, 0},  // back into what was read
        {R, 0, 8, 1000},        // a large read from the middle of the buffer
        {R, 0, 2, 7},
        {SEEK_SET, 12345, 0, 0},
        {R, 0, 1, 4096},        // straight into the destination
        {R, 0, 24, 2730},       // a leaf run, straight too
        {SEEK_CUR, -5000, 0, 0},
        {R, 0, 4, 1},
        {SEEK_END, -30, 0, 0},
        {R, 0, 8, 5},           // runs 10 bytes past the end: 3 whole values
        {R, 0, 1, 4},           // at the end
        {SEEK_END, 100, 0, 0},  // past the end: allowed, reads nothing
        {R, 0, 1, 1},
        {SEEK_SET, -1, 0, 0},   // refused, the place stays
        {SEEK_CUR, -50000, 0, 0},
        {SEEK_SET, 39990, 0, 0},
        {R, 0, 1, 9000},        // a large read cut by the end
        {SEEK_SET, 0, 0, 0},
        {R, 0, 0, 5},           // nothing asked
        {R, 0, 3, 0},
        {R, 0, 40000, 1},       // the whole file in one go
    };
    PwStream stdio_file(bytes), fd_file(bytes);
    ASSERT_TRUE(stdio_file.f && fd_file.f);
    ProjFileReader reader;
    projfile_reader_init(&reader);
    BlockFileReads reads;
    ASSERT_TRUE(reads.attach(&reader, fileno(fd_file.f)));
    std::vector<uint8_t> want(50000), got(50000);
    for (size_t i = 0; i < std::size(steps); ++i) {
        const Step& s = steps[i];
        SCOPED_TRACE(testing::Message() << "step " << i);
        if (s.origin >= 0) {
            EXPECT_EQ(projfile_io_seek(fd_file.f, s.offset, s.origin, &reader) == 0,
                      fseeko(stdio_file.f, off_t(s.offset), s.origin) == 0);
        } else {
            std::fill(want.begin(), want.end(), 0xEE);
            std::fill(got.begin(), got.end(), 0xEE);
            const size_t n = fread(want.data(), s.size, s.count, stdio_file.f);
            ASSERT_EQ(projfile_io_read(got.data(), s.size, s.count, fd_file.f, &reader), n);
            ASSERT_TRUE(std::equal(want.begin(), want.begin() + long(n * s.size), got.begin()));
        }
        ASSERT_EQ(projfile_io_tell(fd_file.f, &reader), ftello(stdio_file.f));
    }
    projfile_reader_clear(&reader);
}

TEST(PfPread, AttachRefusesWhatIsNotARegularFile)
{
    ProjFileReader reader;
    projfile_reader_init(&reader);
    const ProjReadFn read = reader.read;
    BlockFileReads reads;
    EXPECT_FALSE(reads.attach(&reader, -1));
    int ends[2];
    ASSERT_EQ(pipe(ends), 0);
    EXPECT_FALSE(reads.attach(&reader, ends[0]));
    close(ends[0]);
    close(ends[1]);
    EXPECT_EQ(reader.read, read);
    EXPECT_EQ(reader.io, nullptr);
}

}  // namespace
