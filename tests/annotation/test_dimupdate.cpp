// Which dimensions model changes drop, and copying dimensions between models.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "album/albumsheet.h"
#include "album/sheetentget.h"
#include "annotation/annextents.h"
#include "appearance/camset.h"
#include "geometry/viewproj.h"
#include "annotation/dimcopy.h"
#include "annotation/dimdraw.h"
#include "annotation/dimref.h"
#include "annotation/dimupdate.h"
#include "annotation/secttab.h"
#include "dimfix.h"
#include "model/grouptab.h"
#include "model/refpoint.h"
#include "support/albumfix.h"

namespace {

std::vector<int> items(const IntList& l) { return std::vector<int>(l.items + 1, l.items + 1 + l.count); }

IntList list_of(const std::vector<int>& v)
{
    IntList l{};
    for (int x : v) list_int_append(x, &l);
    return l;
}

// Part 1 (id 7) holds points 1, 2; part 2 (id 8) points 3, 4; group 1 (id 10) has a
// reference point.
struct TwoParts {
    DimFix f;
    TwoParts()
    {
        f.points({{0, 0, 0}, {100, 0, 0}, {0, 50, 0}, {100, 50, 0}});
        model_part_set_data(f.m, 1, 1, 1, 2, 1, 0, 1, 0);
        model_part_append_with_data(f.m, 0, 0, 1, 3, 4, 1, 0, 1, 0);
        attr_part_pid_set(f.m, 2, 8);
        model_fix_groups(f.m, {0});
        group_refpoint_count_set(f.m, 1, 1);
        group_refpoint_set(f.m, 1, 1, 0, 0, 0, 0);
        group_refpoint_id_set(f.m, 1, 1, 1);
    }
    static DimRef ref(int kind, int id, int owner)
    {
        DimRef r{};
        r.kind = kind, r.id = id, r.owner_id = owner;
        return r;
    }
    static DimRef point(int i) { return ref(REF_POINT, 100 + i, i <= 2 ? 7 : 8); }
    int dim(const std::vector<DimRef>& refs, int computed = 1)
    {
        const int d = f.dim(6, {});
        for (size_t j = 0; j < refs.size(); ++j) dim_ref_set(f.m, d, int(j), &refs[j], 0);
        dim_draw_cache_first_set(f.m, d, 0, computed);
        return d;
    }
    DimRef of_dim(int d) { return ref(REF_DIM, int(dim_id_ensure(f.m, d, 0)), 0); }
    int computed(int d, int sheet = 0) { return dim_draw_cache_first_get(f.m, d, sheet); }
};

TEST(DimUpdate, PartChangesDropTheDimensionsThatReachThePart)
{
    TwoParts t;
    const int across = t.dim({t.point(1), t.point(3)});
    const int other = t.dim({t.point(3), t.point(4)});
    const int via = t.dim({t.of_dim(across)});
    const int never = t.dim({t.point(1), t.point(2)}, 0);
    // A plot dimension on sheet 1 measuring part 1.
    ASSERT_NE(album_fix_entity(t.f.m, 1, 2, -23), nullptr);
    ASSERT_EQ(sheet_entity_dim_records_alloc_at(t.f.m, 1, 2), 0);
    const DimRef p1 = t.point(1);
    dim_kind_set(t.f.m, 2, 6, 1);
    dim_ref_set(t.f.m, 2, 0, &p1, 1);
    dim_draw_cache_first_set(t.f.m, 2, 1, 1);

    IntList found{};
    dim_model_dims_of_part(t.f.m, 1, &found, 0);
    EXPECT_EQ(items(found), (std::vector<int>{across, via}));
    dim_model_dims_of_part(t.f.m, 1, &found, 1);  // include-all adds the never-built one, once each
    EXPECT_EQ(items(found), (std::vector<int>{across, via, never}));
    list_int_free(&found);

    dim_invalidate_for_parts(t.f.m, 1);
    EXPECT_EQ(t.computed(across), 0);
    EXPECT_EQ(t.computed(via), 0);
    EXPECT_EQ(t.computed(other), 1);
    EXPECT_EQ(t.computed(2, 1), 0);

    dim_invalidate_all(t.f.m);
    EXPECT_EQ(t.computed(other), 0);
}

TEST(DimUpdate, GroupChangesDropTheDimensionsOnItsReferencePoints)
{
    TwoParts t;
    const int on_group = t.dim({TwoParts::ref(REF_GROUP_POINT, 1, 10), t.point(1)});
    const int on_part = t.dim({t.point(1), t.point(2)});
    dim_invalidate_for_group(t.f.m, 1);
    EXPECT_EQ(t.computed(on_group), 0);
    EXPECT_EQ(t.computed(on_part), 1);
}

TEST(DimUpdate, SectionBodyChangesDropTheDimensionsMadeInTheSection)
{
    TwoParts t;
    ASSERT_EQ(model_section_tables_reserve(t.f.m, 2), 0);
    sect_count_set(t.f.m, 1);
    sect_get(t.f.m, 1)->id = 5;
    list_int_append(7, &sect_get(t.f.m, 1)->body_ids);
    const int in_section = t.dim({t.point(3)}), elsewhere = t.dim({t.point(3)});
    dim_section_set(t.f.m, in_section, 5, 0);
    dim_invalidate_for_section_part(t.f.m, 1);  // part 1 is no section part yet
    EXPECT_EQ(t.computed(in_section), 1);
    model_part_set_data(t.f.m, 1, 11, 1, 2, 1, 0, 1, 0);
    dim_invalidate_for_section_part(t.f.m, 1);
    EXPECT_EQ(t.computed(in_section), 0);
    EXPECT_EQ(t.computed(elsewhere), 1);
}

TEST(DimUpdate, ReferencesWithinPartAndGroupLists)
{
    TwoParts t;
    const int across = t.dim({t.point(1), t.point(3)});
    const int first = t.dim({t.point(1), t.point(2)});
    const int only_dim = t.dim({t.of_dim(across)});
    const int grouped = t.dim({TwoParts::ref(REF_GROUP_POINT, 1, 10), t.point(2)});
    IntList parts = list_of({1}), groups = list_of({1}), none{};
    struct Row {
        int dim, mode;
        const IntList* groups;
        int expected;
    };
    for (const Row& r : {Row{across, 1, &none, 0}, Row{across, 0, &none, 1}, Row{first, 1, &none, 1},
                         Row{only_dim, 1, &none, 1}, Row{only_dim, 0, &none, 0}, Row{grouped, 1, &none, 0},
                         Row{grouped, 1, &groups, 1}})
        EXPECT_EQ(dim_refs_in_lists(t.f.m, r.dim, 0, &parts, r.groups, r.mode), r.expected) << r.dim << " " << r.mode;

    IntList within{};
    dim_model_dims_within_lists(t.f.m, &parts, &groups, &within);
    EXPECT_EQ(items(within), (std::vector<int>{first, only_dim, grouped}));
    for (IntList* l : {&parts, &groups, &within}) list_int_free(l);
}

TEST(DimCopy, AttributesLeaveReferencesIdentityAndParametersAlone)
{
    TwoParts from, to;
    const int s = from.dim({from.point(1), from.point(2)});
    dim_kind_set(from.f.m, s, 33, 0);
    dim_circ_line_factor_set(from.f.m, s, 1.5, 0);
    dim_text_along_set(from.f.m, s, 0.25, 0);
    dim_prefix_set(from.f.m, s, u"ca.", 0);
    dim_world_set(from.f.m, s, 3, 0);
    dim_section_set(from.f.m, s, 4, 0);
    dim_flags_set(from.f.m, s, 2, 0);
    dim_param_seq_set(from.f.m, s, 0, 9);
    const int d = to.dim({to.point(3)});
    const uint32_t id = dim_id_ensure(to.f.m, d, 0);
    ASSERT_EQ(dim_copy_attrs(to.f.m, from.f.m, d, s), 0);
    EXPECT_EQ(dim_kind_get(to.f.m, d, 0), 33);
    EXPECT_EQ(dim_circ_line_factor_get(to.f.m, d, 0), 1.5);
    EXPECT_EQ(dim_text_along_get(to.f.m, d, 0), 0.25);
    EXPECT_EQ(std::u16string(dim_style_prefix(dim_style_texts_get(to.f.m, d, 0))), u"ca.");
    EXPECT_EQ(dim_id_get(to.f.m, d, 0), id);
    EXPECT_EQ(dim_ref_of(to.f.m, d, 0, 0)->id, 103);
    EXPECT_EQ(dim_world_get(to.f.m, d, 0), 0);
    EXPECT_EQ(dim_section_get(to.f.m, d, 0), 0);
    EXPECT_EQ(dim_flags_get(to.f.m, d, 0), 0);
    EXPECT_EQ(dim_param_seq_get(to.f.m, d, 0), 0);
    EXPECT_EQ(dim_copy_attrs(to.f.m, from.f.m, d, 99), -1);
}

TEST(DimCopy, ReferencesFollowTheMaps)
{
    TwoParts from, to;
    // The target's part 2 carries id 70 and has the source's point 3 (0, 50, 0) at its
    // second point; point 4 (100, 50, 0) has no twin there.
    attr_part_pid_set(to.f.m, 2, 70);
    model_point_set(to.f.m, 0, 4, 0, 50, 0);
    model_point_set(to.f.m, 0, 3, 7, 7, 7);
    group_refpoint_id_set(to.f.m, 1, 1, 5);
    const int target_dim = to.dim({});
    const uint32_t target_id = dim_id_ensure(to.f.m, target_dim, 0);
    const int referenced = from.dim({});
    const int s = from.dim({from.point(3), from.point(4), TwoParts::ref(REF_GROUP_POINT, 1, 10), from.of_dim(referenced)});
    IntList parts = list_of({8, 70}), groups = list_of({10, 10}),
            dims = list_of({int(dim_id_get(from.f.m, referenced, 0)), int(target_id)}), empty{};

    const int d = to.dim({});
    ASSERT_EQ(dim_refs_copy_mapped(to.f.m, from.f.m, s, d, 0, &parts, &groups, &dims), 0);
    const DimRef* r = dim_ref_of(to.f.m, d, 0, 0);
    EXPECT_EQ(r[0].id, model_point_id(to.f.m, 0, 4));
    EXPECT_EQ(r[0].owner_id, 70);
    EXPECT_EQ(r[1].id, 104);  // no point within the tolerance: the copied id stays
    EXPECT_EQ(r[2].id, 5);
    EXPECT_EQ(r[3].id, int(target_id));

    // Keep: points and reference points stay as copied, dimensions still follow the map.
    const int kept = to.dim({});
    ASSERT_EQ(dim_refs_copy_mapped(to.f.m, from.f.m, s, kept, 1, &parts, &groups, &dims), 0);
    const DimRef* k = dim_ref_of(to.f.m, kept, 0, 0);
    EXPECT_EQ(k[0].id, 103);
    EXPECT_EQ(k[0].owner_id, 8);
    EXPECT_EQ(k[2].id, 1);
    EXPECT_EQ(k[3].id, int(target_id));

    // A missing entry, an empty dimension map, a missing record.
    IntList other_parts = list_of({9, 70});
    EXPECT_EQ(dim_refs_copy_mapped(to.f.m, from.f.m, s, d, 0, &other_parts, &groups, &dims), -1);
    EXPECT_EQ(dim_refs_copy_mapped(to.f.m, from.f.m, s, d, 1, &parts, &groups, &empty), -1);
    EXPECT_EQ(dim_refs_copy_mapped(to.f.m, from.f.m, 99, d, 0, &parts, &groups, &dims), -1);
    for (IntList* l : {&parts, &groups, &dims, &other_parts}) list_int_free(l);
}

}  // namespace

