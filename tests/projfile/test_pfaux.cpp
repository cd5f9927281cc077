// Per-part auxiliary text records and the text-list strings of a part.
#include <cstring>

#include "core/memheap.h"
#include "core/str.h"
#include "pftest.h"
#include "model/partdata.h"
#include "model/derived.h"

namespace {

// Follows who owns the heap strings hanging on a part: the four texts of an auxiliary record and
// the growing string array of a text list. Strings are put into records by hand, then moved or
// freed through the projfile calls, and null slots show that no second owner is left. The model's
// tables may be absent, and the calls must cope with that too.
char16_t* owned(const char16_t* text)
{
    auto* p = static_cast<char16_t*>(mem_heap_malloc(sizeof(char16_t) * (str_len(text) + 1)));
    str_copy_bounded(p, text, str_len(text) + 1);
    return p;
}

TEST(PfAux, MovingTwiceLeavesTheStringsWithTheLastSlotOnly)
{
    PartAuxRecord a, b, c;
    projfile_part_record_init(&a);
    projfile_part_record_init(&b);
    projfile_part_record_init(&c);
    a.texts[0] = owned(u"one");
    a.texts[3] = owned(u"four");
    projfile_part_record_move(&b, &a);
    projfile_part_record_move(&c, &b);
    for (int k = 0; k < 4; ++k) {
        EXPECT_EQ(a.texts[k], nullptr);
        EXPECT_EQ(b.texts[k], nullptr);
    }
    EXPECT_EQ(std::u16string(c.texts[0]), u"one");
    EXPECT_EQ(std::u16string(c.texts[3]), u"four");
    // After two moves c is the sole owner, so freeing through it releases each string once.
    for (char16_t* t : c.texts) mem_heap_free(t);
}

TEST(PfAux, FreeingRecordsOfAModelWithoutTables)
{
    PfModel m;
    projfile_part_records_free(m);
    projfile_part_record_free(m, 3);
    EXPECT_EQ(m->parts.aux.items, nullptr);
    EXPECT_EQ(partdata_textlist_strings_reserve(m, 1, 4), -8003);
    // With records: one part's texts go, the others stay; a part past the records is left alone.
    auto* records = static_cast<PartAuxRecord*>(mem_heap_calloc(3, sizeof(PartAuxRecord)));
    ASSERT_NE(records, nullptr);
    records[1].texts[0] = owned(u"one");
    records[2].texts[2] = owned(u"two");
    m->parts.aux.items = records;
    // The last valid index, not a count: three records are 0 to 2, so part 3 lies past them.
    m->parts.aux.last = 2;
    projfile_part_record_free(m, 2);
    projfile_part_record_free(m, 3);
    EXPECT_EQ(records[2].texts[2], nullptr);
    ASSERT_NE(records[1].texts[0], nullptr);
    EXPECT_EQ(std::u16string(records[1].texts[0]), u"one");
    projfile_part_record_free(m, 1);
    EXPECT_EQ(records[1].texts[0], nullptr);
    // Detaches the array from the model before it is freed by hand, so that the model keeps no
    // pointer to it.
    m->parts.aux = {};
    mem_heap_free(records);
}

TEST(PfAux, TextListStringsGrow)
{
    PfClean clean;
    PfModel m;
    ASSERT_EQ(pf_load(m, projscene_row(2).writer()), 0);
    ASSERT_GE(model_part_textlist_reserve(m, m->parts.slots), 0);
    EXPECT_EQ(partdata_textlist_strings_reserve(m, 2, 5), 0);
    // A reference into the table, so the checks after the second call see its effect; reserving 0
    // takes the array away.
    const PartTextList& list = m->parts.textlists.items[2];
    ASSERT_NE(list.strings, nullptr);
    EXPECT_GE(list.string_capacity, 5);
    for (int k = 0; k < 5; ++k) EXPECT_EQ(list.strings[k], nullptr);
    EXPECT_EQ(partdata_textlist_strings_reserve(m, 2, 0), 0);
    EXPECT_EQ(list.strings, nullptr);
}

}  // namespace
