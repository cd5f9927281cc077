#include "model/idrenum.h"

#include "model/change.h"
#include "reffix.h"
#include "support/failalloc.h"

#include <map>
#include <string>
#include <vector>

namespace {

struct Notes {
    std::vector<int32_t> flags;
};

void note(ProjectModel*, int, const IntList*, int32_t* flags, void* user)
{
    static_cast<Notes*>(user)->flags.push_back(*flags);
}

struct Subscribed {
    ProjectModel* m;
    Notes notes;
    int32_t mask = 0x60000000;
    explicit Subscribed(ProjectModel* model) : m(model) { change_observer_subscribe(m, 18, &mask, note, &notes); }
    ~Subscribed() { change_observer_unsubscribe(m, 18, &mask, note, &notes); }
};

}  // namespace

// Small ids go through a table indexed by id, ids far above their count through sorted
// pairs: both must give the same result.
TEST(IdRenumber, DenseIdsAndReferencesFollow)
{
    for (const int k : {1, 1000000}) {
        SCOPED_TRACE(k);
        ProjectModel m{};
        // Part 1 holds points 1 and 2, part 2 points 3..6.
        fix_build(&m, {FixPart{2, {}, {}}, FixPart{4, {}, {}}});
        ASSERT_GE(model_point_ids_ensure(&m), 0);
        const int ids[] = {0, 5 * k, 0, 7 * k, 0, 9 * k};
        for (int i = 1; i <= 6; ++i) model_point_id_set(&m, 0, i, ids[i - 1]);
        m.points.last_id = 9 * k;
        ASSERT_GE(model_point_links_create(&m), 0);
        // Point 3 refers to the point with id 9 and to id 8, which no point has.
        model_point_link_kind_set(&m, 0, 3, 0, 1);
        model_point_link_id_set(&m, 0, 3, 0, 9 * k);
        model_point_link_kind_set(&m, 0, 3, 1, 1);
        model_point_link_id_set(&m, 0, 3, 1, 8 * k);
        // Groups 5, 3, 8 with part 1 in group 3, part 2 in group 8 and group 8 under group 5.
        ASSERT_EQ(group_table_reserve(&m, 4), 0);
        group_count_set(&m, 3);
        const int gids[] = {5 * k, 3 * k, 8 * k};
        for (int g = 1; g <= 3; ++g) group_id_set_raw(&m, g, gids[g - 1]);
        attr_columns_group_set(&m.groups.attrs, m.groups.slots, 3, 5 * k);
        attr_columns_group_set(&m.part_attrs, m.parts.slots + 2, 1, 3 * k);
        attr_columns_group_set(&m.part_attrs, m.parts.slots + 2, 2, 8 * k);
        attr_part_pid_set(&m, 1, 20);
        attr_part_pid_set(&m, 2, 40);

        Subscribed s(&m);
        model_ids_renumber(&m);
        EXPECT_EQ(s.notes.flags, (std::vector<int32_t>{0x20000000, 0x40000000}));
        const int dense[] = {0, 1, 0, 2, 0, 3};
        for (int i = 1; i <= 6; ++i) EXPECT_EQ(model_point_id(&m, 0, i), dense[i - 1]) << i;
        EXPECT_EQ(m.points.last_id, 3);
        EXPECT_EQ(model_point_link_id(&m, 0, 3, 0), 3);
        EXPECT_EQ(model_point_link_id(&m, 0, 3, 1), 0);
        for (int g = 1; g <= 3; ++g) EXPECT_EQ(group_id_from_index(&m, g), g);
        EXPECT_EQ(attr_columns_group_at(&m.groups.attrs, 3), 1);
        EXPECT_EQ(attr_columns_group_at(&m.part_attrs, 1), 2);
        EXPECT_EQ(attr_columns_group_at(&m.part_attrs, 2), 3);
        EXPECT_EQ(attr_part_pid_get(&m, 1), 1);
        EXPECT_EQ(attr_part_pid_get(&m, 2), 2);
        EXPECT_EQ(m.parts.last_id, 2);
        model_free_all(&m);
    }
}

