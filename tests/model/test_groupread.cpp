/*
 * Writes project blocks into memory with ProjWriter, reads them back through group_blocks_read
 * into a model of five parts, and checks the resulting group table. Two layouts are covered: the
 * current one, where parents, ids, names and reference points sit in blocks with one entry per
 * group, and the legacy GRUPPEN1 one, which lists the member parts of each group. The read reports
 * which it met through the format value, 1 or 0. The damaged inputs are mostly expected to return
 * 0 with defaults in place of the bad values; only missing reference point counts give -1.
 */
#include "model/groupread.h"

#include "attributes/attrcol.h"
#include "geomfix.h"
#include "model/animscript.h"
#include "model/grouptab.h"
#include "model/header.h"
#include "model/model.h"
#include "support/failalloc.h"
#include "support/projwriter.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The model is a plain member that the reader fills, so the destructor frees its contents. A test
// that reads more than once calls model_free_all in between, or the groups of the previous read
// would still be there.
struct GroupRead : ::testing::Test {
    ProjectModel m{};
    int format = 0;
    ~GroupRead() override { model_free_all(&m); }

    // Five parts and n groups as the load driver leaves them before the group blocks.
    int read(const ProjWriter& w, int groups, double version = 26.0)
    {
        fix_build(&m, std::vector<FixPart>(5, FixPart{1, {}, {}}));
        // The version has to be in the model before the read, because the reader treats old action
        // scripts differently by it.
        model_file_version_set(&m, version);
        PwOpened f(w, PwOrder::Little);
        EXPECT_EQ(f.rc, 0);
        return group_blocks_read(f.stream, &m, groups, &format, f.r());
    }

    // Writes three groups as a small tree: group 1 has id 10 and no parent, and groups 2 and 3,
    // ids 20 and 30, name 10 as their parent. The parent column holds ids, not indices. The caller
    // gives the reference point counts, one per group.
    void current(ProjWriter& w, std::vector<int32_t> anz)
    {
        w.int32s("GRUP_PG_PID", {0, 10, 10});
        w.int32s("GRUP_OWN_PID", {10, 20, 30});
        w.text_pair("GR_NAME_NEU_UNI_LEN", "GR_NAME_NEU_UNI_TXT", {u"Base", u"Left", u"Right"});
        w.int32s("GRUP_REFPUNKTE_ANZ", anz);
    }

    int part_group(int p) { return attr_columns_group_at(&m.part_attrs, p); }
    // Gives the x distance of a group's script if it parses to exactly one command. Any other
    // count yields 1e300, which no expected distance comes near, so a wrongly split or empty
    // script fails the comparison.
    double move_x(int g)
    {
        AnimCommandList l{};
        EXPECT_EQ(anim_script_parse(&m, attr_group_action_string_get(&m, g), 6, g, &l), 0);
        const double x = l.count == 1 ? l.items[1].dx : 1e300;
        anim_script_list_free(&l);
        return x;
    }
};

}  // namespace

