/*
 * Checks the album's entity operations: kind predicates, lookup by id, deletion, clip boxes,
 * detail links, section lookup, file references and the answers of the getters. The kind test
 * builds its own model, while the others start from an Album, which fills two sheets of a
 * ProjectModel and frees them when the test ends. Sheets and entities are addressed by number from
 * 1, with slot 0 as a special zero slot, whereas attachments between entities go by id. Many tests
 * change an entity through its pointer and then ask the public getters, so the order of the
 * statements within a test matters.
 */
#include <gtest/gtest.h>

#include "album/albumtables.h"
#include "album/sheetent.h"
#include "album/sheetentget.h"
#include "album/sheetentops.h"
#include "album/sheetkind.h"
#include "annotation/secttab.h"
#include "core/listpair.h"
#include "core/memheap.h"
#include "core/str.h"
#include "model/clipbox.h"
#include "model/fileref.h"
#include "model/model.h"
#include "support/albumfix.h"

#include <cstring>
#include <string>
#include <vector>

namespace {

// Sheet 1: view 11, a plot dimension attached to it at both ends, a text, a dimension
// attached to the view and the text, a dimension with one end free (id 0).
// Sheet 2: a dimension naming view 11 of the other sheet.
struct Album {
    // Zeroed first, so the fixture helpers add their sheets and entities to an empty model.
    ProjectModel m{};
    Album()
    {
        // Each row gives the place, kind and id of an entity and the ids at its two ends. For
        // example {1, 4, -19, 14, 11, 13} is entity 4 of sheet 1 with id 14, attached to view 11
        // and text 13. Ids differ from entity numbers, so a function that confuses the two gives a
        // wrong answer in the tests.
        const struct {
            int sheet, entity, kind, id, a1, a2;
        } rows[] = {{1, 1, 1, 11, 0, 0},   {1, 2, -23, 12, 11, 11}, {1, 3, -10, 13, 0, 0},
                    {1, 4, -19, 14, 11, 13}, {1, 5, -23, 15, 0, 11},  {2, 1, -23, 21, 11, 11}};
        for (const auto& r : rows) {
            SheetEntity* e = album_fix_entity(&m, r.sheet, r.entity, r.kind);
            e->id = r.id;
            e->attached[0] = r.a1, e->attached[1] = r.a2;
            // Every entity holds a heap string of its own, so that deleting and moving entities
            // has owned memory to deal with.
            str_set_copy(&e->text, u"owned");
        }
    }
    // Runs also when an ASSERT leaves a test early, so the tests need no cleanup of the model
    // themselves.
    ~Album() { model_free_all(&m); }
    // Sections 1 and 2 (ids 40 and 41, view kinds -2 and 3) and entity 6 of sheet 1, a
    // view of section 40.
    SheetEntity* section_view()
    {
        // Room is reserved before the count is raised and the sections are filled. A failure gives
        // nullptr, which the callers test with ASSERT_NE before they use the view.
        if (model_section_tables_reserve(&m, 2) != 0) return nullptr;
        sect_count_set(&m, 2);
        sect_get(&m, 1)->id = 40;
        sect_view_kind_set(&m, 1, -2);
        sect_get(&m, 2)->id = 41;
        sect_view_kind_set(&m, 2, 3);
        SheetEntity* view = album_fix_entity(&m, 1, 6, -4);
        if (view) view->section_id = 40;
        return view;
    }
    // Ids in entity order, so one comparison shows both which entities remain and that they kept
    // their order.
    std::vector<int> ids(int sheet)
    {
        std::vector<int> v;
        for (int i = 1; i <= sheet_entity_count(&m, sheet); ++i) v.push_back(sheet_entity_id(&m, sheet, i));
        return v;
    }
};

}  // namespace

