// Parts lists in the reference visitor: renumbered and merged lists keep the tables on
// sheets and the current list pointing at them, and their object sets follow the parts.
#include "album/plistdef.h"
#include "album/sheetlist.h"
#include "attributes/attrcol.h"
#include "attributes/attrdefs.h"
#include "model/entityids.h"
#include "model/idrenum.h"
#include "model/modelmerge.h"
#include "model/partappend.h"
#include "support/albumfix.h"
#include "support/modelfix.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

// A list of id 50 with columns 5 and 6 restricted to part 1, shown by entity 1 of sheet 1
// whose column widths are 11 and 12.
void list_scene(ProjectModel* m)
{
    ASSERT_GT(model_part_append_empty(m, 1), 0);
    const int a = plist_add(m);
    plist_set_id(m, a, 50);
    plist_set_next_id(m, 60);
    plist_set_current_id(m, 50);
    IntPairList set{};
    list_intpair_append(attr_part_pid_get(m, 1), 4, &set);
    plist_set_object_set(m, a, &set);
    list_intpair_free(&set);
    SheetEntity* e = album_fix_entity(m, 1, 1, -25);
    ASSERT_NE(e, nullptr);
    e->list_table.plist_id = 50;
    plist_set_name(m, a, u"Boards");
    for (int id : {5, 6}) plist_column_set_id(m, a, plist_column_add(m, a), id);
    plist_column_set_title1(m, a, 2, u"Width");
    ASSERT_EQ(sheet_list_table_columns_resize(m, 1, 1, 2), 0);
    e->list_table.columns[0] = ListTableColumn{5, 11, 0};
    e->list_table.columns[1] = ListTableColumn{6, 12, 0};
}

// The table's entries as (column id, width).
std::vector<std::pair<int, double>> table_columns(ProjectModel* m)
{
    std::vector<std::pair<int, double>> out;
    const ListTableSettings& t = sheet_entity(m, 1, 1)->list_table;
    for (int i = 0; i < t.column_count; ++i) out.emplace_back(t.columns[i].column_id, t.columns[i].width);
    return out;
}

using Entries = std::vector<std::pair<int, double>>;

TEST(PlistRefs, RenumberedListsKeepTheirTables)
{
    HeapModel m;
    list_scene(m);
    attr_part_pid_set(m, 1, 7);
    plist_get(m, 1)->objects.first[1] = 7;
    model_ids_renumber(m);
    EXPECT_EQ(plist_id(m, 1), 1);
    EXPECT_EQ(plist_next_id(m), 1);
    EXPECT_EQ(sheet_list_table_plist_id(m, 1, 1), 1);
    EXPECT_EQ(plist_current_id(m), 1);
    EXPECT_EQ(plist_object_set_contains(m, 1, 4, attr_part_pid_get(m, 1)), 1);
    EXPECT_EQ(plist_column_id(m, 1, 1), 1);
    EXPECT_EQ(plist_column_id(m, 1, 2), 2);
    EXPECT_EQ(table_columns(m), (Entries{{1, 11.0}, {2, 12.0}}));
    plist_free_all(m);
}

TEST(PlistRefs, MergedListsMovePastTheReceivingOnes)
{
    HeapModel r, i;
    list_scene(r);
    list_scene(i);
    ASSERT_EQ(model_ids_shift_for_merge(i, r, 0), 0);
    EXPECT_EQ(plist_id(i, 1), 61);  // past the receiving counter
    EXPECT_EQ(sheet_list_table_plist_id(i, 1, 1), 61);
    EXPECT_EQ(plist_next_id(r), 61);
    // Columns move past the receiving column counter; the table keeps its widths.
    EXPECT_EQ(plist_column_id(i, 1, 1), 7);
    EXPECT_EQ(plist_column_id(i, 1, 2), 8);
    EXPECT_EQ(table_columns(i), (Entries{{7, 11.0}, {8, 12.0}}));
    plist_free_all(r);
    plist_free_all(i);
}

