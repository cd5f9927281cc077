/*
 * Checks the per-object attribute columns, first on a bare AttrColumns and then through a
 * ProjectModel. Objects are numbered from 1, and a column comes into being with the first store
 * that needs it; until then its getter answers a default. Ids, names and long action texts also
 * have shared state beside their columns, a map from id to object and two text pools, which
 * stores, resets, copies and resizes must keep in step. The model tests add what the layer above
 * contributes: index and kind checks, trimming of names, and change notices to observers.
 */
#include "attributes/attrcol.h"
#include "attributes/attrpids.h"

#include "model/change.h"
#include "model/model.h"
#include "attributes/partprops.h"
#include "core/list.h"
#include "support/failalloc.h"

#include <gtest/gtest.h>

#include <vector>

#include <string>

namespace {

// The set starts zeroed, so no column exists until a test writes one. The destructor frees it even
// when an ASSERT ends the test early.
struct AttrColTest : ::testing::Test {
    AttrColumns c{};
    ~AttrColTest() override { attr_columns_free(&c); }
};

struct ModelAttrTest : ::testing::Test {
    ProjectModel model{};
    ModelAttrTest()
    {
        // Appending gives the parts ids of their own; the lookup tests rely on part 2 having id 2
        // and part 3 having id 3.
        for (int k = 0; k < 3; ++k) model_part_append(&model, 1, 0, 1, 0);
    }
    ~ModelAttrTest() override { model_free_all(&model); }
};

// Makes EXPECT_EQ compare characters instead of addresses. The pointer must not be null, so its
// use also requires that a getter answers an empty text for a missing value.
std::u16string s(const char16_t* t) { return t; }

} // namespace

TEST_F(AttrColTest, SettingThePidTwiceReportsIt)
{
    ASSERT_EQ(attr_columns_pid_set(&c, 10, 3, 55), 0);
    // A result of 1 means the value was already there and nothing changed; 0 means it was stored.
    EXPECT_EQ(attr_columns_pid_set(&c, 10, 3, 55), 1);
    EXPECT_EQ(attr_columns_pid_at(&c, 3), 55);
    EXPECT_EQ(attr_columns_index_of_pid(&c, 55), 3);
    EXPECT_EQ(attr_columns_index_of_pid(&c, 56), 0);
    // Id 0 stands for "no id" and is never found, even though other objects have it.
    EXPECT_EQ(attr_columns_index_of_pid(&c, 0), 0);
    // With capacity 10 the valid objects are 1 to 10; 0, -1 and 11 lie just outside or below.
    for (int bad : {0, -1, 11}) EXPECT_EQ(attr_columns_pid_set(&c, 10, bad, 1), -8002);
}

TEST_F(AttrColTest, IdsGivenOutOfIndexOrderAreFound)
{
    // The ids arrive as 30, 10, 20 for objects 8, 2, 5, so neither the order of storing nor that
    // of the objects matches the order of the ids.
    ASSERT_EQ(attr_columns_pid_set(&c, 10, 8, 30), 0);
    ASSERT_EQ(attr_columns_pid_set(&c, 10, 2, 10), 0);
    ASSERT_EQ(attr_columns_pid_set(&c, 10, 5, 20), 0);
    EXPECT_EQ(attr_columns_index_of_pid(&c, 30), 8);
    EXPECT_EQ(attr_columns_index_of_pid(&c, 10), 2);
    EXPECT_EQ(attr_columns_index_of_pid(&c, 20), 5);
}

