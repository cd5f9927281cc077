/*
 * Pins down the conversions between UTF-16, UTF-8, Windows-1252 and file-name bytes, including
 * what happens to malformed input and who owns a result. The single-character decoders report bad
 * input as a negative code, whereas the text conversions replace it and carry on. Results arrive
 * in the caller's buffer, in a heap block when that buffer is too small, or in a ring slot that
 * later calls reuse. File names follow a rule of their own: bytes that are not UTF-8 survive the
 * way to UTF-16 and back.
 */
#include "core/enc.h"
#include "core/memheap.h"
#include "support/failalloc.h"

#include <gtest/gtest.h>

#include <string>

TEST(Enc, Utf16Decode)
{
    struct {
        std::u16string in;
        int n;
        // A result of -1 means malformed and -2 means that more input is needed. An error still
        // uses one unit, so a loop moves on; only empty input uses 0. The pair D83D DE00 gives
        // 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
        int want, used;
    } cases[] = {
        {u"\xD83D\xDE00", 2, 0x1F600, 2},
        {u"A", 1, 'A', 1},
        {u"\xDE00", 1, -1, 1},         // lone low surrogate
        {u"\xD83D", 1, -2, 1},         // high surrogate at the end
        {u"\xD83D" u"A", 2, -1, 1},    // high surrogate without its pair
        {u"", 0, -2, 0},
    };
    for (const auto& c : cases) {
        // Seeded with a number that no case expects, so a count that was not written shows up.
        int used = -9;
        EXPECT_EQ(str_utf16_decode(c.in.c_str(), c.n, &used), c.want) << c.n;
        EXPECT_EQ(used, c.used);
    }
    EXPECT_EQ(str_utf16_decode(u"x", 1, nullptr), 'x');
    const char16_t pair[] = u"\xD83D\xDE00z";
    EXPECT_EQ(str_utf16_next(pair), pair + 2);
    // Starting on the second half of the pair, the step is one unit and does not swallow the z.
    EXPECT_EQ(str_utf16_next(pair + 1), pair + 2);
}

TEST(Enc, Utf8Decode)
{
    struct {
        std::string in;
        // For C3 BC the value is (3 << 6) | 0x3C = 0xFC. On a bad byte the count stops before it,
        // so E2 82 28 uses 2 and decoding can resume at the 28, which is a character of its own.
        int want, used;
    } cases[] = {
        {"\xF0\x9F\x98\x80", 0x1F600, 4},
        {"A", 'A', 1},
        {"\xC3\xBC", 0xFC, 2},
        {"\xE2\x82", -2, 1},          // cut short
        {"\x80", -1, 1},              // continuation byte as lead
        {"\xC3\x28", -1, 1},          // second byte is not a continuation
        {"\xE2\x82\x28", -1, 2},      // third byte is not a continuation
        {"\xC0\x80", 0, 2},           // overlong forms are not rejected
        {"\xFF\x80\x80\x80\x80\x80\x80\x80", -1, 1},
    };
    for (const auto& c : cases) {
        int used = -9;
        EXPECT_EQ(str_utf8_decode(c.in.data(), (ptrdiff_t)c.in.size(), &used), c.want);
        EXPECT_EQ(used, c.used);
    }
    int used = -9;
    EXPECT_EQ(str_utf8_decode("a", 0, &used), -2);
    EXPECT_EQ(used, 0);
    EXPECT_EQ(str_utf8_bom_length("\xEF\xBB\xBFx", 4), 3);
    // The bytes are all there, but the given length of 2 is what counts, and it is too short for
    // the mark.
    EXPECT_EQ(str_utf8_bom_length("\xEF\xBB\xBF", 2), 0);
}

