/*
 * Follows the wb record a part can carry through its life: filled from a project stream or by
 * setters, copied and moved between slots, derived from the part's reference points, and emptied
 * again. The same fixture covers part links, text lists, the curve pair and the predicates that
 * sort parts by workshop flags and kind. Most cases work on a part other than the first, with
 * different data on its neighbours, so that an index off by one part is noticed. Strings and mark
 * arrays belong to the record that holds them, and the tests free models early to prove it.
 */
#include "model/partdata.h"

#include "attributes/partprops.h"
#include "core/str.h"
#include "groupfix.h"
#include "model/change.h"
#include "model/partmeasure.h"
#include "model/refpoint.h"
#include "support/projwriter.h"

#include <gtest/gtest.h>

#include <array>
#include <string>

namespace {

// Adds nothing of its own; the model m and the parts(n) helper used below come from GroupFix.
struct PartData : GroupFix {};

// One file column for n parts: col(2, 100) gives 101, 102, so a value tells both its column and
// its part.
std::vector<int32_t> col(int n, int32_t base)
{
    std::vector<int32_t> v;
    for (int i = 1; i <= n; ++i) v.push_back(base + i);
    return v;
}

}  // namespace

TEST_F(PartData, WithoutATableEveryReadIsZeroEvenAfterAWrite)
{
    parts(2);
    // No setter has run, so there is no table behind this pointer. What is written through it is
    // gone at the next request, and neither part 1 nor part 2 sees the 5 or the 3.
    WbRecord* r = partdata_wb_record(&m, 1);
    r->type = 5;
    r->mark_count = 3;
    EXPECT_EQ(partdata_wb_record(&m, 1)->type, 0);
    EXPECT_EQ(partdata_wb_record(&m, 2)->mark_count, 0);
    EXPECT_EQ(partdata_wb_type(&m, 1), 0);
    EXPECT_EQ(partdata_wb_table_exists(&m), 0);
    Point3 p{}, d{};
    int side = 0;
    // Pair index 0 is the first pair; -1 reports that there is none.
    EXPECT_EQ(partdata_wb_point_pair_get(&m, 1, 0, &p, &d, &side), -1);
    EXPECT_EQ(std::u16string(wb_text(partdata_wb_record(&m, 1))), u"");
}

TEST_F(PartData, ReadsTheColumnsAndGoesOnWithoutTheThirdIntBlock)
{
    parts(2);
    ProjWriter w;
    // Blocks are stored column by column with one value per part: 8 and 18 are the types of parts
    // 1 and 2, then 7 and 9 their value_a.
    auto& i1 = w.int32s("WB_INT1", {8, 18});
    i1.add_int32({7, 9});  // column 2
    // Column c of part p holds 10 * c + p, so dim1 of part 1 must read 11 and dim6 of part 2 must
    // read 62.
    std::vector<double> d1;
    for (int c = 1; c <= 6; ++c)
        for (int p = 1; p <= 2; ++p) d1.push_back(10.0 * c + p);
    w.doubles("WB_DOUBLE1", d1);
    std::vector<int32_t> i2;
    for (int c = 1; c <= 4; ++c)
        for (int v : col(2, 100 * c)) i2.push_back(v);
    w.int32s("WB_INT2", i2);
    // Each of the three columns holds x, y, z of part 1, then of part 2. Part 2's start.x is
    // therefore 100 + 3 = 103 and its second.z is 200 + 5 = 205; the direction comes from the
    // third column.
    std::vector<double> d2;
    for (int c = 1; c <= 3; ++c)
        for (int k = 0; k < 6; ++k) d2.push_back(c * 100 + k);
    w.doubles("WB_DOUBLE2", d2);
    // An empty text in the file leaves a null pointer in the record, not an allocated empty
    // string.
    w.text_pair("WB_UNI_LEN", "WB_UNI_TXT", {u"", u"note"});
    w.text_pair("WB_TOOL_UNI_LEN", "WB_TOOL_UNI_TXT", {u"drill", u""});
    PwOpened f(w, PwOrder::Little);
    ASSERT_EQ(partdata_wb_read(f.stream, &m, f.r()), 0);

    const WbRecord* a = partdata_wb_record(&m, 1);
    const WbRecord* b = partdata_wb_record(&m, 2);
    EXPECT_EQ(a->type, 8);
    EXPECT_EQ(b->value_a, 9);
    EXPECT_EQ(a->dim1, 11.0);
    EXPECT_EQ(b->dim6, 62.0);
    EXPECT_EQ(a->int2_b, 201);  // column 1 never reaches a record
    EXPECT_EQ(b->int2_c, 302);
    EXPECT_EQ(b->int2_d, 402);
    // The writer has no third integer block. The read still succeeds and these fields stay 0.
    EXPECT_EQ(a->int3_a, 0);
    EXPECT_EQ(b->int3_b, 0);
    EXPECT_EQ(b->start.x, 103.0);
    EXPECT_EQ(b->second.z, 205.0);
    EXPECT_EQ(a->direction.y, 301.0);
    EXPECT_EQ(a->text, nullptr);
    EXPECT_EQ(std::u16string(b->text), u"note");
    EXPECT_EQ(std::u16string(wb_tool_name(a)), u"drill");
    EXPECT_EQ(b->tool_name, nullptr);
    EXPECT_EQ(partdata_wb_type_is_18_20_22(&m, 2), 1);
}

