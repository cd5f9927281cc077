#include "model/foop.h"

#include "groupfix.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

// Parts 1..6 with ids 101..106; objects appended in order.
struct Foop : GroupFix {
    Foop() { parts(6); }

    int add(int klass, int sub_type, int side, int p0, int p1, int main_part = 0)
    {
        FoopObject o{};
        o.class_ = klass;
        o.sub_type = sub_type;
        o.side_code = side;
        o.part_ids[0] = p0;
        o.part_ids[1] = p1;
        o.main_part = main_part;
        std::memcpy(o.type_name, u"hinge", sizeof(u"hinge"));
        return foop_table_append(&o, &m.foops, 1);
    }
    // Object i references part id pid (the main part lookup of a fitting).
    void ref(int i, int pid)
    {
        IntPairList l{};
        list_intpair_append(pid, 4, &l);
        list_intpairlists_append_copy(&l, &foop_get(&m, i)->refs);
        list_intpair_free(&l);
    }
};

}  // namespace

// Objects as the reader leaves a legacy file's codes: 30 split into class 6 and sub-type
// 30, 33 kept as both, 24 split into 7; the classless ones pruned.
TEST_F(Foop, ClassesSubTypesAndClasslessObjectsGo)
{
    add(-1, 0, 0, 101, 102);
    add(6, 30, 0, 101, 102);
    add(0, 0, 0, 101, 102);
    add(33, 33, 0, 101, 102);
    add(7, 24, 0, 101, 102);
    foop_prune_classless(&m);
    ASSERT_EQ(foop_count(&m), 3);
    const FoopObject* a = foop_get(&m, 1);
    EXPECT_EQ(a->class_, 6);
    EXPECT_EQ(foop_class(a), 30);
    EXPECT_EQ(foop_is_special_class(a), 1);
    EXPECT_EQ(foop_class(foop_get(&m, 2)), 33);
    EXPECT_EQ(foop_get(&m, 2)->sub_type, 33);
    EXPECT_EQ(foop_get(&m, 3)->class_, 7);
    EXPECT_EQ(foop_get(&m, 4), nullptr);  // checked index
    EXPECT_EQ(foop_get(&m, 0), nullptr);
    EXPECT_EQ(foop_part_id(&m, 1, 3), 0);
    EXPECT_EQ(foop_part_id(&m, 1, -1), 0);
    FoopObject* r = foop_get(&m, 1);
    foop_part_id_set(r, 3, 77);  // outside 0..2: nothing written past the ids
    EXPECT_EQ(r->main_part, 0);
}

TEST_F(Foop, SideAndFourRoleTests)
{
    struct Case {
        int klass, sub_type, side, variant, expected_side, four;
    } cases[] = {
        {3, 26, 5, 0, 1, 0}, {8, 40, 2, 0, 1, 0}, {8, 40, 1, 0, 0, 0}, {5, 0, 4, 0, 0, 0},
        {5, 0, 6, 0, 1, 0},  {5, 0, 1, 0, 1, 0},  {6, 21, 0, 2, 0, 1}, {6, 31, 0, 0, 0, 1},
    };
    for (const Case& c : cases) {
        FoopObject o{};
        o.class_ = c.klass;
        o.sub_type = c.sub_type;
        o.side_code = c.side;
        o.int_values[30] = c.variant;
        EXPECT_EQ(foop_state_test(&o), c.expected_side) << c.klass << "/" << c.sub_type << "/" << c.side;
        EXPECT_EQ(foop_is_special_class(&o), c.four);
    }
}