TEST(Enc, ConversionsIntoCallerBuffers)
{
    char16_t buf[8];
    EXPECT_EQ(str_utf8_to_wide_into("grün", -1, buf, 8), 0);
    EXPECT_EQ(std::u16string(buf), u"grün");
    // Eight characters and the terminator need 9 units. The refusal leaves an empty string rather
    // than a cut one, while the 7 characters below fit exactly.
    EXPECT_EQ(str_utf8_to_wide_into("abcdefgh", -1, buf, 8), ENC_ERR_BUFFER_TOO_SMALL);
    EXPECT_EQ(buf[0], 0);
    EXPECT_EQ(str_utf8_to_wide_into("abcdefgh", 7, buf, 8), 0);
    EXPECT_EQ(std::u16string(buf), u"abcdefg");
    EXPECT_EQ(str_ansi_to_wide_into("\x80\xE4\x9F", -1, buf, 8), 0);
    EXPECT_EQ(std::u16string(buf), u"€äŸ");
    EXPECT_EQ(str_ansi_wide_length("abc", -1), 3u);
    EXPECT_EQ(str_utf8_wide_length("\xF0\x9F\x98\x80", -1), 2u);
    EXPECT_EQ(str_utf8_wide_length(nullptr, -1), 0u);
    // Malformed UTF-8 becomes U+FFFD, never a failure.
    EXPECT_EQ(str_utf8_to_wide_into("a\xC3(b", -1, buf, 8), 0);
    // Only the lone C3 is replaced; the bracket after it is not taken as its second byte.
    EXPECT_EQ(std::u16string(buf), u"a\uFFFD(b");

    // The result is either buf or a new heap block, so a caller compares the pointers to know
    // whether there is something to free.
    char16_t* big = str_utf8_to_wide_buf("abcdefgh", -1, buf, 8);
    ASSERT_NE(big, buf);
    EXPECT_EQ(std::u16string(big), u"abcdefgh");
    mem_heap_free(big);
    EXPECT_EQ(str_ansi_to_wide_buf("abc", -1, buf, 8, -1), buf);
    {
        FailAlloc f(1, true);
        char16_t* r = str_utf8_to_wide_buf("abcdefghij", -1, buf, 8);
        // When the larger block cannot be had, the caller's buffer comes back empty instead of a
        // null pointer.
        EXPECT_EQ(r, buf);
        EXPECT_EQ(buf[0], 0);
    }
    // A result length given too small shortens the result instead of overrunning it.
    char16_t* cut = str_ansi_to_wide_buf("abcdefghij", -1, nullptr, 0, 3);
    EXPECT_EQ(std::u16string(cut), u"abc");
    mem_heap_free(cut);

    char out[8];
    EXPECT_EQ(std::string(str_wide_to_utf8_buf(u"ü\U0001F600", -1, out, 8)), "\xC3\xBC\xF0\x9F\x98\x80");
    // Three bytes for the replacement, six letters and the terminator make 10, which is more than
    // the 8 in out, so the result moves to the heap.
    char* heap = str_wide_to_utf8_buf(u"\xD800xyz123", -1, out, 8);  // lone surrogate -> EF BF BD
    ASSERT_NE(heap, out);
    EXPECT_EQ(std::string(heap), "\xEF\xBF\xBDxyz123");
    mem_heap_free(heap);
}

TEST(Enc, RingsFreeHeapResultsWhenTheirSlotComesRound)
{
    std::string long_text(300, 'x');
    const char16_t* first = str_utf8_to_wide_ring(long_text.c_str(), -1);
    EXPECT_EQ(std::u16string(first).size(), 300u);
    const char16_t* a = str_utf8_to_wide_ring("a", -1);
    const char16_t* b = str_utf8_to_wide_ring("b", -1);
    const char16_t* c = str_utf8_to_wide_ring("c", -1);
    // Three results are read together here, so a call must not overwrite those just before it.
    // With the long one they fill the four slots of the ring.
    EXPECT_EQ(std::u16string(a) + b + c, u"abc");
    // The fourth call after the long one reuses its slot and frees the block (LSan
    // would report it otherwise); the result lives in the static slot again.
    const char16_t* d = str_utf8_to_wide_ring("d", -1);
    EXPECT_NE(d, first);
    EXPECT_EQ(std::u16string(d), u"d");
    EXPECT_EQ(std::u16string(str_utf8_to_wide_ring(nullptr, -1)), u"");

    const char16_t* ansi = str_ansi_to_wide_ring(long_text.c_str(), -1, -1);
    EXPECT_EQ(std::u16string(ansi).size(), 300u);
    // Four calls go once round this ring, so the last of them lands on the long result's slot.
    for (int i = 0; i < 4; ++i) str_ansi_to_wide_ring("z", -1, -1);

    std::u16string wide(300, u'w');
    const char* narrow = str_wide_to_utf8_ring(wide.c_str(), -1);
    EXPECT_EQ(std::string(narrow).size(), 300u);
    EXPECT_EQ(std::string(str_wide_to_utf8_ring(u"ä", -1)), "\xC3\xA4");
    // The long UTF-8 result has had only one call after it, so its block is still held by the ring
    // and is freed here.
    str_conversion_buffers_free();
}