TEST(SheetKinds, PredicatesFollowTheFlagTable)
{
    EXPECT_TRUE(sheet_kind_is_view(-32));
    EXPECT_FALSE(sheet_kind_is_section_kind(-32));
    EXPECT_TRUE(sheet_kind_draws_graphics(-5));
    EXPECT_FALSE(sheet_kind_is_graphics(-5));
    for (int code : {1, 2, 3, 11, 12, 13}) EXPECT_TRUE(sheet_kind_is_view123(code)) << code;
    for (int code : {5, 6, -7, -33}) EXPECT_FALSE(sheet_kind_is_view123(code)) << code;
    EXPECT_TRUE(sheet_kind_is_view6(6));
    EXPECT_FALSE(sheet_kind_is_view6(5));
    EXPECT_FALSE(sheet_kind_is_view5(-8));  // drawn as kind 5 but not a model-view code
    // A section view's code has no view kind of its own; the entity getters take it from the
    // section it names.
    EXPECT_EQ(sheet_kind_to_view_kind(-4), 0);
    // The three answers are added, so a sum of 0 means that each of them is false.
    for (int code : {4, 7, -2})
        EXPECT_EQ(sheet_kind_is_view(code) + sheet_kind_is_section_kind(code) + sheet_kind_is_graphics(code), 0);
    EXPECT_TRUE(sheet_kind_is_code_image(-26) && sheet_kind_is_code_image(-27));
    // The predicate on the bare code refuses -14, while the one on an entity, tested further down,
    // accepts it.
    EXPECT_FALSE(sheet_kind_is_dimension(-14));
    // Negative view kinds map to the codes from 11 on, so -2 gives 12; 1, 5 and 0 come back
    // unchanged.
    const int views[][2] = {{-1, 11}, {-2, 12}, {-3, 13}, {1, 1}, {5, 5}, {0, 0}};
    for (const auto& v : views) EXPECT_EQ(sheet_view_kind_to_code(v[0]), v[1]) << v[0];

    ProjectModel m{};
    album_fix_entity(&m, 1, 1, -14);
    album_fix_entity(&m, 1, 2, -24);
    album_fix_entity(&m, 1, 3, -19);
    EXPECT_TRUE(sheet_entity_is_dimension(&m, 1, 1));  // the older code counts
    IntPairList dims{};
    // Two of the three entities count: -14 and -19 are dimensions, the label -24 is not.
    // Afterwards both dimensions read as -23, so the check of the older code has to come before
    // this call.
    EXPECT_EQ(album_collect_dimensions(&m, &dims), 2);
    for (int i : {1, 3}) EXPECT_EQ(sheet_entity_kind(&m, 1, i), -23) << i;
    list_intpair_free(&dims);
    EXPECT_TRUE(sheet_entity_is_label24(&m, 1, 2));
    EXPECT_FALSE(sheet_entity_is_label18(&m, 1, 2));
    EXPECT_TRUE(sheet_entity_draws_graphics(&m, 1, 2));
    EXPECT_FALSE(sheet_entity_is_view(&m, 1, 3));  // missing
    model_free_all(&m);
}

TEST(SheetEntityOps, LookupByIdSearchesFromTheLast)
{
    Album a;
    sheet_entity(&a.m, 2, 1)->id = 13;  // the same id on a later sheet wins
    EXPECT_EQ(sheet_entity_index_by_id(&a.m, 1, 13), 3);
    // Twice on one sheet (a damaged file): the later entity answers, on its own and in the album.
    sheet_entity(&a.m, 1, 5)->id = 11;
    EXPECT_EQ(sheet_entity_index_by_id(&a.m, 1, 11), 5);
    // Starts at -1, which is no sheet number, so the check shows that the call wrote it.
    int on = -1;
    EXPECT_EQ(album_find_entity(&a.m, &on, 11), 5);
    EXPECT_EQ(on, 1);
    // Gives entity 5 its own id back; the last lookup of this test searches for 15.
    sheet_entity(&a.m, 1, 5)->id = 15;
    // Entities count from 1, so 0 is free to mean not found.
    EXPECT_EQ(sheet_entity_index_by_id(&a.m, 1, 99), 0);
    int sheet = -1;
    EXPECT_EQ(album_find_entity(&a.m, &sheet, 13), 1);
    EXPECT_EQ(sheet, 2);
    // A miss also resets the sheet to 0, here from the 2 left by the lookup before it.
    EXPECT_EQ(album_find_entity(&a.m, &sheet, 99), 0);
    EXPECT_EQ(sheet, 0);
    // The sheet pointer may be null when the caller wants just the entity number.
    EXPECT_EQ(album_find_entity(&a.m, nullptr, 15), 5);
}