TEST(IdRenumber, EveryKindOfTheFixtureStaysLinked)
{
    ProjectModel m{};
    reffix_build(&m);
    // Scatter the ids so that the dense ones differ.
    model_ids_shift_for_merge(&m, &m, 0);  // its own counters as the base: every id moves up
    ASSERT_EQ(attr_part_pid_get(&m, 1), 103);
    ASSERT_EQ(attr_columns_group_at(&m.part_attrs, 1), 11);
    model_ids_renumber(&m);
    EXPECT_EQ(attr_part_pid_get(&m, 2), 2);
    EXPECT_EQ(model_point_link_id(&m, 0, 1, 0), 2);
    EXPECT_EQ(attr_part_owner_part_id_get(&m, 1), 2);
    EXPECT_EQ(text_part_id_get(&m, 1), 1);
    EXPECT_EQ(leader_get(&m, 1)->part_id, 2);
    EXPECT_EQ(m.curve_pair.second, 2);
    EXPECT_EQ(model_face_material_id(&m, 1), 1);
    EXPECT_EQ(mat_id_get(&m, 2), 2);
    EXPECT_EQ(hatch_def_image_get(&m, 1), 2);
    EXPECT_EQ(mat_texture_asset_get(&m, 1), 1);
    EXPECT_EQ(m.pictures.items[0].fileref_id, 2);
    void* cursor = nullptr;
    int kind = 0, id = 0, owner = 0;
    model_userref_next(&m, &kind, &id, &owner, &cursor);
    EXPECT_EQ(id, 2);
    model_free_all(&m);
}

TEST(IdRenumber, ShiftForMerge)
{
    ProjectModel in{}, out{};
    reffix_build(&in);
    {
        Subscribed s(&in);
        EXPECT_EQ(model_ids_shift_for_merge(&in, &out, 1), 0);  // all counters 0: nothing
        EXPECT_TRUE(s.notes.flags.empty());
    }
    EXPECT_EQ(attr_part_pid_get(&in, 1), 101);

    fix_build(&out, {FixPart{1, {}, {}}});
    attr_part_pid_set(&out, 1, 500);
    out.parts.last_id = 500;
    int at = 0;
    mat_add(&out, &at, 1);
    mat_add(&out, &at, 1);
    mat_add(&out, &at, 1);
    ASSERT_EQ(model_ids_shift_for_merge(&in, &out, 1), 0);
    EXPECT_EQ(attr_part_pid_get(&in, 1), 501);
    EXPECT_EQ(attr_part_pid_get(&in, 2), 502);
    EXPECT_EQ(model_point_link_id(&in, 0, 1, 0), 502);
    EXPECT_EQ(mat_id_get(&in, 1), 4);
    EXPECT_EQ(model_face_material_id(&in, 1), 4);
    EXPECT_EQ(out.parts.last_id, 502);
    EXPECT_EQ(out.appearance.materials.last_id, 5);
    model_free_all(&in);
    model_free_all(&out);
}

TEST(IdRenumber, DanglingReferencesAreDropped)
{
    ProjectModel m{};
    // Faces 2 and 3 of part 2, after part 1's face 1.
    fix_build(&m, {FixPart{3, {{1, 2, 3}}, {}}, FixPart{4, {{4, 5, 6}, {5, 6, 7}}, {}}});
    int at = 0;
    mat_add(&m, &at, 1);
    mat_add(&m, &at, 1);
    ASSERT_GE(model_face_materials_ensure(&m), 0);
    model_face_material_set(&m, 1, 1);
    model_face_material_set(&m, 2, 3);
    model_face_material_set(&m, 3, 2);
    model_refs_drop_dangling(&m);
    EXPECT_EQ(model_face_material_id(&m, 1), 1);
    EXPECT_EQ(model_face_material_id(&m, 2), 0);
    EXPECT_EQ(model_face_material_id(&m, 3), 2);
    model_free_all(&m);
}

// Every kind 1..43 is held to its own counter, kinds without ids too (counter 0): a link
// to the project names nothing a renumbering could keep. Parts-list columns (kind 20)
// are left to the table reader; values outside 1..43 name no kind and stay.
TEST(IdRenumber, DanglingLinksOfEveryKindFollowTheirCounter)
{
    ProjectModel m{};
    const struct {
        const char* what;
        int kind, id;
        bool kept;
    } cases[] = {
        {"a part id at the counter", 4, 3, true},
        {"a part id above it", 4, 4, false},
        {"the project, which has no ids", 18, 1, false},
        {"a reserved kind", 24, 2, false},
        {"the lone counter at its value", 38, 5, true},
        {"the lone counter above it", 38, 6, false},
        {"a column of a parts list", 20, 9, true},
        {"no kind", 44, 9, true},
    };
    const int n = int(sizeof cases / sizeof cases[0]);
    fix_build(&m, {FixPart{1, {}, {}}, FixPart{n, {}, {}}});
    m.parts.last_id = 3;
    model_entity_last_id_set(&m, 38, 5);
    ASSERT_GE(model_point_links_create(&m), 0);
    // The links sit on the second part's points, after a point without any.
    for (int i = 0; i < n; ++i) {
        model_point_link_kind_set(&m, 0, i + 2, 0, cases[i].kind);
        model_point_link_id_set(&m, 0, i + 2, 0, cases[i].id);
    }
    model_refs_drop_dangling(&m);
    for (int i = 0; i < n; ++i)
        EXPECT_EQ(model_point_link_id(&m, 0, i + 2, 0), cases[i].kept ? cases[i].id : 0) << cases[i].what;
    model_free_all(&m);
}