// Storing a whole column at once must leave the same map that single stores would.
TEST_F(AttrColTest, AllPidsAtOnceGiveTheMapOfSingleStores)
{
    for (int i = 1; i <= 5; ++i) ASSERT_EQ(attr_columns_pid_set(&c, 10, i, i), 0);
    // Objects 1..4 move far up, two share an id, one loses its id; object 5 stays.
    const int32_t pids[] = {0, 104, 7, 7, 0};
    // Element 0 of pids is unused: object 1 gets 104, objects 2 and 3 both get 7, and object 4
    // gets none. The count of 4 leaves object 5 with its id 5.
    ASSERT_EQ(attr_columns_pids_set_all(&c, 10, 4, pids), 0);
    const int want[][2] = {{104, 1}, {7, 3}, {5, 5}, {1, 0}, {2, 0}, {4, 0}};
    for (const auto& w : want) EXPECT_EQ(attr_columns_index_of_pid(&c, w[0]), w[1]) << w[0];
    EXPECT_EQ(attr_columns_pid_at(&c, 4), 0);
    // Single stores go on from the rebuilt map.
    ASSERT_EQ(attr_columns_pid_set(&c, 10, 4, 50), 0);
    // Object 1 moves from 104 to 3, so the old pair must leave the map as the new one enters.
    ASSERT_EQ(attr_columns_pid_set(&c, 10, 1, 3), 0);
    EXPECT_EQ(attr_columns_index_of_pid(&c, 50), 4);
    EXPECT_EQ(attr_columns_index_of_pid(&c, 3), 1);
    EXPECT_EQ(attr_columns_index_of_pid(&c, 104), 0);
    // A count of 11 is over the capacity of 10. The array has five elements, so the count has to
    // be refused before the ids are read.
    EXPECT_EQ(attr_columns_pids_set_all(&c, 10, 11, pids), -8002);
}

// Ids stored in order over many leaves (a load's usual case), one of them twice.
TEST_F(AttrColTest, AllPidsAtOnceInOrderOverManyLeaves)
{
    constexpr int n = 10000;
    std::vector<int32_t> pids(n + 1, 0);
    for (int i = 1; i <= n; ++i) pids[size_t(i)] = 2 * i;
    // Objects 4999 and 5000 now share id 9998, and nobody has 10000.
    pids[5000] = pids[4999];
    ASSERT_EQ(attr_columns_pids_set_all(&c, 2 * n, n, pids.data()), 0);
    for (int i = 1; i <= n; ++i) {
        ASSERT_EQ(attr_columns_pid_at(&c, i), pids[size_t(i)]) << i;
        // Object 4999 keeps its id in the column, but the map answers 5000 for it, so the reverse
        // check skips it.
        if (i != 4999) {
            ASSERT_EQ(attr_columns_index_of_pid(&c, pids[size_t(i)]), i) << i;
        }
    }
    EXPECT_EQ(attr_columns_index_of_pid(&c, 2 * 4999), 5000);  // the later object
    EXPECT_EQ(attr_columns_index_of_pid(&c, 2 * 5000), 0);
}

// The map holds one object per id. Clearing an object's id must therefore check that the pair
// still points at that object, or clearing object 2 would make object 5 unfindable.
TEST_F(AttrColTest, TwoObjectsWithOnePidMapToTheLater)
{
    ASSERT_EQ(attr_columns_pid_set(&c, 10, 2, 7), 0);
    ASSERT_EQ(attr_columns_pid_set(&c, 10, 5, 7), 0);
    EXPECT_EQ(attr_columns_index_of_pid(&c, 7), 5);
    // Clearing the earlier object leaves the pair of the later one.
    ASSERT_EQ(attr_columns_pid_set(&c, 10, 2, 0), 0);
    EXPECT_EQ(attr_columns_index_of_pid(&c, 7), 5);
    // Clearing the later one removes it.
    ASSERT_EQ(attr_columns_pid_set(&c, 10, 5, 0), 0);
    EXPECT_EQ(attr_columns_index_of_pid(&c, 7), 0);
}

TEST_F(AttrColTest, ManyPidsStayFindable)
{
    // The ids fall from 997 to 100 as the index rises, so each new pair sorts before the ones
    // already in the map.
    for (int i = 1; i <= 300; ++i) ASSERT_EQ(attr_columns_pid_set(&c, 300, i, 1000 - 3 * i), 0);
    ASSERT_EQ(attr_columns_pid_set(&c, 300, 100, 5000), 0);  // re-keyed
    for (int i = 1; i <= 300; i += 37) {
        if (i != 100) {
            EXPECT_EQ(attr_columns_index_of_pid(&c, 1000 - 3 * i), i);
        }
    }
    EXPECT_EQ(attr_columns_index_of_pid(&c, 5000), 100);
    // Object 100 had 1000 - 300 = 700 before it was given 5000; the old id must be gone.
    EXPECT_EQ(attr_columns_index_of_pid(&c, 700), 0);
}

