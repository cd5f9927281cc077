/*
 * Checks which groups a list of selected parts and objects covers completely, which of them are
 * outermost, and which groups own the listed entities. The fixture builds one small nested group
 * tree, and the tests fill the input lists, call the functions and compare group numbers. Result
 * order is compared too, so a changed walk order fails here even when the same groups are found.
 * Further cases cover output that already has entries, one list used as input and output, failing
 * allocations and parts in no group.
 */
#include "model/selgroups.h"

#include "attributes/attrcol.h"
#include "core/list.h"
#include "model/groupfix.h"
#include "model/parttab.h"
#include "support/failalloc.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Lists count from 1: slot 0 is skipped and the last entry sits at index count.
std::vector<int> items(const IntList& l) { return std::vector<int>(l.items + 1, l.items + 1 + l.count); }

// G1 (parts 1, 2) holds G2 (parts 3, 4), the empty G3 and G4 with object 1 only; G5
// (part 5) names itself as its parent.
struct SelGroups : GroupFix {
    IntList out{}, in_parts{}, in_objects{};
    void SetUp() override
    {
        parts(5);
        groups({{u"G1", 0}, {u"G2", 1}, {u"G3", 1}, {u"G4", 1}, {u"G5", 5}});
        part_in(1, 1), part_in(2, 1), part_in(3, 2), part_in(4, 2), part_in(5, 5);
        ASSERT_GT(model_ngo_append(&m, 1), 0);
        // The object names its group by 40, while the results below give that group as table index
        // 4.
        attr_columns_group_set(&m.ngos.attrs, m.ngos.slots, 1, 40);
    }
    ~SelGroups() override { list_int_free(&out), list_int_free(&in_parts), list_int_free(&in_objects); }
    void set(IntList* l, const std::vector<int>& v)
    {
        list_clear(l);
        for (int x : v) list_int_append(x, l);
    }
};

}  // namespace

TEST_F(SelGroups, CompleteGroupsAsATable)
{
    struct Row {
        const char* what;
        std::vector<int> parts, objects;
        int with_objects;
        std::vector<int> complete;
    };
    // A group needs the parts of its subgroups as well: with {1, 2, 3} part 4 is missing, so
    // neither G2 nor its parent G1 is complete. With objects counted, object 1 in G4 holds back G1
    // in the same way.
    const Row rows[] = {
        {"nothing listed", {}, {}, 0, {}},
        {"all of G1 but part of G2", {1, 2, 3}, {}, 0, {}},
        {"G1 and G2: outer first, empty and object-only subgroups with them", {1, 2, 3, 4}, {}, 0, {1, 4, 3, 2}},
        {"G2 alone drops the empty siblings", {3, 4}, {}, 0, {2}},
        {"a self-parent ends the walk", {5}, {}, 0, {5}},
        {"repeated parts count once", {3, 4, 3}, {}, 0, {2}},
        {"with objects, all listed", {1, 2, 3, 4}, {1}, 1, {1, 4, 3, 2}},
        {"with objects, the object missing", {1, 2, 3, 4}, {}, 1, {3, 2}},
        {"with objects, the parent incomplete", {3, 4}, {1}, 1, {3, 2}},
    };
    for (const Row& r : rows) {
        set(&in_parts, r.parts), set(&in_objects, r.objects);
        // The functions append, so entries of the previous row would otherwise stay in front.
        list_clear(&out);
        const int rc = r.with_objects
                           ? ui2_selection_complete_groups_with_objects(&m, &out, &in_parts, &in_objects)
                           : ui2_selection_complete_groups(&m, &out, &in_parts);
        EXPECT_EQ(rc, 0) << r.what;
        EXPECT_EQ(items(out), r.complete) << r.what;
        EXPECT_EQ(items(in_parts), r.parts) << r.what;
    }
}