TEST_F(PartData, AShortColumnEndsTheReadingAndKeepsWhatWasStored)
{
    parts(2);
    ProjWriter w;
    w.int32s("WB_INT1", {8, 18, 7, 9});
    // Two parts need 12 values here and the block has 2. The read gives up with -1, but the types
    // from the block before it are already stored and stay.
    w.doubles("WB_DOUBLE1", {1.0, 2.0});  // one column of six
    PwOpened f(w, PwOrder::Little);
    EXPECT_EQ(partdata_wb_read(f.stream, &m, f.r()), -1);
    EXPECT_EQ(partdata_wb_type(&m, 2), 18);
}

TEST_F(PartData, CopyKeepsTheSlotsPointsAndOwnsItsStrings)
{
    parts(2);
    // From the second of two parts, the first with a record of its own.
    ProjectModel other{};
    fix_build(&other, {FixPart{1, {}, {}}, FixPart{1, {}, {}}});
    partdata_wb_type_set(&other, 1, 7);
    partdata_wb_text_set(&other, 1, u"other");
    partdata_wb_type_set(&other, 2, 5);
    partdata_wb_text_set(&other, 2, u"mark");
    partdata_wb_tool_name_set(&other, 2, u"saw");
    const Point3 far{9, 9, 9};
    partdata_wb_start_set(&other, 2, &far);
    const Point3 pos{1, 2, 3}, dir{0, 0, 1};
    // Part 1's single pair has side 3, and its type and text differ too, so a copy taken from the
    // wrong record cannot pass.
    ASSERT_EQ(partdata_wb_point_pair_add(&other, 1, &far, &far, 3), 1);
    ASSERT_EQ(partdata_wb_point_pair_add(&other, 2, &pos, &dir, 2), 1);
    ASSERT_EQ(partdata_wb_point_pair_add(&other, 2, &dir, &pos, 1), 2);

    const Point3 own{4, 5, 6};
    // The receiving slot's own start and direction must survive the copy. The source start of (9,
    // 9, 9) would show up as 9 where 4 is expected.
    partdata_wb_start_set(&m, 2, &own);
    partdata_wb_direction_set(&m, 2, &own);
    EXPECT_EQ(partdata_wb_copy(&m, 2, &other, 2), 2);
    model_free_all(&other);  // nothing of the copy may point into it

    const WbRecord* r = partdata_wb_record(&m, 2);
    EXPECT_EQ(r->type, 5);
    EXPECT_EQ(r->start.x, 4.0);
    EXPECT_EQ(r->direction.z, 6.0);
    // No second point was set in the receiving slot, so it stays 0.
    EXPECT_EQ(r->second.x, 0.0);
    EXPECT_EQ(std::u16string(r->text), u"mark");
    EXPECT_EQ(std::u16string(wb_tool_name(r)), u"saw");
    Point3 p{}, d{};
    int side = 0;
    // Adding returns the new count, starting at 1, while reading takes an index from 0. Index 1 is
    // thus the second pair, whose position is dir, hence z = 1, and index 2 is already past the
    // end.
    ASSERT_EQ(partdata_wb_point_pair_get(&m, 2, 1, &p, &d, &side), 0);
    EXPECT_EQ(p.z, 1.0);
    EXPECT_EQ(side, 1);
    EXPECT_EQ(partdata_wb_point_pair_get(&m, 2, 2, &p, &d, &side), -1);
    EXPECT_EQ(partdata_wb_has_points(&m, 2), 1);

    // A geometry change restarts the marks; the arrays are reused.
    change_part_notify(&m, 2, 0x10000, 0, 0);
    EXPECT_EQ(partdata_wb_mark_count(&m, 2), 0);
    // The count begins again at 1 after the restart.
    EXPECT_EQ(partdata_wb_point_pair_add(&m, 2, &pos, &dir, 0), 1);

    // The destination comes first: part 2's record goes to part 1, and part 2 is left with type 0.
    partdata_wb_move(&m, 1, 2);
    EXPECT_EQ(partdata_wb_type(&m, 2), 0);
    EXPECT_EQ(std::u16string(wb_text(partdata_wb_record(&m, 1))), u"mark");
    partdata_wb_clear(&m, 1);
    EXPECT_EQ(partdata_wb_record(&m, 1)->text, nullptr);
}