// A reset must undo every kind of storage: the id's pair in the map, the pooled name, the slot
// texts and the numbers. The world is the one value that stays.
TEST_F(AttrColTest, EntryResetKeepsTheWorldOnly)
{
    ASSERT_EQ(attr_columns_pid_set(&c, 10, 4, 9), 0);
    ASSERT_EQ(attr_columns_world_set(&c, 10, 4, 3), 0);
    ASSERT_EQ(attr_columns_group_set(&c, 10, 4, 12), 0);
    ASSERT_EQ(attr_columns_name_set(&c, 10, 4, u"Side", 0), 0);
    ASSERT_EQ(attr_columns_tags_set(&c, 10, 4, u"a;b"), 0);
    ASSERT_EQ(attr_columns_article_no_set(&c, 10, 4, u"A-1", 0), 0);
    ASSERT_EQ(attr_columns_weight_set(&c, 10, 4, 2.5, 0), 0);
    attr_columns_multiplier_set(&c, 10, 4, 3.0, 0);

    // The index comes first and the column set last here, unlike in the setters.
    attr_columns_entry_reset(4, 10, &c);
    EXPECT_EQ(attr_columns_pid_at(&c, 4), 0);
    EXPECT_EQ(attr_columns_index_of_pid(&c, 9), 0);
    EXPECT_EQ(attr_columns_group_at(&c, 4), 0);
    EXPECT_EQ(attr_columns_world_at(&c, 4), 3);
    EXPECT_EQ(s(attr_columns_name_at(&c, 4)), u"");
    EXPECT_EQ(s(attr_columns_tags_at(&c, 4)), u"");
    EXPECT_EQ(s(attr_columns_article_no_at(&c, 4)), u"");
    EXPECT_EQ(attr_columns_weight_at(&c, 4), 0.0);
    // The neutral multiplier is 1, so a reset entry must not be left at the zero of a new slot.
    EXPECT_EQ(attr_columns_multiplier_at(&c, 4), 1.0);
}

TEST_F(AttrColTest, TextsAreCutToTheSlotWithoutSplittingSurrogates)
{
    std::u16string long_text(150, u'x');
    ASSERT_EQ(attr_columns_description_set(&c, 10, 1, long_text.c_str(), 0), 0);
    // A slot of 100 units keeps 99 and the terminator.
    EXPECT_EQ(s(attr_columns_description_at(&c, 1)), std::u16string(99, u'x'));

    std::u16string pair_at_cut(98, u'y');
    pair_at_cut += u"\U0001F600z";  // units 99 and 100 are a surrogate pair
    ASSERT_EQ(attr_columns_description_set(&c, 10, 2, pair_at_cut.c_str(), 0), 0);
    // Cutting at 99 units would keep the first half of the pair alone, so the cut moves back to
    // 98.
    EXPECT_EQ(s(attr_columns_description_at(&c, 2)), std::u16string(98, u'y'));

    ASSERT_EQ(attr_columns_price_set(&c, 10, 3, long_text.c_str(), 0), 0);
    // The price slot is narrower: 39 units and the terminator.
    EXPECT_EQ(s(attr_columns_price_at(&c, 3)).size(), 39u);
}

// The text resizers follow the arrays' rule (room from 32 slots, doubling, 0 frees)
// with slots of their width; each column's grower sizes slots of its own width, so a
// text filling the last slot of every column reads back whole.
TEST_F(AttrColTest, TextColumnsGrowBySlotsOfTheirWidth)
{
    const struct {
        int (*resize)(void**, int32_t*, int);
        int width;
    } resizers[] = {{attr_column_resize_text60, 60}, {attr_column_resize_text100, 100}, {attr_column_resize_text256, 256}};
    for (const auto& r : resizers) {
        SCOPED_TRACE(r.width);
        void* items = nullptr;
        int32_t last = 0;
        ASSERT_EQ(r.resize(&items, &last, 1), 0);
        // last is the highest usable index, not a count: 32 slots give 31, and doubling for index
        // 40 gives 63.
        EXPECT_EQ(last, 31);
        ASSERT_EQ(r.resize(&items, &last, 40), 0);
        ASSERT_EQ(last, 63);
        auto* slots = static_cast<char16_t*>(items);
        EXPECT_EQ(slots[40 * r.width + r.width - 1], 0);  // new slots are zero
        // Lands on the final unit of the allocation, which a resizer using too small a width would
        // not have reserved.
        slots[63 * r.width + r.width - 1] = u'x';           // the last character of the last slot
        // A negative size is refused and leaves the array in place, so the call with 0 below still
        // has something to free.
        EXPECT_EQ(r.resize(&items, &last, -1), -8002);
        ASSERT_EQ(r.resize(&items, &last, 0), 0);
        EXPECT_EQ(items, nullptr);
        EXPECT_EQ(last, 0);
    }
    // Longer than the widest slot above, 256, so each slot is filled to its end.
    const std::u16string full(300, u'w');
    for (int f = 0; f < ATTR_TEXT_FIELD_COUNT; ++f) {
        SCOPED_TRACE(f);
        const auto field = AttrTextField(f);
        ASSERT_EQ(attr_columns_grow_text(&c, field, 40), 0);
        ASSERT_EQ(c.text[f].last, 63);
        // The final 1 means "write only if the column exists". It does, having just been grown,
        // and the capacity of 0 then doesn't keep index 63 from being stored.
        ASSERT_EQ(attr_columns_text_set(&c, field, 0, 63, full.c_str(), 1), 0);
        // An action text is kept whole past its slot.
        const size_t kept = field == ATTR_ACTION_STRING ? full.size() : size_t(attr_text_field_width(field) - 1);
        EXPECT_EQ(s(attr_columns_text_at(&c, field, 63)).size(), kept);
    }
}

