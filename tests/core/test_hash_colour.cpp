/*
 * Checks the hash, colour, pixel, flag-bit and per-thread random functions against values worked
 * out apart from them. The hash is compared with a second implementation, and the mixing is also
 * run backwards to find seeds that reach its special results. FailAlloc caps request sizes for the
 * image buffers, and separate threads give the random engine fresh state.
 */
#include "core/colour.h"
#include "core/hash.h"
#include "core/mathdeg.h"
#include "core/mathflags.h"
#include "core/pixels.h"
#include "core/statics.h"
#include "support/failalloc.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <thread>

namespace {

// Written from the algorithm's description, independently of the library: the tail
// bytes are explicitly unsigned.
uint32_t reference_hash(const uint8_t* d, uint32_t n, uint32_t seed)
{
    // The seed plays no part for empty input.
    if (n == 0) return 0x80000000u;
    uint32_t h = seed ^ n;
    uint32_t i = 0;
    // Each round takes two little-endian 16-bit halves. The first is added to h before t is
    // formed, and t must use that h before the next line shifts it.
    for (; i + 4 <= n; i += 4) {
        h += uint32_t(d[i]) + uint32_t(d[i + 1]) * 256u;
        uint32_t t = ((uint32_t(d[i + 2]) + uint32_t(d[i + 3]) * 256u) << 11) ^ h;
        h = (h << 16) ^ t;
        h += h >> 11;
    }
    // 0 to 3 bytes are left; with 0 none of the branches runs and only the final mixing follows.
    uint32_t rest = n - i;
    if (rest == 3) {
        h += uint32_t(d[i]) + uint32_t(d[i + 1]) * 256u;
        h ^= h << 16;
        // A signed byte of 0x80 or more would be shifted as a negative number here and change the
        // result.
        h ^= uint32_t(d[i + 2]) << 18;
        h += h >> 11;
    } else if (rest == 2) {
        h += uint32_t(d[i]) + uint32_t(d[i + 1]) * 256u;
        h ^= h << 11;
        h += h >> 17;
    } else if (rest == 1) {
        h += d[i];
        h ^= h << 10;
        h += h >> 1;
    }
    h ^= h << 3;
    h += h >> 5;
    h ^= h << 4;
    h += h >> 17;
    h ^= h << 25;
    h += h >> 6;
    // Results 0 and 1 are never returned; they share 2 and 3 with the inputs that hash there
    // directly.
    if (h == 0) h = 2;
    else if (h == 1) h = 3;
    return h;
}

} // namespace

TEST(Hash, EmptyInputAndReference)
{
    const char text[] = "abc";
    for (uint32_t seed : {0u, 1u, 0xdeadbeefu}) {
        // A null pointer counts as empty whatever length is given.
        EXPECT_EQ(0x80000000u, hash_superfast(nullptr, 5, seed));
        EXPECT_EQ(0x80000000u, hash_superfast(text, 0, seed));
    }
    EXPECT_NE(hash_superfast(text, 3, 0), hash_superfast(text, 3, 1));

    // High bytes in every tail length, against the reference.
    uint8_t buf[16];
    // Bytes 1 to 12 have the top bit set, from 0x86 to 0xFF, and byte 13 wraps to 10. Lengths 1 to
    // 16 then meet each tail length several times.
    for (int i = 0; i < 16; ++i) buf[i] = static_cast<uint8_t>(0x7b + 11 * i);
    for (uint32_t n = 1; n <= 16; ++n)
        for (uint32_t seed : {0u, 0x12345678u})
            EXPECT_EQ(reference_hash(buf, n, seed), hash_superfast(buf, n, seed)) << n;

    // Four bytes fill one block, so the differing fifth byte is handled by the one-byte tail.
    uint8_t five[5] = {1, 2, 3, 4, 0x80};
    uint8_t five2[5] = {1, 2, 3, 4, 0x81};
    EXPECT_EQ(reference_hash(five, 5, 0), hash_superfast(five, 5, 0));
    EXPECT_NE(hash_superfast(five, 5, 0), hash_superfast(five2, 5, 0));
}

