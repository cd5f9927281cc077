#include "model/refpoint.h"

#include "geomfix.h"
#include "model/grouptab.h"

#include <gtest/gtest.h>

TEST(RefPointIds, LookupCopyAndBadOwners)
{
    ProjectModel m{};
    fix_build(&m, std::vector<FixPart>(3, FixPart{1, {}, {}}));
    ASSERT_EQ(model_refpoint_table_reserve(&m.part_refpoints, 4), 0);
    ASSERT_EQ(model_part_refpoint_append(&m, 1, 1, 2, 3, 0), 1);
    ASSERT_EQ(model_part_refpoint_append(&m, 3, 4, 5, 6, 0), 1);
    model_part_refpoint_id_set(&m, 1, 1, 77);
    model_part_refpoint_id_set(&m, 3, 1, 77);
    int part = 0, col = 0;
    model_part_refpoint_from_id(&m, 77, &part, &col);
    EXPECT_EQ(part, 3);  // two owners with one id: the higher index wins
    EXPECT_EQ(col, 1);
    model_part_refpoint_from_id(&m, 0, &part, &col);
    EXPECT_EQ(part, 0);
    m.part_refpoints.last_id = 10;
    ASSERT_EQ(model_refpoint_owner_copy(&m.part_refpoints, 2, &m.part_refpoints, 3, 0), 0);
    EXPECT_EQ(model_part_refpoint_id(&m, 2, 1), 11);  // a new id from the counter
    ASSERT_EQ(model_refpoint_owner_copy(&m.part_refpoints, 2, &m.part_refpoints, 1, 1), 0);
    EXPECT_EQ(model_part_refpoint_id(&m, 2, 1), 77);  // kept
    double x, y, z;
    EXPECT_EQ(model_refpoint_entry(&m, 5, 1, 1, &x, &y, &z), -1);
    EXPECT_EQ(model_refpoint_entry(&m, 4, 2, 1, &x, &y, &z), 0);
    EXPECT_EQ(x, 1);
    EXPECT_EQ(model_refpoint_id(9, 1, &m.part_refpoints), 0);
    EXPECT_EQ(model_refpoint_count_of(&m, 7, 1), 0);
    model_free_all(&m);
}

// A part made by appending has room for reference points: the slot growth sizes their
// table with the other per-part tables. The coordinates accessor stops at the count.
TEST(RefPointIds, GrownPartsTakePoints)
{
    ProjectModel m{};
    ASSERT_GT(model_part_append(&m, 1, 0, 1, 0), 0);
    ASSERT_GE(m.part_refpoints.owners.last, m.parts.slots);
    ASSERT_EQ(model_part_refpoint_append(&m, 1, 1, 2, 3, 0), 1);
    double x = 9, y = 9, z = 9;
    EXPECT_EQ(model_part_refpoint_coords(&m, 1, 1, &x, &y, &z), 0);
    EXPECT_EQ(z, 3);
    EXPECT_EQ(model_part_refpoint_coords(&m, 1, 2, &x, &y, &z), -1);
    EXPECT_EQ(model_part_refpoint_coords(&m, 1, 0, &x, &y, &z), -1);
    EXPECT_GE(m.part_own_coords.records.last, m.parts.slots);  // grown with the slots
    model_free_all(&m);
}