TEST(SheetEntityOps, DeletingAViewTakesItsDimensionsOfTheSameSheet)
{
    Album a;
    sheet_entity_delete(&a.m, 1, 1);
    // 12 (both ends), 14 (an older code, one end) and 15 (one end) go; the text stays.
    EXPECT_EQ(a.ids(1), std::vector<int>{13});
    EXPECT_EQ(a.ids(2), std::vector<int>{21});  // other sheets keep what names it
    // One entity is left, so number 2 gives null here, and the next check has to read the sheet's
    // array directly to see the vacated slot.
    EXPECT_EQ(sheet_entity(&a.m, 1, 2), nullptr);
    EXPECT_EQ(sheet_get(&a.m, 1)->entities[2].text, nullptr);  // the slots moved from are zeroed
}

TEST(SheetEntityOps, DeletingADimensionOrATextLeavesTheRest)
{
    Album a;
    sheet_entity_delete(&a.m, 1, 2);
    EXPECT_EQ(a.ids(1), (std::vector<int>{11, 13, 14, 15}));
    // The entities behind a deleted one move down by one, so number 2, just now dimension 12, is
    // the text 13 here.
    sheet_entity_delete(&a.m, 1, 2);  // a text is not view-like: dimension 14 stays
    EXPECT_EQ(a.ids(1), (std::vector<int>{11, 14, 15}));
    // Neither entity 9 nor sheet 3 exists; both calls leave the sheet as it was.
    sheet_entity_delete(&a.m, 1, 9);
    sheet_entity_delete(&a.m, 3, 1);
    EXPECT_EQ(a.ids(1).size(), 3u);
}

TEST(SheetEntityOps, AViewWithoutIdTakesNoFreeDimensionEnds)
{
    Album a;
    // The view now has the same id, 0, that marks a free end. Comparing ids alone would take
    // dimension 15, whose ends are 0 and 11, for one attached to this view.
    sheet_entity(&a.m, 1, 1)->id = 0;
    // 1 is the view's entity number, not its id. Dimension 12 must survive, because ends hold ids.
    sheet_entity(&a.m, 1, 2)->attached[0] = 1;
    sheet_entity_delete(&a.m, 1, 1);
    // Dimension 15 has a free end (id 0) and is not attached to the removed view.
    EXPECT_EQ(a.ids(1), (std::vector<int>{12, 13, 14, 15}));
}

TEST(SheetEntityOps, ClipThatAppliesToAnElement)
{
    Album a;
    // The third value is min_x and the last one max_z, as the checks below read them back.
    ClipBox own{CLIP_MIN_X | CLIP_MAX_Z, 0, -5, 0, 0, 0, 0, 70};
    sheet_entity_set_detail_clip(&a.m, 1, 1, &own);
    ClipBox model{CLIP_MIN_Y, 0, 0, 0, 3, 0, 0, 0};
    *model_clip_box(&a.m) = model;

    ClipBox out{};
    // Both ends resolve to entity 1, so the dimension takes the detail clip of that view.
    sheet_entity_clip_box(&a.m, 1, 2, &out);  // both ends on view 11
    EXPECT_EQ(out.flags, own.flags);
    EXPECT_EQ(out.max_z, 70);
    out = ClipBox{};
    // A marker value: the call must leave it alone, since ends 11 and 13 resolve to the different
    // entities 1 and 3.
    out.flags = 99;
    sheet_entity_clip_box(&a.m, 1, 4, &out);  // ends on two elements: untouched
    EXPECT_EQ(out.flags, 99);
    sheet_entity_clip_box(&a.m, 1, 1, &out);  // a view: its own
    EXPECT_EQ(out.min_x, -5);
    // Sheet 0 and entity 0 stand for the model itself, so its own clip box answers.
    sheet_entity_clip_box(&a.m, 0, 0, &out);
    EXPECT_EQ(out.flags, CLIP_MIN_Y);
    EXPECT_EQ(out.min_y, 3);
    // Ends naming nothing on this sheet share slot 0, which clips nothing.
    sheet_entity_clip_box(&a.m, 2, 1, &out);
    EXPECT_EQ(out.flags, 0);

    int first = -1, second = -1;
    // The ends are stored as ids 11 and 13 and come back as entity numbers 1 and 3.
    sheet_dimension_attached_indexes(&a.m, 1, 4, &first, &second);
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 3);
    // The first end of dimension 15 is free, and a free end has number 0.
    EXPECT_EQ(sheet_dimension_first_index(&a.m, 1, 5), 0);
}