namespace {

// Inverses of the bijective mixing steps, to find the seed whose raw hash is a given value.
uint32_t undo_xor_left(uint32_t y, int k)
{
    // The low k bits of y are already those of x, and each round makes k more correct, so 32 / k +
    // 1 rounds cover the word: 11 for k = 3, 2 for k = 25.
    uint32_t x = y;
    for (int i = 0; i < 32 / k + 1; ++i) x = y ^ (x << k);
    return x;
}

uint32_t undo_add_right(uint32_t y, int k)
{
    // Each round subtracts the shifted guess again, and the shift shrinks the guess's error by k
    // bits. With k = 6 and y = 65: 65 - 1 = 64, which then stays, as 64 + (64 >> 6) = 65.
    uint32_t x = y;
    for (int i = 0; i < 32 / k + 1; ++i) x = y - (x >> k);
    return x;
}

// The seed for which the 4-byte input d hashes to `raw` before the final remap.
uint32_t seed_for_raw(const uint8_t* d, uint32_t raw)
{
    // Four bytes mean one block and no tail, so the six final steps are undone last to first, then
    // the block.
    uint32_t h = raw;
    h = undo_add_right(h, 6);
    h = undo_xor_left(h, 25);
    h = undo_add_right(h, 17);
    h = undo_xor_left(h, 4);
    h = undo_add_right(h, 5);
    h = undo_xor_left(h, 3);
    h = undo_add_right(h, 11);                                  // h += h >> 11
    h ^= (uint32_t(d[2]) | uint32_t(d[3]) << 8) << 11;          // t = (b << 11) ^ h1
    h = undo_xor_left(h, 16);                                   // h1 ^ (h1 << 16)
    h -= uint32_t(d[0]) | uint32_t(d[1]) << 8;                  // h1 = h0 + a
    return h ^ 4u;                                              // h0 = seed ^ length
}

} // namespace

TEST(Hash, ResultsAvoidZeroAndOne)
{
    const uint8_t data[4] = {9, 8, 0xf7, 6};
    for (uint32_t raw : {0u, 1u, 2u, 0xabcdefu}) {
        uint32_t seed = seed_for_raw(data, raw);
        uint32_t want = raw == 0 ? 2 : (raw == 1 ? 3 : raw);
        EXPECT_EQ(want, hash_superfast(data, 4, seed)) << "raw " << raw;
    }
    // The input of a wide string including its terminator, as the callers hash it.
    const char16_t w[] = u"Eiche";
    // sizeof counts bytes: five letters and the terminator make 12.
    EXPECT_EQ(reference_hash(reinterpret_cast<const uint8_t*>(w), sizeof w, 0),
              hash_superfast(w, sizeof w, 0));
}

TEST(Colour, HslRgbConversions)
{
    double r, g, b, h, s, l;
    // The outputs come first, then hue, saturation and lightness. Saturation 0 must give the
    // lightness in each channel exactly.
    math_hsl_to_rgb(&r, &g, &b, 0.3, 0, 0.4);
    EXPECT_EQ(0.4, r);
    EXPECT_EQ(0.4, g);
    EXPECT_EQ(0.4, b);
    math_hsl_to_rgb(&r, &g, &b, 1.0, 1, 0.5);  // x = 6: the red sector
    EXPECT_EQ(1, r);
    EXPECT_EQ(0, g);
    math_rgb_to_hsl(&h, &s, &l, 1, 0, 0);
    EXPECT_EQ(0, h);
    EXPECT_EQ(1, s);
    EXPECT_EQ(0.5, l);
    // A spread of only 0.0005 between the channels is treated as grey, while the lightness is
    // still the mean of the largest and smallest.
    math_rgb_to_hsl(&h, &s, &l, 0.5, 0.5, 0.5005);
    EXPECT_EQ(0, h);
    EXPECT_EQ(0, s);
    EXPECT_DOUBLE_EQ(0.50025, l);

    // Between them the rows make each channel the largest once or more, and one row has red and
    // green tied.
    const double colours[][3] = {{0.2, 0.6, 0.9}, {0.9, 0.1, 0.4}, {0.3, 0.8, 0.1},
                                 {0.7, 0.7, 0.1}, {0.5, 0.1, 0.9}, {0.05, 0.9, 0.8}};
    for (const auto& c : colours) {
        math_rgb_to_hsl(&h, &s, &l, c[0], c[1], c[2]);
        math_hsl_to_rgb(&r, &g, &b, h, s, l);
        EXPECT_NEAR(c[0], r, 1e-12);
        EXPECT_NEAR(c[1], g, 1e-12);
        EXPECT_NEAR(c[2], b, 1e-12);
    }
}