TEST(Enc, CLocaleTempBuffersAndCodePage)
{
    char16_t* w = str_ansi_to_wide_temp("\x80\xE4", -1);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(std::u16string(w), u"\u0080\u00E4");  // byte for byte, not Windows-1252
    char* n = str_wide_to_ansi_temp(u"\u00E4\u20AC", -1);
    EXPECT_EQ(std::string(n), "\xE4?");
    EXPECT_EQ(str_ansi_to_wide_temp(nullptr, 0), nullptr);
    EXPECT_EQ(str_wide_to_ansi_temp(nullptr, 0), nullptr);

    // Each of the 256 bytes must come back as itself, including those to which Windows-1252
    // assigns no character.
    for (int b = 0; b < 256; ++b) {
        int ok = 0;
        EXPECT_EQ(enc_cp1252_from_unit(enc_cp1252_to_unit((unsigned char)b), &ok), b);
        EXPECT_EQ(ok, 1);
    }
    // Starts as 1 to show that a character without a byte clears it; the question mark alone could
    // also be a real one.
    int ok = 1;
    EXPECT_EQ(enc_cp1252_from_unit(u'\u4E00', &ok), '?');
    EXPECT_EQ(ok, 0);
    EXPECT_EQ(enc_utf8_from_wide(u"ü"), "\xC3\xBC");
    EXPECT_EQ(enc_wide_from_utf8("\xC3\xBC"), u"ü");
}

TEST(Enc, FileNamesComeBackAsTheBytesTheyWere)
{
    struct {
        const char* what;
        std::string bytes;
        // A byte that is no part of valid UTF-8 becomes the unit U+DC00 plus its value, so FF is
        // kept as DCFF and FC as DCFC. An encoded surrogate is kept as three such bytes, since
        // decoding it would yield a lone unit that could not be told apart on the way back.
        std::u16string wide;
    } cases[] = {
        {"UTF-8 letters", "k\xC3\xBC" "che.omo", u"k\u00FCche.omo"},
        {"bytes that are no UTF-8", "\xFF\xFE.omo", u"\xDCFF\xDCFE.omo"},
        {"a Latin-1 name", "k\xFC" "che", u"k\xDCFC" "che"},
        {"a sequence cut short", "a\xE2\x82", u"a\xDCE2\xDC82"},
        {"an encoded surrogate", "\xED\xA0\x80", u"\xDCED\xDCA0\xDC80"},
        {"a real replacement character", "\xEF\xBF\xBD", u"\uFFFD"},
        {"four bytes", "\xF0\x9F\x98\x80", u"\U0001F600"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::u16string wide = enc_wide_from_path_bytes(c.bytes);
        EXPECT_EQ(wide, c.wide);
        EXPECT_EQ(enc_path_bytes_from_wide(wide.c_str()), c.bytes);
        EXPECT_EQ(enc_path_bytes_from_wide(wide.c_str(), ptrdiff_t(wide.size())), c.bytes);
    }
    // Messages show a kept byte as U+FFFD; any other lone unit is U+FFFD in a name too.
    EXPECT_EQ(enc_utf8_from_wide(u"\xDCFF.omo"), "\xEF\xBF\xBD.omo");
    // Kept bytes lie between DC80 and DCFF, because a byte below 80 is valid UTF-8 by itself. DC10
    // is outside that range and is replaced like any lone surrogate.
    EXPECT_EQ(enc_path_bytes_from_wide(u"\xDC10\xD800"), "\xEF\xBF\xBD\xEF\xBF\xBD");
    EXPECT_EQ(enc_path_bytes_from_wide(nullptr), "");
}
