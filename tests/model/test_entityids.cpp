#include "model/entityids.h"

#include "album/albumsheet.h"
#include "album/albumtables.h"
#include "annotation/dimtab.h"
#include "annotation/secttab.h"
#include "model/bandentry.h"
#include "model/model.h"

#include <gtest/gtest.h>

#include <vector>

TEST(EntityKinds, TablesOverEveryKind)
{
    struct Row {
        int kind, parent;
        std::vector<int> children;
        int sorted, optional, purge;
    };
    std::vector<Row> rows;
    for (int k = -1; k <= 44; ++k) rows.push_back({k, 0, {}, 0, 0, 0});
    auto at = [&](int k) -> Row& { return rows[size_t(k + 1)]; };
    for (int k : {1, 2, 3, 16}) at(k).parent = 4;
    at(20).parent = 19, at(22).parent = 6, at(26).parent = 25, at(29).parent = 24;
    at(4).children = {1, 3, 2, 16}, at(6).children = {22}, at(19).children = {20}, at(24).children = {29},
    at(25).children = {26};
    for (int k : {6, 21, 28, 30, 33, 35, 41}) at(k).sorted = 1;
    for (int k : {1, 2, 3}) at(k).optional = 1;
    at(28).purge = 2, at(33).purge = 4, at(41).purge = 8, at(42).purge = 0x10, at(43).purge = 0x10;
    for (const Row& r : rows) {
        SCOPED_TRACE(r.kind);
        EXPECT_EQ(model_kind_parent(r.kind), r.parent);
        std::vector<int> children;
        for (const int* c = model_kind_children(r.kind); *c; ++c) children.push_back(*c);
        EXPECT_EQ(children, r.children);
        EXPECT_EQ(model_kind_ids_sorted(r.kind), r.sorted);
        EXPECT_EQ(model_kind_ids_optional(r.kind), r.optional);
        EXPECT_EQ(model_kind_purge_flag(r.kind, 0xFF), r.purge);
        EXPECT_EQ(model_kind_purge_flag(r.kind, 0), 0);
    }
}

TEST(EntityKinds, CounterRules)
{
    ProjectModel m{};
    // Layers: the id is the index, the counter is fixed.
    EXPECT_EQ(model_entity_index_from_id(&m, 32, 300), 0);
    EXPECT_EQ(model_entity_index_from_id(&m, 32, 17), 17);
    model_entity_last_id_set(&m, 32, 5);
    EXPECT_EQ(model_entity_last_id(&m, 32), 256);
    EXPECT_EQ(model_entity_count(&m, 32), 256);
    // Auxiliary lines: id = index whether or not the line exists.
    EXPECT_EQ(model_entity_index_from_id(&m, 36, 5), 5);
    EXPECT_EQ(model_entity_last_id(&m, 36), 0);
    // The text counter only rises, and only while texts exist.
    model_entity_last_id_set(&m, 5, 10);
    EXPECT_EQ(model_entity_last_id(&m, 5), 0);
    m.annotation.text_count = 1;
    model_entity_last_id_set(&m, 5, 10);
    model_entity_last_id_set(&m, 5, 3);
    EXPECT_EQ(model_entity_last_id(&m, 5), 10);
    // The second edge code shares the edge counter and cannot set it.
    model_entity_last_id_set(&m, 2, 42);
    model_entity_last_id_set(&m, 37, 7);
    EXPECT_EQ(model_entity_last_id(&m, 37), 42);
    model_entity_last_id_set(&m, 38, 9);
    EXPECT_EQ(model_entity_last_id(&m, 38), 9);
    EXPECT_EQ(model_entity_last_id(&m, 44), 0);
    EXPECT_EQ(model_entity_count(&m, -1), 0);
    int first = -5, last = -5;
    model_entity_child_range(&m, 44, 0, &first, &last);
    EXPECT_EQ(first, 1);
    EXPECT_EQ(last, 0);
    model_free_all(&m);
}

namespace {

// Two dimensions, two sheets of two entities each, two sections and two banding entries,
// each second one carrying the id 20 + kind (the sheet entities 40 and 41 on sheet 2).
struct AnnotatedModel : ::testing::Test {
    ProjectModel m{};
    ~AnnotatedModel() override { model_free_all(&m); }

    void SetUp() override
    {
        for (int d = 1; d <= 2; ++d) ASSERT_EQ(dim_append(&m, 0), d);
        dim_id_set(&m, 2, 27, 0);
        for (int s = 1; s <= 2; ++s) {
            ASSERT_EQ(album_sheet_add(&m), s);
            AlbumSheet* sheet = sheet_get(&m, s);
            ASSERT_EQ(sheet_entities_reserve(sheet, 2), 0);
            sheet->entity_count = 2;
            sheet->id = s == 2 ? 45 : 1;
            for (int e = 1; e <= 2; ++e) sheet_entity(&m, s, e)->id = s == 2 ? 39 + e : e;
        }
        ASSERT_EQ(model_section_tables_reserve(&m, 2), 0);
        sect_count_set(&m, 2);
        sect_get(&m, 1)->id = 3;
        sect_get(&m, 2)->id = 47;
        for (int k = 1; k <= 2; ++k) {
            BandingEntry e{};
            e.state = k;
            e.layer_count = 1;
            ASSERT_EQ(banding_entry_find_or_add(&m, &e, 1), k);
        }
        banding_entry_id_set(&m, 2, 55);
    }
};

}  // namespace