// An action text as long as its slot no longer fits the slot with its terminator;
// from that length on it is kept whole beside the slot, next to shorter texts of
// other objects.
TEST_F(AttrColTest, ActionTextsFromTheSlotWidthOnReadBackWhole)
{
    const int width = attr_text_field_width(ATTR_ACTION_STRING);
    const int lengths[] = {width - 1, width, width + 1};
    // Each length has its own letter, so a text read from the wrong object shows even where the
    // lengths are close.
    const auto text = [&](int i) { return std::u16string(size_t(lengths[i]), char16_t(u'a' + i)); };
    // Text 0 goes to object 3 and text 2 to object 1, which puts the one that fits its slot beside
    // two that don't.
    for (int i = 0; i < 3; ++i)
        ASSERT_EQ(attr_columns_text_set(&c, ATTR_ACTION_STRING, 10, 3 - i, text(i).c_str(), 0), 0);
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(lengths[i]);
        EXPECT_EQ(s(attr_columns_text_at(&c, ATTR_ACTION_STRING, 3 - i)), text(i));
    }
}

TEST_F(AttrColTest, LazyColumnsAnswerDefaultsUntilWritten)
{
    EXPECT_EQ(attr_columns_has_weight(&c), 0);
    EXPECT_EQ(attr_columns_weight_at(&c, 2), 0.0);
    EXPECT_EQ(attr_columns_multiplier_at(&c, 2), 1.0);
    // The default of 1 is for real objects; index 0 answers 0 instead.
    EXPECT_EQ(attr_columns_multiplier_at(&c, 0), 0.0);
    // With the last argument 1, a store into a missing column succeeds without creating it or
    // keeping the value.
    EXPECT_EQ(attr_columns_weight_set(&c, 10, 2, 5.0, 1), 0);
    EXPECT_EQ(attr_columns_has_weight(&c), 0);
    attr_columns_multiplier_set(&c, 10, 2, 2.0, 0);
    EXPECT_EQ(attr_columns_multiplier_at(&c, 3), 0.0);  // created, never reset
    EXPECT_EQ(c.multiplier.last, 31);                    // capacity + 2 entries
    // Object 10 is the last one that a capacity of 10 admits.
    ASSERT_EQ(attr_columns_position_no_set(&c, 10, 10, u"P", 0), 0);
    EXPECT_EQ(s(attr_columns_position_no_at(&c, 10)), u"P");
    // Growing extends the columns that exist and creates no others: tags stay absent, while the
    // multiplier column goes from 31 to at least 40.
    ASSERT_EQ(attr_columns_grow(&c, 40, 0), 0);
    EXPECT_EQ(attr_columns_has_tags(&c), 0);
    EXPECT_GE(c.multiplier.last, 40);
}