TEST(SheetEntityOps, DetailLinksAndFrameShape)
{
    Album a;
    EXPECT_EQ(sheet_entity_set_link_on(&a.m, 1, 1, 1), 0);
    EXPECT_EQ(sheet_entity_set_link_pen(&a.m, 1, 1, 7), 0);
    EXPECT_EQ(sheet_entity_set_link_line_type(&a.m, 1, 1, 2), 0);
    // The link setters return 0 on success and -2 for a missing entity.
    EXPECT_EQ(sheet_entity_set_link_pen(&a.m, 1, 9, 7), -2);
    int on = 0, pen = 0, type = 0;
    EXPECT_EQ(sheet_entity_detail_link(&a.m, 1, 1, &on, &pen, &type), 0);
    // Packs the three answers into one number: 1 * 100 + 7 * 10 + 2 = 172.
    EXPECT_EQ(on * 100 + pen * 10 + type, 172);
    // Failure also clears the outputs, which still hold 1, 7 and 2 from the call before.
    EXPECT_EQ(sheet_entity_detail_link(&a.m, 1, 9, &on, &pen, &type), -2);
    EXPECT_EQ(on + pen + type, 0);

    // Kind 6 gives shape 1 before any frame flag is set here, while kind 5 follows frame_flags: 0
    // at first, then 2.
    sheet_entity(&a.m, 1, 1)->kind = 6;
    EXPECT_EQ(sheet_entity_frame_shape(&a.m, 1, 1), 1);
    sheet_entity(&a.m, 1, 1)->kind = 5;
    EXPECT_EQ(sheet_entity_frame_shape(&a.m, 1, 1), 0);
    sheet_entity(&a.m, 1, 1)->frame_flags = 2;
    EXPECT_EQ(sheet_entity_frame_shape(&a.m, 1, 1), 2);
}

TEST(SheetEntityOps, SectionViewsAnswerTheirSectionsKind)
{
    Album a;
    SheetEntity* view = a.section_view();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(sheet_entity_kind(&a.m, 1, 6), -4);
    // The stored kind stays -4. Resolving goes from section_id 40 to section 1, takes its view
    // kind -2 and turns that into code 12.
    EXPECT_EQ(sheet_entity_kind_resolved(&a.m, 1, 6), 12);
    EXPECT_EQ(sheet_entity_view_kind(&a.m, 1, 6), -2);
    // The two getters differ when the section is not found: the resolved kind becomes 0, the view
    // kind falls back to 1.
    view->section_id = 77;  // no such section
    EXPECT_EQ(sheet_entity_kind_resolved(&a.m, 1, 6), 0);
    EXPECT_EQ(sheet_entity_view_kind(&a.m, 1, 6), 1);
    EXPECT_EQ(sheet_entity_view_kind(&a.m, 1, 4), 0);  // a dimension is no view
    EXPECT_EQ(sheet_entity_kind_resolved(&a.m, 1, 1), 1);

    // Sections are added by id but queried by index: id 41 is section 2 and id 40 is section 1.
    // The hidden lines go with list 1, the hidden texts with list 2.
    EXPECT_EQ(sheet_entity_hidden_lines_add(&a.m, 1, 1, 41), 0);
    EXPECT_EQ(sheet_entity_hidden_texts_add(&a.m, 1, 1, 40), 0);
    EXPECT_TRUE(sheet_entity_in_section_list1(&a.m, 1, 1, 2));
    EXPECT_FALSE(sheet_entity_in_section_list1(&a.m, 1, 1, 1));
    EXPECT_TRUE(sheet_entity_in_section_list2(&a.m, 1, 1, 1));
    EXPECT_FALSE(sheet_entity_in_section_list2(&a.m, 1, 1, 5));  // no such section

    IntPairList views{};
    sheet_entity(&a.m, 2, 1)->kind = -31;
    EXPECT_EQ(album_collect_partset_views(&a.m, &views), 1);
    // The first number of a pair is the sheet, and the pairs are counted from 1.
    EXPECT_EQ(views.first[1], 2);
    list_intpair_free(&views);
}

