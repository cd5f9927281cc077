/*
 * Checks named references that tie a text to a part or to an entity on an album sheet. The tests
 * set names, look them up by the start of a longer text, read them from project data and walk them
 * with a cursor. A reference stores the target's id, and a lookup turns it into the current index,
 * so it must follow a target that moves and fail when the target is gone. The walk goes in target
 * order, which has to survive re-targeting.
 */
#include "model/userref.h"

#include "album/albumsheet.h"
#include "geomfix.h"
#include "support/projwriter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {
// Two parts whose ids 11 and 12 differ from their indexes 1 and 2, so a lookup returning the id
// instead of the index is noticed.
struct UserRefTest : ::testing::Test {
    ProjectModel m{};
    UserRefTest()
    {
        fix_build(&m, std::vector<FixPart>(2, FixPart{1, {}, {}}));
        attr_part_pid_set(&m, 1, 11);
        attr_part_pid_set(&m, 2, 12);
    }
    ~UserRefTest() override { model_free_all(&m); }
    int find(const char16_t* text, int* index, int* matched)
    {
        int kind, owner;
        return model_userref_find(&m, text, &kind, index, &owner, matched);
    }
};
}  // namespace

TEST_F(UserRefTest, LongestExactPrefixWins)
{
    // Setting a name folds its case: this one is later found by WALLX. Lookup does not fold, so
    // wall fails further down although the name exists.
    ASSERT_EQ(model_userref_set(&m, 4, 11, 0, u"Wall", 1), 0);
    ASSERT_EQ(model_userref_set(&m, 4, 12, 0, u"WALLS", 1), 0);
    int index = 0, matched = 0;
    // Both names begin this text; the longer one wins with 5 characters matched. For WALLX only
    // the first four fit, which leads to the other part.
    EXPECT_EQ(find(u"WALLS.NAME", &index, &matched), 0);
    EXPECT_EQ(matched, 5);
    EXPECT_EQ(index, 2);
    EXPECT_EQ(find(u"WALLX", &index, &matched), 0);
    EXPECT_EQ(matched, 4);
    EXPECT_EQ(index, 1);
    EXPECT_EQ(find(u"wall", &index, &matched), -8010);
    EXPECT_EQ(find(u"", &index, &matched), -8003);
    EXPECT_EQ(model_userref_set(&m, 4, 12, 0, u"wall", 1), 1);  // re-targeted
    EXPECT_EQ(find(u"WALL", &index, &matched), 0);
    EXPECT_EQ(index, 2);
}

