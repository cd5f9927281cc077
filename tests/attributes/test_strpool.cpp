// Interning, reference counts and the LEN/TXT table reader of the string pool.
#include <gtest/gtest.h>


#include "attributes/strpool.h"
#include "core/memheap.h"
#include "blockfile/bfblockids.h"
#include "blockfile/bfcontainer.h"
#include "support/failalloc.h"
#include "support/projwriter.h"

namespace {

// Starts from a zeroed pool and frees it on scope exit, so texts still referenced at the end of a
// test don't leak.
struct Pool : StringPool {
    Pool() : StringPool{} {}
    ~Pool() { strpool_free(this); }
};

TEST(StrPool, SameTextSharesOneReferenceCountedCopy)
{
    Pool pool;
    const char16_t *a, *b;
    // Length -1 means up to the terminator. The result is 0 for a newly stored text and 1 for one
    // already pooled, which then only gains a reference.
    EXPECT_EQ(strpool_intern(&pool, &a, u"abc", -1), 0);
    EXPECT_EQ(strpool_refcount_of(a), 1);
    EXPECT_EQ(strpool_intern(&pool, &b, u"abc", 3), 1);
    EXPECT_EQ(a, b);
    EXPECT_EQ(strpool_refcount_of(a), 2);
    EXPECT_EQ(strpool_length_of(a), 3);
    EXPECT_EQ(pool.count, 1);
    // The total counts the units of distinct texts without terminators, so the second reference to
    // "abc" adds nothing.
    EXPECT_EQ(pool.total, 3);
    // Each intern needs its own release: the first only lowers the count from 2 to 1, the second
    // removes the text and empties the tree.
    strpool_release(&pool, a);
    EXPECT_EQ(pool.count, 1);
    strpool_release(&pool, b);
    EXPECT_EQ(pool.count, 0);
    EXPECT_EQ(pool.total, 0);
    EXPECT_EQ(pool.root, nullptr);
    // Both calls accept null, so callers may pass on a text pointer that was never set.
    strpool_release(&pool, nullptr);
    strpool_addref(nullptr);
}

TEST(StrPool, NullIsEmptyCaseMattersAndLengthsCut)
{
    Pool pool;
    const char16_t *n, *e, *upper, *lower, *ab, *nul;
    // Null is interned as the empty text, which is why the empty literal after it reports 1 and
    // gives the same pointer.
    EXPECT_EQ(strpool_intern(&pool, &n, nullptr, -1), 0);
    EXPECT_EQ(strpool_intern(&pool, &e, u"", -1), 1);
    EXPECT_EQ(n, e);
    EXPECT_EQ(n[0], 0);
    strpool_intern(&pool, &upper, u"Abc", -1);
    strpool_intern(&pool, &lower, u"abc", -1);
    EXPECT_NE(upper, lower);
    // The first two units of "abc" become a text of their own with its own terminator, separate
    // from the pooled "abc".
    EXPECT_EQ(strpool_intern(&pool, &ab, u"abc", 2), 0);
    EXPECT_EQ(std::u16string(ab), u"ab");
    // A NUL inside the length is part of the text.
    EXPECT_EQ(strpool_intern(&pool, &nul, u"a\0b", 3), 0);
    EXPECT_EQ(strpool_length_of(nul), 3);
    EXPECT_EQ(nul[2], u'b');
    EXPECT_EQ(nul[3], 0);
    EXPECT_EQ(pool.count, 5);
    // The five texts are the empty one, "Abc", "abc", "ab" and the one with the inner NUL, 11
    // units together.
    EXPECT_EQ(pool.total, 0 + 3 + 3 + 2 + 3);
    const char16_t* bad = u"x";
    // Only -1 has a special meaning; other negative lengths are refused and the output is set to
    // null.
    EXPECT_EQ(strpool_intern(&pool, &bad, u"abc", -2), -8003);
    EXPECT_EQ(bad, nullptr);
}

TEST(StrPool, ManyTextsStayFindableAcrossReleases)
{
    Pool pool;
    std::vector<const char16_t*> texts;
    for (int i = 0; i < 500; ++i) {
        // 37 and 26 share no factor, so the pair of remainders first repeats after 962 steps and
        // all 500 texts differ.
        std::u16string s = u"t" + std::u16string(static_cast<size_t>(i % 37), u'x') + char16_t(u'A' + i % 26);
        const char16_t* p;
        ASSERT_GE(strpool_intern(&pool, &p, s.c_str(), -1), 0);
        texts.push_back(p);
    }
    int distinct = pool.count;
    // Each text holds one reference, so this takes 250 entries out of the tree. The loop below
    // then checks that the others are still found at their old addresses.
    for (size_t i = 0; i < texts.size(); i += 2) strpool_release(&pool, texts[i]);
    for (size_t i = 1; i < texts.size(); i += 2) {
        const char16_t* again;
        EXPECT_EQ(strpool_intern(&pool, &again, texts[i], -1), 1);
        EXPECT_EQ(again, texts[i]);
        strpool_release(&pool, again);
    }
    EXPECT_LE(pool.count, distinct);
}

TEST(StrPool, FailedInternLeavesThePoolUnchanged)
{
    Pool pool;
    const char16_t* p;
    strpool_intern(&pool, &p, u"kept", -1);
    // Created only after "kept" is pooled, so that the allocation that fails is one made for
    // "new".
    FailAlloc fail(1);
    const char16_t* q = u"x";
    EXPECT_EQ(strpool_intern(&pool, &q, u"new", -1), -8001);
    EXPECT_EQ(q, nullptr);
    EXPECT_EQ(pool.count, 1);
    EXPECT_EQ(strpool_intern(&pool, &q, u"kept", -1), 1);  // no allocation needed
}

// One input for the table reader: lengths fill the LEN block, text fills the TXT block without
// separators, and expected is the return code.
struct Case {
    const char* what;
    std::vector<int32_t> lengths;
    std::u16string text;
    int expected;
};

TEST(StrPool, ReadBlocksChecksTheLengthsBeforeInterning)
{
    // The lengths must add up to the number of units, but the sum alone isn't enough: 6 - 1 and -1
    // + 5 + 1 both give the right 5. In the last case the true sum is 0x100000005, whose low 32
    // bits are also 5, so adding in 32 bits would accept it.
    const Case cases[] = {
        {"lengths match", {3, 2}, u"abcde", 0},
        {"empty text", {0, 1}, u"x", 0},
        {"sum short of the units", {3, 2}, u"abcdef", -8008},
        {"sum beyond the units", {3, 2}, u"abcd", -8008},
        {"negative length with a matching sum", {6, -1}, u"abcde", -8008},
        {"-1 never means NUL-terminated", {-1, 5, 1}, u"abcde", -8008},
        {"int32 sum that wraps", {0x7FFFFFFF, 0x7FFFFFFF, 7}, u"abcde", -8008},
    };
    // Every case runs in both byte orders, because lengths and text units have to be converted
    // alike.
    for (PwOrder order : {PwOrder::Little, PwOrder::Big}) {
        for (const Case& c : cases) {
            ProjWriter w;
            w.int32s("PART_ATTR2_STR_LEN", c.lengths);
            w.utf16("PART_ATTR2_STR_TXT", c.text);
            PwOpened f(w, order);
            ASSERT_EQ(f.rc, 0);
            Pool pool;
            int count = -1;
            const char16_t** table = nullptr;
            int rc = strpool_read_blocks(f.stream, &pool, &count, &table, BLK_PART_ATTR2_STR_LEN,
                                         BLK_PART_ATTR2_STR_TXT, f.r());
            EXPECT_EQ(rc, c.expected) << c.what;
            if (rc != 0) {
                // A refused table leaves nothing for the caller to release, so the loop can move
                // on at once.
                EXPECT_EQ(table, nullptr);
                EXPECT_EQ(pool.count, 0) << c.what;
                continue;
            }
            ASSERT_EQ(count, static_cast<int>(c.lengths.size()));
            std::u16string joined;
            // The table is used from index 1, so entry k belongs to lengths[k - 1].
            for (int k = 1; k <= count; ++k) {
                EXPECT_EQ(strpool_length_of(table[k]), c.lengths[k - 1]);
                joined += table[k];
            }
            EXPECT_EQ(joined, c.text);
            // The caller owns one reference per entry as well as the table's memory, and gives
            // back both.
            for (int k = 1; k <= count; ++k) strpool_release(&pool, table[k]);
            mem_heap_free(table);
            EXPECT_EQ(pool.count, 0);
        }
    }
}

TEST(StrPool, ReadBlocksWithoutLenOrWithoutTxt)
{
    ProjWriter w;
    // The file holds two halves of different pairs: a part TXT block without its LEN, and a group
    // LEN block without its TXT.
    w.utf16("PART_ATTR2_STR_TXT", u"abc");
    w.int32s("GROUP_ATTR2_STR_LEN", {3});
    PwOpened f(w, PwOrder::Little);
    ASSERT_EQ(f.rc, 0);
    Pool pool;
    int count = -1;
    const char16_t** table = nullptr;
    // Without a LEN block there is no table. That counts as success with 0 entries, even though a
    // TXT block is present.
    EXPECT_EQ(strpool_read_blocks(f.stream, &pool, &count, &table, BLK_PART_ATTR2_STR_LEN, BLK_PART_ATTR2_STR_TXT,
                                  f.r()),
              0);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(table, nullptr);
    // A LEN block whose TXT block is absent: the lengths cannot fit.
    EXPECT_EQ(strpool_read_blocks(f.stream, &pool, &count, &table, BLK_GROUP_ATTR2_STR_LEN, BLK_GROUP_ATTR2_STR_TXT,
                                  f.r()),
              -8008);
}

TEST(StrPool, ReadBlocksAllocationFailuresLeakNothing)
{
    ProjWriter w;
    // Four entries but three distinct texts: entries 1 and 3 are both "abc" and must come back as
    // the same pointer.
    w.text_pair("PART_ATTR2_STR_LEN", "PART_ATTR2_STR_TXT", {u"abc", u"de", u"abc", u""});
    PwOpened f(w, PwOrder::Big);
    ASSERT_EQ(f.rc, 0);
    // The file is written and opened beforehand, so the failures hit only the pool and the table
    // reader.
    long runs = fail_each_allocation([&](long) {
        Pool pool;
        int count = 0;
        const char16_t** table = nullptr;
        int rc = strpool_read_blocks(f.stream, &pool, &count, &table, BLK_PART_ATTR2_STR_LEN,
                                     BLK_PART_ATTR2_STR_TXT, f.r());
        if (rc == 0) {
            EXPECT_EQ(count, 4);
            EXPECT_EQ(table[1], table[3]);
            EXPECT_EQ(pool.count, 3);
            for (int k = 1; k <= count; ++k) strpool_release(&pool, table[k]);
            mem_heap_free(table);
        } else {
            EXPECT_EQ(rc, -8001);
            EXPECT_EQ(table, nullptr);
            // Texts interned before the failing allocation have to be released again, or the pool
            // would keep references nobody holds.
            EXPECT_EQ(pool.count, 0);
        }
    });
    EXPECT_GT(runs, 3);
}

}  // namespace