namespace {

struct Box2 {
    double b[4] = {1e9, 1e9, -1e9, -1e9};
    bool empty() const { return b[0] > b[2]; }
};

}  // namespace

// A selection fits the dimensions that depend on nothing but its parts: the one along
// part 1 for part 1, also the one across both parts for both.
// Section points re-point a reference first through the point derived from the stored
// id (link kind 1), searching the owner's part or every part; a point whose own id is the
// stored one takes the reference too, but counts as a failure.
TEST(DimUpdate, SectionPointsRepointThroughTheDerivedPoint)
{
    TwoParts t;
    ASSERT_EQ(model_point_links_create(t.f.m, 0), 0);
    model_point_link_kind_set(t.f.m, 0, 4, 0, 1);
    model_point_link_id_set(t.f.m, 0, 4, 0, 900);
    struct Case {
        int owner, stored, rc, id, owner_after;
    } cases[] = {
        {0, 900, 0, 104, 8},   // all parts searched: the derived point of part 2 and its part
        {8, 900, 0, 104, 8},   // the owner's part holds it
        {7, 900, -1, 55, 7},   // not in the owner's part: unchanged
        {0, 103, -1, 103, 8},  // found only as a point's own id: taken, still -1
        {7, 103, -1, 55, 7},   // that point is not in the owner's part
    };
    for (const Case& k : cases) {
        const int d = t.dim({TwoParts::ref(REF_POINT, 55, k.owner), t.point(2)});
        EXPECT_EQ(dim_ref_section_point_resolve(t.f.m, d, 0, 0, k.stored), k.rc) << k.owner << " " << k.stored;
        const DimRef* r = dim_ref_of(t.f.m, d, 0, 0);
        EXPECT_EQ(r->id, k.id) << k.owner << " " << k.stored;
        EXPECT_EQ(r->owner_id, k.owner_after) << k.owner << " " << k.stored;
        EXPECT_EQ(dim_ref_of(t.f.m, d, 1, 0)->id, 102) << "another reference is left alone";
    }
}