TEST_F(UserRefTest, ReaderRefusesLengthsBeyondTheText)
{
    // The text has 6 characters. Lengths 3 and 4 need 7, so the second name is refused. In the
    // last case 3 - 2 + 5 is exactly 6, so comparing the sum alone would let the negative length
    // through. Names read before the error stay.
    struct Case {
        const char* what;
        std::vector<int32_t> lengths;
        int rc, names;
    } cases[] = {
        {"fits", {3, 3}, 0, 2},
        {"second overruns", {3, 4}, -8008, 1},
        {"negative length", {3, -2, 5}, -8008, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        model_userrefs_free(&m);
        ProjWriter w;
        w.int32s("UREF_ID_LEN", c.lengths);
        w.utf16("UREF_ID_TXT", u"ABCDEF");
        w.int16s("UREF_ELEM_TYPE", std::vector<int16_t>(c.lengths.size(), 4));
        w.int32s("UREF_ELEM_PID", std::vector<int32_t>(2 * c.lengths.size(), 11));
        PwOpened f(w, PwOrder::Little);
        EXPECT_EQ(model_userrefs_read(&m, f.stream, f.r()), c.rc);
        int names = 0, kind, id, owner;
        // A null cursor starts the walk at the first reference.
        void* cursor = nullptr;
        while (model_userref_next(&m, &kind, &id, &owner, &cursor)) ++names;
        EXPECT_EQ(names, c.names);
    }
}

TEST_F(UserRefTest, SheetEntitiesAreFoundOnAnySheetAndFollowedWhenTheyMove)
{
    ASSERT_EQ(album_sheet_add(&m), 1);
    ASSERT_EQ(album_sheet_add(&m), 2);
    AlbumSheet* sheet = sheet_get(&m, 2);
    ASSERT_EQ(sheet_entities_reserve(sheet, 3), 0);
    sheet->entity_count = 3;
    sheet->entities[1].id = 40;
    sheet->entities[2].id = 41;
    ASSERT_EQ(model_userref_set(&m, 26, 41, 0, u"PLAN", 1), 0);

    int kind = 0, index = 0, owner = 0, matched = 0;
    EXPECT_EQ(model_userref_find(&m, u"PLAN", &kind, &index, &owner, &matched), 0);
    EXPECT_EQ(kind, 26);
    // The index is the entity's slot on its sheet, counted from 1, and the owner is the sheet.
    EXPECT_EQ(index, 2);
    EXPECT_EQ(owner, 2);

    // The cached place no longer holds the id: the entity is searched again.
    sheet->entities[2].id = 0;
    sheet->entities[3].id = 41;
    EXPECT_EQ(model_userref_find(&m, u"PLAN", &kind, &index, &owner, &matched), 0);
    EXPECT_EQ(index, 3);

    sheet->entities[3].id = 0;
    EXPECT_EQ(model_userref_find(&m, u"PLAN", &kind, &index, &owner, &matched), -8010);
    // When the target is gone the kind is still reported, but the index is 0.
    EXPECT_EQ(kind, 26);
    EXPECT_EQ(index, 0);
}

namespace {
std::vector<int> targets_in_order(ProjectModel* m, std::vector<std::u16string>* names = nullptr)
{
    std::vector<int> ids;
    void* cursor = nullptr;
    int kind, id, owner;
    while (const char16_t* name = model_userref_next(m, &kind, &id, &owner, &cursor)) {
        ids.push_back(id);
        if (names) names->push_back(name);
    }
    return ids;
}
}  // namespace

TEST_F(UserRefTest, RetargetedReferencesKeepTargetOrderAndGoWithTheirEntity)
{
    // Re-targeting as renumbering does (place_after 0), in an order that is not the
    // tree's: every reference must land in target order.
    std::vector<int> expected;
    // Names run from RB for target 1 to RU for target 20.
    for (int i = 1; i <= 20; ++i) {
        const std::u16string name = u"R" + std::u16string(1, char16_t(u'A' + i));
        ASSERT_EQ(model_userref_set(&m, 4, i, 0, name.c_str(), 1), 0);
        expected.push_back(100 + i);
    }
    for (int i : {7, 1, 20, 13, 2, 19, 3, 18, 4, 17, 5, 16, 6, 15, 8, 14, 9, 12, 10, 11}) {
        const std::u16string name = u"R" + std::u16string(1, char16_t(u'A' + i));
        // The result 1 means an existing name was re-targeted; a new name gives 0.
        ASSERT_EQ(model_userref_set(&m, 4, 100 + i, 0, name.c_str(), 0), 1);
    }
    EXPECT_EQ(targets_in_order(&m), expected);
    // A second name for target 105 goes before the first without place_after, after it with.
    ASSERT_EQ(model_userref_set(&m, 4, 105, 0, u"BEFORE", 0), 0);
    ASSERT_EQ(model_userref_set(&m, 4, 105, 0, u"AFTER", 1), 0);
    std::vector<std::u16string> names;
    targets_in_order(&m, &names);
    // Targets 101 to 104 take positions 0 to 3, so the three names of target 105 stand at 4 to 6.
    // RF is its original name, as F is the fifth letter after A.
    EXPECT_EQ(names[4], u"BEFORE");
    EXPECT_EQ(names[5], u"RF");
    EXPECT_EQ(names[6], u"AFTER");
    // One call per target is enough even for 105, which has three names by now.
    for (int i = 1; i <= 20; ++i) model_userrefs_drop_entity(&m, 4, 100 + i, 0);
    EXPECT_EQ(targets_in_order(&m), std::vector<int>{});
}
