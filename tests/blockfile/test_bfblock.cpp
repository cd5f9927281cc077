// Typed block reads: both byte orders, type and name checks, raw and text reads.
#include <gtest/gtest.h>

#include <cstring>

#include "blockfile/bfblockids.h"
#include "blockfile/bfcontainer.h"
#include "support/projwriter.h"

namespace {

using Opened = PwOpened;

// Seven characters but eight UTF-16 units, because the one beyond U+FFFF takes a surrogate pair.
// The reads count units, so size() is the right length to pass.
const std::u16string kWide = u"Grü\u00df \U0001F600!";

// Builds one file with a block of each stored type. The name length is a parameter because it
// changes the size of the stored names and so where the data begins.
ProjWriter every_type(int name_length)
{
    ProjWriter w;
    w.name_length(name_length);
    // 0x1234 and INT16_MIN show a missing swap, as they would read as 0x3412 and 0x0080. A value
    // such as -1 has the same bytes in both orders and proves nothing about it.
    w.int16s("PK_INTS", {1, -2, 0x1234, INT16_MIN});
    w.int32s("INFO", {7, -1, 0x12345678, INT32_MIN});
    w.int64s("TIME_LOG_COUNT_LL", {1, -1, 0x0102030405060708LL, INT64_MIN});
    w.doubles("PUNKTE", {0.5, -1e300, 3.25});
    w.utf16("TEXT_UNICODE", kWide);
    w.ansi("TEXT_TCHAR", "K\xe4se\nx");
    w.bytes("FLACHDATEN", {0, 1, 0x80, 0xFF});
    w.text_pair("MAKATTR_UNI_LEN", "MAKATTR_UNI_TXT", {u"abc", u"", u"de"});
    w.raw_records("NEU_TEXTS", 2, {1, 2, 3, 4, 5});
    return w;
}

TEST(PfBlock, EveryTypeReadsBackTheSameInBothByteOrders)
{
    for (int L : {20, 33}) {
        for (PwOrder order : {PwOrder::Little, PwOrder::Big}) {
            SCOPED_TRACE(testing::Message() << "L=" << L << (order == PwOrder::Big ? " MM" : " II"));
            Opened f(every_type(L), order);
            ASSERT_EQ(f.rc, 0);
            int16_t i16[4];
            // The number before the block id is the type code and has to agree with the stored
            // type: 3 for int16, 4 for int32, 9 for int64, 7 for double, 2 for bytes, 8 for UTF-16
            // and 1 for narrow text. This read finds the block by itself, so it needs no seek.
            ASSERT_EQ(projfile_block_read(f.stream, i16, 4, 3, BLK_PK_INTS, f.r()), 0);
            EXPECT_EQ(i16[2], 0x1234);
            EXPECT_EQ(i16[3], INT16_MIN);
            int32_t i32[4];
            ASSERT_EQ(projfile_block_read(f.stream, i32, 4, 4, BLK_INFO, f.r()), 0);
            EXPECT_EQ(i32[1], -1);
            EXPECT_EQ(i32[2], 0x12345678);
            // Returns the first value of the block, wherever the stream stood before.
            EXPECT_EQ(projfile_block_read_int(f.stream, BLK_INFO, f.r()), 7);
            int64_t i64[4];
            ASSERT_EQ(projfile_block_read(f.stream, i64, 4, 9, BLK_TIME_LOG_COUNT_LL, f.r()), 0);
            EXPECT_EQ(i64[2], 0x0102030405060708LL);
            EXPECT_EQ(i64[3], INT64_MIN);
            double d[3];
            ASSERT_EQ(projfile_block_read(f.stream, d, 3, 7, BLK_PUNKTE, f.r()), 0);
            EXPECT_EQ(d[1], -1e300);
            EXPECT_EQ(d[2], 3.25);
            char16_t w[16];
            // The text reads go on from the current position, so the seek has to come first.
            ASSERT_EQ(projfile_block_seek(f.stream, BLK_TEXT_UNICODE, f.r()), 0);
            ASSERT_EQ(projfile_block_read_wtext(f.stream, w, static_cast<int>(kWide.size()), 8,
                                                BLK_TEXT_UNICODE, f.r()), 0);
            // The buffer was not initialised, so this comparison also relies on the read having
            // put a terminator after the last unit.
            EXPECT_EQ(std::u16string(w), kWide);
            char a[8];
            ASSERT_EQ(projfile_block_seek(f.stream, BLK_TEXT_TCHAR, f.r()), 0);
            ASSERT_EQ(projfile_block_read_text(f.stream, a, 6, 1, BLK_TEXT_TCHAR, f.r()), 0);
            EXPECT_STREQ(a, "K\xe4se\nx");
            uint8_t b[4];
            ASSERT_EQ(projfile_block_read(f.stream, b, 4, 2, BLK_FLACHDATEN, f.r()), 0);
            EXPECT_EQ(b[2], 0x80);
            EXPECT_EQ(b[3], 0xFF);
            // A text pair read in pieces: lengths, then the units one text after the other.
            int32_t len[3];
            ASSERT_EQ(projfile_block_read(f.stream, len, 3, 4, BLK_MAKATTR_UNI_LEN, f.r()), 0);
            EXPECT_EQ(len[2], 2);
            ASSERT_EQ(projfile_block_seek(f.stream, BLK_MAKATTR_UNI_TXT, f.r()), 0);
            char16_t t[4] = {};
            ASSERT_EQ(projfile_block_read_next(f.stream, t, 3, 8, BLK_MAKATTR_UNI_TXT, f.r()), 0);
            EXPECT_EQ(std::u16string(t, 3), u"abc");
            // Goes on where the last read stopped. The empty middle text has length 0 and takes no
            // units, so "de" follows "abc" directly.
            ASSERT_EQ(projfile_block_read_next(f.stream, t, 2, 8, BLK_MAKATTR_UNI_TXT, f.r()), 0);
            EXPECT_EQ(std::u16string(t, 2), u"de");
            // Raw records stay as stored; the record count before them is in the file's order.
            EXPECT_EQ(projfile_block_read_int(f.stream, BLK_NEU_TEXTS, f.r()), 2);
            uint8_t raw[5] = {};
            ASSERT_EQ(projfile_block_read_raw(f.stream, raw, 5, BLK_NEU_TEXTS, f.r()), 0);
            EXPECT_EQ(raw[0], 1);
            EXPECT_EQ(raw[4], 5);
        }
    }
}

TEST(PfBlock, TypeMismatchShortAndAbsentBlocksFail)
{
    ProjWriter w;
    w.int32s("INFO", {1, 2, 3});
    w.doubles("PUNKTE", {1.0, 2.0});  // the last block: nothing follows it
    Opened f(w, PwOrder::Little);
    ASSERT_EQ(f.rc, 0);

    double d[3] = {9, 9, 9};
    // The type is compared before anything is copied, so a refused read leaves the caller's buffer
    // as it was.
    EXPECT_EQ(projfile_block_read(f.stream, d, 2, 4, BLK_PUNKTE, f.r()), -1);  // stored as doubles
    EXPECT_EQ(d[0], 9);                                                       // nothing read
    EXPECT_EQ(projfile_block_read(f.stream, d, 3, 7, BLK_PUNKTE, f.r()), -1);  // short
    EXPECT_EQ(projfile_block_read(f.stream, d, 1, 7, BLK_KANTEN1, f.r()), -1);  // absent
    // The result -1 stands for failure here, but a block may also hold -1 as its value. Where that
    // matters, ask projfile_block_exists first.
    EXPECT_EQ(projfile_block_read_int(f.stream, BLK_KANTEN1, f.r()), -1);
    EXPECT_EQ(projfile_block_count(BLK_KANTEN1, f.r()), 0);
    EXPECT_EQ(projfile_block_exists(BLK_KANTEN1, f.r()), 0);
    EXPECT_EQ(projfile_block_seek_checked(nullptr, BLK_INFO, f.r()), -1);
    EXPECT_EQ(projfile_block_read(f.stream, d, 1, 7, 0, f.r()), -1);
    EXPECT_EQ(projfile_block_read(f.stream, d, 1, 7, 963, f.r()), -1);
    EXPECT_EQ(projfile_block_read(f.stream, d, 0, 7, BLK_PUNKTE, f.r()), 0);
    // The block holds doubles and the call asks for type 4, yet it succeeds: a request for no
    // elements is answered before the types are compared.
    EXPECT_EQ(projfile_block_read_next(f.stream, d, 0, 4, BLK_PUNKTE, f.r()), 0);
}

TEST(PfBlock, StoredNameMustMatchTheTable)
{
    ProjWriter w;
    PwBlock& b = w.int32s("INFO", {5});
    // Changes the copy of the name in front of the data and leaves the directory record alone.
    b.data_name = "INFX";
    b.data_name_set = true;
    Opened f(w, PwOrder::Little);
    ASSERT_EQ(f.rc, 0);
    // The existence check looks at the directory and not at the data, so a block can exist and
    // still fail to seek or read.
    EXPECT_EQ(projfile_block_exists(BLK_INFO, f.r()), 1);
    EXPECT_EQ(projfile_block_seek(f.stream, BLK_INFO, f.r()), -1);
    EXPECT_EQ(projfile_block_read_int(f.stream, BLK_INFO, f.r()), -1);
}

TEST(PfBlock, RawReadRefusesABufferThatIsTooSmall)
{
    ProjWriter w;
    w.raw_records("NEU_LOGFONTS", 1, std::vector<uint8_t>(80, 7));
    // A block that is listed but has a count of 0; the raw read below refuses it however large the
    // buffer is.
    w.raw_records("NEU_LEADERS", 0, {}).count = 0;
    Opened f(w, PwOrder::Big);
    ASSERT_EQ(f.rc, 0);
    std::vector<uint8_t> buf(80, 0);
    // One byte short of the 80 stored. Nothing is copied in part, as the untouched first byte
    // shows.
    EXPECT_EQ(projfile_block_read_raw(f.stream, buf.data(), 79, BLK_NEU_LOGFONTS, f.r()), -1);
    EXPECT_EQ(buf[0], 0);
    EXPECT_EQ(projfile_block_read_raw(f.stream, buf.data(), 80, BLK_NEU_LOGFONTS, f.r()), 0);
    EXPECT_EQ(buf[79], 7);
    EXPECT_EQ(projfile_block_read_raw(f.stream, buf.data(), 80, BLK_NEU_LEADERS, f.r()), -1);
}

TEST(PfBlock, TextReadsCheckRequestedAndStoredTypes)
{
    ProjWriter w;
    w.ansi("TEXT_TCHAR", "abcdef");
    w.utf16("TEXT_UNICODE", u"xyz");
    Opened f(w, PwOrder::Little);
    ASSERT_EQ(f.rc, 0);
    char a[8];
    char16_t u[8];
    // The two failures differ: -1 means the call itself is wrong, such as type 8 for a narrow
    // read, a length of 0 or no stream. The result -2 means the call is sound but the block holds
    // the other kind of text.
    EXPECT_EQ(projfile_block_read_text(f.stream, a, 2, 8, BLK_TEXT_TCHAR, f.r()), -1);
    EXPECT_EQ(projfile_block_read_text(f.stream, a, 0, 1, BLK_TEXT_TCHAR, f.r()), -1);
    EXPECT_EQ(projfile_block_read_text(nullptr, a, 2, 1, BLK_TEXT_TCHAR, f.r()), -1);
    EXPECT_EQ(projfile_block_read_text(f.stream, a, 2, 1, BLK_TEXT_UNICODE, f.r()), -2);
    EXPECT_EQ(projfile_block_read_wtext(f.stream, u, 2, 1, BLK_TEXT_UNICODE, f.r()), -1);
    EXPECT_EQ(projfile_block_read_wtext(f.stream, u, 2, 8, BLK_TEXT_TCHAR, f.r()), -2);
    ASSERT_EQ(projfile_block_seek(f.stream, BLK_TEXT_UNICODE, f.r()), 0);
    // Asks for four units where three are stored. The block is the last one, so no neighbour's
    // bytes could fill the gap.
    EXPECT_EQ(projfile_block_read_wtext(f.stream, u, 4, 8, BLK_TEXT_UNICODE, f.r()), -1);  // short
}

TEST(PfBlock, AnsiSlotsWidenByteForByteAndCutToTheWidth)
{
    ProjWriter w;
    w.ansi_fields("LAYNAME", {"ab", "K\xe4se", "12345678"}, 5);
    Opened f(w, PwOrder::Big);
    ASSERT_EQ(f.rc, 0);
    char16_t slots[4][5];
    // Each slot is five units wide including its terminator, so "12345678" comes back as "1234".
    // The byte 0xE4 becomes U+00E4 because widening keeps the number.
    ASSERT_EQ(projfile_block_read_ansi_slots(f.stream, &slots[0][0], 3, 5, 1, BLK_LAYNAME, f.r()), 0);
    EXPECT_EQ(std::u16string(slots[0]), u"ab");
    EXPECT_EQ(std::u16string(slots[1]), u"K\u00e4se");
    EXPECT_EQ(std::u16string(slots[2]), u"1234");
    EXPECT_EQ(projfile_block_read_ansi_slots(f.stream, &slots[0][0], 1, 5, 1, BLK_LAYNAME, f.r()), 0);
    // The array has room for four slots but the file holds three names, so -3 is about the file
    // and not about the buffer.
    EXPECT_EQ(projfile_block_read_ansi_slots(f.stream, &slots[0][0], 4, 5, 1, BLK_LAYNAME, f.r()), -3);
    EXPECT_EQ(projfile_block_read_ansi_slots(f.stream, &slots[0][0], 1, 0, 1, BLK_LAYNAME, f.r()), -1);
    EXPECT_EQ(projfile_block_read_ansi_slots(f.stream, &slots[0][0], 1, 5, 8, BLK_LAYNAME, f.r()), -1);
}

TEST(PfBlock, SwapHelpers)
{
    uint32_t v[2] = {0x01020304u, 0xA0B0C0D0u};
    // The last argument says whether the data already has the right order: 1 leaves it alone, 0
    // swaps.
    projfile_swap_array(v, 4, 2, 1);
    EXPECT_EQ(v[0], 0x01020304u);
    projfile_swap_array(v, 4, 2, 0);
    // Each element is reversed on its own. Reversing the eight bytes as a whole would have put
    // 0xD0C0B0A0 here.
    EXPECT_EQ(v[0], 0x04030201u);
    EXPECT_EQ(v[1], 0xD0C0B0A0u);
    uint16_t s = 0x1234;
    projfile_swap_bytes(&s, 2);
    EXPECT_EQ(s, 0x3412);
}

}  // namespace