TEST(SheetEntityOps, FilePathsBecomeSharedFileReferences)
{
    Album a;
    EXPECT_EQ(sheet_entity_set_file_path(&a.m, 1, 1, u"/srv/img/Logo.png"), 0);
    // Paths that differ in case alone share one reference, which keeps the spelling given first,
    // as the read below shows.
    EXPECT_EQ(sheet_entity_set_file_path(&a.m, 1, 3, u"/srv/img/logo.png"), 0);  // the same file
    EXPECT_EQ(fileref_count(&a.m), 1);
    EXPECT_NE(sheet_entity_string_id(&a.m, 1, 1), 0);
    EXPECT_EQ(sheet_entity_string_id(&a.m, 1, 3), sheet_entity_string_id(&a.m, 1, 1));
    char16_t path[64] = u"stale";
    EXPECT_EQ(sheet_entity_string(&a.m, 1, 1, path, 64), 0);
    EXPECT_EQ(std::u16string(path), u"/srv/img/Logo.png");
    // The path has 17 characters and needs 18 units with its terminator, so 8 are too few.
    EXPECT_EQ(sheet_entity_string(&a.m, 1, 1, path, 8), -8003);  // does not fit: emptied
    EXPECT_EQ(path[0], 0);
    // The failed read has already emptied the buffer. Without new content the next check would
    // pass even if the call wrote nothing.
    std::memcpy(path, u"stale", sizeof u"stale");
    EXPECT_EQ(sheet_entity_string(&a.m, 1, 2, path, 64), 0);  // no reference
    EXPECT_EQ(path[0], 0);
    // An empty path removes the entity's reference and is reported by 1 instead of 0.
    EXPECT_EQ(sheet_entity_set_file_path(&a.m, 1, 1, u""), 1);
    EXPECT_EQ(sheet_entity_string_id(&a.m, 1, 1), 0);
    // This setter returns 0 even for a missing entity, but adds no reference, so the count stays
    // at 1.
    EXPECT_EQ(sheet_entity_set_file_path(&a.m, 1, 9, u"/srv/x.png"), 0);  // missing entity
    EXPECT_EQ(fileref_count(&a.m), 1);
}

TEST(SheetEntityOps, TypedReferenceAndCutOutsOfPresentAndMissingEntities)
{
    Album a;
    int kind = -1;
    EXPECT_EQ(sheet_entity_typed_ref(&a.m, 1, 9, &kind), 0);
    EXPECT_EQ(kind, 0);
    // The kind comes first, then the value: reading returns 70 and hands out 33 through the
    // pointer.
    sheet_entity_set_typed_ref(&a.m, 1, 3, 33, 70);
    EXPECT_EQ(sheet_entity_typed_ref(&a.m, 1, 3, &kind), 70);
    EXPECT_EQ(kind, 33);
    EXPECT_EQ(sheet_entity_set_cutout_pair2(&a.m, 1, 9, 1, 2), -2);
    EXPECT_EQ(sheet_entity_set_cutout_pair2(&a.m, 1, 3, 5, 6), 0);
    // The second value of pair 2 lands in the last of the four cutout numbers.
    EXPECT_EQ(sheet_entity(&a.m, 1, 3)->cutout[3], 6);
}

