// The fuzz seeds of every picture reader and every input that ever crashed one: each
// is read or refused with a code, never a crash.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "imgfiles.h"

namespace {

TEST(ImgFuzz, SeedsReadAndCrashersReplay)
{
    for (const ImgFuzzTarget& t : img_fuzz_targets()) {
        SCOPED_TRACE(t.name);
        const std::vector<Bytes> seeds = img_fuzz_seeds(t.name);
        ASSERT_FALSE(seeds.empty());
        for (const Bytes& seed : seeds) EXPECT_EQ(img_fuzz_one(t, seed.data(), seed.size()), 0);
        const auto folder = std::filesystem::path(__FILE__).parent_path() / "fuzz-crashers" / t.name;
        if (!std::filesystem::is_directory(folder)) continue;
        for (const auto& entry : std::filesystem::directory_iterator(folder)) {
            std::ifstream in(entry.path(), std::ios::binary);
            const Bytes input((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            img_fuzz_one(t, input.data(), input.size());
        }
    }
}

// Every seed cut at each length and with bytes flipped: refused or read, never a crash.
TEST(ImgFuzz, TruncatedAndFlippedSeeds)
{
    for (const ImgFuzzTarget& t : img_fuzz_targets()) {
        SCOPED_TRACE(t.name);
        for (const Bytes& seed : img_fuzz_seeds(t.name)) {
            for (size_t n = 0; n < seed.size(); n += 1 + seed.size() / 16) img_fuzz_one(t, seed.data(), n);
            for (size_t at = 0; at < seed.size(); at += 1 + seed.size() / 16) {
                Bytes b = seed;
                b[at] ^= 0xFF;
                img_fuzz_one(t, b.data(), b.size());
            }
        }
    }
}

}  // namespace