TEST_F(Foop, PairResolutionLooksTwoPlacesAroundAndSwapsRoles)
{
    // Objects 1 and 2 form a pair fitting between parts 101 and 102 in roles 0 and 2;
    // object 6 has the same pair but sits four places from object 2.
    add(3, 26, 0, 102, 101, 101);  // role 0, pair (101, 102)
    add(3, 28, 0, 101, 102, 102);  // role 2
    add(5, 0, 0, 105, 106);
    add(5, 0, 0, 105, 106);
    add(5, 0, 0, 105, 106);
    add(3, 27, 0, 102, 101, 103);  // role 1, too far from object 2
    FoopResolved r{};
    foop_resolve_for_part(&m, 1, &r);
    EXPECT_EQ(r.class_, 3);
    EXPECT_EQ(std::u16string(r.name), u"hinge");
    EXPECT_EQ(r.role_count, 2);
    EXPECT_EQ(r.foop_index[0], 1);
    EXPECT_EQ(r.foop_index[1], 2);  // role 1 was empty: role 2 moved there
    EXPECT_EQ(r.foop_index[2], 0);
    ASSERT_EQ(r.joined_parts.count, 2);
    EXPECT_EQ(foop_resolved_joined_part(&r, 0), 1);
    EXPECT_EQ(foop_resolved_joined_part(&r, 1), 2);
    EXPECT_EQ(foop_resolved_joined_part(&r, 2), 0);
    foop_resolved_clear(&r);

    IntList parts{};
    EXPECT_EQ(foop_parts_of_part(&m, 1, &parts), 0);
    ASSERT_EQ(parts.count, 2);  // main parts of both roles
    EXPECT_EQ(parts.items[1], 1);
    EXPECT_EQ(parts.items[2], 2);
    list_int_free(&parts);
    EXPECT_EQ(foop_parts_of_part(&m, 5, &parts), 0);
    EXPECT_EQ(parts.count, 0);
}

TEST_F(Foop, ChainWithoutAllRolesCountsTheOptionalRoleOnce)
{
    // Type 21 (role 0, pair (102, 101)), then a type 22 continuing from 102.
    const int a = add(6, 21, 0, 101, 102, 101);
    add(6, 22, 0, 103, 102, 102);
    add(6, 22, 0, 104, 102, 103);  // a second candidate for role 1: must not refill it
    foop_get(&m, a)->int_values[32] = 0;  // all_roles 0
    ref(1, 101);
    FoopResolved r{};
    foop_resolve_for_part(&m, 1, &r);
    EXPECT_EQ(r.foop_index[0], 1);
    EXPECT_EQ(r.foop_index[1], 2);
    EXPECT_EQ(r.role_count, 3);  // two filled plus the optional one
    ASSERT_EQ(r.joined_parts.count, 2);
    EXPECT_EQ(r.joined_parts.b[0], 102);
    EXPECT_EQ(r.joined_parts.b[1], 103);
    EXPECT_EQ(r.joined_parts.c[1], -1);
    foop_resolved_clear(&r);

    // Reading the roles of that fitting stays within the filled slots.
    IntList parts{};
    foop_parts_of_part(&m, 1, &parts);
    EXPECT_EQ(parts.count, 2);
    list_int_free(&parts);

    // With all roles required the scan goes on and meets object 3 for the filled role 1:
    // it keeps object 2 and the count of filled roles.
    foop_get(&m, a)->int_values[32] = 1;
    foop_resolve_for_part(&m, 1, &r);
    EXPECT_EQ(r.foop_index[1], 2);
    EXPECT_EQ(r.role_count, 2);
    EXPECT_EQ(r.joined_parts.count, 0);
    foop_resolved_clear(&r);
}

TEST_F(Foop, CopyRemoveAndAppendOwnTheirData)
{
    add(5, 0, 0, 101, 102, 101);
    add(5, 0, 0, 103, 104, 103);
    ref(2, 104);
    foop_text_set(foop_get(&m, 2), u"second");
    FoopObject copy{};
    foop_copy(&copy, foop_get(&m, 1));
    ASSERT_NE(copy.note, nullptr);  // an empty, non-null note
    EXPECT_EQ(copy.note[0], u'\0');
    foop_clear(&copy);
    EXPECT_EQ(foop_remove(&m, 1), 1);
    EXPECT_EQ(foop_main_part(&m, 1), 103);
    EXPECT_EQ(std::u16string(foop_get(&m, 1)->note), u"second");
    IntPairList refs{};
    foop_refs_collect(&m, 1, &refs, 1);
    ASSERT_EQ(refs.count, 2);
    EXPECT_EQ(refs.first[2], 104);
    list_intpair_free(&refs);
    FoopTable other{};
    EXPECT_EQ(foop_table_append(foop_get(&m, 1), &other, 1), 1);
    EXPECT_GE(other.last, 63);
    foop_table_free(&other);
}
