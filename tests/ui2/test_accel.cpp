/*
 * Checks the shortcut tables from their default build through key lookup and tooltip text, then
 * the normalising of single entries and the growth of the entry array. The built tables are shared
 * by the whole module, so the tests that read them hold a guard that builds them and frees them
 * again. The other two tests work on entries and an array of their own and need no build.
 */
#include "ui2/accel.h"

#include <gtest/gtest.h>

#include <string>

#include "support/failalloc.h"

namespace {

// Keeps the default tables alive for one test. A failed build is only recorded as a failure, so
// the test goes on and must check what it dereferences.
struct Built {
    Built() { EXPECT_EQ(accel_defaults_build(1), 0); }
    ~Built() { accel_free(); }
};

}  // namespace

TEST(Accel, DefaultKeysSplitIntoPlainAndModifiedTables)
{
    Built built;
    const AccelList* list = accel_list_get();
    ASSERT_EQ(list->count, 6);
    // Sorted by command; every entry became a virtual key.
    const uint16_t commands[6] = {40329, 41570, 41916, 41917, 42169, 43117};
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(list->entries[i].command, commands[i]);
        EXPECT_TRUE(list->entries[i].flags & ACCEL_VIRTKEY);
    }
    const AccelTable* plain = accel_plain_table_get();
    const AccelTable* modified = accel_modified_table_get();
    ASSERT_TRUE(plain && modified);
    EXPECT_EQ(plain->count, 2);
    // The six entries split as 2 + 4: X and Shift+X are plain, while Ctrl+T, Ctrl+W, Alt+Left and
    // Alt+Right are modified. Shift alone does not make an entry modified.
    EXPECT_EQ(modified->count, 4);
    // Alt with the arrow keys steps through the view history.
    EXPECT_EQ(accel_table_translate(modified, ACCEL_VIRTKEY | ACCEL_ALT, 0x25), 41916);
    EXPECT_EQ(accel_table_translate(modified, ACCEL_VIRTKEY | ACCEL_ALT, 0x27), 41917);
    EXPECT_EQ(accel_table_translate(plain, ACCEL_VIRTKEY, 'X'), 43117);
    EXPECT_EQ(accel_table_translate(plain, ACCEL_VIRTKEY | ACCEL_SHIFT, 'X'), 42169);
    EXPECT_EQ(accel_table_translate(modified, ACCEL_VIRTKEY | ACCEL_CONTROL, 'T'), 40329);
    EXPECT_EQ(accel_table_translate(modified, ACCEL_VIRTKEY | ACCEL_CONTROL, 'W'), 41570);
    // Ctrl+T is held by the modified table only, so the plain one answers 0, which means no
    // command.
    EXPECT_EQ(accel_table_translate(plain, ACCEL_VIRTKEY | ACCEL_CONTROL, 'T'), 0);
    // Two plain entries: no filler is needed, so the slot behind the list is untouched.
    EXPECT_EQ(accel_find_by_command(0xFFFF), nullptr);
    EXPECT_EQ(accel_find_by_key(0, 'X'), nullptr);  // flags must match exactly
    ASSERT_NE(accel_find_by_key(ACCEL_VIRTKEY, 'X'), nullptr);
}

TEST(Accel, TooltipShowsTheCommandsKey)
{
    Built built;
    char16_t text[128];
    accel_tooltip_text(u"Measure distance", 40329, text, 128);
    EXPECT_EQ(std::u16string(text), u"Measure distance (Ctrl+T)");
    accel_tooltip_text(u"Reset view", 43117, text, 128);
    EXPECT_EQ(std::u16string(text), u"Reset view (X)");
    // Command 242 is not among the six defaults, so the text comes back without a key in brackets.
    accel_tooltip_text(u"Open", 242, text, 128);
    EXPECT_EQ(std::u16string(text), u"Open");
    // The tables are freed first, so the null pointers below show that the failed build left
    // nothing behind. The guard frees once more at the end, with nothing built.
    accel_free();
    EXPECT_EQ(accel_defaults_build(2), -1);
    EXPECT_EQ(accel_plain_table_get(), nullptr);
    EXPECT_EQ(accel_modified_table_get(), nullptr);
}

TEST(Accel, NormalisingAndModifiedKeys)
{
    struct Case {
        const char* what;
        AccelEntry in;
        uint8_t flags;
        uint16_t key;
        // The expected answer of accel_entry_is_modified. Among the function keys 0x71 to 0x86
        // count as modified, and the cases sit on both sides of each edge: 0x70 and 0x87 give 0.
        int modified;
    } cases[] = {
        {"lower-case letter", {0, 0, 'x', 1}, ACCEL_VIRTKEY, 'X', 0},
        {"digit", {0, 0, '5', 1}, ACCEL_VIRTKEY, '5', 0},
        {"other character", {0, 0, '+', 1}, 0, '+', 0},
        {"shift letter", {ACCEL_SHIFT, 0, 'x', 1}, ACCEL_SHIFT | ACCEL_VIRTKEY, 'X', 0},
        {"F1", {ACCEL_VIRTKEY, 0, 0x70, 1}, ACCEL_VIRTKEY, 0x70, 0},
        {"F2", {ACCEL_VIRTKEY, 0, 0x71, 1}, ACCEL_VIRTKEY, 0x71, 1},
        {"F23", {ACCEL_VIRTKEY, 0, 0x86, 1}, ACCEL_VIRTKEY, 0x86, 1},
        {"F24", {ACCEL_VIRTKEY, 0, 0x87, 1}, ACCEL_VIRTKEY, 0x87, 0},
        {"alt letter", {ACCEL_ALT, 0, 'a', 1}, ACCEL_ALT | ACCEL_VIRTKEY, 'A', 1},
    };
    // Each case is copied because normalising rewrites the entry in place.
    for (Case c : cases) {
        accel_entry_normalise(&c.in);
        EXPECT_EQ(c.in.flags, c.flags) << c.what;
        EXPECT_EQ(c.in.key, c.key) << c.what;
        EXPECT_EQ(accel_entry_is_modified(&c.in), c.modified) << c.what;
    }
}

TEST(Accel, ListGrowsFrom32AndShrinksByHalves)
{
    AccelEntry* entries = nullptr;
    int32_t capacity = 0;
    ASSERT_EQ(accel_list_reserve(&entries, &capacity, 5), 0);
    EXPECT_EQ(capacity, 32);
    // 100 entries do not fit in 32 or 64, so doubling stops at 128. The request for 10 below
    // halves that twice, back to 32.
    ASSERT_EQ(accel_list_reserve(&entries, &capacity, 100), 0);
    EXPECT_EQ(capacity, 128);
    ASSERT_EQ(accel_list_reserve(&entries, &capacity, 10), 0);
    EXPECT_EQ(capacity, 32);
    // A count of 2^31 is one more than the int32_t capacity can hold, so it is refused with a code
    // other than that of a failed allocation.
    EXPECT_EQ(accel_list_reserve(&entries, &capacity, int64_t(1) << 31), -8002);
    {
        FailAlloc fail(1, true);
        EXPECT_EQ(accel_list_reserve(&entries, &capacity, 1000), -8001);
    }
    // Neither failed call may change the capacity, because the array of 32 is still in use.
    EXPECT_EQ(capacity, 32);
    // A request for zero entries releases the array and clears the pointer, so the test has
    // nothing left to free.
    ASSERT_EQ(accel_list_reserve(&entries, &capacity, 0), 0);
    EXPECT_EQ(entries, nullptr);
}