TEST_F(AttrColTest, NamesArePooledAndComparedExactly)
{
    EXPECT_EQ(attr_columns_name_set(&c, 10, 1, u"Top", 1), 0);
    EXPECT_EQ(attr_columns_has_name(&c), 0);
    ASSERT_EQ(attr_columns_name_set(&c, 10, 1, u"Top", 0), 0);
    ASSERT_EQ(attr_columns_name_set(&c, 10, 2, u"Top", 0), 0);
    // Equal names share one pooled text, so the two getters return the same address.
    EXPECT_EQ(attr_columns_name_at(&c, 1), attr_columns_name_at(&c, 2));
    EXPECT_EQ(attr_columns_name_set(&c, 10, 1, u"Top", 0), 1);
    // A change of case counts as a new name, so this stores and returns 0.
    EXPECT_EQ(attr_columns_name_set(&c, 10, 1, u"top", 0), 0);
    EXPECT_EQ(attr_columns_name_set(&c, 10, 2, nullptr, 0), 0);
    // Object 1 moved to "top" and object 2 lost its name, so "Top" has no user left and has been
    // dropped.
    EXPECT_EQ(c.name_pool.count, 1);
    // Null and an empty text both mean "no name", so after the null this changes nothing.
    EXPECT_EQ(attr_columns_name_set(&c, 10, 2, u"", 0), 1);
    EXPECT_EQ(attr_columns_name_set(&c, 10, 11, u"x", 0), -8002);
}

// The whole-column stores leave what the single setters leave: objects past the
// capacity refused, equal names pooled once, a replaced name given back, a column
// sized as its first single store sizes it.
TEST(AttrColumnsAtOnce, StoreAsTheSingleSetters)
{
    const int capacity = 4, n = 6;  // objects 5 and 6 lie past the capacity
    // The names are read through a callback with the object's number, so element 0 is unused;
    // groups and multipliers are plain arrays that start with object 1.
    const char16_t* names[n + 1] = {nullptr, u"Side", u"", u"Side", nullptr, u"Top", u"Back"};
    const int32_t groups[n] = {7, 0, 9, 7, 3, 3};
    const double multipliers[n] = {2, 1, 0.5, 3, 4, 4};
    AttrColumns single{}, bulk{};
    // Object 2 starts as "Old" in both sets and then gets an empty name, which tests that the
    // replaced text leaves the pool.
    for (AttrColumns* c : {&single, &bulk}) ASSERT_EQ(attr_columns_name_set(c, capacity, 2, u"Old", 0), 0);
    for (int i = 1; i <= n; ++i) {
        attr_columns_name_set(&single, capacity, i, names[i], 0);
        attr_columns_group_set(&single, capacity, i, groups[i - 1]);
        attr_columns_multiplier_set(&single, capacity, i, multipliers[i - 1], 0);
    }
    auto at = [](int i, void* user) { return static_cast<const char16_t**>(user)[i]; };
    // Objects past the capacity are skipped and the call still returns 0, whereas
    // attr_columns_pids_set_all refuses such a count with -8002.
    ASSERT_EQ(attr_columns_names_set_all(&bulk, capacity, n, at, names), 0);
    ASSERT_EQ(attr_columns_groups_set_all(&bulk, capacity, n, groups), 0);
    attr_columns_multipliers_set_all(&bulk, capacity, n, multipliers);
    // Only "Side" should remain, once for objects 1 and 3: "Old" was replaced, and "Top" and
    // "Back" lie past the capacity.
    EXPECT_EQ(bulk.name_pool.count, single.name_pool.count);
    EXPECT_EQ(attr_columns_name_at(&bulk, 1), attr_columns_name_at(&bulk, 3));
    EXPECT_EQ(bulk.group.count, single.group.count);
    EXPECT_EQ(bulk.multiplier.last, single.multiplier.last);
    // Runs on to object 6, so the refused entries are compared as well.
    for (int i = 1; i <= capacity + 2; ++i) {
        EXPECT_EQ(s(attr_columns_name_at(&bulk, i)), s(attr_columns_name_at(&single, i))) << i;
        EXPECT_EQ(attr_columns_group_at(&bulk, i), attr_columns_group_at(&single, i)) << i;
        EXPECT_EQ(attr_columns_multiplier_at(&bulk, i), attr_columns_multiplier_at(&single, i)) << i;
    }
    // Null values: every multiplier 1.
    attr_columns_multipliers_set_all(&bulk, capacity, n, nullptr);
    for (int i = 1; i <= capacity; ++i) EXPECT_EQ(attr_columns_multiplier_at(&bulk, i), 1.0) << i;
    attr_columns_free(&single);
    attr_columns_free(&bulk);
}