TEST_F(PartData, InitByKindFollowsTheReferencePoints)
{
    parts(2);
    partdata_wb_type_set(&m, 2, 25);
    ASSERT_EQ(model_refpoint_table_reserve(&m.part_refpoints, 4), 0);
    // These two come first in the table, so taking its first entries instead of part 2's would
    // give start.x = 50.
    model_part_refpoint_append(&m, 1, 50, 60, 70, 0);  // part 1's, ahead of part 2's
    model_part_refpoint_append(&m, 1, 50, 60, 90, 0);
    model_part_refpoint_append(&m, 2, 1, 1, 1, 0);
    model_part_refpoint_append(&m, 2, 1, 1, 4, 0);
    model_part_refpoint_append(&m, 2, 7, 8, 9, 0);
    // The first point becomes the start, the third the second point. The direction runs from the
    // first to the second and is normalised: (1, 1, 4) - (1, 1, 1) = (0, 0, 3), so z is 1.
    ASSERT_EQ(partdata_wb_init_by_kind(&m, 2), 0);
    const WbRecord* r = partdata_wb_record(&m, 2);
    EXPECT_EQ(r->start.x, 1.0);
    EXPECT_DOUBLE_EQ(r->direction.z, 1.0);
    EXPECT_EQ(r->second.y, 8.0);
}