// The getters' answers beyond the plain fields: bits of the display flags and the style
// word, a text's copy, content of labels, and each default of a missing entity.
TEST(SheetEntityOps, DerivedAnswersAndTheDefaultsOfAMissingEntity)
{
    Album a;
    SheetEntity* view = sheet_entity(&a.m, 1, 1);
    // 0x6000 sets bits 13 and 14 together. Their getters answer 0 or 1, while those for 0x80 and
    // 0x40 return the masked value itself.
    view->display_flags = 0x6000 | 0x80 | 0x4;
    view->style = 0x1 | 0x8;
    EXPECT_EQ(sheet_entity_display_bit13(&a.m, 1, 1), 1);
    EXPECT_EQ(sheet_entity_display_bit14(&a.m, 1, 1), 1);
    EXPECT_EQ(sheet_entity_display_bit80(&a.m, 1, 1), 0x80);
    EXPECT_EQ(sheet_entity_display_bit40(&a.m, 1, 1), 0);
    // Bit 13 without bit 14, to show that each is read on its own.
    view->display_flags = 0x2000 | 0x40;
    EXPECT_EQ(sheet_entity_display_bit13(&a.m, 1, 1), 1);
    EXPECT_EQ(sheet_entity_display_bit14(&a.m, 1, 1), 0);
    EXPECT_EQ(sheet_entity_display_bit40(&a.m, 1, 1), 0x40);
    EXPECT_EQ(sheet_entity_text_fixed_height(&a.m, 1, 1), 1);
    uint8_t bold = 9, italic = 9;
    sheet_entity_style_bytes(&a.m, 1, 1, &bold, &italic);
    // Both bytes start at 9, so 0 * 10 + 1 proves that bold was written as 0 and italic as 1.
    EXPECT_EQ(bold * 10 + italic, 1);

    char16_t* text = nullptr;
    EXPECT_EQ(sheet_entity_text(&a.m, 1, 3, &text), 0);
    EXPECT_EQ(std::u16string(text), u"owned");
    // The entity owns this string, so it is freed before the pointer is cleared. Clearing it also
    // keeps the model's cleanup from freeing it a second time.
    mem_heap_free(sheet_entity(&a.m, 1, 3)->text);
    sheet_entity(&a.m, 1, 3)->text = nullptr;
    EXPECT_EQ(sheet_entity_text(&a.m, 1, 3, &text), 0);
    EXPECT_EQ(std::u16string(text), u"") << "no text copies as an empty one";
    EXPECT_EQ(sheet_entity_text(&a.m, 1, 9, &text), -1);
    mem_heap_free(text);

    sheet_entity(&a.m, 1, 3)->kind = -18;  // a label has content without text items
    EXPECT_EQ(sheet_entity_has_content(&a.m, 1, 3), 1);
    EXPECT_EQ(sheet_entity_has_content(&a.m, 1, 1), 0);

    // Sheet 2 has one entity: index 2 is missing, index 0 its zero slot.
    ASSERT_NE(sheet_entity(&a.m, 2, 0), nullptr);
    EXPECT_EQ(sheet_entity_id(&a.m, 2, 0), 0);
    // The sevens are no default of any getter below, so a result of 0 or 1 must have been written
    // by the call.
    double v[3] = {7, 7, 7};
    sheet_entity_view_dir(&a.m, 2, 2, v);
    EXPECT_EQ(std::vector<double>(v, v + 3), (std::vector<double>{1, 0, 0}));
    sheet_entity_view_point(&a.m, 2, 2, v);
    EXPECT_EQ(std::vector<double>(v, v + 3), (std::vector<double>{0, 0, 0}));
    // Set again because the view point has just cleared it.
    v[0] = 7;
    sheet_entity_explosion(&a.m, 2, 2, v);
    EXPECT_EQ(v[0], 0.0);
    double x = 7, y = 7;
    sheet_entity_position(&a.m, 2, 2, &x, &y);
    EXPECT_EQ(x + y, 14.0) << "a missing entity leaves the position untouched";
    // Unlike the position, the angles are overwritten with 0 when the entity is missing.
    sheet_entity_view_angles(&a.m, 2, 2, &x, &y);
    EXPECT_EQ(x + y, 0.0);
    ClipBox clip{};
    clip.flags = 5;
    sheet_entity_detail_clip(&a.m, 2, 2, &clip);
    EXPECT_EQ(clip.flags, 5) << "untouched";
    char16_t face[8] = u"keep";
    sheet_entity_font(&a.m, 2, 2, face, 8);
    EXPECT_EQ(std::u16string(face), u"keep");
    // Factors default to 1, so that multiplying by them changes nothing; kinds and shapes default
    // to 0 and pointers to null.
    EXPECT_EQ(sheet_entity_text_block_width(&a.m, 2, 2), 1.0);
    EXPECT_EQ(sheet_entity_view_zoom(&a.m, 2, 2), 1.0);
    EXPECT_EQ(sheet_entity_scale(&a.m, 2, 2), 1.0);
    EXPECT_EQ(sheet_entity_aspect(&a.m, 2, 2), 1.0);
    EXPECT_EQ(sheet_entity_text_anchor(&a.m, 2, 2), 1);
    EXPECT_EQ(sheet_entity_kind(&a.m, 2, 2), 0);
    EXPECT_EQ(sheet_entity_frame_shape(&a.m, 2, 2), 0);
    EXPECT_EQ(sheet_entity_code_text(&a.m, 2, 2), nullptr);
    EXPECT_EQ(sheet_entity_dim_record1(&a.m, 2, 2), nullptr);
    double r[4];
    sheet_entity_extents_rect(&a.m, 2, 2, r);
    EXPECT_EQ(std::vector<double>(r, r + 4), (std::vector<double>{0, 0, 1, 1}));
    int first = 7, second = 7;
    sheet_dimension_attached_ids(&a.m, 2, 2, &first, &second);
    EXPECT_EQ(first + second, 0);
    // Sheet 0 and entity 0 have no turn, title position or explosion.
    sheet_get(&a.m, 0)->entities[0].rotation = 90;
    sheet_get(&a.m, 0)->entities[0].title_pos[0] = 5;
    sheet_get(&a.m, 0)->entities[0].explosion[0] = 5;
    EXPECT_EQ(sheet_entity_rotation(&a.m, 0, 0), 0.0);
    sheet_entity_anchor16(&a.m, 0, 0, &x, &y);
    EXPECT_EQ(x, 0.0);
    // A value in slot 0 of a real sheet does not count either, while on entity 1 a single
    // component, here the third, is enough.
    sheet_get(&a.m, 2)->entities[0].explosion[0] = 5;
    EXPECT_EQ(sheet_entity_has_explosion(&a.m, 2, 0), 0);
    sheet_entity(&a.m, 2, 1)->explosion[2] = 5;
    EXPECT_EQ(sheet_entity_has_explosion(&a.m, 2, 1), 1);
}