TEST_F(ModelAttrTest, PerKindAccessorsCheckTheirIndex)
{
    EXPECT_EQ(attr_part_weight_get(&model, 2), 0.0);
    EXPECT_EQ(attr_part_multiplier_get(&model, 2), 1.0);
    attr_part_tags_set(&model, 2, u"t");
    EXPECT_EQ(s(attr_part_tags_get(&model, 2)), u"t");
    // A part past the model's slots is ignored with result 0, not reported as an error.
    EXPECT_EQ(attr_part_tags_set(&model, model.parts.slots + 1, u"x"), 0);
    EXPECT_EQ(s(attr_part_tags_get(&model, model.parts.slots + 1)), u"");

    attr_proj_dimension_text_set(&model, 1, u"D");
    // The project has a single entry, so index 2 is dropped and reads back empty.
    attr_proj_dimension_text_set(&model, 2, u"E");
    EXPECT_EQ(s(attr_proj_dimension_text_get(&model, 1)), u"D");
    EXPECT_EQ(s(attr_proj_dimension_text_get(&model, 2)), u"");
}

TEST_F(ModelAttrTest, NamesAreTrimmedAndEachReadKeepsItsOwn)
{
    attr_part_name_set(&model, 1, u"  Shelf  ");
    attr_part_name_set(&model, 2, u"Door");
    // A part's name read before another name (a group's, as the object info does) stays.
    const AttrName first = attr_part_name_get(&model, 1);
    const AttrName second = attr_part_name_get(&model, 2);
    EXPECT_EQ(s(first.text), u"Shelf");
    EXPECT_EQ(s(second.text), u"Door");
}

TEST_F(ModelAttrTest, TextPartsKeepTheirDescription)
{
    // For kind 97 the ordinary setter does nothing; the load function skips that check, so a
    // description that was read in still gets stored.
    model_part_kind_set(&model, 3, 97);
    attr_part_description_set(&model, 3, u"ignored");
    EXPECT_EQ(s(attr_part_description_get(&model, 3)), u"");
    attr_part_description_load(&model, 3, u"read");
    EXPECT_EQ(s(attr_part_description_get(&model, 3)), u"read");
}

TEST_F(ModelAttrTest, ByKindSettersRefuseOtherKindsAndBadIndexes)
{
    // An unsupported kind gives -8004, but a supported kind with an index far out of range gives 0
    // and stores nothing.
    struct Case {
        int kind;
        int index;
        int result;
    } cases[] = {{4, 1, 0}, {18, 1, 0}, {17, 1, 0}, {28, 1, -8004}, {0, 1, -8004}, {4, 100000, 0}};
    for (const Case& k : cases) {
        EXPECT_EQ(attr_article_no_set(&model, k.kind, k.index, u"A"), k.result) << k.kind;
        EXPECT_EQ(attr_action_string_set(&model, k.kind, k.index, u"A"), k.result) << k.kind;
        EXPECT_EQ(attr_name_set(&model, k.kind, k.index, u"A"), k.result) << k.kind;
        EXPECT_EQ(attr_position_no_set(&model, k.kind, k.index, u"A"), k.result) << k.kind;
    }
    EXPECT_EQ(s(attr_part_article_no_get(&model, 1)), u"A");
    EXPECT_EQ(s(attr_proj_article_no_get(&model, 1)), u"A");
    EXPECT_EQ(s(attr_position_no_get(&model, 4, 1)), u"A");
    EXPECT_GE(model.part_attrs.text[ATTR_ARTICLE_NO].last, model.parts.slots + 2);
    // The column is sized from the model's part slots; index 100000 must not have stretched it.
    EXPECT_LT(model.part_attrs.text[ATTR_ARTICLE_NO].last, 100000);
}

TEST_F(ModelAttrTest, PartIndexLookupFallsBackToAScan)
{
    EXPECT_EQ(attr_part_index_of_pid(&model, 2), 2);
    // An id given twice: the map points at the later part, the earlier is still found.
    attr_part_pid_set(&model, 1, 3);
    // Part 3 already has id 3 from the fixture, so two parts now claim it, and the model's lookup
    // answers the lower one.
    EXPECT_EQ(attr_part_index_of_pid(&model, 3), 1);
    EXPECT_EQ(attr_part_index_of_pid(&model, 77), 0);
}