TEST_F(SelGroups, CompleteGroupsAppendAfterTheCallersEntries)
{
    set(&out, {99});
    set(&in_parts, {3, 4});
    ASSERT_EQ(ui2_selection_complete_groups(&m, &out, &in_parts), 0);
    EXPECT_EQ(items(out), (std::vector<int>{99, 2}));
}

TEST_F(SelGroups, OutermostKeepsGroupsWhoseParentIsNotListed)
{
    set(&in_parts, {1, 2, 3, 4, 5});
    ASSERT_EQ(ui2_selection_outermost_complete_groups(&m, &out, &in_parts), 0);
    // All five groups are complete, but G2, G3 and G4 have the listed parent G1. G5 stays although
    // its parent, itself, is listed.
    EXPECT_EQ(items(out), (std::vector<int>{1, 5}));
    set(&out, {7});
    set(&in_parts, {});
    ASSERT_EQ(ui2_groups_outermost(&m, &out, &in_parts), 0);
    EXPECT_EQ(items(out), (std::vector<int>{7}));  // an empty input leaves out alone
    set(&in_parts, {4, 2, 3, 2});
    // Input and output may be the same list. The result comes back ascending and without the
    // repeated 2; the common parent G1 is not listed, so all three groups stay.
    ASSERT_EQ(ui2_groups_outermost(&m, &in_parts, &in_parts), 0);
    EXPECT_EQ(items(in_parts), (std::vector<int>{2, 3, 4}));
}

TEST_F(SelGroups, OwnerGroupsHoldEveryAncestorOnce)
{
    set(&in_parts, {3, 4, 1});
    ASSERT_EQ(ui2_selection_part_groups(&m, &out, &in_parts), 0);
    EXPECT_EQ(items(out), (std::vector<int>{1, 2}));
    set(&in_parts, {5});
    set(&in_objects, {1});
    ASSERT_EQ(ui2_selection_owner_groups(&m, &out, &in_parts, &in_objects), 0);
    // Part 5 gives G5, object 1 gives G4 and through it G1.
    EXPECT_EQ(items(out), (std::vector<int>{1, 4, 5}));
}

TEST_F(SelGroups, AFailedAllocationFreesTheOutput)
{
    set(&in_parts, {1, 2, 3, 4});
    // Fails the k-th allocation in turn. Once k exceeds the number the call makes, it succeeds and
    // the round is skipped. On failure even the caller's 99 is gone, so callers can't count on
    // earlier entries.
    for (long k = 1; k <= 12; ++k) {
        set(&out, {99});
        int rc;
        {
            FailAlloc f(k);
            rc = ui2_selection_complete_groups_with_objects(&m, &out, &in_parts, &in_objects);
        }
        if (rc == 0) continue;
        EXPECT_LT(rc, 0) << k;
        EXPECT_EQ(out.count, 0) << k;
        EXPECT_EQ(out.items, nullptr) << k;
    }
}

// A listed part outside every group counts for no group: the groups of the other listed
// parts are complete or not as they would be without it.
TEST_F(SelGroups, UngroupedPartsInTheListCountForNoGroup)
{
    ASSERT_EQ(model_part_append(&m, 1, 0, 1, 0), 6);  // in no group
    struct Row {
        std::vector<int> parts;
        int with_objects;
        std::vector<int> complete;
    } rows[] = {
        {{6, 3, 4}, 0, {2}},
        {{3, 6, 4}, 1, {3, 2}},
        {{1, 2, 6, 3, 4}, 0, {1, 4, 3, 2}},
        {{6}, 0, {}},
    };
    for (const Row& r : rows) {
        set(&in_parts, r.parts), set(&in_objects, {});
        list_clear(&out);
        const int rc = r.with_objects ? ui2_selection_complete_groups_with_objects(&m, &out, &in_parts, &in_objects)
                                      : ui2_selection_complete_groups(&m, &out, &in_parts);
        EXPECT_EQ(rc, 0) << testing::PrintToString(r.parts);
        EXPECT_EQ(items(out), r.complete) << testing::PrintToString(r.parts);
    }
}