// Reference points are stored flat, in group order, and the counts {2, 0, 1} divide them up: group
// 1 takes the first two triples, group 2 none, and group 3 the third, (7, 8, 9). The angle -90
// comes back as 270, so angles are brought into the positive turn.
TEST_F(GroupRead, CurrentFormatReadsTreeColumnsAndReferencePoints)
{
    ProjWriter w;
    current(w, {2, 0, 1});
    w.doubles("GRUP_REFPUNKTE_KOOS", {1, 2, 3, 4, 5, 6, 7, 8, 9});
    w.int32s("GRUP_REFPUNKTE_PID", {5, 6, 7});
    w.int32s("GRUPPEN_FLAGS", {4, 0, 8});
    w.doubles("GRUPPEN_WINKEL", {-90, 0, 720});
    w.text_pair("G_BEZ_UNI_LEN", "G_BEZ_UNI_TXT", {u"", u"", u""});
    ASSERT_EQ(read(w, 3), 0);
    EXPECT_EQ(format, 1);
    EXPECT_EQ(group_parent_get(&m, 3), 10);
    EXPECT_EQ(group_index_from_id(&m, 30), 3);
    EXPECT_EQ(m.groups.last_id, 30);
    EXPECT_EQ(std::u16string(attr_group_name_get(&m, 2).text), u"Left");
    EXPECT_EQ(attr_columns_has_description(&m.groups.attrs), 0);  // all empty: left alone
    EXPECT_EQ(group_flag_bits_get(&m, 1), 4);
    EXPECT_DOUBLE_EQ(group_angle_get(&m, 1), 270);
    EXPECT_DOUBLE_EQ(attr_group_multiplier_get(&m, 2), 1.0);  // missing: 1.0
    ASSERT_EQ(group_refpoint_count(&m, 1), 2);
    EXPECT_EQ(group_refpoint_count(&m, 2), 0);
    double x, y, z;
    ASSERT_EQ(group_refpoint_coords(&m, 3, 1, &x, &y, &z), 0);
    EXPECT_EQ((std::array<double, 3>{x, y, z}), (std::array<double, 3>{7, 8, 9}));
    EXPECT_EQ(group_refpoint_max_id(&m), 7);
    EXPECT_EQ(group_refpoint_total(&m), 3);
}

// In the current layout the count block is required once its coordinates are there: without it
// nothing tells which group a point belongs to, and the whole read fails.
TEST_F(GroupRead, CurrentFormatWithoutReferencePointCountsFails)
{
    ProjWriter w;
    current(w, {});
    w.remove("GRUP_REFPUNKTE_ANZ");
    w.doubles("GRUP_REFPUNKTE_KOOS", std::vector<double>(6, 1.0));
    EXPECT_EQ(read(w, 3), -1);
}