TEST_F(PartData, AMotionStepRenewsTheMovedPartsRecordAndDropsItsMarks)
{
    parts(3);
    ASSERT_EQ(model_refpoint_table_reserve(&m.part_refpoints, 4), 0);
    const Point3 at{1, 2, 3}, dir{0, 0, 1};
    for (int p = 1; p <= 3; ++p) {
        partdata_wb_type_set(&m, p, 1);
        // All three parts get a mark, so that dropping part 2's can be told from dropping
        // everyone's.
        ASSERT_EQ(partdata_wb_point_pair_add(&m, p, &at, &dir, 1), 1);
    }
    // Part 2 was moved to x = 10: its reference points are there now.
    model_part_refpoint_append(&m, 2, 10, 0, 0, 0);
    model_part_refpoint_append(&m, 2, 10, 0, 5, 0);
    model_part_size_analysis_valid_set(&m, 2, 1);
    // The flag is read back because the check further down makes sense only if it really was 1
    // before the step.
    const int valid_before = model_part_size_analysis_valid(&m, 2);
    // The start and direction are taken again from the moved reference points: (10, 0, 5) - (10,
    // 0, 0), normalised, is (0, 0, 1).
    partdata_motion_step_moved(&m, 2);
    const WbRecord* r = partdata_wb_record(&m, 2);
    EXPECT_EQ((std::array<double, 3>{r->start.x, r->start.y, r->start.z}), (std::array<double, 3>{10, 0, 0}));
    EXPECT_EQ((std::array<double, 3>{r->direction.x, r->direction.y, r->direction.z}),
              (std::array<double, 3>{0, 0, 1}));
    EXPECT_EQ(partdata_wb_mark_count(&m, 2), 0);
    EXPECT_EQ(partdata_wb_has_points(&m, 2), 0);
    if (valid_before == 1) {
        EXPECT_EQ(model_part_size_analysis_valid(&m, 2), 0);
    }
    // The parts that did not move keep their marks.
    EXPECT_EQ(partdata_wb_mark_count(&m, 1), 1);
    EXPECT_EQ(partdata_wb_mark_count(&m, 3), 1);
}

TEST_F(PartData, TheBezierPairIsTheOneTheProjectReaderFills)
{
    // The struct is filled directly and read through the accessors, then the other way round,
    // which shows that both use the same storage.
    m.curve_pair = CurvePair{1, 7, 9};  // as read from BEZIER_ANZ and BEZIER_PAARE
    EXPECT_EQ(model_bezier_count(&m), 1);
    EXPECT_EQ(model_bezier_first(&m), 7);
    EXPECT_EQ(model_bezier_second(&m), 9);
    model_bezier_first_set(&m, 11);
    model_bezier_second_set(&m, 12);
    model_bezier_count_set(&m, 2);
    EXPECT_EQ(m.curve_pair.first, 11);
    EXPECT_EQ(m.curve_pair.second, 12);
    EXPECT_EQ(m.curve_pair.count, 2);
}