// A section view names its section by id, else by the number its file reference's text
// holds.
TEST(SheetEntityOps, ASectionIsFoundByIdOrByTheNumberOfTheReferencedText)
{
    Album a;
    SheetEntity* view = a.section_view();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(sheet_entity_section_index(&a.m, 1, 6), 1);
    // The path is used here as plain text holding a section number. It is read back first, because
    // the later checks depend on that exact text.
    ASSERT_EQ(sheet_entity_set_file_path(&a.m, 1, 6, u"41"), 0);
    char16_t path[32];
    ASSERT_EQ(sheet_entity_string(&a.m, 1, 6, path, 32), 0);
    ASSERT_EQ(std::u16string(path), u"41");
    EXPECT_EQ(sheet_entity_section_index(&a.m, 1, 6), 1) << "the id goes first";
    // No section has id 77, so the text "41" is read as an id and leads to section 2. An id of 0
    // takes the same way.
    view->section_id = 77;
    EXPECT_EQ(sheet_entity_section_index(&a.m, 1, 6), 2);
    view->section_id = 0;
    EXPECT_EQ(sheet_entity_section_index(&a.m, 1, 6), 2);
    // With neither a usable id nor a reference the index is 0, meaning no section.
    view->file_ref = 0;
    EXPECT_EQ(sheet_entity_section_index(&a.m, 1, 6), 0);
}
