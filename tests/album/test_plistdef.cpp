// Parts-list definitions: growth of the list array, clamps, fallbacks and title spans.
#include "album/plistdef.h"
#include "model/options.h"
#include "plistfix.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(PlistDef, ListArrayGrowsByDoublingAndShrinksByHalves)
{
    PlistModel m;
    EXPECT_EQ(plist_count(m), 0);
    EXPECT_EQ(plist_get(m, 1), nullptr);
    EXPECT_EQ(plist_index_by_id(m, 0), 0);
    for (int i = 1; i <= 33; ++i) ASSERT_EQ(plist_add(m), i);
    // Capacity counts usable places: slot 0 is not one, so 64 slots read 63.
    EXPECT_EQ(plist_capacity(m), 63);
    EXPECT_EQ(plist_id(m, 33), 33);  // ids from the counter
    // A marked id follows one list through the deletions: 18 removals from the front bring the
    // count from 33 to 15 and move the list from 20 to 2.
    plist_set_id(m, 20, 777);
    while (plist_count(m) > 15) plist_delete(m, 1);
    EXPECT_EQ(plist_capacity(m), 31);
    EXPECT_EQ(plist_index_by_id(m, 777), 2);  // the lists behind moved down
    // Indices just outside 1..15 delete nothing.
    plist_delete(m, 0);
    plist_delete(m, 16);
    EXPECT_EQ(plist_count(m), 15);
}

TEST(PlistDef, ListFieldsKeepTheirRules)
{
    PlistModel m;
    const int a = plist_add(m);
    // Bit 0x40 is not kept, whereas all bits of 0x1000C are; the mask -1 asks for every bit at
    // once.
    plist_set_flags(m, a, 0x40);
    EXPECT_EQ(plist_flags_test(m, a, -1), 0);
    plist_set_flags(m, a, 0x1000C);
    EXPECT_EQ(plist_flags_test(m, a, -1), 0x1000C);
    EXPECT_EQ(plist_flags_test(m, 9, -1), -2);

    // With its terminator a name of 31 units fills 32. One unit more is refused with -1, and the
    // font falls back to the screen font instead of a cut name.
    const std::u16string face31(31, u'F'), face32(32, u'F');
    EXPECT_EQ(plist_set_font(m, a, face31.c_str()), 0);
    EXPECT_EQ(std::u16string(plist_font(m, a)), face31);
    EXPECT_EQ(plist_set_font(m, a, face32.c_str()), -1);
    EXPECT_EQ(std::u16string(plist_font(m, a)), std::u16string(opt_screen_font_name_get(m)));
    EXPECT_EQ(plist_set_font(m, a, nullptr), -2);

    EXPECT_EQ(plist_layer_shown(m, a, 5), 1);  // no layer flags: every layer
    // Layers run from 1 to 256, so the row needs 257 entries and the indices 0 and 257 are errors.
    unsigned char layers[257] = {};
    layers[5] = 1;
    ASSERT_EQ(plist_set_layers(m, a, layers), 0);
    for (int k : {0, 257}) EXPECT_EQ(plist_layer_shown(m, a, k), -3) << k;
    EXPECT_EQ(plist_layer_shown(m, a, 5), 1);
    EXPECT_EQ(plist_layer_shown(m, a, 6), 0);

    EXPECT_EQ(plist_set_text1(m, a, nullptr), -2);
    plist_set_text1(m, a, u"Head");
    plist_set_text1(m, a, u"");
    EXPECT_EQ(std::u16string(plist_text1(m, a)), u"");
    plist_set_text2_flags(m, a, 0x13);
    // The update returns the old flags and replaces only the masked bits: 0x13 without 0x3 is
    // 0x10, and with 0x2 it becomes 0x12.
    EXPECT_EQ(plist_text2_flags_update(m, a, 0x3, 0x2), 0x13);
    EXPECT_EQ(plist_get(m, a)->text2_flags, 0x12);
    // Both results fit a signed high byte counted in halves: 2 gives 1.0, and 0xFE, read as -2,
    // gives -1.0.
    EXPECT_EQ(plist_text_flags_height(0x0200), 1.0);
    EXPECT_EQ(plist_text_flags_height(0xFE00), -1.0);

    plist_make_current(m, a);
    EXPECT_EQ(opt_current_plist_get(m), plist_id(m, a));
}