TEST(DimExtents, ASelectionFitsTheDimensionsOnlyOnItsParts)
{
    TwoParts t;
    const int across = t.dim({t.point(2), t.point(3)}, 0);  // (100, 0) to (0, 50)
    const int along = t.dim({t.point(1), t.point(2)}, 0);   // (0, 0) to (100, 0)
    dim_line_offset_set(t.f.m, across, 300, 0);             // its line well away from the other's
    // Each dimension's own box in a plan view.
    auto own = [&](int d) {
        ViewTransform vt{};
        geom_view_apply_kind(&vt, 1, 0, 0, scene_camera_settings(t.f.m), nullptr);
        double box3[6] = {1e9, 1e9, 1e9, -1e9, -1e9, -1e9}, box2[4] = {1e9, 1e9, -1e9, -1e9};
        dim_extents_add(t.f.m, d, 1, &vt, 0, 0, box3, box2, 0, 0);
        return std::vector<double>{box3[0], box3[1], box3[3], box3[4]};
    };
    auto fitted = [&](const std::vector<int>& parts) {
        IntList l = list_of(parts);
        Box2 box;
        dim_extents_selection(t.f.m, &l, box.b, 0, 0);
        list_int_free(&l);
        return std::vector<double>(box.b, box.b + 4);
    };
    const std::vector<double> a = own(along), c = own(across);
    ASSERT_LT(a[0], a[2]);
    ASSERT_LT(c[0], c[2]);
    ASSERT_NE(a, c);
    EXPECT_EQ(fitted({1}), a) << "the dimension across the parts is left out";
    const std::vector<double> both = {std::min(a[0], c[0]), std::min(a[1], c[1]), std::max(a[2], c[2]),
                                      std::max(a[3], c[3])};
    EXPECT_EQ(fitted({1, 2}), both);
    const std::vector<double> none = fitted({2});
    EXPECT_GT(none[0], none[2]) << "both dimensions need part 1";
}