// Writes past the count, the checked reads, moving and detaching owners, and the
// two-point records.
TEST(RefPointIds, SetReadMoveAndTwoPointRecords)
{
    ProjectModel m{};
    fix_build(&m, std::vector<FixPart>(3, FixPart{1, {}, {}}));
    RefPointTable* t = &m.part_refpoints;
    ASSERT_EQ(model_refpoint_table_reserve(t, 4), 0);
    ASSERT_EQ(model_refpoint_append(&m, 1, 1, 2, 3, t, 0), 1);
    EXPECT_EQ(model_part_refpoint_id(&m, 1, 1), 0);  // the plain append gives no id

    model_refpoint_set(&m, 1, 3, 7, 8, 9, t, 0);
    EXPECT_EQ(model_part_refpoint_count(&m, 1), 1);  // stored, count kept
    double x, y, z;
    ASSERT_EQ(model_refpoint_coords(1, 3, &x, &y, &z, t), 0);
    EXPECT_EQ(z, 9);
    const struct {
        const char* what;
        int owner, col, rc;
    } reads[] = {{"first point", 1, 1, 0}, {"col 0", 1, 0, -2}, {"past the count", 1, 3, -2}, {"owner 0", 0, 1, -1}};
    for (const auto& r : reads) EXPECT_EQ(model_refpoint_coords_ex(&m, r.owner, r.col, &x, &y, &z, t, 0), r.rc) << r.what;

    model_refpoint_owner_move(2, 1, t);
    EXPECT_EQ(model_part_refpoint_count(&m, 1), 0);
    EXPECT_EQ(t->owners.items[1].capacity, 0);
    ASSERT_EQ(model_part_refpoint_coords_local(&m, 2, 1, &x, &y, &z, 0), 0);
    EXPECT_EQ(y, 2);
    model_refpoint_owner_move(1, 2, t);  // back, so that the model frees it once
    EXPECT_EQ(model_part_refpoint_count(&m, 9), 0);

    TwoPointTable* own = &m.part_own_coords;
    ASSERT_EQ(model_two_point_table_reserve(own, 3), 0);
    ASSERT_EQ(model_two_point_first_set(1, 1, 2, 3, own), 0);
    model_two_point_move(2, 1, own);
    EXPECT_EQ(own->records.items[2].first[2], 3);
    EXPECT_EQ(own->records.items[1].first[2], 0);
    model_two_point_clear(2, own);
    EXPECT_EQ(own->records.items[2].first[2], 0);
    model_free_all(&m);
}

// All owners' points share one pool: a laid-out table maps each owner to its own run,
// owners past the layout keep theirs, and growing, freeing and copying owners (which
// moves spans and packs the pool) never lets one owner's points show through another.
TEST(RefPointIds, SharedPoolKeepsEveryOwnersPoints)
{
    ProjectModel m{};
    fix_build(&m, std::vector<FixPart>(5, FixPart{1, {}, {}}));
    RefPointTable* t = &m.part_refpoints;
    ASSERT_EQ(model_refpoint_table_reserve(t, 6), 0);
    ASSERT_EQ(model_refpoint_append(&m, 5, 500, 0, 0, t, 0), 1);  // outside the layout below
    const int32_t counts[4] = {0, 2, 0, 3};
    RefPointEntry* e = model_refpoint_table_layout(t, 3, counts);
    ASSERT_NE(e, nullptr);
    for (int k = 0; k < 5; ++k) e[k] = {{double(k + 1), 0, 0}, 0, k + 1};
    // Owner o's point d carries the value 100 * o + d from here on.
    auto value = [](int o, int d) { return 100.0 * o + d; };
    for (int o : {1, 3})
        for (int d = 1; d <= model_refpoint_count_of(&m, 4, o); ++d) {
            EXPECT_EQ(model_refpoint_id(o, d, t), o == 1 ? d : 2 + d) << o << "/" << d;
            model_refpoint_coords_set(o, d, value(o, d), 0, 0, t);
        }
    EXPECT_EQ(model_refpoint_count_of(&m, 4, 2), 0);
    EXPECT_EQ(model_refpoint_at(t, 2, 1), nullptr);
    const int32_t bad[2] = {0, 0x4000000};
    EXPECT_EQ(model_refpoint_table_layout(t, 1, bad), nullptr);  // refused, nothing changed
    model_refpoint_coords_set(5, 1, value(5, 1), 0, 0, t);

    // Points appended one owner after another, the first owner's freed and copied back
    // many times over: spans move to the pool's end and the pool is packed.
    for (int round = 0; round < 40; ++round) {
        for (int o = 1; o <= 5; ++o) {
            const int d = model_refpoint_append(&m, o, value(o, model_refpoint_count_of(&m, 4, o) + 1), 0, 0, t, 0);
            ASSERT_GT(d, 0);
        }
        ASSERT_EQ(model_refpoint_owner_copy(t, 6, t, 1, 1), 0);
        model_refpoint_owner_free(1, t);
        ASSERT_EQ(model_refpoint_owner_copy(t, 1, t, 6, 1), 0);
    }
    EXPECT_LT(t->used, 4 * (t->used - t->abandoned) + 64);  // freed spans are reused
    for (int o = 1; o <= 6; ++o) {
        const int wants[7] = {0, 42, 40, 43, 40, 41, 42};
        const int want = wants[o];
        ASSERT_EQ(model_refpoint_count_of(&m, 4, o), want) << o;
        for (int d = 1; d <= want; ++d) {
            double x, y, z;
            ASSERT_EQ(model_refpoint_coords(o, d, &x, &y, &z, t), 0);
            EXPECT_EQ(x, value(o == 6 ? 1 : o, d)) << o << "/" << d;
        }
    }
    model_free_all(&m);
}