TEST_F(PartData, WorkshopFlagPredicates)
{
    parts(2);
    using Pred = int (*)(ProjectModel*, int);
    // A row gives the flags and kind of one part and the answer of one predicate. Several rows add
    // a blocking bit to flags that would otherwise pass: 0x8002 is 0x8000 plus 2. The 808 and c08
    // rows show that a single bit of those masks, 0x800 or 0x400, is enough.
    struct Case {
        const char* what;
        int ws;  // -1: no flags column
        int kind;
        Pred pred;
        int expected;
    } cases[] = {
        {"0x8000 blocks 2-or-8", 0x8002, 1, partdata_has_wsflag_2_or_8, 0},
        {"0x8000 blocks 4001", 0xc001, 1, partdata_has_wsflags_4001, 0},
        {"2 without 0x8000", 0x2, 1, partdata_has_wsflag_2_or_8, 1},
        {"0x4000 blocks 2-or-8", 0x4008, 1, partdata_has_wsflag_2_or_8, 0},
        {"4001", 0x4001, 1, partdata_has_wsflags_4001, 1},
        {"missing column is plain", -1, 1, partdata_is_plain, 1},
        {"missing column has no 2-or-8", -1, 1, partdata_has_wsflag_2_or_8, 0},
        {"missing column is no attached element", -1, 1, partdata_is_attached_element, 0},
        {"kind 27 attached", 1, 27, partdata_is_attached_element, 1},
        {"kind 45 attached", 1, 45, partdata_is_attached_element, 1},
        {"0x4000 attached", 0x4000, 1, partdata_is_attached_element, 1},
        {"0xc000 not attached", 0xc000, 1, partdata_is_attached_element, 0},
        {"kind 31 is 8000", 1, 31, partdata_has_wsflag_8000, 1},
        {"kind 96", 1, 96, partdata_is_wsflag_1000000_or_kind_42_96, 1},
        {"kind 96 with flags 0", 0, 96, partdata_is_wsflag_1000000_or_kind_42_96, 0},
        {"808", 0x800, 1, partdata_has_wsflags_808, 1},
        {"808 with 0x400000", 0x400800, 1, partdata_has_wsflags_808, 0},
        {"c08", 0x400, 1, partdata_has_wsflags_c08, 1},
        {"2000", 0x2001, 1, partdata_has_wsflag_2000, 1},
        {"8001", 0x8001, 1, partdata_has_wsflags_8001, 1},
        {"flags 2 not plain", 2, 1, partdata_is_plain, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ProjectModel local{};
        fix_build(&local, {FixPart{1, {}, {}}, FixPart{1, {}, {}}});  // part 2 tested, part 1 plain
        if (c.ws >= 0) attr_part_workshop_flags_set(&local, 2, c.ws, 0);
        model_part_kind_set(&local, 2, c.kind);
        EXPECT_EQ(c.pred(&local, 2), c.expected);
        // The model has two parts, so part 3 must give 0 even from partdata_is_plain, which
        // answers 1 for an existing part without a flags column.
        EXPECT_EQ(c.pred(&local, 3), 0);  // outside the parts
        model_free_all(&local);
    }
    // The strict variants and the list exclusion.
    attr_part_workshop_flags_set(&m, 1, 0x400000, 0);
    // With 0x400000 set, the last argument decides: 0 gives no, 1 gives yes.
    EXPECT_EQ(partdata_is_flagged_special(&m, 1, 0), 0);
    EXPECT_EQ(partdata_is_flagged_special(&m, 1, 1), 1);
    EXPECT_EQ(partdata_is_flagged_special_b(&m, 1, 1), 1);
    model_part_kind_set(&m, 2, 78);
    EXPECT_EQ(partdata_is_list_excluded(&m, 2, 0, 0), 1);
    EXPECT_EQ(partdata_is_list_excluded(&m, 0, 0, 0), 0);
    // 0x4041 combines 0x4000, 0x40 and 1. The part is left out of the list when the third argument
    // is 0 and kept when it is 1.
    attr_part_workshop_flags_set(&m, 1, 0x4041, 0);
    EXPECT_EQ(partdata_is_list_excluded(&m, 1, 1, 0), 0);
    EXPECT_EQ(partdata_is_list_excluded(&m, 1, 0, 0), 1);
}

TEST_F(PartData, LinksTextListsAndTheSlotLifeCycleFreeEverything)
{
    parts(3);
    ASSERT_EQ(model_part_links_grow(&m, 4), 0);
    // The count has to be above 0 before records are fetched: with a count of 0, model_part_link
    // returns null, as the end of this test shows.
    model_part_link_count_set(&m, 2);
    model_part_link(&m, 1)->kind = 1;
    model_part_link(&m, 1)->linked_part = 2;
    ASSERT_EQ(model_part_textlist_reserve(&m, m.parts.slots), 0);
    ASSERT_EQ(partdata_textlist_strings_reserve(&m, 2, 3), 0);
    str_set_dup(&m.parts.textlists.items[2].strings[1], u"kept");
    // Reserves again after a string is stored, so the reset below has to release a list that went
    // through both calls.
    ASSERT_EQ(partdata_textlist_reserve(&m, 2, 8), 0);
    partdata_wb_text_set(&m, 3, u"gone");
    const Point3 p{1, 1, 1};
    partdata_wb_point_pair_add(&m, 3, &p, &p, 1);
    model_part_caches_init(&m, 1);
    EXPECT_EQ(model_part_link(&m, 1)->kind, 0);
    model_part_derived_reset(&m, 2);
    EXPECT_EQ(m.parts.textlists.items[2].strings, nullptr);
    // Resetting the slot must release the text and the point pair added above, not just zero the
    // fields.
    model_part_slot_init(&m, 3);
    EXPECT_EQ(partdata_wb_record(&m, 3)->text, nullptr);
    model_part_link_count_set(&m, 0);
    EXPECT_EQ(model_part_link(&m, 1), nullptr);
    // The rest (text list of part 1, further records) goes with the document: LSan checks.
    partdata_wb_macro_name_set(&m, 1, u"left for the document free");
}

// Removing a link clears both ends of the pair and lowers the count.
TEST_F(PartData, LinkRemovalClearsBothEnds)
{
    parts(6);
    // A model without links reports success and not an error, unlike the two refusals further
    // down.
    EXPECT_EQ(part_link_remove(&m, 1), 0);  // no links at all
    ASSERT_EQ(model_part_links_grow(&m, 6), 0);
    // The count is of pairs' ends as set here, 2, while the records at 1 and 5 name each other as
    // partner.
    model_part_link_count_set(&m, 2);
    *model_part_link(&m, 1) = PartLinkRecord{1, 5, 0, 0};
    *model_part_link(&m, 5) = PartLinkRecord{2, 1, 0, 0};
    EXPECT_EQ(part_link_remove(&m, 0), -1);
    EXPECT_EQ(part_link_remove(&m, 3), -2);  // kind 0
    EXPECT_EQ(part_link_remove(&m, 1), 0);
    EXPECT_EQ(model_part_link(&m, 1)->kind, 0);
    EXPECT_EQ(model_part_link(&m, 5)->kind, 0);
    // From 2 to 1: a removal lowers the count by one although it clears two records, and the
    // refused calls for parts 0 and 3 did not change it.
    EXPECT_EQ(model_part_link_count_get(&m), 1);
}

// Each workshop bit on its own, on the second of three parts: which ones draw a part
// specially in the parts-list cells and which ones leave it out of the list.
TEST(PartDataFlags, EachWorkshopBitDrawsSpeciallyOrExcludesAsItsMaskSays)
{
    struct Case {
        // Some rows combine bits. 0x2 alone is drawn specially and excluded; adding 0x4000 stops
        // the special drawing but not the exclusion, and adding 0x400000 lifts the exclusion but
        // not the drawing.
        int ws, special_b, excluded;
    } cases[] = {
        {0x1, 0, 0},    {0x2, 1, 1},     {0x4, 1, 1},     {0x8, 1, 1},     {0x10, 0, 0},    {0x40, 0, 1},
        {0x80, 0, 0},   {0x100, 0, 1},   {0x200, 0, 0},   {0x400, 1, 1},   {0x800, 1, 1},   {0x1000, 0, 0},
        {0x4002, 0, 1}, {0x8400, 0, 1},  {0x400002, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << "flags 0x" << c.ws);
        ProjectModel m{};
        fix_build(&m, {FixPart{1, {}, {}}, FixPart{1, {}, {}}, FixPart{1, {}, {}}});
        // The neighbours get 0x1, which neither draws specially nor excludes, so part 3 must
        // answer 0 in every row.
        for (int p = 1; p <= 3; ++p) attr_part_workshop_flags_set(&m, p, p == 2 ? c.ws : 0x1, 0);
        EXPECT_EQ(partdata_is_flagged_special_b(&m, 2, 0), c.special_b);
        EXPECT_EQ(partdata_is_list_excluded(&m, 2, 0, 0), c.excluded);
        EXPECT_EQ(partdata_is_flagged_special_b(&m, 3, 0), 0);
        EXPECT_EQ(partdata_is_list_excluded(&m, 3, 0, 0), 0);
        model_free_all(&m);
    }
}
