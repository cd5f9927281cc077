// Parts lists in the reference visitor: renumbered and merged lists keep the tables on
// sheets and the current list pointing at them, and their object sets follow the parts.
#include "album/plistdef.h"
#include "album/sheetlist.h"
#include "attributes/attrcol.h"
#include "model/entityids.h"
#include "model/idrenum.h"
#include "model/partappend.h"
#include "support/albumfix.h"
#include "support/modelfix.h"

#include <gtest/gtest.h>

namespace {

// A list of id 50 restricted to part 1, shown by entity 1 of sheet 1.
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
}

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
    plist_free_all(r);
    plist_free_all(i);
}

}  // namespace