// Dimensions, sheets, sheet entities, sections and banding entries are counted, found by
// id and renamed through their own tables, and keep their counters there.
TEST_F(AnnotatedModel, KindsOfTheAnnotationAndAlbumTablesWorkThroughTheirTables)
{
    struct Row {
        const char* what;
        int kind, count, id;
        int32_t* counter;
    } rows[] = {
        {"dimension", 7, 2, 27, &m.annotation.dim_last_id},
        {"sheet", 25, 2, 45, &m.album.last_sheet_id},
        {"section", 27, 2, 47, &m.annotation.last_section_id},
        {"banding entry", 35, 2, 55, &m.banding_entries.last_id},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        EXPECT_EQ(model_entity_count(&m, r.kind), r.count);
        int first = 0, last = 0;
        model_entity_child_range(&m, r.kind, 0, &first, &last);
        EXPECT_EQ((std::vector<int>{first, last}), (std::vector<int>{1, r.count}));
        EXPECT_EQ(model_entity_id_from_index(&m, r.kind, 2), r.id);
        EXPECT_EQ(model_entity_id_from_index(&m, r.kind, 3), 0);
        EXPECT_EQ(model_entity_index_from_id(&m, r.kind, r.id), 2);
        EXPECT_EQ(model_entity_index_from_id(&m, r.kind, 99), 0);
        model_entity_id_set(&m, r.kind, 2, 60);
        EXPECT_EQ(model_entity_id_from_index(&m, r.kind, 2), 60);
        EXPECT_EQ(model_entity_index_from_id(&m, r.kind, 60), 2);
        model_entity_last_id_set(&m, r.kind, 61);
        EXPECT_EQ(*r.counter, 61) << "the table's own counter";
        EXPECT_EQ(model_entity_last_id(&m, r.kind), 61);
        EXPECT_EQ(m.id_counters[r.kind], 0);
    }

    // Sheet entities are numbered per sheet.
    int first = 0, last = 0;
    model_entity_child_range(&m, 26, 2, &first, &last);
    EXPECT_EQ((std::vector<int>{first, last}), (std::vector<int>{1, 2}));
    model_entity_child_range(&m, 26, 3, &first, &last);
    EXPECT_EQ((std::vector<int>{first, last}), (std::vector<int>{1, 0}));
    EXPECT_EQ(model_entity_index_of_id_in(&m, 26, 2, 41), 2);
    EXPECT_EQ(model_entity_index_of_id_in(&m, 26, 1, 41), 0);
    int owner = 0;
    EXPECT_EQ(model_entity_find_by_id(&m, 26, 41, &owner), 2);
    EXPECT_EQ(owner, 2);
    model_entity_id_set_in(&m, 26, 2, 2, 44);
    EXPECT_EQ(model_entity_id_from_owner_index(&m, 26, 2, 2), 44);
    EXPECT_EQ(model_entity_id_from_owner_index(&m, 26, 1, 2), 2);
    model_entity_last_id_set(&m, 26, 46);
    EXPECT_EQ(m.album.last_entity_id, 46);
    EXPECT_EQ(model_entity_last_id(&m, 26), 46);
}

// Kinds that name nothing, or whose entities carry no ids, keep no counter.
TEST(EntityKinds, KindsWithoutIdsKeepNoCounter)
{
    ProjectModel m{};
    for (int kind : {8, 9, 10, 11, 12, 13, 14, 15, 18, 23, 24, 29, 34, 39, 40}) {
        SCOPED_TRACE(kind);
        model_entity_last_id_set(&m, kind, 5);
        EXPECT_EQ(model_entity_last_id(&m, kind), 0);
        EXPECT_EQ(m.id_counters[kind], 0);
        EXPECT_EQ(model_entity_index_from_id(&m, kind, 1), 0);
    }
    for (int kind : {19, 20, 38}) {
        SCOPED_TRACE(kind);
        model_entity_last_id_set(&m, kind, 5);
        EXPECT_EQ(model_entity_last_id(&m, kind), 5) << "a table without a counter of its own";
    }
    model_free_all(&m);
}

// Renumbering gives dimensions, sheets, sheet entities, sections and banding entries
// dense ids, and the references to them follow (the sheet shown among them).
TEST_F(AnnotatedModel, RenumberingReachesTheAnnotationAndAlbumTables)
{
    m.album.current_sheet_id = 45;
    sheet_entity(&m, 2, 1)->detail_source = 41;  // a view of sheet 2 shows entity 41
    sheet_entity(&m, 2, 1)->kind = 1;
    dim_record_get(&m, 0, 1)->section_id = 47;
    model_ids_renumber(&m);
    for (int kind : {7, 25, 27, 35}) {
        SCOPED_TRACE(kind);
        EXPECT_EQ(model_entity_id_from_index(&m, kind, 1), 1);
        EXPECT_EQ(model_entity_id_from_index(&m, kind, 2), 2);
        EXPECT_EQ(model_entity_last_id(&m, kind), 2);
    }
    EXPECT_EQ(sheet_entity(&m, 2, 1)->id, 3);
    EXPECT_EQ(sheet_entity(&m, 2, 2)->id, 4);
    EXPECT_EQ(model_entity_last_id(&m, 26), 4);
    EXPECT_EQ(m.album.current_sheet_id, 2);
    EXPECT_EQ(sheet_entity(&m, 2, 1)->detail_source, 4);
    EXPECT_EQ(dim_record_get(&m, 0, 1)->section_id, 2);
}

// The text counter compares as unsigned: a value with the top bit set is above every
// positive one, so it raises the counter and no positive value lowers it again.
TEST(EntityKinds, TheTextCounterComparesUnsigned)
{
    ProjectModel m{};
    m.annotation.text_count = 1;
    struct Step {
        int set, expect;
    } steps[] = {{10, 10}, {-5, -5}, {20, -5}, {-3, -3}, {-4, -3}};
    for (const Step& s : steps) {
        model_entity_last_id_set(&m, 5, s.set);
        EXPECT_EQ(model_entity_last_id(&m, 5), s.expect) << "after setting " << s.set;
    }
}