// The check after a load renumbers only when some kind's ids break their rule: within
// 1 .. the kind's last id (0 allowed for points), ascending for groups.
TEST(IdRenumber, CheckAfterLoadRenumbersOnlyBrokenIds)
{
    struct Case {
        const char* what;
        std::vector<int> points, groups;
        int point_last;
        bool renumbered;
    };
    const Case cases[] = {
        {"sound", {1, 2, 0, 4}, {3, 5, 8}, 4, false},
        {"equal neighbours", {1, 2, 0, 4}, {3, 3, 8}, 4, false},
        {"no point ids yet", {0, 0, 0, 0}, {3, 5, 8}, 0, false},
        {"point id above the last", {1, 2, 0, 5}, {3, 5, 8}, 4, true},
        {"negative point id", {1, -2, 0, 4}, {3, 5, 8}, 4, true},
        {"smallest int", {1, INT32_MIN, 0, 4}, {3, 5, 8}, 4, true},
        {"groups out of order", {1, 2, 0, 4}, {3, 8, 5}, 4, true},
        {"group without id", {1, 2, 0, 4}, {3, 0, 8}, 4, true},
        {"group id above the last", {1, 2, 0, 4}, {3, 5, 9}, 4, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ProjectModel m{};
        fix_build(&m, {FixPart{1, {}, {}}, FixPart{3, {}, {}}});  // points 1 | 2..4
        ASSERT_GE(model_point_ids_ensure(&m), 0);
        for (int i = 1; i <= 4; ++i) model_point_id_set(&m, 0, i, c.points[size_t(i - 1)]);
        m.points.last_id = c.point_last;
        attr_part_pid_set(&m, 1, 1);
        attr_part_pid_set(&m, 2, 2);
        m.parts.last_id = 2;
        ASSERT_EQ(group_table_reserve(&m, 4), 0);
        group_count_set(&m, 3);
        for (int g = 1; g <= 3; ++g) group_id_set_raw(&m, g, c.groups[size_t(g - 1)]);
        m.groups.last_id = 8;

        Subscribed s(&m);
        projfile_check_persistent_ids(&m);
        EXPECT_EQ(!s.notes.flags.empty(), c.renumbered);
        model_free_all(&m);
    }
}

// The text counter is only ever raised, and only while texts exist.
TEST(IdRenumber, TheTextCounterIsOnlyRaised)
{
    struct Case {
        int texts, last, want;
    };
    for (const Case& c : {Case{0, 7, 7}, Case{2, 9, 9}, Case{2, 1, 2}}) {
        SCOPED_TRACE(c.texts * 100 + c.last);
        ProjectModel m{};
        fix_build(&m, {FixPart{1, {}, {}}});
        ASSERT_EQ(text_tables_reserve(&m, 3), 0);
        text_count_set(&m, c.texts);
        for (int t = 1; t <= c.texts; ++t) text_id_set(&m, t, 4 + t);
        m.annotation.last_text_id = c.last;
        model_ids_renumber(&m);
        EXPECT_EQ(m.annotation.last_text_id, c.want);
        for (int t = 1; t <= c.texts; ++t) EXPECT_EQ(model_entity_id_from_index(&m, 5, t), t);
        model_free_all(&m);
    }
}

// Points past every part's range are not renumbered: they keep their ids, and a
// reference to one of them is cleared.
TEST(IdRenumber, PointsOutsideThePartsKeepTheirIdsAndLoseTheirReferences)
{
    ProjectModel m{};
    fix_build(&m, {FixPart{2, {}, {}}, FixPart{2, {}, {}}});  // points 1-2 | 3-4
    model_point_count_set(&m, 5);                             // point 5 in no part
    ASSERT_GE(model_point_ids_ensure(&m), 0);
    const int ids[] = {4, 6, 8, 10, 12};
    for (int i = 1; i <= 5; ++i) model_point_id_set(&m, 0, i, ids[i - 1]);
    m.points.last_id = 12;
    ASSERT_GE(model_point_links_create(&m), 0);
    model_point_link_kind_set(&m, 0, 4, 0, 1);
    model_point_link_id_set(&m, 0, 4, 0, 12);  // point 5
    model_point_link_kind_set(&m, 0, 4, 1, 1);
    model_point_link_id_set(&m, 0, 4, 1, 8);  // point 3
    model_ids_renumber(&m);
    for (int i = 1; i <= 4; ++i) EXPECT_EQ(model_point_id(&m, 0, i), i) << i;
    EXPECT_EQ(model_point_id(&m, 0, 5), 12);
    EXPECT_EQ(model_point_link_id(&m, 0, 4, 0), 0);
    EXPECT_EQ(model_point_link_id(&m, 0, 4, 1), 3);
    EXPECT_EQ(m.points.last_id, 4);
    model_free_all(&m);
}

// A shift in mode 0 into a model without entities renumbers densely from 1.
TEST(IdRenumber, ShiftInModeZeroIntoAnEmptyModelStartsAtOne)
{
    ProjectModel in{}, out{};
    reffix_build(&in);
    ASSERT_EQ(attr_part_pid_get(&in, 2), 102);
    Subscribed s(&in);
    ASSERT_EQ(model_ids_shift_for_merge(&in, &out, 0), 0);
    EXPECT_EQ(s.notes.flags, (std::vector<int32_t>{0x20000000, 0x40000000}));
    EXPECT_EQ(attr_part_pid_get(&in, 1), 1);
    EXPECT_EQ(attr_part_pid_get(&in, 2), 2);
    EXPECT_EQ(model_point_link_id(&in, 0, 1, 0), 2);  // it named part 2
    EXPECT_EQ(out.parts.last_id, 2);
    model_free_all(&in);
    model_free_all(&out);
}

// When a kind's map cannot be made, new ids come from the entities' indexes, in the
// entities and in the references alike: every reference still names its entity.
TEST(IdRenumber, WithoutMemoryForTheMapsIndexesGiveTheIds)
{
    long runs = fail_each_allocation([](long) {
        ProjectModel m{};
        {
            FailAlloc none;  // the set-up itself may allocate freely
            fix_build(&m, {FixPart{2, {}, {}}, FixPart{4, {}, {}}});  // points 1-2 | 3-6
            ASSERT_GE(model_point_ids_ensure(&m), 0);
            const int ids[] = {0, 50, 0, 70, 0, 90};
            for (int i = 1; i <= 6; ++i) model_point_id_set(&m, 0, i, ids[i - 1]);
            m.points.last_id = 90;
            ASSERT_GE(model_point_links_create(&m), 0);
            model_point_link_kind_set(&m, 0, 3, 0, 1);
            model_point_link_id_set(&m, 0, 3, 0, 90);
        }
        model_ids_renumber(&m);
        const int to = model_point_id(&m, 0, 6);
        EXPECT_TRUE(to == 3 || to == 6) << to;  // the running number, or the index
        EXPECT_EQ(model_point_link_id(&m, 0, 3, 0), to);
        EXPECT_EQ(model_point_id(&m, 0, 1), 0);
        EXPECT_EQ(m.points.last_id, to);
        model_free_all(&m);
    });
    EXPECT_GT(runs, 1);
}

// Design worlds take new keys in the order of their old ones: from 1 in a renumbering,
// above the receiving model's key counter in a shift, which then takes the incoming one's.
TEST(IdRenumber, WorldKeysFollowTheirOrder)
{
    ProjectModel in{}, out{};
    for (int k = 0; k < 3; ++k) ASSERT_EQ(model_world_add(&in), k + 1);
    const int keys[] = {30, 10, 20};
    for (int w = 1; w <= 3; ++w) ASSERT_GE(model_world_set_key(&in, w, keys[w - 1]), 0);
    model_world_set_key_counter(&in, 30);
    model_ids_renumber(&in);
    EXPECT_EQ(model_world_key(&in, 1), 3);
    EXPECT_EQ(model_world_key(&in, 2), 1);
    EXPECT_EQ(model_world_key(&in, 3), 2);
    EXPECT_EQ(model_world_key_counter(&in), 3);

    ASSERT_EQ(model_world_add(&out), 1);
    model_world_set_key_counter(&out, 40);
    model_ids_shift_for_merge(&in, &out, 0);
    EXPECT_EQ(model_world_key(&in, 1), 43);
    EXPECT_EQ(model_world_key(&in, 2), 41);
    EXPECT_EQ(model_world_key(&in, 3), 42);
    EXPECT_EQ(model_world_key_counter(&in), 43);
    EXPECT_EQ(model_world_key_counter(&out), 43);
    model_free_all(&in);
    model_free_all(&out);
}

// A point id held in two parts: a reference that names its part finds that part's
// point, one that names no part finds the first in table order, and one whose part id
// lies above the holder's is cleared. The first part carries the higher id, so that
// table order and id order differ; with ids held once the same rules hold.
TEST(IdRenumber, AChildIdUnderTwoOwnersFollowsTheReferencesOwner)
{
    struct Ref {
        const char16_t* name;
        int id, owner, want;
    };
    struct Case {
        const char* what;
        int ids[4];
        std::vector<Ref> refs;
    };
    const Case cases[] = {
        {"id 7 in both parts",
         {5, 7, 7, 9},
         {{u"A", 7, 10, 3}, {u"B", 7, 20, 2}, {u"C", 5, 10, 1}, {u"D", 9, 20, 0}}},
        {"ids held once", {1, 2, 3, 4}, {{u"A", 3, 10, 3}, {u"B", 3, 20, 0}, {u"C", 2, 10, 2}, {u"D", 4, 0, 4}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ProjectModel m{};
        fix_build(&m, {FixPart{2, {}, {}}, FixPart{2, {}, {}}});  // points 1-2 | 3-4
        attr_part_pid_set(&m, 1, 20);
        attr_part_pid_set(&m, 2, 10);
        m.parts.last_id = 20;
        ASSERT_GE(model_point_ids_ensure(&m), 0);
        for (int i = 1; i <= 4; ++i) model_point_id_set(&m, 0, i, c.ids[i - 1]);
        m.points.last_id = 9;
        ASSERT_GE(model_point_links_create(&m), 0);
        model_point_link_kind_set(&m, 0, 1, 0, 1);  // names no part
        model_point_link_id_set(&m, 0, 1, 0, c.ids[2]);
        for (const Ref& r : c.refs) ASSERT_GE(model_userref_set(&m, 1, r.id, r.owner, r.name, 0), 0);

        model_ids_renumber(&m);
        for (int i = 1; i <= 4; ++i) EXPECT_EQ(model_point_id(&m, 0, i), i) << i;
        EXPECT_EQ(model_point_link_id(&m, 0, 1, 0), c.ids[2] == c.ids[1] ? 2 : 3);
        void* cursor = nullptr;
        int kind = 0, id = 0, owner = 0;
        std::map<std::u16string, int> got;
        while (const char16_t* name = model_userref_next(&m, &kind, &id, &owner, &cursor)) got[name] = id;
        for (const Ref& r : c.refs) EXPECT_EQ(got[r.name], r.want) << char(r.name[0]);
        model_free_all(&m);
    }
}

// A reference to a kind that names no entity here points at nothing: a renumbering
// clears it; one to an edge by its second code follows the edge.
TEST(IdRenumber, ReferencesToKindsWithoutEntitiesAreCleared)
{
    ProjectModel m{};
    fix_build(&m, {FixPart{3, {}, {{1, 2, 1, 0}}}});
    attr_part_pid_set(&m, 1, 4);
    m.parts.last_id = 4;
    ASSERT_GE(model_edge_ids_ensure(&m), 0);
    model_edge_id_set(&m, 0, 1, 6);
    m.edges.last_id = 6;
    ASSERT_GE(model_userref_set(&m, 12, 5, 0, u"N", 0), 0);
    ASSERT_GE(model_userref_set(&m, 37, 6, 0, u"E", 0), 0);
    model_ids_renumber(&m);
    void* cursor = nullptr;
    int kind = 0, id = 0, owner = 0;
    std::map<std::u16string, int> got;
    while (const char16_t* name = model_userref_next(&m, &kind, &id, &owner, &cursor)) got[name] = id;
    EXPECT_EQ(got[u"N"], 0);
    EXPECT_EQ(got[u"E"], 1);
    model_free_all(&m);
}