// "Zoom all" of an album view that lists its parts fits only the dimensions on them.
TEST(DimExtents, AnAlbumViewWithAReferenceListFitsItsOwnDimensions)
{
    TwoParts t;
    t.dim({t.point(3), t.point(4)}, 0);  // along part 2: (0, 50) to (100, 50)
    t.dim({t.point(1), t.point(2)}, 0);  // along part 1: (0, 0) to (100, 0)
    ASSERT_NE(album_fix_entity(t.f.m, 1, 2, 1), nullptr);
    auto fitted = [&] {
        double box3[6] = {1e9, 1e9, 1e9, -1e9, -1e9, -1e9}, box2[4] = {1e9, 1e9, -1e9, -1e9};
        dim_extents_all(t.f.m, 1, 0, 0, box3, box2, 1, 2);
        return std::vector<double>(box3, box3 + 6);
    };
    const std::vector<double> all = fitted();
    ASSERT_LT(all[1], 0);
    ASSERT_GT(all[4], 50);
    IntPairList refs{};
    list_intpair_append(8, 4, &refs);  // part 2 (id 8)
    ASSERT_EQ(sheet_entity_set_refs(t.f.m, 1, 2, &refs), 0);
    list_intpair_free(&refs);
    const std::vector<double> listed = fitted();
    EXPECT_NEAR(listed[1] - all[1], 50, 1e-6) << "the dimension on part 1 is left out";
    EXPECT_NEAR(listed[4], all[4], 1e-6);
}

