// String tables from LEN/TXT pairs and legacy fixed-width ANSI blocks.
#include <gtest/gtest.h>

#include <string>
#include <vector>


#include "core/memheap.h"
#include "blockfile/bfblockids.h"
#include "blockfile/bfcontainer.h"
#include "blockfile/bfstrings.h"
#include "support/failalloc.h"
#include "support/projwriter.h"

namespace {

using Opened = PwOpened;

// A table that frees itself.
struct Strings : BlockStrings {
    // Value-initialising the base leaves a table that no open has filled in a state the destructor
    // can free, which matters for the tests whose open is refused.
    Strings() : BlockStrings{} {}
    ~Strings() { projfile_strings_free(this); }
};

// The writer names a block by text and the open calls by these numbers, so each number has to
// belong to the name used with it. Passing 0 instead of LEGACY leaves an open with no block to
// fall back on.
const int LEN = BLK_ART_NR_UNI_LEN, TXT = BLK_ART_NR_UNI_TXT, LEGACY = BLK_ART_NR;

// The entries lie in the text block one after another with no separators, so each start is the sum
// of the lengths before it: 3, 0 and 5 over "abcdefgh" give "abc" at 0, an empty text at 3 and
// "defgh" at 3.
TEST(PfStrings, LengthsSplitTheTextBlock)
{
    // Whatever the order of the host, one of the two passes stores the lengths and the UTF-16
    // units the other way round.
    for (PwOrder order : {PwOrder::Little, PwOrder::Big}) {
        ProjWriter w;
        w.int32s("ART_NR_UNI_LEN", {3, 0, 5});
        w.utf16("ART_NR_UNI_TXT", u"abcdefgh");
        Opened f(w, order);
        ASSERT_EQ(f.rc, 0);
        Strings t;
        ASSERT_EQ(projfile_strings_open(&t, 3, LEN, TXT, LEGACY, 10, f.stream, f.r()), 0);
        char16_t buf[16];
        // The result is 1 for a text and 0 for an empty one. The empty case still has to write the
        // terminator, because buf holds "abc" from the call before.
        EXPECT_EQ(projfile_strings_copy(&t, 0, buf, 16), 1);
        EXPECT_EQ(std::u16string(buf), u"abc");
        EXPECT_EQ(projfile_strings_copy(&t, 1, buf, 16), 0);
        EXPECT_EQ(buf[0], 0);
        const char16_t* p = u"x";
        EXPECT_EQ(projfile_strings_peek(&t, 2, &p), 1);
        EXPECT_EQ(std::u16string(p), u"defgh");
        // The pointer must start as null or as a block the caller owns, since a take releases what
        // it finds there. That is why the repeated take of entry 2 needs no free before it and
        // leaves null behind.
        char16_t* owned = nullptr;
        EXPECT_EQ(projfile_strings_take(&t, 1, &owned), 0);
        EXPECT_EQ(owned, nullptr);
        EXPECT_EQ(projfile_strings_take(&t, 2, &owned), 1);
        EXPECT_EQ(std::u16string(owned), u"defgh");
        EXPECT_EQ(projfile_strings_take(&t, 2, &owned), 0);  // taken already; frees the old one
        EXPECT_EQ(owned, nullptr);
        EXPECT_EQ(projfile_strings_copy(&t, 3, buf, 16), 0);  // out of range
    }
}

// Lengths 2, 4, 0 and 3 cut "abcdefghi" into "ab", "cdef", an empty text and "ghi". Taking entry 1
// removes one from the middle, so a neighbour on each side is looked at afterwards.
TEST(PfStrings, TakenTextsOutliveTheTable)
{
    // The texts share one block: a taken one is the caller's own and stays when the table
    // goes; the texts left are still whole and in their places.
    ProjWriter w;
    w.int32s("ART_NR_UNI_LEN", {2, 4, 0, 3});
    w.utf16("ART_NR_UNI_TXT", u"abcdefghi");
    Opened f(w, PwOrder::Little);
    ASSERT_EQ(f.rc, 0);
    // Declared outside the inner block so that it is still there when the table's destructor has
    // run.
    char16_t* owned = nullptr;
    {
        Strings t;
        ASSERT_EQ(projfile_strings_open(&t, 4, LEN, TXT, LEGACY, 10, f.stream, f.r()), 0);
        ASSERT_EQ(projfile_strings_take(&t, 1, &owned), 1);
        const char16_t* p = nullptr;
        ASSERT_EQ(projfile_strings_peek(&t, 0, &p), 1);
        EXPECT_EQ(std::u16string(p), u"ab");
        ASSERT_EQ(projfile_strings_peek(&t, 3, &p), 1);
        EXPECT_EQ(std::u16string(p), u"ghi");
        EXPECT_EQ(projfile_strings_peek(&t, 2, &p), 0);
    }
    ASSERT_NE(owned, nullptr);
    EXPECT_EQ(std::u16string(owned), u"cdef");
    // The table no longer frees a taken text, so it has to go back to the heap here.
    mem_heap_free(owned);
}

// The legacy block serves when the file has no LEN/TXT pair, and when its TXT block is
// too short for its lengths (it cannot be read).
TEST(PfStrings, LegacyFieldsGoThroughWindows1252)
{
    for (bool unreadable_pair : {false, true}) {
        SCOPED_TRACE(unreadable_pair ? "TXT shorter than its lengths" : "no LEN/TXT pair");
        ProjWriter w;
        // In Windows-1252 the byte E4 is U+00E4 and 80 is U+20AC, so a plain widening of bytes
        // would get the second field wrong. The third field fills all 10 places and has only its
        // width to end it.
        w.ansi_fields("ART_NR", {"K\xe4se", "\x80 5", "ABCDEFGHIJ"}, 10);
        if (unreadable_pair) {
            // The lengths ask for 2 + 2 + 2 = 6 units while the text block holds 3, so the pair is
            // there but cannot be used.
            w.int32s("ART_NR_UNI_LEN", {2, 2, 2});
            w.utf16("ART_NR_UNI_TXT", u"abc");
        }
        Opened f(w, PwOrder::Big);
        ASSERT_EQ(f.rc, 0);
        Strings t;
        ASSERT_EQ(projfile_strings_open(&t, 3, LEN, TXT, LEGACY, 10, f.stream, f.r()), 0);
        EXPECT_EQ(std::u16string(t.strings[0]), u"K\u00e4se");
        EXPECT_EQ(std::u16string(t.strings[1]), u"\u20ac 5");
        EXPECT_EQ(std::u16string(t.strings[2]), u"ABCDEFGHIJ");  // full width, no NUL
        // The length counts the converted characters and not the field width of 10.
        EXPECT_EQ(t.lengths[0], 4);

        Strings none;
        // Without a legacy block the open must fail in both passes, which shows that the texts
        // above did not come from the pair.
        EXPECT_EQ(projfile_strings_open(&none, 3, LEN, TXT, 0, 10, f.stream, f.r()), -1);
        Strings short_block;
        // Four fields of width 10 need 40 bytes, but the block was written with three fields, 30
        // bytes.
        EXPECT_EQ(projfile_strings_open(&short_block, 4, LEN, TXT, LEGACY, 10, f.stream, f.r()), -1);
    }
}

TEST(PfStrings, CopyCutsToTheBufferWithoutHalfASurrogatePair)
{
    std::u16string longer(300, u'x');
    // A buffer of 256 units has room for 255 and the terminator. The pair sits at units 254 and
    // 255, so a plain cut would keep its first half; the copy has to stop at 254 units instead.
    std::u16string pair = std::u16string(254, u'a') + u"\U0001F600" + u"tail";
    ProjWriter w;
    w.text_pair("ART_NR_UNI_LEN", "ART_NR_UNI_TXT", {longer, pair});
    Opened f(w, PwOrder::Little);
    ASSERT_EQ(f.rc, 0);
    Strings t;
    ASSERT_EQ(projfile_strings_open(&t, 2, LEN, TXT, 0, 0, f.stream, f.r()), 0);
    char16_t buf[256];
    EXPECT_EQ(projfile_strings_copy(&t, 0, buf, 256), 1);
    EXPECT_EQ(std::u16string(buf).size(), 255u);
    EXPECT_EQ(projfile_strings_copy(&t, 1, buf, 256), 1);
    EXPECT_EQ(std::u16string(buf), std::u16string(254, u'a'));
}

TEST(PfStrings, LengthsThatDoNotFitTheTextAreRefused)
{
    // The text always has 3 units. Lengths 2 and 2 need 4, while -1 counts as 0 and leaves all of
    // "abc" to the second entry. In the last case 2 x 0x7FFFFFFF + 2 is exactly 2^32, which a
    // 32-bit sum would see as 0 and let through.
    struct Case {
        const char* what;
        std::vector<int32_t> lengths;
        int expected;
    } cases[] = {
        {"negative length is an empty string", {-1, 3}, 0},
        {"sum beyond the text", {2, 2}, -1},
        {"one huge length", {0x7FFFFFFF}, -1},
        {"int32 sum that wraps", {0x7FFFFFFF, 0x7FFFFFFF, 2}, -1},
    };
    for (const Case& c : cases) {
        ProjWriter w;
        w.int32s("ART_NR_UNI_LEN", c.lengths);
        w.utf16("ART_NR_UNI_TXT", u"abc");
        Opened f(w, PwOrder::Little);
        ASSERT_EQ(f.rc, 0);
        FailAlloc guard;
        guard.set_max_request(1 << 16);  // nothing may be sized by a length in the file
        Strings t;
        EXPECT_EQ(projfile_strings_open(&t, static_cast<int>(c.lengths.size()), LEN, TXT, 0, 0, f.stream,
                                        f.r()),
                  c.expected)
            << c.what;
        // A refusal has to come from comparing the lengths with the text. If it came from a huge
        // request that was turned down, the result would be -1 as well, and only this count tells
        // the two apart.
        EXPECT_EQ(guard.failures(), 0) << c.what;
        if (c.expected == 0) {
            EXPECT_EQ(std::u16string(t.strings[1]), u"abc");
        }
    }
}

TEST(PfStrings, PaddedVariantTakesItsCountFromTheLenBlock)
{
    ProjWriter w;
    w.text_pair("ART_NR_UNI_LEN", "ART_NR_UNI_TXT", {u"ab", u"", u"wxyz"});
    // Such legacy blocks count fields, not characters, in the directory.
    w.ansi_fields("BEZEICHNUNG", {"one", "two"}, 4).count = 2;
    Opened f(w, PwOrder::Big);
    ASSERT_EQ(f.rc, 0);
    Strings t;
    // No count is passed here, unlike in the plain open: the 3 checked below is the number of
    // entries in the LEN block.
    ASSERT_EQ(projfile_strings_open_padded(&t, LEN, TXT, LEGACY, 10, f.stream, f.r()), 0);
    EXPECT_EQ(t.unicode_form, 1);
    EXPECT_EQ(t.count, 3);
    EXPECT_EQ(std::u16string(t.strings[2]), u"wxyz");
    // Entry 0 holds only "ab", yet its block must have at least 12 bytes, so each text can later
    // be overwritten by one as long as "wxyz" and its terminator.
    EXPECT_GE(mem_heap_usable_size(t.strings[0]), 6 * sizeof(char16_t));  // room for the longest

    Strings legacy;
    // The file has no pair under these two ids, so the open turns to the legacy block.
    ASSERT_EQ(projfile_strings_open_padded(&legacy, BLK_G_BEZ_UNI_LEN, BLK_G_BEZ_UNI_TXT, BLK_BEZEICHNUNG, 4,
                                           f.stream, f.r()),
              0);
    EXPECT_EQ(legacy.unicode_form, 0);
    EXPECT_EQ(legacy.count, 8);  // width x the directory count
    // In this form the bytes stay as they were read, in one run of fixed-width fields. The first
    // field ends at the padding that fills "one" up to width 4.
    EXPECT_EQ(std::string(legacy.legacy), "one");

    Strings absent;
    EXPECT_EQ(projfile_strings_open_padded(&absent, BLK_G_BEZ_UNI_LEN, BLK_G_BEZ_UNI_TXT, 0, 4, f.stream, f.r()),
              -1);
}

TEST(PfStrings, ReadAllFillsAOneBasedArray)
{
    ProjWriter w;
    w.text_pair("ART_NR_UNI_LEN", "ART_NR_UNI_TXT", {u"ab", u"", u"c"});
    Opened f(w, PwOrder::Little);
    ASSERT_EQ(f.rc, 0);
    // One slot more than there are entries: entry i goes to slot i + 1 and slot 0 is left alone.
    // An empty text is stored as null and not as an empty string.
    char16_t* texts[4] = {};
    EXPECT_EQ(projfile_strings_read_all(f.stream, texts, 3, LEN, TXT, f.r()), 0);
    EXPECT_EQ(texts[0], nullptr);
    EXPECT_EQ(std::u16string(texts[1]), u"ab");
    EXPECT_EQ(texts[2], nullptr);
    EXPECT_EQ(std::u16string(texts[3]), u"c");
    // The texts belong to the caller, one heap block each. The loop also passes the null slots to
    // the free.
    for (char16_t* s : texts) mem_heap_free(s);
}

TEST(PfStrings, AllocationFailuresLeaveNothingBehind)
{
    ProjWriter w;
    w.text_pair("ART_NR_UNI_LEN", "ART_NR_UNI_TXT", {u"ab", u"", u"cde"});
    w.ansi_fields("BEZEICHNUNG", {"one", "two", "x"}, 4);
    Opened f(w, PwOrder::Little);
    ASSERT_EQ(f.rc, 0);
    // Reads a table through the copy call, so that Unicode and legacy tables compare alike. The
    // buffer of 8 is ample for texts of up to 3 characters.
    auto texts = [](const BlockStrings& t) {
        std::vector<std::u16string> out;
        for (int i = 0; i < t.count; ++i) {
            char16_t buf[8];
            projfile_strings_copy(&t, i, buf, 8);
            out.push_back(buf);
        }
        return out;
    };
    const std::vector<std::u16string> unicode = {u"ab", u"", u"cde"}, legacy = {u"one", u"two", u"x"};
    long failed = 0;
    long runs = fail_each_allocation([&](long) {
        // Declared inside the callback so that each run starts from empty tables and frees them
        // before the next.
        Strings a, b, c;
        // The three opens cover the pair, the fall back to the legacy block and the padded
        // variant. A braced list is evaluated from left to right, so the allocations come in the
        // same order in each run.
        const int rc[3] = {
            projfile_strings_open(&a, 3, LEN, TXT, 0, 0, f.stream, f.r()),
            projfile_strings_open(&b, 3, BLK_G_BEZ_UNI_LEN, BLK_G_BEZ_UNI_TXT, BLK_BEZEICHNUNG, 4, f.stream, f.r()),
            projfile_strings_open_padded(&c, LEN, TXT, 0, 0, f.stream, f.r())};
        Strings* tables[3] = {&a, &b, &c};
        const std::vector<std::u16string>* want[3] = {&unicode, &legacy, &unicode};
        for (int i = 0; i < 3; ++i) {
            SCOPED_TRACE(i);
            // An open that reports success must have its whole content, even in a run where an
            // allocation failed; a half-filled table must not pass as a good one.
            if (rc[i] == 0) {
                EXPECT_EQ(texts(*tables[i]), *want[i]);
                continue;
            }
            // A failed open gives -1 and, once freed, nothing is left (the leak check sees the rest).
            EXPECT_EQ(rc[i], -1);
            ++failed;
            // The destructor frees the same table again at the end of the run, so a free has to
            // leave it empty, with a count of 0.
            projfile_strings_free(tables[i]);
            EXPECT_EQ(texts(*tables[i]), std::vector<std::u16string>{});
        }
    });
    // These two guard the test itself: without them it would also pass if the loop ended early or
    // if no open had met a failure.
    EXPECT_GT(runs, 10);
    EXPECT_GT(failed, 0);
}

}  // namespace