TEST(PlistRefs, MergingCopiesTheIncomingListsWithTheirColumns)
{
    HeapModel r, i;
    list_scene(r);
    list_scene(i);
    ASSERT_EQ(model_merge(r, i, nullptr, nullptr, nullptr, nullptr, 0, false, false), 0);
    ASSERT_EQ(plist_count(r), 2);
    EXPECT_EQ(plist_id(r, 1), 50);
    EXPECT_EQ(plist_column_id(r, 1, 2), 6);
    EXPECT_EQ(plist_id(r, 2), 61);
    EXPECT_EQ(plist_column_count(r, 2), 2);
    EXPECT_EQ(plist_column_id(r, 2, 1), 7);
    EXPECT_EQ(plist_column_id(r, 2, 2), 8);
    EXPECT_EQ(std::u16string(plist_name(r, 2)), u"Boards");
    EXPECT_EQ(std::u16string(plist_column_title1(r, 2, 2)), u"Width");
    EXPECT_NE(plist_column_title1(r, 2, 2), plist_column_title1(i, 1, 2));  // a copy of its own
    // The copy's object set names the merged part, not the receiving one.
    EXPECT_EQ(plist_object_set_contains(r, 2, 4, attr_part_pid_get(r, 2)), 1);
    EXPECT_EQ(plist_object_set_contains(r, 2, 4, attr_part_pid_get(r, 1)), 0);
    EXPECT_EQ(plist_index_by_id(r, 61), 2);
    plist_free_all(r);
    plist_free_all(i);
}

// A project attribute definition with the given id and external id; its index.
int definition(ProjectModel* m, int id, const char16_t* external)
{
    int d = 0;
    EXPECT_EQ(attr_def_add(m, &d, 0), 0);
    attr_def_id_set(m, d, id);
    if (id > attr_def_last_id_get(m)) attr_def_last_id_set(m, id);
    attr_def_external_id_set(m, d, external);
    return d;
}

// A column that shows a project attribute stores the definition's id negated; the object
// set keeps pairs of every kind.
TEST(PlistRefs, RenumberedColumnsKeepTheirAttributeDefinitions)
{
    HeapModel m;
    list_scene(m);
    definition(m, 5, u"edge");
    const int finish = definition(m, 9, u"finish");
    ASSERT_EQ(plist_column_set_attr(m, 1, 1, -9, 0), 0);
    ASSERT_EQ(plist_column_set_attr(m, 1, 2, 40, 0), 0);  // a registry attribute
    IntPairList set{};
    list_intpair_append(attr_part_pid_get(m, 1), 4, &set);
    list_intpair_append(9, 21, &set);
    plist_set_object_set(m, 1, &set);
    list_intpair_free(&set);

    model_ids_renumber(m);
    EXPECT_EQ(attr_def_id_get(m, finish), 2);
    EXPECT_EQ(plist_column_attr(m, 1, 1), -2);
    EXPECT_EQ(attr_def_index_of_id(m, plist_column_attr(m, 1, 1)), finish);
    EXPECT_EQ(plist_column_attr(m, 1, 2), 40);
    EXPECT_EQ(plist_object_set_contains(m, 1, 21, 2), 1);
    EXPECT_EQ(plist_object_set_contains(m, 1, 4, attr_part_pid_get(m, 1)), 1);
    plist_free_all(m);
}

TEST(PlistRefs, MergedColumnsNameTheReceivingDefinition)
{
    HeapModel r, i;
    list_scene(r);
    list_scene(i);
    definition(r, 3, u"finish");
    definition(i, 9, u"FINISH");  // the same definition: external ids compare without case
    definition(i, 12, u"grain");
    ASSERT_EQ(plist_column_set_attr(i, 1, 1, -9, 0), 0);
    ASSERT_EQ(plist_column_set_attr(i, 1, 2, -12, 0), 0);
    ASSERT_EQ(model_merge(r, i, nullptr, nullptr, nullptr, nullptr, 0, false, false), 0);
    ASSERT_EQ(plist_count(r), 2);
    EXPECT_EQ(plist_column_attr(r, 2, 1), -3);
    // The definition R lacks is copied, and the column follows its new id.
    ASSERT_EQ(attr_def_count(r), 2);
    const int grain = attr_def_index_of_id(r, plist_column_attr(r, 2, 2));
    ASSERT_GE(grain, 1);
    EXPECT_EQ(std::u16string(attr_def_external_id_get(r, grain)), u"grain");
    plist_free_all(r);
    plist_free_all(i);
}

}  // namespace
