// Typed per-entity attribute values: order, lookups, replacement, removal, copies.
#include <gtest/gtest.h>

#include "attributes/attrpart.h"
#include "attributes/attrstore.h"
#include "model/model.h"
#include "support/failalloc.h"

namespace {

// Owns one attribute store per test. The aggregate base initialiser zeroes AttrStore before
// attrstore_resize gives it n entities, and the destructor releases values and pooled texts even
// when an expectation failed halfway through a test.
struct Store : AttrStore {
    explicit Store(int n) : AttrStore{} { EXPECT_EQ(attrstore_resize(this, n), 0); }
    ~Store() { attrstore_free(this); }
};

// Keys and values of entity i as "key=value" texts, in store order.
std::vector<std::string> dump(AttrStore* s, int i)
{
    std::vector<std::string> out;
    int32_t start, count;
    // Entities are numbered from 1 but the index counts from 0, hence i - 1. A failed lookup
    // yields an empty list, the same result as an entity without values, so dump alone can't tell
    // the two apart.
    if (seqtree_cnt_get(&s->index, i - 1, &start, &count) < 0) return out;
    for (int32_t k = start; k < start + count; ++k) {
        // The values of all entities lie in one sequence; start and count from the index mark the
        // stretch that belongs to entity i.
        auto* v = static_cast<AttrValue*>(seqtree_at(&s->values, k, sizeof(AttrValue)));
        std::string text = std::to_string(v->key) + "=";
        switch (attr_value_type(v->type_word)) {
        case ATTR_STRING:
            // Each UTF-16 unit is narrowed to one char, so this output suits only the ASCII texts
            // used in these tests.
            for (const char16_t* p = v->payload.text; *p; ++p) text += static_cast<char>(*p);
            break;
        case ATTR_DOUBLE: text += std::to_string(v->payload.number); break;
        case ATTR_INT64: text += std::to_string(v->payload.integer); break;
        default: text += "type" + std::to_string(attr_value_type(v->type_word)); break;
        }
        out.push_back(text);
    }
    return out;
}

using V = std::vector<std::string>;

TEST(AttrStore, EqualKeysKeepInsertionOrder)
{
    Store s(3);
    EXPECT_EQ(attrstore_add_int64(&s, 2, 7, 0, 1, 0), 0);
    EXPECT_EQ(attrstore_add_int64(&s, 2, 7, 0, 2, 0), 0);
    EXPECT_EQ(attrstore_add_int64(&s, 2, 7, 0, 3, 0), 0);
    EXPECT_EQ(attrstore_add_int64(&s, 2, 5, 0, 4, 0), 0);
    EXPECT_EQ(attrstore_add_string(&s, 2, -3, 0, u"neg", 0), 0);
    EXPECT_EQ(attrstore_add_int64(&s, 1, 9, 0, 5, 0), 0);
    // Keys sort as signed numbers, so -3 comes first and the late 5 moves ahead of the three 7s,
    // which keep the order 1, 2, 3 in which they were added.
    EXPECT_EQ(dump(&s, 2), (V{"-3=neg", "5=4", "7=1", "7=2", "7=3"}));
    EXPECT_EQ(dump(&s, 1), (V{"9=5"}));
    EXPECT_EQ(attrstore_key_count(&s, 2, 7), 3);
    int64_t v;
    // Occurrences of a key are counted from 1: number 3 is the last of the three values under key
    // 7.
    EXPECT_EQ(attrstore_get_int64_at(&s, 2, 7, 3, &v), 0);
    EXPECT_EQ(v, 3);
}

TEST(AttrStore, LookupErrors)
{
    Store s(2);
    attrstore_add_string(&s, 1, 4, 0, u"text", 0);
    attrstore_add_double(&s, 2, 4, 0, 2.5, 0);
    // The outputs start with values no getter should leave behind, so the checks below prove that
    // a failed lookup resets them to 0.0, 0 and null.
    double d = 9;
    int64_t g = 9;
    const char16_t* t = u"x";
    // Three failures are kept apart: -8004 for a key that exists with another type, -8010 for a
    // key the entity lacks, and -8002 for an entity number outside 1 to 2.
    EXPECT_EQ(attrstore_get_double(&s, 1, 4, &d), -8004);
    EXPECT_EQ(d, 0.0);
    EXPECT_EQ(attrstore_get_int64(&s, 2, 4, &g), -8004);
    EXPECT_EQ(g, 0);
    EXPECT_EQ(attrstore_get_string(&s, 2, 4, &t), -8004);
    EXPECT_EQ(t, nullptr);
    EXPECT_EQ(attrstore_get_double(&s, 1, 5, &d), -8010);
    EXPECT_EQ(attrstore_get_double(&s, 0, 4, &d), -8002);
    EXPECT_EQ(attrstore_get_double(&s, 3, 4, &d), -8002);
    EXPECT_EQ(attrstore_add_double(&s, 0, 4, 0, 1.0, 0), -8002);
    // The second value of key 4 in entity 1 does not exist, though entity 2 starts with key 4.
    AttrValue* v;
    EXPECT_EQ(attrstore_value_find(&s, 1, 4, 2, &v), -8002);
    EXPECT_EQ(attrstore_value_find(&s, 1, 4, 0, &v), -8002);
    // Counting has no error result: an entity number out of range simply has 0 values.
    EXPECT_EQ(attrstore_key_count(&s, 0, 4), 0);
    uint32_t type = 9;
    EXPECT_EQ(attrstore_get_type(&s, 2, 4, &type), 0);
    EXPECT_EQ(type, ATTR_DOUBLE);
}

TEST(AttrStore, TypeWordsOfCodesRowsTriplesAndContainers)
{
    Store s(1);
    // One call adds three integer values under key 10. The second holds the 77, and the third is
    // told apart by its code byte.
    EXPECT_EQ(attrstore_add_ref(&s, 1, 10, 2, 4, 77, 0), 0);
    EXPECT_EQ(attrstore_add_vec3(&s, 1, 11, 4, 1, 2, 3), 0);
    EXPECT_EQ(attrstore_add_double(&s, 1, 12, 6, 0.5, ATTR_CODE_TAGGED), 0);
    EXPECT_EQ(attrstore_add_container(&s, 1, 13, 3), 0);
    EXPECT_EQ(attrstore_add_container_end(&s, 1, 13), 0);
    EXPECT_EQ(attrstore_add_int64(&s, 1, 14, 0x18001, 1, 0), 0);  // the row keeps 15 bits
    uint32_t w;
    EXPECT_EQ(attrstore_get_type_word_at(&s, 1, 10, 3, &w), 0);
    // A type word holds the type in its low byte, the code in the next byte and the row from bit
    // 16 up: 0x20103 is row 2, code 1, type 3 (int64).
    EXPECT_EQ(w, 0x20103u);
    int64_t id;
    EXPECT_EQ(attrstore_get_int64_at(&s, 1, 10, 2, &id), 0);
    EXPECT_EQ(id, 77);
    EXPECT_EQ(attrstore_get_type_word_at(&s, 1, 11, 1, &w), 0);
    EXPECT_EQ(w, 0x40302u);
    EXPECT_EQ(attrstore_get_type_word_at(&s, 1, 12, 1, &w), 0);
    EXPECT_EQ(w, 0x60402u);
    EXPECT_EQ(attrstore_get_type_word_at(&s, 1, 13, 1, &w), 0);
    // A container start carries its row, 3 here, with type 4. The matching end is a second value
    // under the same key, with type 5 and neither row nor code.
    EXPECT_EQ(w, 0x30004u);
    EXPECT_EQ(attrstore_get_type_word_at(&s, 1, 13, 2, &w), 0);
    EXPECT_EQ(w, 5u);
    EXPECT_EQ(attrstore_get_type_word_at(&s, 1, 14, 1, &w), 0);
    // 0x18001 & 0x7FFF is 1, so the word reads row 1, code 0, type 3.
    EXPECT_EQ(w, 0x10003u);
}

TEST(AttrStore, CodesOutsideTheCodeByteAreRefused)
{
    Store s(1);
    // The code has one byte of the type word. Shifted into place unchecked, 256 would turn into
    // row 1 (256 << 8 is 0x10000) and 0x1000000 would drop out of 32 bits altogether.
    for (int code : {256, -1, 0x1000000}) {
        EXPECT_EQ(attrstore_add_double(&s, 1, 1, 0, 1.0, code), -8008) << code;
        EXPECT_EQ(attrstore_add_int64(&s, 1, 1, 0, 1, code), -8008) << code;
        EXPECT_EQ(attrstore_add_string(&s, 1, 1, 0, u"x", code), -8008) << code;
        EXPECT_EQ(attrstore_set_double(&s, 1, 1, 1.0, code), -8008) << code;
    }
    // A refused call may leave neither a value nor an interned text behind.
    EXPECT_EQ(s.values.count, 0);
    EXPECT_EQ(s.pool.count, 0);
    EXPECT_EQ(attrstore_add_double(&s, 1, 1, 0, 1.0, 255), 0);
}

TEST(AttrStore, SettersReplaceTheFirstValueAndReleaseStrings)
{
    Store s(1);
    // A setter adds the key when it is absent, and null text is stored as an empty string, so the
    // getter hands back a pointer to a terminator and not null.
    EXPECT_EQ(attrstore_set_string(&s, 1, 3, nullptr), 0);
    const char16_t* t;
    EXPECT_EQ(attrstore_get_string(&s, 1, 3, &t), 0);
    EXPECT_EQ(t[0], 0);
    EXPECT_EQ(attrstore_set_string(&s, 1, 3, u"abc"), 0);
    EXPECT_EQ(s.pool.count, 1);  // the empty text went when it was replaced
    attrstore_add_string(&s, 1, 3, 0, u"abc", 0);
    EXPECT_EQ(attrstore_get_string(&s, 1, 3, &t), 0);
    // The replaced first value and the added second one share a single pooled "abc", each holding
    // one reference.
    EXPECT_EQ(strpool_refcount_of(t), 2);
    // Changing the type from string to double gives up the first value's reference. The pointer t
    // stays usable because the second value still holds the text.
    EXPECT_EQ(attrstore_set_double(&s, 1, 3, 1.25, 0), 0);
    EXPECT_EQ(strpool_refcount_of(t), 1);
    EXPECT_EQ(attrstore_set_int64(&s, 1, 8, 42), 0);
    EXPECT_EQ(dump(&s, 1), (V{"3=1.250000", "3=abc", "8=42"}));
}

TEST(AttrStore, RemoveKeyStaysInsideTheEntity)
{
    Store s(2);
    attrstore_add_string(&s, 1, 4, 0, u"a", 0);
    attrstore_add_string(&s, 1, 4, 0, u"b", 0);
    attrstore_add_int64(&s, 1, 6, 0, 1, 0);
    attrstore_add_string(&s, 2, 4, 0, u"a", 0);
    // Entity 2 begins with key 4 as well, directly after the values of entity 1, so a removal that
    // ran past the entity's end would take its "a" too. That remaining reference is why one text
    // stays pooled.
    attrstore_remove_key(&s, 1, 4);
    EXPECT_EQ(dump(&s, 1), (V{"6=1"}));
    EXPECT_EQ(dump(&s, 2), (V{"4=a"}));
    EXPECT_EQ(s.pool.count, 1);
    // An absent key and an entity number beyond the store are both accepted and change nothing.
    attrstore_remove_key(&s, 1, 99);
    attrstore_remove_key(&s, 5, 4);
    EXPECT_EQ(s.values.count, 2);
}

TEST(AttrStore, EraseShiftsEntitiesDownAndKeepsTheirNumber)
{
    Store s(5);
    // Each value equals its entity's original number, which makes the dumps show who moved where.
    for (int i = 1; i <= 5; ++i) attrstore_add_int64(&s, i, 1, 0, i, 0);
    // Entities 4 and 5 move down to 3 and 4, and an empty entity takes the last place, so the
    // count stays 5.
    attrstore_entity_erase(&s, 3);
    EXPECT_EQ(attrstore_entity_count(&s), 5);
    EXPECT_EQ(dump(&s, 3), (V{"1=4"}));
    EXPECT_EQ(dump(&s, 4), (V{"1=5"}));
    EXPECT_TRUE(dump(&s, 5).empty());
    // Clearing, unlike erasing, leaves the other entities in place. Of five values, one went with
    // the erase and one goes here, leaving 3.
    attrstore_entity_clear(&s, 1);
    EXPECT_TRUE(dump(&s, 1).empty());
    EXPECT_EQ(s.values.count, 3);
}

TEST(AttrStore, CopiesWithinAndAcrossStores)
{
    Store s(3);
    attrstore_add_int64(&s, 1, 1, 0, 11, 0);
    attrstore_add_string(&s, 2, 2, 0, u"two", 0);
    attrstore_add_double(&s, 2, 5, 0, 0.5, 0);
    // The destination comes first, then the source. The copy replaces what entity 1 held, so its
    // 1=11 is gone afterwards.
    EXPECT_EQ(attrstore_entity_copy_within(&s, 1, 2), 0);
    EXPECT_EQ(dump(&s, 1), dump(&s, 2));
    const char16_t* t;
    attrstore_get_string(&s, 1, 2, &t);
    EXPECT_EQ(strpool_refcount_of(t), 2);
    EXPECT_EQ(attrstore_entity_copy_within(&s, 3, 1), 0);  // onto a later entity
    EXPECT_EQ(dump(&s, 3), (V{"2=two", "5=0.500000"}));
    // Copying an entity onto itself succeeds and must not add references; the count of 3 at the
    // end of the test would show it.
    EXPECT_EQ(attrstore_entity_copy(&s, 2, &s, 2), 0);
    EXPECT_EQ(attrstore_entity_copy_within(&s, 4, 1), -8002);

    Store other(1);
    EXPECT_EQ(attrstore_entity_copy(&other, 1, &s, 2), 0);
    EXPECT_EQ(dump(&other, 1), (V{"2=two", "5=0.500000"}));
    const char16_t* u;
    attrstore_get_string(&other, 1, 2, &u);
    // Every store has its own pool, so a copy across stores interns the text anew, with its own
    // count of 1. The count of 3 in s comes from entities 1, 2 and 3.
    EXPECT_NE(u, t);
    EXPECT_EQ(strpool_refcount_of(u), 1);
    EXPECT_EQ(strpool_refcount_of(t), 3);
}

TEST(AttrStore, ShrinkingDropsTheValuesOfDroppedEntities)
{
    Store s(3);
    attrstore_add_string(&s, 3, 1, 0, u"gone", 0);
    attrstore_add_int64(&s, 2, 1, 0, 2, 0);
    EXPECT_EQ(attrstore_resize(&s, 2), 0);
    EXPECT_EQ(s.values.count, 1);
    EXPECT_EQ(s.pool.count, 0);
    // A negative size is taken as 0 and empties the store.
    EXPECT_EQ(attrstore_resize(&s, -4), 0);
    EXPECT_EQ(attrstore_entity_count(&s), 0);
}

TEST(AttrStore, AllocationFailuresLeaveTheStoreAsBefore)
{
    long runs = fail_each_allocation([](long) {
        AttrStore s{};
        // Even when the resize fails, control reaches attrstore_free below, which therefore has to
        // cope with a partly built store.
        if (attrstore_resize(&s, 3) == 0) {
            for (int k = 0; k < 40; ++k) {
                int32_t before = s.values.count;
                // The three calls mix new strings in entity 1, set strings in entity 2 and triples
                // in entity 3. From k = 13 on the setter meets existing keys: 13 % 4 is 1, first
                // set at k = 1.
                int rc = k % 3 == 0   ? attrstore_add_string(&s, 1 + k % 3, k % 5, 0, u"text", 0)
                         : k % 3 == 1 ? attrstore_set_string(&s, 2, k % 4, k % 2 ? u"a" : u"b")
                                      : attrstore_add_ref(&s, 3, k, 0, 4, k, 0);
                if (rc < 0) {
                    EXPECT_EQ(rc, -8001);
                    if (k % 3 != 2) {
                        EXPECT_EQ(s.values.count, before);  // a triple keeps its earlier values
                    }
                }
            }
            AttrStore copy{};
            // The result is ignored on purpose: a copy that stops halfway only has to leave
            // something attrstore_free can release.
            if (attrstore_resize(&copy, 1) == 0) attrstore_entity_copy(&copy, 1, &s, 1);
            attrstore_free(&copy);
        }
        attrstore_free(&s);
    });
    EXPECT_GT(runs, 5);
}

}  // namespace

