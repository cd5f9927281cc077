#include "model/userref.h"

#include "album/albumsheet.h"
#include "geomfix.h"
#include "support/projwriter.h"

#include <gtest/gtest.h>

namespace {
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
    ASSERT_EQ(model_userref_set(&m, 4, 11, 0, u"Wall", 1), 0);
    ASSERT_EQ(model_userref_set(&m, 4, 12, 0, u"WALLS", 1), 0);
    int index = 0, matched = 0;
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
    EXPECT_EQ(index, 2);
    EXPECT_EQ(owner, 2);

    // The cached place no longer holds the id: the entity is searched again.
    sheet->entities[2].id = 0;
    sheet->entities[3].id = 41;
    EXPECT_EQ(model_userref_find(&m, u"PLAN", &kind, &index, &owner, &matched), 0);
    EXPECT_EQ(index, 3);

    sheet->entities[3].id = 0;
    EXPECT_EQ(model_userref_find(&m, u"PLAN", &kind, &index, &owner, &matched), -8010);
    EXPECT_EQ(kind, 26);
    EXPECT_EQ(index, 0);
}