TEST(Pixels, SwizzlesAndBuffers)
{
    unsigned char* p = static_cast<unsigned char*>(mem_image_alloc(2, 1, 0));
    ASSERT_NE(nullptr, p);
    const unsigned char rgb[6] = {10, 20, 30, 40, 50, 60};
    std::memcpy(p, rgb, 6);
    // Input and output share the buffer: six bytes grow to eight. Output pixel 0 covers byte 3,
    // where the second input pixel starts, so storing it before that byte is read would lose the
    // 40.
    mem_pixels_rgb_to_bgra(p, 2);
    const unsigned char want[8] = {30, 20, 10, 255, 60, 50, 40, 255};
    EXPECT_EQ(0, std::memcmp(want, p, 8));
    mem_pixels_swap_rb(p, 2);
    EXPECT_EQ(10, p[0]);
    EXPECT_EQ(30, p[2]);
    p[3] = 0;
    mem_pixels_opaque(p, 1);
    EXPECT_EQ(255, p[3]);
    mem_pixels_opaque(p, -3);
    mem_aligned_free(p);
    mem_aligned_free(nullptr);

    void* f = mem_image_alloc(3, 3, 1);
    ASSERT_NE(nullptr, f);
    EXPECT_EQ(0u, reinterpret_cast<uintptr_t>(f) % 16);
    mem_aligned_free(f);
    // 65536 x 65536 x 4 wraps in 32 bits; the request must not shrink to a tiny buffer.
    EXPECT_EQ(nullptr, mem_image_alloc(-1, 4, 0));
    {
        // 65536 x 65536 x 4 is 2^34 bytes, over the cap and refused. Wrapped to 32 bits it would
        // be 0, pass the cap and return a buffer.
        FailAlloc cap;
        cap.set_max_request(size_t(1) << 30);
        EXPECT_EQ(nullptr, mem_image_alloc(65536, 65536, 0));
        EXPECT_EQ(nullptr, mem_image_alloc(32768, 32768, 1));
    }

    // The comparison ignores case but wants the dot and the whole extension.
    EXPECT_EQ(1, file_is_hdr_extension(u".EXR"));
    EXPECT_EQ(1, file_is_hdr_extension(u".hdr"));
    EXPECT_EQ(1, file_is_hdr_extension(u".Pfm"));
    EXPECT_EQ(0, file_is_hdr_extension(u"exr"));
    EXPECT_EQ(0, file_is_hdr_extension(u".hdri"));
    EXPECT_EQ(0, file_is_hdr_extension(u".hd"));
    EXPECT_EQ(0, file_is_hdr_extension(nullptr));
}

TEST(FlagBits, GetWithAndSet)
{
    EXPECT_EQ(1, math_flagbit0_get(0x9));
    EXPECT_EQ(1, math_flagbit3_get(0x9));
    EXPECT_EQ(0, math_flagbit2_get(0x9));
    // 0x9 has bits 0 and 3. A value of 7 sets bit 2 alone and leaves bit 1 clear, giving 0xd.
    EXPECT_EQ(0xd, math_flagbit2_with(0x9, 7));
    EXPECT_EQ(0x1, math_flagbit3_with(0x9, 0));
    int w = 0x100;
    math_flagbit1_set(&w, 1);
    EXPECT_EQ(0x102, w);
    math_flagbit1_set(&w, 0);
    EXPECT_EQ(0x100, w);
    EXPECT_EQ(1, math_flagbit1_get(math_flagbit1_with(0, 1)));
}

TEST(Statics, ToleranceAndPerThreadRandomEngine)
{
    // 2^-20 is a power of two, so the float holds it exactly as well.
    EXPECT_EQ(1.0 / 1048576, math_tolerance);
    EXPECT_EQ(static_cast<float>(1.0 / 1048576), math_tolerance_f);
    uint32_t first[2] = {}, second[2] = {};
    std::thread a([&] {
        first[0] = rng_thread_engine().engine();
        second[0] = rng_thread_engine().engine();
    });
    a.join();
    // Started after the first thread has ended, this one must begin the sequence anew instead of
    // continuing it. 3499211612 is what std::mt19937 yields first under its default seed.
    std::thread b([&] {
        first[1] = rng_thread_engine().engine();
        second[1] = rng_thread_engine().engine();
        EXPECT_EQ(0, rng_thread_engine().seeded);
    });
    b.join();
    EXPECT_EQ(3499211612u, first[0]);
    EXPECT_EQ(3499211612u, first[1]);
    EXPECT_EQ(second[0], second[1]);
    EXPECT_EQ(4, statics_attr_dialog_id1);
    EXPECT_EQ(5, statics_attr_dialog_id2);
}