TEST_F(AttrColTest, GrowthFailuresReportTheCode)
{
    // Both stores need memory for a column that doesn't exist yet, so each has to report -8001.
    // The guard ends with the test body, before the fixture frees the set.
    FailAlloc f(1, true);
    EXPECT_EQ(attr_columns_tags_set(&c, 10, 1, u"x"), -8001);
    EXPECT_EQ(attr_columns_has_tags(&c), 0);
    EXPECT_EQ(attr_columns_pid_set(&c, 10, 1, 4), -8001);
}

TEST_F(AttrColTest, CopyEntryTakesTheSourceColumnsThatExist)
{
    AttrColumns src{};
    attr_columns_name_set(&src, 10, 2, u"Plinth", 0);
    attr_columns_position_no_set(&src, 10, 2, u"7", 0);
    attr_columns_weight_set(&src, 10, 2, 1.5, 0);
    // The source has no tags column, so the copy must leave this text alone rather than clear it.
    attr_columns_tags_set(&c, 10, 1, u"kept");

    attr_columns_copy_entry(&c, 1, &src, 2, 10, 0);
    EXPECT_EQ(s(attr_columns_name_at(&c, 1)), u"Plinth");
    EXPECT_EQ(s(attr_columns_position_no_at(&c, 1)), u"7");
    EXPECT_EQ(attr_columns_weight_at(&c, 1), 1.5);
    EXPECT_EQ(attr_columns_multiplier_at(&c, 1), 1.0);
    EXPECT_EQ(s(attr_columns_tags_at(&c, 1)), u"kept");

    attr_columns_copy_entry(&c, 3, &src, 2, 10, 8);  // bit 8: not the position number
    EXPECT_EQ(s(attr_columns_position_no_at(&c, 3)), u"");
    // Freed before the last check on purpose: a name still pointing into the source's pool would
    // be dangling there.
    attr_columns_free(&src);
    EXPECT_EQ(s(attr_columns_name_at(&c, 1)), u"Plinth");  // interned again in this set's pool
}

namespace {

int part_changes = 0;
// Adds up the parts named in each notice, not the notices, so one notice about two parts would
// count 2.
void count_part_changes(ProjectModel*, int, const IntList* parts, int32_t*, void*) { part_changes += parts->count; }

}  // namespace

TEST_F(ModelAttrTest, CopyEntityTakesIdGroupAndWorldUnlessMasked)
{
    ProjectModel other{};
    for (int k = 0; k < 3; ++k) model_part_append(&other, 1, 0, 1, 0);
    attr_part_pid_set(&other, 3, 70);
    attr_part_group_set(&other, 3, 30);
    attr_part_world_set(&other, 3, 50);
    struct Case {
        const char* what;
        // The flags say what to leave out, so 0 copies id, group and world.
        int flags, pid, group, world;  // pid -1: the target's own
    } cases[] = {
        {"all three", 0, 70, 30, 50},
        {"bit 1 keeps the id", 1, -1, 30, 50},
        {"bit 2 keeps the group", 2, 70, 0, 50},
        {"bit 4 keeps the world", 4, 70, 30, 0},
    };
    for (const Case& c : cases) {
        // A new target for each case, so values from the previous copy can't hide a missing one.
        ProjectModel to{};
        for (int k = 0; k < 3; ++k) model_part_append(&to, 1, 0, 1, 0);
        // Part 3 is watched as a neighbour: the copy goes to part 2 and must not touch the entry
        // after it.
        const int own = attr_columns_pid_at(&to.part_attrs, 2), next = attr_columns_pid_at(&to.part_attrs, 3);
        EXPECT_EQ(attr_columns_copy_entity(&to, 2, 4, 0, &other, 3, c.flags), 0) << c.what;
        EXPECT_EQ(attr_columns_pid_at(&to.part_attrs, 2), c.pid < 0 ? own : c.pid) << c.what;
        EXPECT_EQ(attr_columns_group_at(&to.part_attrs, 2), c.group) << c.what;
        EXPECT_EQ(attr_columns_world_at(&to.part_attrs, 2), c.world) << c.what;
        EXPECT_EQ(attr_columns_pid_at(&to.part_attrs, 3), next) << c.what;
        EXPECT_EQ(attr_columns_world_at(&to.part_attrs, 3), 0) << c.what;
        model_free_all(&to);
    }
    // A source without a world column leaves the target's world alone; mode 1 tells
    // the part's observers, mode 0 does not.
    ProjectModel plain{};
    for (int k = 0; k < 2; ++k) model_part_append(&plain, 1, 0, 1, 0);
    attr_part_pid_set(&plain, 2, 8);
    attr_part_world_set(&model, 1, 9);
    // All bits set, so no type of change is filtered out.
    const int32_t mask = -1;
    ASSERT_GE(change_observer_subscribe(&model, 4, &mask, count_part_changes, nullptr), 0);
    // The counter outlives a single test, so it has to be cleared before counting.
    part_changes = 0;
    EXPECT_EQ(attr_columns_copy_entity(&model, 1, 4, 0, &plain, 2, 0), 0);
    EXPECT_EQ(part_changes, 0);
    EXPECT_EQ(attr_columns_world_at(&model.part_attrs, 1), 9);
    EXPECT_EQ(attr_columns_pid_at(&model.part_attrs, 1), 8);
    EXPECT_EQ(attr_columns_copy_entity(&model, 2, 4, 1, &plain, 2, 0), 0);
    EXPECT_EQ(part_changes, 1);
    EXPECT_EQ(attr_columns_pid_at(&model.part_attrs, 2), 8);
    EXPECT_EQ(attr_columns_copy_entity(&model, 2, 4, 1, &plain, 2, 0), 0);
    EXPECT_EQ(part_changes, 1) << "nothing changed the second time";
    change_observer_unsubscribe(&model, 4, &mask, count_part_changes, nullptr);
    // Copying for a kind without columns does nothing and returns 0, while the setters by kind
    // answer -8004.
    EXPECT_EQ(attr_columns_copy_entity(&model, 1, 28, 1, &plain, 2, 0), 0) << "a kind without these columns";
    model_free_all(&plain);
    model_free_all(&other);
}