// A dimension widens the 3-D box along the two axes its view shows: a plan view x and y,
// a front view x and z, a side view y and z, the opposite views the same pairs; the third
// axis is left as it was. The measured length spans the first of the two.
TEST(DimExtents, EachViewKindWidensTheAxesItShows)
{
    struct Case {
        int view, dim_kind;  // the dimension measures along the first shown axis, set off along the second
        int shown[2];
        double length;
    } cases[] = {
        {1, 6, {0, 1}, 100}, {2, 7, {0, 2}, 100}, {-2, 7, {0, 2}, 100}, {3, 9, {1, 2}, 80}, {-3, 9, {1, 2}, 80},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.view);
        DimFix f({{0, 0, 0}, {100, 0, 0}, {0, 80, 0}, {0, 0, 60}});
        f.dim(c.dim_kind, {1, 4}, 0, c.view == 1 ? 2 : 1);  // a dimension of another view first
        const int d = f.dim(c.dim_kind, {1, c.shown[0] == 0 ? 2 : 3}, 10, c.view);
        ASSERT_EQ(d, 2);
        ViewTransform vt{};
        geom_view_apply_kind(&vt, c.view, 0, 0, scene_camera_settings(f.m), nullptr);
        double box3[6] = {1e9, 1e9, 1e9, -1e9, -1e9, -1e9}, box2[4] = {1e9, 1e9, -1e9, -1e9};
        for (int k = 1; k <= 2; ++k) dim_extents_add(f.m, k, c.view, &vt, 0, 0, box3, box2, 0, 0);
        const int hidden = 3 - c.shown[0] - c.shown[1];
        EXPECT_EQ(box3[hidden], 1e9);
        EXPECT_EQ(box3[hidden + 3], -1e9);
        EXPECT_GE(box3[c.shown[0] + 3] - box3[c.shown[0]], c.length);
        EXPECT_LT(box3[c.shown[1]], box3[c.shown[1] + 3]);
        EXPECT_EQ(box2[0], 1e9);  // the 2-D box is a free view's
    }
}
