// The fuzz seeds of every picture reader and every input that ever crashed one: each
// is read or refused with a code, never a crash.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "appearance/img.h"
#include "support/failalloc.h"
#include "imgfiles.h"

namespace {

TEST(ImgFuzz, SeedsReadAndCrashersReplay)
{
    for (const ImgFuzzTarget& t : img_fuzz_targets()) {
        SCOPED_TRACE(t.name);
        const std::vector<Bytes> seeds = img_fuzz_seeds(t.name);
        ASSERT_FALSE(seeds.empty());
        for (const Bytes& seed : seeds) EXPECT_EQ(img_fuzz_one(t, seed.data(), seed.size()), 0);
        const auto folder = std::filesystem::path(ORMIX_SOURCE_DIR) / "tests" / "appearance" / "fuzz-crashers" / t.name;
        if (!std::filesystem::is_directory(folder)) {
            // Every target has crashers but pfm; a folder not found must show.
            EXPECT_EQ(std::string(t.name), "pfm") << folder;
            continue;
        }
        for (const auto& entry : std::filesystem::directory_iterator(folder)) {
            std::ifstream in(entry.path(), std::ios::binary);
            const Bytes input((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            img_fuzz_one(t, input.data(), input.size());
        }
    }
}

// Pictures or chunks whose size is beyond what the readers hold, announced by a few hundred
// bytes: each is refused before any large block is asked for.
TEST(ImgFuzz, OversizedPicturesAreRefusedBeforeTheirPixels)
{
    const struct {
        const char* target;
        const char* file;
    } cases[] = {{"bmp", "bmp-rle-0.9GB.bmp"}, {"bmp", "bmp-timeout.bmp"},   {"bmp", "bmp-overflow-1.bmp"},
                 {"bmp", "bmp-overflow-2.bmp"}, {"jpeg", "jpeg-1GB.jpg"},    {"jpeg", "jpeg-slow.jpg"},
                 {"tiff", "tiff-slow.tif"},     {"png", "png-splt-1.9GB.png"}};
    const auto folder = std::filesystem::path(ORMIX_SOURCE_DIR) / "tests" / "appearance" / "fuzz-crashers";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        std::ifstream in(folder / c.target / c.file, std::ios::binary);
        const Bytes input((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        ASSERT_FALSE(input.empty());
        const ImgFuzzTarget* target = nullptr;
        for (const ImgFuzzTarget& t : img_fuzz_targets())
            if (std::string(t.name) == c.target) target = &t;
        ASSERT_NE(target, nullptr);
        FailAlloc watch;
        watch.set_max_request(size_t{1} << 20);
        EXPECT_LT(img_fuzz_one(*target, input.data(), input.size()), 0);
        EXPECT_EQ(watch.failures(), 0) << "a block of more than 1 MiB was asked for";
    }
}

TEST(ImgFuzz, SizeBoundHoldsForEveryShape)
{
    EXPECT_TRUE(img_size_ok(8192, 8192));
    EXPECT_TRUE(img_size_ok(16384, 4096));
    EXPECT_TRUE(img_size_ok(IMG_MAX_PIXELS, 1));
    EXPECT_FALSE(img_size_ok(8192, 8193));
    EXPECT_FALSE(img_size_ok(IMG_MAX_PIXELS + 1, 1));
    EXPECT_FALSE(img_size_ok(0, 5));
    EXPECT_FALSE(img_size_ok(5, -1));
    // Products that overflow 64 bits are refused, not wrapped.
    EXPECT_FALSE(img_size_ok(int64_t{1} << 40, int64_t{1} << 40));
    EXPECT_FALSE(img_size_ok(INT64_MAX, 2));
}

// Every seed cut at each length and with bytes flipped: never a crash. A file cut to half
// its length or less, and one whose first byte (its signature) is damaged, is refused; a
// damaged file that is read gives a picture of a size the readers hold.
TEST(ImgFuzz, TruncatedAndFlippedSeeds)
{
    for (const ImgFuzzTarget& t : img_fuzz_targets()) {
        SCOPED_TRACE(t.name);
        for (const Bytes& seed : img_fuzz_seeds(t.name)) {
            for (size_t n = 0; n < seed.size(); n += 1 + seed.size() / 16) {
                ImageInfo info{};
                const int rc = img_fuzz_one(t, seed.data(), n, &info);
                EXPECT_LE(rc, 0) << "cut to " << n;
                EXPECT_TRUE(2 * n > seed.size() || rc < 0) << "cut to " << n << " of " << seed.size();
                EXPECT_TRUE(rc < 0 || img_size_ok(info.width, info.height)) << "cut to " << n;
            }
            for (size_t at = 0; at < seed.size(); at += 1 + seed.size() / 16) {
                Bytes b = seed;
                b[at] ^= 0xFF;
                ImageInfo info{};
                const int rc = img_fuzz_one(t, b.data(), b.size(), &info);
                EXPECT_LE(rc, 0) << "flipped at " << at;
                EXPECT_TRUE(at > 0 || rc < 0) << "the first byte flipped";
                EXPECT_TRUE(rc < 0 || img_size_ok(info.width, info.height)) << "flipped at " << at;
            }
        }
    }
}

}  // namespace
