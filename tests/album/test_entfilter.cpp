#include <gtest/gtest.h>

#include "album/entfilter.h"
#include "album/sheetentget.h"
#include "album/albumtables.h"
#include "core/listpair.h"
#include "core/str.h"
#include "model/model.h"
#include "support/albumfix.h"

#include <utility>
#include <vector>

namespace {

IntPairList pairs(std::vector<std::pair<int, int>> v)
{
    IntPairList l{};
    for (auto [id, kind] : v) list_intpair_append(id, kind, &l);
    return l;
}

std::vector<std::pair<int, int>> items(const IntPairList& l)
{
    std::vector<std::pair<int, int>> v;
    for (int i = 1; i <= l.count; ++i) v.emplace_back(l.first[i], l.second[i]);
    return v;
}

}  // namespace

TEST(EntityFilter, NormalisedListsAndKindRuns)
{
    IntPairList l = pairs({{5, 4}, {0, 4}, {3, 6}, {5, 4}, {2, 4}, {9, 0}});
    ASSERT_EQ(entity_filter_normalize(&l), 0);
    EXPECT_EQ(items(l), (std::vector<std::pair<int, int>>{{2, 4}, {5, 4}, {3, 6}}));
    const struct {
        int kind, first, count;
    } runs[] = {{4, 1, 2}, {6, 3, 1}, {17, 1, 0}, {1, 1, 0}};
    for (const auto& r : runs) {
        int first = -1, count = -1;
        entity_filter_kind_run(&l, r.kind, &first, &count);
        EXPECT_EQ(first, r.first) << r.kind;
        EXPECT_EQ(count, r.count) << r.kind;
    }
    list_intpair_free(&l);
}

TEST(EntityFilter, ViewReferenceSublists)
{
    ProjectModel m{};
    album_fix_entity(&m, 1, 1, -31);
    album_fix_entity(&m, 1, 2, -31);
    IntPairList l = pairs({{7, 4}, {3, 6}, {9, 4}});
    ASSERT_EQ(sheet_entity_set_refs(&m, 1, 1, &l), 0);
    const IntList* parts = nullptr;
    const IntList* groups = nullptr;
    sheet_entity_ref_sublists(&m, 1, 1, &parts, &groups);
    ASSERT_TRUE(parts && groups);
    ASSERT_EQ(parts->count, 2);
    EXPECT_EQ(parts->items[1], 7);
    EXPECT_EQ(parts->items[2], 9);
    ASSERT_EQ(groups->count, 1);
    EXPECT_EQ(groups->items[1], 3);
    // An entity without references, and one that is missing, list nothing.
    sheet_entity_ref_sublists(&m, 1, 2, &parts, &groups);
    EXPECT_TRUE(!parts && !groups);
    sheet_entity_ref_sublists(&m, 1, 9, &parts, &groups);
    EXPECT_TRUE(!parts && !groups);
    list_intpair_free(&l);
    model_free_all(&m);
}

TEST(SheetEntityGetters, DefaultsAndReductions)
{
    ProjectModel m{};
    SheetEntity* e = album_fix_entity(&m, 1, 1, -19);
    e->scale = 1e-9;
    e->rotation = -90;
    e->explosion[1] = 0.5;
    EXPECT_EQ(sheet_entity_kind(&m, 1, 1), -23);  // an older plot-dimension code
    EXPECT_EQ(sheet_entity_scale(&m, 1, 1), 1.0);
    EXPECT_EQ(sheet_entity_rotation(&m, 1, 1), 270.0);
    EXPECT_EQ(sheet_entity_has_explosion(&m, 1, 1), 1);
    EXPECT_EQ(sheet_entity_set_layer_flag(&m, 1, 1, 5, '0'), 1);
    EXPECT_EQ(sheet_entity_layer_flags(&m, 1, 1)[5], '0');
    // A missing entity answers each getter's default.
    double h = 0, w = 9;
    sheet_entity_text_size(&m, 1, 2, &h, &w);
    EXPECT_EQ(h, 1.0);
    EXPECT_EQ(w, 0.0);
    EXPECT_EQ(sheet_entity_aspect(&m, 1, 2), 1.0);
    EXPECT_EQ(sheet_entity_text_anchor(&m, 1, 2), 1);
    EXPECT_EQ(sheet_entity_part_filter(&m, 1, 2), 3);
    EXPECT_EQ(sheet_entity_part_filter(&m, 0, 2), 0);
    EXPECT_EQ(sheet_entity_view_zoom(&m, 1, 2), 1.0);
    EXPECT_EQ(sheet_entity_layer_flags(&m, 1, 2)[256], '1');  // a full row, never an empty text
    int pen = 7, type = 7;
    EXPECT_EQ(sheet_entity_frame_pen(&m, 1, 2, &pen, &type), -2);
    EXPECT_EQ(pen, 0);
    EXPECT_EQ(sheet_entity_subrecord(&m, 1, 2)->text_count, 0);
    model_free_all(&m);
}

TEST(SheetEntityGetters, InvalidationKeepsFramedAndCameraViews)
{
    ProjectModel m{};
    const struct {
        int kind, frame;
        bool kept;
    } rows[] = {{1, 0, false}, {1, 2, true}, {6, 0, true}, {-31, 0, false}, {-10, 0, true}};
    int i = 0;
    for (const auto& r : rows) {
        SheetEntity* e = album_fix_entity(&m, 1, ++i, r.kind);
        e->frame_flags = r.frame;
    }
    album_extents_mark_valid(&m);
    sheet_entities_invalidate_extents(&m);
    i = 0;
    for (const auto& r : rows) EXPECT_EQ(sheet_entity(&m, 1, ++i)->extents_valid != 0, r.kept) << r.kind;
    model_free_all(&m);
}

TEST(SheetEntityGetters, TextElementsGetTheirBoxAsExtents)
{
    ProjectModel m{};
    SheetEntity* text = album_fix_entity(&m, 1, 1, -10);
    SheetEntity* empty = album_fix_entity(&m, 1, 2, -10);
    text->text_height = 10;
    str_set_copy(&text->text, u"MM");
    album_text_extents_store(&m);
    EXPECT_TRUE(text->extents_valid);
    EXPECT_GT(text->extents[2], text->extents[0]);
    EXPECT_DOUBLE_EQ(text->extents[3] - text->extents[1], 10);
    EXPECT_FALSE(empty->extents_valid);  // no text, no box
    model_free_all(&m);
}