namespace {

TEST(AttrStore, StoreOfKindAndPartFrontEnds)
{
    ProjectModel* m = nullptr;
    ASSERT_EQ(model_create(&m, 0), 0);
    // Kind 4 selects the store inside the model itself, not a copy; kinds that have no store give
    // null.
    EXPECT_EQ(attrstore_of_kind(m, 4), &m->part_store);
    EXPECT_EQ(attrstore_of_kind(m, 18), nullptr);
    EXPECT_EQ(attrstore_of_kind(m, 41), nullptr);
    ASSERT_EQ(attrstore_resize(attr_part_attr_store(m), 2), 0);
    EXPECT_EQ(attr_part_attr_add_double_tagged(m, 2, 5, 6, 1.0), 0);
    uint32_t word;
    EXPECT_EQ(attrstore_get_type_word_at(&m->part_store, 2, 5, 1, &word), 0);
    // The tagged front end supplies the code itself: row 6, code 4, type 2 (double), the same word
    // that ATTR_CODE_TAGGED gives through attrstore_add_double.
    EXPECT_EQ(word, 0x60402u);
    EXPECT_EQ(attr_part_attr_set_string(m, 1, 1105, u"line"), 0);
    const char16_t* t;
    EXPECT_EQ(attr_part_attr_get_string(m, 1, 1105, &t), 0);
    attr_part_attr_remove(m, 1, 1105);
    EXPECT_EQ(attr_part_attr_get_string(m, 1, 1105, &t), -8010);
    attrstore_free(&m->part_store);
    model_release(m);
}

}  // namespace