// An action text (an animation script, which grows when playback stores its reverse)
// is kept whole past its slot; copies, resets, shorter texts and shrinking drop the
// long copy with the slot.
TEST_F(AttrColTest, ActionTextsAreKeptWholePastTheSlot)
{
    std::u16string script;
    // 42 repeats of 11 characters make 462, well past the 255 that fit the slot.
    for (int k = 0; k < 42; ++k) script += u"MOV(-1,0,0)";
    ASSERT_EQ(attr_columns_action_string_set(&c, 10, 3, script.c_str(), 0), 0);
    ASSERT_EQ(attr_columns_action_string_set(&c, 10, 2, u"HIDE;", 0), 0);
    EXPECT_EQ(s(attr_columns_action_string_at(&c, 3)), script);
    EXPECT_EQ(s(attr_columns_action_string_at(&c, 2)), u"HIDE;");
    EXPECT_EQ(s(attr_columns_action_string_at(&c, 4)), u"");
    const std::u16string just_fits(255, u'x');
    ASSERT_EQ(attr_columns_action_string_set(&c, 10, 5, just_fits.c_str(), 0), 0);
    EXPECT_EQ(s(attr_columns_action_string_at(&c, 5)), just_fits);

    AttrColumns other{};
    // The target set is empty, so the copy has to create the column and bring the whole text, not
    // the part in the slot.
    attr_columns_copy_entry(&other, 1, &c, 3, 10, 0);
    EXPECT_EQ(s(attr_columns_action_string_at(&other, 1)), script);
    attr_columns_free(&other);

    // The short text fits the slot, so the long copy must go, or the getter would still answer the
    // old script.
    ASSERT_EQ(attr_columns_action_string_set(&c, 10, 3, u"MOV(1)", 0), 0);
    EXPECT_EQ(s(attr_columns_action_string_at(&c, 3)), u"MOV(1)");
    ASSERT_EQ(attr_columns_action_string_set(&c, 10, 3, script.c_str(), 0), 0);
    attr_columns_entry_reset(3, 10, &c);
    EXPECT_EQ(s(attr_columns_action_string_at(&c, 3)), u"");

    ASSERT_EQ(attr_columns_action_string_set(&c, 10, 3, script.c_str(), 0), 0);
    // Shrinking to 2 cuts off object 3 while its script is still stored; object 2 must keep its
    // text.
    ASSERT_EQ(attr_columns_grow(&c, 2, 0), 0);
    EXPECT_EQ(s(attr_columns_action_string_at(&c, 2)), u"HIDE;");
    EXPECT_EQ(c.long_action_pool.count, 0) << "object 3's whole text was dropped with it";
}