// Each row damages the point blocks in one way, and the three groups and their names must survive.
// A negative count acts as zero, so group 3 takes the second triple, 4. With three points but only
// two triples, group 2 reads 0 although a triple for it exists, while the types stay. The huge
// counts add up to 2^32, which would wrap to 0 in 32 bits, and leave no points.
TEST_F(GroupRead, DamagedReferencePointsKeepTheGroups)
{
    struct Point {
        int group, k;
        double x;  // all three coordinates
        int type, id;
    };
    struct Case {
        const char* what;
        std::vector<int32_t> anz;
        std::vector<double> coords;
        std::vector<int32_t> types, ids;
        std::vector<int> counts;
        std::vector<Point> points;
    } cases[] = {
        {"negative count", {1, -1, 1}, {1, 1, 1, 4, 4, 4}, {}, {}, {1, 0, 1}, {{3, 1, 4, 0, 0}}},
        {"more points than coordinates", {1, 1, 1}, {1, 1, 1, 2, 2, 2}, {7, 8, 9}, {}, {1, 1, 1},
         {{2, 1, 0, 8, 0}, {3, 1, 0, 9, 0}}},
        {"no coordinates", {0, 2, 1}, {}, {}, {5, 6, 7}, {0, 2, 1}, {{2, 2, 0, 0, 6}, {3, 1, 0, 0, 7}}},
        {"no point blocks", {1, 1, 1}, {}, {}, {}, {0, 0, 0}, {}},
        {"huge count", {0x7fffffff, 0x7fffffff, 2}, {1, 1, 1}, {}, {}, {0, 0, 0}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        model_free_all(&m);
        ProjWriter w;
        current(w, c.anz);
        if (!c.coords.empty()) w.doubles("GRUP_REFPUNKTE_KOOS", c.coords);
        if (!c.types.empty()) w.int32s("GRUP_REFPUNKTE_TYP", c.types);
        if (!c.ids.empty()) w.int32s("GRUP_REFPUNKTE_PID", c.ids);
        ASSERT_EQ(read(w, 3), 0);
        EXPECT_EQ(group_count(&m), 3);
        EXPECT_EQ(std::u16string(attr_group_name_get(&m, 3).text), u"Right");
        for (int g = 1; g <= 3; ++g) EXPECT_EQ(group_refpoint_count(&m, g), c.counts[size_t(g - 1)]) << g;
        for (const Point& p : c.points) {
            double x = -1, y = -1, z = -1;
            ASSERT_EQ(group_refpoint_coords(&m, p.group, p.k, &x, &y, &z), 0);
            EXPECT_EQ((std::array<double, 3>{x, y, z}), (std::array<double, 3>{p.x, p.x, p.x}));
            const RefPointEntry* e = model_refpoint_at(&m.groups.refpoints, p.group, p.k);
            ASSERT_NE(e, nullptr);
            EXPECT_EQ(e->type, p.type);
            EXPECT_EQ(e->id, p.id);
        }
    }
}

// The block starts with one member count per group, here 3 and 2, followed by the lists {5, 1, 2}
// and {5, 3}. This layout has no ids, so they continue from last_id: 7 gives 8 and 9. Part 5 is in
// both lists and goes to group 2, which has two members against three. part_group returns the
// group's id, not its index.
TEST_F(GroupRead, LegacyMembershipGivesFreshIdsAndTheSmallerGroup)
{
    ProjWriter w;
    // Group 1 lists parts 5, 1, 2; group 2 lists parts 5 and 3.
    w.int32s("GRUPPEN1", {3, 2, 5, 1, 2, 5, 3});
    w.ansi_fields("GRUPPEN2", {"Old", "Older"}, 60);
    m.groups.last_id = 7;
    ASSERT_EQ(read(w, 2), 0);
    EXPECT_EQ(format, 0);
    EXPECT_EQ(group_id_from_index(&m, 1), 8);
    EXPECT_EQ(group_id_from_index(&m, 2), 9);
    EXPECT_EQ(group_parent_get(&m, 1), 0);
    EXPECT_EQ(group_parent_get(&m, 2), 0);
    EXPECT_EQ(part_group(5), 9);
    EXPECT_EQ(part_group(1), 8);
    EXPECT_EQ(part_group(3), 9);
    EXPECT_EQ(part_group(4), 0);
    EXPECT_EQ(std::u16string(attr_group_name_get(&m, 2).text), u"Older");
    EXPECT_EQ(group_refpoint_count(&m, 1), 0);
}

// A group without members is sound: the lists after it still belong to their groups.
TEST_F(GroupRead, LegacyGroupWithoutMembersKeepsTheOthersLists)
{
    ProjWriter w;
    // The counts are 2, 0 and 1, so part 3 belongs to the third group, whose id is 4 + 3 = 7.
    w.int32s("GRUPPEN1", {2, 0, 1, 1, 2, 3});
    m.groups.last_id = 4;
    ASSERT_EQ(read(w, 3), 0);
    EXPECT_EQ(part_group(1), 5);
    EXPECT_EQ(part_group(2), 5);
    EXPECT_EQ(part_group(3), 7);
    EXPECT_EQ(part_group(4), 0);
}

// The first block has a negative count; in the second, 1 + 0x7fffffff exceeds a signed 32-bit sum.
// In both the read still succeeds and the listed parts 5 and 3 stay without a group.
TEST_F(GroupRead, LegacyMemberCountsBeyondTheBlockAreRefused)
{
    for (std::vector<int32_t> block : {std::vector<int32_t>{-1, 2, 5, 3}, std::vector<int32_t>{1, 0x7fffffff, 5, 3}}) {
        model_free_all(&m);
        ProjWriter w;
        w.int32s("GRUPPEN1", block);
        ASSERT_EQ(read(w, 2), 0);
        EXPECT_EQ(part_group(5), 0);
        EXPECT_EQ(part_group(3), 0);
        // The groups keep apart: each has its fresh id.
        EXPECT_EQ(group_id_from_index(&m, 1), 1);
        EXPECT_EQ(group_id_from_index(&m, 2), 2);
        EXPECT_EQ(group_index_from_id(&m, 2), 2);
    }
}

// A damaged group count beyond every group block costs the groups, never a table of
// that size.
TEST_F(GroupRead, CountBeyondEveryGroupBlockDropsTheGroups)
{
    ProjWriter w;
    current(w, {0, 0, 0});
    ASSERT_EQ(read(w, 0x7ffffff0), 0);
    EXPECT_EQ(group_count(&m), 0);
    model_free_all(&m);
    ASSERT_EQ(read(w, 3), 0);  // the same blocks for the groups they hold
    EXPECT_EQ(group_count(&m), 3);
}

// A script that is one single move changes direction when the file version is 25, so 10 becomes
// -10, and stays as written at 26. The second group's script has a wait after its move and keeps
// its text in both versions.
TEST_F(GroupRead, OldSingleMoveScriptsAreTurned)
{
    for (double version : {25.0, 26.0}) {
        SCOPED_TRACE(version);
        model_free_all(&m);
        ProjWriter w;
        current(w, {0, 0, 0});
        w.text_pair("GR_ACT_STR_UNI_LEN", "GR_ACT_STR_UNI_TXT", {u"MOV(10,0)", u"MOV(10,0)WAIT(S30)", u""});
        ASSERT_EQ(read(w, 3, version), 0);
        EXPECT_NEAR(move_x(1), version == 25.0 ? -10.0 : 10.0, 1e-9);
        EXPECT_EQ(std::u16string(attr_group_action_string_get(&m, 2)), u"MOV(10,0)WAIT(S30)");
    }
}

// A column of zeros counts as not given, so the multipliers fall back to 1.0. One value above the
// tolerance makes the column real: the weight 2.5 is kept, and the zeros beside it stay zeros.
TEST_F(GroupRead, MultipliersAndWeightsNeedOneValueAboveTheTolerance)
{
    ProjWriter w;
    current(w, {0, 0, 0});
    w.doubles("GROUP_MULTIPLIER", {0, 0, 0});
    w.doubles("GROUP_GEW_NUMERISCH", {0, 2.5, 0});
    ASSERT_EQ(read(w, 3), 0);
    for (int g = 1; g <= 3; ++g) EXPECT_DOUBLE_EQ(attr_group_multiplier_get(&m, g), 1.0);
    EXPECT_DOUBLE_EQ(attr_group_weight_get(&m, 2), 2.5);
    EXPECT_DOUBLE_EQ(attr_group_weight_get(&m, 1), 0.0);
}

TEST_F(GroupRead, AllocationFailuresNeverCrash)
{
    ProjWriter w;
    current(w, {1, 0, 1});
    w.doubles("GRUP_REFPUNKTE_KOOS", {1, 2, 3, 4, 5, 6});
    w.text_pair("G_BEZ_UNI_LEN", "G_BEZ_UNI_TXT", {u"a", u"b", u"c"});
    // The bytes are built once, outside the runs, so that the writer's own allocations are not
    // among those made to fail.
    const std::vector<uint8_t> bytes = w.build(PwOrder::Little);
    const long runs = fail_each_allocation([&](long, const FailAlloc& f) {
        model_free_all(&m);
        fix_build(&m, std::vector<FixPart>(5, FixPart{1, {}, {}}));
        PwOpened file(bytes);
        int fmt = 0;
        const int rc = group_blocks_read(file.stream, &m, 3, &fmt, file.r());
        // With a failed allocation either result is allowed, and the contents are not looked at,
        // since the groups may be incomplete. The run without a failure must deliver everything.
        if (f.failures() > 0) {
            EXPECT_TRUE(rc == 0 || rc == -1) << rc;
            return;
        }
        ASSERT_EQ(rc, 0);
        EXPECT_EQ(group_parent_get(&m, 3), 10);
        EXPECT_EQ(std::u16string(attr_group_name_get(&m, 2).text), u"Left");
        EXPECT_EQ(std::u16string(attr_group_description_get(&m, 3)), u"c");
        EXPECT_EQ(group_refpoint_count(&m, 1), 1);
        EXPECT_EQ(group_refpoint_count(&m, 2), 0);
        double x, y, z;
        ASSERT_EQ(group_refpoint_coords(&m, 3, 1, &x, &y, &z), 0);
        EXPECT_EQ((std::array<double, 3>{x, y, z}), (std::array<double, 3>{4, 5, 6}));
    });
    EXPECT_GT(runs, 1) << "the read allocates, so failures were injected";
}
