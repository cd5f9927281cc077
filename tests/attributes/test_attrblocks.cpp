// Attribute stores read from their family of seven blocks.
#include <gtest/gtest.h>

#include <functional>

#include "attributes/attrstore.h"
#include "blockfile/bfblockids.h"
#include "blockfile/bfcontainer.h"
#include "support/failalloc.h"
#include "support/projwriter.h"

namespace {

// Starts from a zeroed AttrStore and frees it when the scope ends, so a test that stops early at
// an ASSERT still gives its memory back.
struct Store : AttrStore {
    Store() : AttrStore{} {}
    ~Store() { attrstore_free(this); }
};

// Hands over the seven PART ids in the fixed order REF, CONTROL, DOUBLE, INTEGER, string index,
// string length, text. n is the number of entities the caller wants, which may differ from what
// the file holds.
int read_part_family(const PwOpened& f, AttrStore* s, int n)
{
    return attrstore_read_blocks(f.stream, s, n, BLK_PART_ATTR2_REF, BLK_PART_ATTR2_CONTROL, BLK_PART_ATTR2_DOUBLE,
                                 BLK_PART_ATTR2_INTEGER, BLK_PART_ATTR2_STR_IDX, BLK_PART_ATTR2_STR_LEN,
                                 BLK_PART_ATTR2_STR_TXT, f.r());
}

// REF = [2, 1], CONTROL = (7, 2), (3, 1), (5, 3), DOUBLE = [1.5], INTEGER = [9], one text.
ProjWriter small_family()
{
    // In each CONTROL pair the first number is the key and the second the value type: 2 takes the
    // next DOUBLE, 1 a string, 3 the next INTEGER. REF says how many pairs belong to each entity
    // in turn.
    ProjWriter w;
    w.attr_family("PART_", {{pw_attr_double(7, 1.5), pw_attr_string(3, u"three")}, {pw_attr_int64(5, 9)}});
    return w;
}

TEST(AttrBlocks, SmallFamilyFillsEntitiesSortedByKey)
{
    for (PwOrder order : {PwOrder::Little, PwOrder::Big}) {
        PwOpened f(small_family(), order);
        ASSERT_EQ(f.rc, 0);
        Store s;
        ASSERT_EQ(read_part_family(f, &s, 2), 0);
        // The count is two more than the number asked for: 2 gives 4 here, and 1 gives 3 in the
        // next test.
        EXPECT_EQ(attrstore_entity_count(&s), 4);
        AttrValue* v;
        ASSERT_EQ(attrstore_value_find(&s, 1, 3, 1, &v), 0);
        // The file lists key 7 before key 3, so this holds only if the reader sorts an entity's
        // values.
        EXPECT_EQ(v, seqtree_at(&s.values, 0, sizeof(AttrValue)));  // key 3 comes first
        EXPECT_EQ(std::u16string(v->payload.text), u"three");
        EXPECT_EQ(strpool_refcount_of(v->payload.text), 1);
        double d;
        EXPECT_EQ(attrstore_get_double(&s, 1, 7, &d), 0);
        EXPECT_EQ(d, 1.5);
        int64_t g;
        EXPECT_EQ(attrstore_get_int64(&s, 2, 5, &g), 0);
        EXPECT_EQ(g, 9);
        EXPECT_EQ(s.values.count, 3);
    }
}

TEST(AttrBlocks, FewerEntitiesThanTheFileHolds)
{
    PwOpened f(small_family(), PwOrder::Little);
    Store s;
    // Only the two pairs of the first entity are placed; the int64 with key 5 belongs to the
    // second and stays unread.
    ASSERT_EQ(read_part_family(f, &s, 1), 0);
    EXPECT_EQ(attrstore_entity_count(&s), 3);
    EXPECT_EQ(s.values.count, 2);
    EXPECT_EQ(s.pool.count, 1);
}

TEST(AttrBlocks, ShortControlUnknownTypesAndBadStringIndices)
{
    ProjWriter w;
    PwAttr bad_index = pw_attr_string(2, u"");
    bad_index.str_index = 5;
    PwAttr zero_index = pw_attr_string(3, u"");
    zero_index.str_index = -0x7FFFFFFF;
    w.attr_family("PART_", {{pw_attr_word(1, pw_type_word(9, 0, 3)), pw_attr_double(4, 2.5), bad_index,
                             zero_index, pw_attr_string(6, u"six"), pw_attr_double(8, 0.25, 0, 0)},
                            {pw_attr_int64(1, 1)}});
    // Key 4 takes the only double left, 2.5, and key 8 then finds the block used up.
    w.find("PART_ATTR2_DOUBLE")->chunks.clear();
    w.find("PART_ATTR2_DOUBLE")->add_double({2.5});  // the second double is missing
    PwOpened f(w, PwOrder::Big);
    Store s;
    ASSERT_EQ(read_part_family(f, &s, 2), 0);
    uint32_t word;
    EXPECT_EQ(attrstore_get_type_word_at(&s, 1, 1, 1, &word), 0);
    // The word was made from 9, 0 and 3. The unknown type 9 becomes 0, while the 3 survives as 3
    // << 16 = 0x30000.
    EXPECT_EQ(word, 0x30000u);  // type 0, row kept
    double d;
    EXPECT_EQ(attrstore_get_double(&s, 1, 4, &d), 0);
    EXPECT_EQ(d, 2.5);
    // A value that can't be resolved keeps its row with a type word of 0, so the lookup still
    // succeeds.
    EXPECT_EQ(attrstore_get_type_word_at(&s, 1, 2, 1, &word), 0);
    EXPECT_EQ(word, 0u);
    EXPECT_EQ(attrstore_get_type_word_at(&s, 1, 3, 1, &word), 0);
    EXPECT_EQ(word, 0u);
    // The index cursor stayed on the bad entry, so the later string value fails on it too.
    EXPECT_EQ(attrstore_get_type_word_at(&s, 1, 6, 1, &word), 0);
    EXPECT_EQ(word, 0u);
    // No value ended up holding a text, so even "six" from the file's table must be gone from the
    // pool.
    EXPECT_EQ(s.pool.count, 0);
    EXPECT_EQ(attrstore_get_type_word_at(&s, 1, 8, 1, &word), 0);
    EXPECT_EQ(word, 0u);  // its double is missing
    int64_t g;
    // Trouble in entity 1 must not shift the integers: entity 2 still finds its own value.
    EXPECT_EQ(attrstore_get_int64(&s, 2, 1, &g), 0);
}

TEST(AttrBlocks, TwoValuesMayShareOneTableText)
{
    ProjWriter w;
    PwAttr reuse = pw_attr_string(2, u"");
    // Table indices count from 1, so this names "one", the same text as the value with key 1.
    reuse.str_index = 1;
    w.attr_family("PART_", {{pw_attr_string(1, u"one"), reuse}});
    PwOpened f(w, PwOrder::Little);
    Store s;
    ASSERT_EQ(read_part_family(f, &s, 1), 0);
    const char16_t *a = nullptr, *b = nullptr;
    EXPECT_EQ(attrstore_get_string(&s, 1, 1, &a), 0);
    EXPECT_EQ(attrstore_get_string(&s, 1, 2, &b), 0);
    // Compares the pointers, not the characters: both values hold the same pooled text.
    EXPECT_EQ(a, b);
    EXPECT_EQ(strpool_refcount_of(a), 2);  // the table's own reference is gone
}

TEST(AttrBlocks, OddControlCountPlacesWholePairsOnly)
{
    ProjWriter w;
    w.attr_family("PART_", {{pw_attr_int64(1, 10), pw_attr_int64(2, 20)}});
    PwBlock* control = w.find("PART_ATTR2_CONTROL");
    control->chunks.clear();
    // REF still promises two pairs, but only (1, 3) is complete: key 1 as an int64. The trailing 2
    // is a key without a type and is dropped.
    control->add_int32({1, 3, 2});
    PwOpened f(w, PwOrder::Little);
    Store s;
    ASSERT_EQ(read_part_family(f, &s, 1), 0);
    EXPECT_EQ(s.values.count, 1);
    EXPECT_EQ(attrstore_key_count(&s, 1, 1), 1);
}

TEST(AttrBlocks, UmlFamilyNamesItsIndexBlockDifferently)
{
    ProjWriter w;
    w.attr_family("UML_", {{pw_attr_string(4, u"strip")}});
    PwOpened f(w, PwOrder::Little);
    Store s;
    ASSERT_EQ(attrstore_read_blocks(f.stream, &s, 1, BLK_UML_ATTR2_REF, BLK_UML_ATTR2_CONTROL, BLK_UML_ATTR2_DOUBLE,
                                    BLK_UML_ATTR2_INTEGER, BLK_UML_ATTR2_STR_INDEX, BLK_UML_ATTR2_STR_LEN,
                                    BLK_UML_ATTR2_STR_TXT, f.r()),
              0);
    const char16_t* t;
    EXPECT_EQ(attrstore_get_string(&s, 1, 4, &t), 0);
}

// One way to spoil the small family: setup edits the blocks before writing, n is the entity count
// asked for, and expected is the reader's result.
struct Damage {
    const char* what;
    std::function<void(ProjWriter&)> setup;
    int n;
    int expected;
};

TEST(AttrBlocks, DamagedFamilies)
{
    // An absent or empty REF means a family without values and succeeds, whereas an absent DOUBLE
    // or CONTROL block is an error.
    const Damage cases[] = {
        {"REF absent", [](ProjWriter& w) { w.remove("PART_ATTR2_REF"); }, 2, 0},
        {"REF empty", [](ProjWriter& w) { w.find("PART_ATTR2_REF")->chunks.clear(); }, 2, 0},
        {"DOUBLE absent", [](ProjWriter& w) { w.remove("PART_ATTR2_DOUBLE"); }, 2, -1},
        {"CONTROL absent", [](ProjWriter& w) { w.remove("PART_ATTR2_CONTROL"); }, 2, -1},
        {"CONTROL stored as int64", [](ProjWriter& w) { w.find("PART_ATTR2_CONTROL")->type = 9; }, 2, -1},
        {"negative REF count",
         [](ProjWriter& w) {
             w.find("PART_ATTR2_REF")->chunks.clear();
             w.find("PART_ATTR2_REF")->add_int32({2, -1});
         },
         2, -1},
        {"string lengths that disagree",
         [](ProjWriter& w) {
             // The text "three" has 5 units, so a length of 4 doesn't account for the whole text
             // block.
             w.find("PART_ATTR2_STR_LEN")->chunks.clear();
             w.find("PART_ATTR2_STR_LEN")->add_int32({4});
         },
         2, -8008},
        {"negative entity count", [](ProjWriter&) {}, -1, -1},
    };
    for (const Damage& c : cases) {
        // Built anew for each case, so one case's damage can't reach the next.
        ProjWriter w = small_family();
        c.setup(w);
        PwOpened f(w, PwOrder::Little);
        ASSERT_EQ(f.rc, 0);
        Store s;
        EXPECT_EQ(read_part_family(f, &s, c.n), c.expected) << c.what;
        if (c.expected == 0) {
            // Entities exist even without a REF block; they are merely empty.
            EXPECT_EQ(attrstore_entity_count(&s), c.n + 2) << c.what;
            EXPECT_EQ(s.values.count, 0) << c.what;
        } else {
            // A failed read leaves neither values nor pooled texts, even when part of the family
            // was readable.
            EXPECT_EQ(s.values.count, 0) << c.what;
            EXPECT_EQ(s.pool.count, 0) << c.what;
        }
    }
}

TEST(AttrBlocks, HugeRefCountsAllocateNoMoreThanTheControlBlockHolds)
{
    ProjWriter w = small_family();
    w.find("PART_ATTR2_REF")->chunks.clear();
    // Either count alone exceeds the three pairs present, and their sum overflows 32 bits, so
    // sizes must come from CONTROL.
    w.find("PART_ATTR2_REF")->add_int32({0x7FFFFFFF, 0x7FFFFFFF});
    PwOpened f(w, PwOrder::Little);
    // Created after the file is opened, so the request limit of 65536 covers just the store's
    // work.
    FailAlloc guard;
    guard.set_max_request(1 << 16);
    Store s;
    EXPECT_EQ(read_part_family(f, &s, 2), 0);
    EXPECT_EQ(guard.failures(), 0);
    EXPECT_EQ(s.values.count, 3);  // all three pairs go to entity 1
    // Key 5 belonged to entity 2 in the undamaged file; the first huge count now claims it.
    EXPECT_EQ(attrstore_key_count(&s, 1, 5), 1);
}

TEST(AttrBlocks, AllocationFailuresLeakNothing)
{
    ProjWriter w;
    w.attr_family("PART_", {{pw_attr_string(1, u"a"), pw_attr_string(2, u"b"), pw_attr_double(3, 1)},
                            {pw_attr_string(1, u"a"), pw_attr_int64(9, 4)},
                            {}});
    PwOpened f(w, PwOrder::Big);
    long runs = fail_each_allocation([&](long) {
        // Each run needs an empty store, or the counts below would include values from an earlier
        // run.
        Store s;
        int rc = read_part_family(f, &s, 3);
        if (rc == 0) {
            EXPECT_EQ(s.values.count, 5);
            // Five values (3 + 2 + 0) but two texts, because both entities share "a".
            EXPECT_EQ(s.pool.count, 2);
        } else {
            EXPECT_EQ(rc, -8001);
            EXPECT_EQ(s.values.count, 0);
            EXPECT_EQ(s.pool.count, 0);
        }
    });
    // Guards against a harness that stops at once: the read must get through several allocations.
    EXPECT_GT(runs, 5);
}

}  // namespace