TEST(PlistDef, ColumnFieldsClampAndFallBack)
{
    PlistModel m;
    const int a = plist_add(m);
    for (int i = 1; i <= 4; ++i) ASSERT_EQ(plist_column_add(m, a), i);
    EXPECT_EQ(plist_column_add(m, 9), -2);

    // Decimals are held within -9..17 rather than refused.
    const struct {
        int set, read;
    } decimals[] = {{25, 17}, {-12, -9}, {3, 3}};
    for (const auto& d : decimals) {
        plist_column_set_decimals(m, a, 1, d.set);
        EXPECT_EQ(plist_column_decimals(m, a, 1), d.read) << d.set;
    }

    const PartsList* l = plist_get(m, a);
    EXPECT_EQ(plist_column_factor(l, 2), 1.0);  // stored 0 reads 1
    plist_column_set_factor(m, a, 2, 2.5);
    // A factor this close to zero is ignored, so the earlier 2.5 stays.
    plist_column_set_factor(m, a, 2, 1e-7);
    EXPECT_EQ(plist_column_factor(l, 2), 2.5);
    EXPECT_EQ(plist_column_factor(l, 7), -2.0);

    plist_column_set_title1(m, a, 3, u"Width");
    // Comparing the pointer, not the text, shows that setting an equal title does not allocate
    // again.
    const char16_t* before = l->columns[3].title1;
    plist_column_set_title1(m, a, 3, u"Width");
    EXPECT_EQ(l->columns[3].title1, before);  // an equal title is kept as it is
    plist_column_set_title1(m, a, 3, u"");
    // An empty title is stored as null but reads as empty text; the getter returns null only for a
    // missing column.
    EXPECT_EQ(l->columns[3].title1, nullptr);
    EXPECT_EQ(std::u16string(plist_column_title1(m, a, 3)), u"");
    EXPECT_EQ(plist_column_title1(m, a, 8), nullptr);

    // Title cells: column 2 and 3 continue column 1's cell.
    plist_column_set_flags(m, a, 2, PLIST_COL_TITLE_CONTINUES);
    plist_column_set_flags(m, a, 3, PLIST_COL_TITLE_CONTINUES);
    // Column 3 goes back over 2 to 1, and column 1 looks ahead to 3. Column 4 has no flag and
    // stands alone, and the missing column 9 answers itself.
    const struct {
        int column, first, last;
    } spans[] = {{3, 1, 3}, {4, 4, 4}, {1, 1, 3}, {9, 9, 9}};
    for (const auto& s : spans) {
        int first = 0, last = 0;
        plist_column_title_span(m, a, s.column, &first, &last);
        EXPECT_EQ(first, s.first) << s.column;
        EXPECT_EQ(last, s.last) << s.column;
    }

    // Text flags 1, 2, 3 (title lines and body cells) each read and update through their
    // own operation; the top bit of what is set never sticks.
    const int stored[] = {0x11, 0x22, 0x12, 0x40};
    // The numbers do not match: update2 works on flags1, update3 on flags2 and update1 on flags3.
    // Four different values make a mix-up show.
    plist_column_set_title_flags1(m, a, 2, stored[0]);
    plist_column_set_title_flags2(m, a, 2, stored[1]);
    plist_column_set_title_flags3(m, a, 2, stored[2]);
    plist_column_set_title_flags4(m, a, 2, stored[3]);
    const struct {
        int (*update)(ProjectModel*, int, int, int, int);
        int old, after;
    } updates[] = {{plist_column_flags_update2, 0x11, 0x12}, {plist_column_flags_update3, 0x22, 0x21},
                   {plist_column_flags_update1, 0x12, 0x13}};
    for (const auto& u : updates) {
        // For the first row 0x11 with its low two bits replaced by 2 gives 0x12. The top bit is
        // passed along on purpose; the next call, with an empty mask, reads the word without
        // changing it.
        EXPECT_EQ(u.update(m, a, 2, 0x3, int(0x80000000u | unsigned(u.after & 0x3))), u.old);
        EXPECT_EQ(u.update(m, a, 2, 0, 0), u.after);
        EXPECT_EQ(u.update(m, a, 1, 0, 0), 0);  // another column's words are apart
        EXPECT_EQ(u.update(m, a, 7, 0, 0), -2);
    }

    // Defaults come from the registry: "Qty" is an integer without aggregation.
    ASSERT_EQ(plist_column_set_attr(m, a, 4, 1, 1), 0);
    EXPECT_EQ(plist_column_value_type(m, a, 4), 7);
    EXPECT_EQ(plist_column_aggregation(m, a, 4), -1);
    EXPECT_NE(std::u16string(plist_column_title1(m, a, 4)), u"");
    EXPECT_EQ(plist_column_is_quantity(l, 4), 1);
    EXPECT_EQ(plist_column_not_position(l, 4), 1);
    // The columns here were never given an id, so 0 matches column 1; the lookup of lists answers
    // 0 for id 0 instead.
    EXPECT_EQ(plist_column_index_by_id(m, a, 0), 1);
}

}  // namespace
