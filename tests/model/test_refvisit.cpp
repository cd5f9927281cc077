#include "model/refclosure.h"
#include "model/refvisit.h"

#include "annotation/secttab.h"

#include "support/failalloc.h"
#include "reffix.h"
#include "geomfix.h"
#include "appearance/hatchface.h"
#include "model/facetab.h"
#include "album/sheetentget.h"
#include "album/sheetlabel.h"
#include "model/entityids.h"
#include "model/partrange.h"
#include "model/fileref.h"
#include "model/userref.h"
#include "support/modelfix.h"
#include "attributes/attrpart.h"
#include "attributes/partprops.h"

#include <algorithm>
#include <map>
#include <utility>
#include <vector>

namespace {

struct Counting {
    int32_t start[REF_KINDS];
    std::map<int, int> calls;  // by kind
};

int add_1000(ProjectModel*, int kind, int id, int, void* user)
{
    if (kind < 1) return id;
    ++static_cast<Counting*>(user)->calls[kind];
    return id + 1000;
}

struct RefFix : ::testing::Test {
    ProjectModel m{};
    RefClosure c{};
    void SetUp() override { reffix_build(&m); }
    ~RefFix() override
    {
        model_closure_free(&c);
        model_free_all(&m);
    }
};

}  // namespace

TEST_F(RefFix, EveryStoredReferenceIsVisitedOnce)
{
    Counting u{};
    sheet_entity_set_typed_ref(&m, 1, 3, 4, 102);
    model_refs_visit_all(&m, add_1000, &u);

    EXPECT_EQ(model_point_link_id(&m, 0, 1, 0), 1102);
    EXPECT_EQ(model_point_link_id(&m, 0, 1, 1), 0);
    EXPECT_EQ(model_edge_link_id(&m, 0, 1), 1003);
    EXPECT_EQ(banding_edge_strip_slot(&m, 1)->first, 1001);
    EXPECT_EQ(model_face_material_id(&m, 1), 1001);
    EXPECT_EQ(hatch_face_def_get(&m, 1), 1001);
    EXPECT_EQ(hatch_face_covering_get(&m, 1), 1001);

    EXPECT_EQ(attr_columns_group_at(&m.part_attrs, 1), 1010);
    EXPECT_EQ(attr_part_world_get(&m, 1), 1001);
    EXPECT_EQ(attr_part_material_id_get(&m, 1), 1002);
    EXPECT_EQ(attr_part_owner_part_id_get(&m, 1), 1102);
    EXPECT_EQ(attr_part_second_part_id_get(&m, 1), 1102);
    EXPECT_EQ(attr_part_core_hatch_get(&m, 1), 1001);
    EXPECT_EQ(attr_columns_group_at(&m.part_attrs, 2), 0);  // unset: not handed over
    EXPECT_EQ(model_part_refpoint_id(&m, 2, 1), 1001);

    EXPECT_EQ(attr_columns_group_at(&m.groups.attrs, 1), 1000);  // the parent goes always
    EXPECT_EQ(group_world_get(&m, 1), 1001);
    EXPECT_EQ(attr_columns_group_at(&m.ngos.attrs, 1), 1010);
    EXPECT_EQ(model_ngo_world_get(&m, 1), 1001);
    EXPECT_EQ(text_part_id_get(&m, 1), 1101);
    EXPECT_EQ(text_get(&m, 1)->world, 1001);
    EXPECT_EQ(leader_get(&m, 1)->part_id, 1102);
    EXPECT_EQ(leader_get(&m, 1)->text_id, 1001);
    IntPairList pairs{};
    model_auxline_points_get(&m, 1, &pairs);
    ASSERT_EQ(pairs.count, 1);
    EXPECT_EQ(pairs.first[1], 1001);
    EXPECT_EQ(pairs.second[1], 1002);
    list_intpair_free(&pairs);

    EXPECT_EQ(banding_strip_material_get(&m, 1), 1002);
    EXPECT_EQ(hatch_def_pattern_id_get(&m, 1), 1001);
    EXPECT_EQ(hatch_def_image_get(&m, 1), 1002);
    EXPECT_EQ(mat_texture_asset_get(&m, 1), 1001);

    EXPECT_EQ(m.curve_pair.first, 1101);
    EXPECT_EQ(m.curve_pair.second, 1102);
    EXPECT_EQ(m.appearance.scene.background.image, 1001);
    EXPECT_EQ(m.appearance.scene.background.replace_image, 1000);  // always
    EXPECT_EQ(m.pictures.items[0].fileref_id, 1002);

    void* cursor = nullptr;
    int kind = 0, id = 0, owner = 0, refs = 0;
    while (model_userref_next(&m, &kind, &id, &owner, &cursor)) {
        ++refs;
        EXPECT_EQ(id, 1102);
    }
    EXPECT_EQ(refs, 1);

    const DimRecord* d = dim_record_get(&m, 0, 1);
    EXPECT_EQ(d->world_id, 1001);
    EXPECT_EQ(d->section_id, 1001);
    EXPECT_EQ(d->refs[0].point_link.link[0].id, 0);
    EXPECT_EQ(d->refs[0].point_link.link[1].id, 1102);
    EXPECT_EQ(d->refs[0].id, 1002);
    EXPECT_EQ(d->refs[0].owner_id, 1101);
    EXPECT_EQ(d->refs[1].id, 1001);  // an edge anchor goes as an edge
    EXPECT_EQ(d->refs[1].owner_id, 1101);
    EXPECT_EQ(d->refs[3].id, 1);  // past the end of the anchors
    EXPECT_EQ(d->param.param_parts.items[1], 1101);

    const AssocSection* sect = sect_get(&m, 1);
    ASSERT_EQ(sect->body_ids.count, 2);
    EXPECT_EQ(sect->body_ids.items[1], 1101);
    EXPECT_EQ(sect->body_ids.items[2], 1102);
    EXPECT_EQ(sect->cut_ids.items[1], 1102);

    const SheetEntity* view = sheet_entity(&m, 1, 1);
    EXPECT_EQ(view->world, 1001);
    EXPECT_EQ(view->detail_source, 1002);
    EXPECT_EQ(view->section_id, 1001);
    EXPECT_EQ(view->file_ref, 1001);
    EXPECT_EQ(view->graphics.files[1], 1002);
    // Parts, groups, objects; the pair of another kind is dropped.
    ASSERT_EQ(view->refs.count, 3);
    const int want[3][2] = {{1101, 4}, {1010, 6}, {1001, 17}};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(view->refs.first[i + 1], want[i][0]) << i;
        EXPECT_EQ(view->refs.second[i + 1], want[i][1]) << i;
    }

    const SheetEntity* plot_dim = sheet_entity(&m, 1, 2);
    EXPECT_EQ(dim_record_get(&m, 1, 2)->world_id, 1001);
    EXPECT_EQ(dim_record_get(&m, 1, 2)->param.param_parts.items[1], 101);
    EXPECT_EQ(plot_dim->attached[0], 1001);
    EXPECT_EQ(plot_dim->attached[1], 1003);

    const ListTableSettings& table = sheet_entity(&m, 1, 3)->list_table;
    EXPECT_EQ(table.plist_id, 1005);
    ASSERT_EQ(table.column_count, 2);
    EXPECT_EQ(table.columns[0].column_id, 1003);
    EXPECT_EQ(table.columns[1].column_id, 1007);
    EXPECT_EQ(sheet_label_target_id(&m, 1, 4), 1102);
    int typed_kind = 0;
    EXPECT_EQ(sheet_entity_typed_ref(&m, 1, 3, &typed_kind), 1102);
    EXPECT_EQ(typed_kind, 4);
    EXPECT_EQ(sheet_entity_typed_ref(&m, 1, 1, &typed_kind), 0);  // none set: none made
}

// A section view is a view entity when its section is found (it is then drawn as the
// section's view kind); its world, detail source and reference list go as a view's.
TEST_F(RefFix, ASectionViewIsVisitedAsTheViewOfItsSection)
{
    struct Case {
        int section_id;
        int world, detail_source, refs;
    };
    for (const Case c : {Case{1, 1001, 1002, 3}, Case{9, 1, 2, 4}}) {
        ProjectModel mm{};
        reffix_build(&mm);
        sect_view_kind_set(&mm, 1, 2);
        SheetEntity* view = sheet_entity(&mm, 1, 1);
        view->kind = -4;
        view->section_id = c.section_id;
        view->file_ref = 0;
        Counting u{};
        model_refs_visit_all(&mm, add_1000, &u);
        view = sheet_entity(&mm, 1, 1);
        EXPECT_EQ(view->world, c.world) << c.section_id;
        EXPECT_EQ(view->detail_source, c.detail_source) << c.section_id;
        EXPECT_EQ(view->section_id, c.section_id + 1000) << c.section_id;
        EXPECT_EQ(view->refs.count, c.refs) << c.section_id;
        if (c.refs == 3) {
            EXPECT_EQ(view->refs.first[1], 1101);
        }
        model_free_all(&mm);
    }
}

TEST_F(RefFix, OnlySectionPartFacesHandTheirLinkOver)
{
    ASSERT_GE(model_face_aux_ensure(&m), 0);
    model_face_aux_first_set(&m, 1, 1, 4);
    for (const int kind : {11, 12, 1}) {
        model_part_kind_set(&m, 1, kind);
        Counting u{};
        model_refs_visit_all(&m, add_1000, &u);
        // An unset link goes too, but only for the faces of a section part.
        EXPECT_EQ(model_face_aux_second(&m, 1, 1), kind == 1 ? 0 : 1000) << kind;
        model_face_aux_second_set(&m, 1, 1, 0);
    }
}

TEST_F(RefFix, StartIndexesSkipTheFirstEntitiesOfAKind)
{
    // Links on every point; part 1 holds points 1..4, part 2 points 5, 6.
    for (int i = 1; i <= 6; ++i) {
        model_point_link_kind_set(&m, 0, i, 1, 1);
        model_point_link_id_set(&m, 0, i, 1, i);
    }
    Counting u{};
    u.start[1] = 3;
    model_refs_visit_all(&m, add_1000, &u);
    for (int i = 1; i <= 6; ++i) EXPECT_EQ(model_point_link_id(&m, 0, i, 1), i >= 4 ? i + 1000 : i) << i;

    // An unsigned start of 0x7fffffff or more on a top-level kind begins at 1.
    Counting all{};
    all.start[4] = -1;
    model_refs_visit_all(&m, add_1000, &all);
    EXPECT_EQ(attr_part_world_get(&m, 1), 2001);
}

namespace {

// Part p of six: points 3p-2 .. 3p, face p, edge p. Each entry holds one reference that
// names it: point i (4, 1000 + i), edge e (1, 2000 + e), face f material 3000 + f and a
// section link (5, 4000 + f).
void geometry_build(ProjectModel* m)
{
    std::vector<FixPart> parts;
    for (int p = 1; p <= 6; ++p)
        parts.push_back(FixPart{3, {{3 * p - 2, 3 * p - 1, 3 * p}}, {{3 * p - 2, 3 * p - 1, p, 0}}});
    fix_build(m, parts);
    ASSERT_GE(model_point_links_create(m), 0);
    ASSERT_GE(model_edge_links_ensure(m), 0);
    ASSERT_GE(model_face_materials_ensure(m), 0);
    ASSERT_GE(model_face_aux_ensure(m), 0);
    for (int i = 1; i <= 18; ++i) {
        model_point_link_kind_set(m, 0, i, 0, 4);
        model_point_link_id_set(m, 0, i, 0, 1000 + i);
    }
    for (int k = 1; k <= 6; ++k) {
        model_edge_link_kind_set(m, 0, k, 1);
        model_edge_link_id_set(m, 0, k, 2000 + k);
        model_face_material_set(m, k, 3000 + k);
        model_face_aux_first_set(m, 0, k, 5);
        model_face_aux_second_set(m, 0, k, 4000 + k);
    }
}

struct Seen {
    int32_t start[REF_KINDS];
    std::map<std::pair<int, int>, int> count;  // (kind, id) -> visits
};

int record(ProjectModel*, int kind, int id, int, void* user)
{
    if (kind >= 1 && id != 0) ++static_cast<Seen*>(user)->count[{kind, id}];
    return id;
}

}  // namespace

// A pass over all parts joins the runs of parts that follow each other in the tables:
// every part's entries are still visited as often as parts hold them, wherever they lie.
TEST(RefVisitParts, EveryPartsGeometryIsVisitedAsItsRangesSay)
{
    struct Layout {
        const char* what;
        std::array<std::array<int, 2>, 6> units;  // part p holds entries of parts a .. b
        int section_part = 0;
        std::array<int, 4> start{};  // start indexes of points, edges, faces (1..3)
    };
    const Layout layouts[] = {
        {"table order", {{{1, 1}, {2, 2}, {3, 3}, {4, 4}, {5, 5}, {6, 6}}}},
        {"reversed", {{{6, 6}, {5, 5}, {4, 4}, {3, 3}, {2, 2}, {1, 1}}}},
        {"overlapping, empty and out of order", {{{1, 2}, {2, 2}, {0, -1}, {4, 6}, {4, 4}, {3, 3}}}},
        {"a section part between others", {{{1, 1}, {2, 2}, {3, 3}, {4, 4}, {5, 5}, {6, 6}}}, 3},
        {"start indexes", {{{1, 1}, {2, 2}, {3, 3}, {4, 4}, {5, 5}, {6, 6}}}, 0, {0, 4, 2, 5}},
    };
    for (const Layout& l : layouts) {
        SCOPED_TRACE(l.what);
        HeapModel m;
        geometry_build(m);
        std::map<std::pair<int, int>, int> want;
        for (int p = 1; p <= 6; ++p) {
            const auto [a, b] = l.units[size_t(p - 1)];
            model_part_range_set(m, RANGE_POINTS, p, a > b ? PartRange{0, -1} : PartRange{3 * a - 2, 3 * b});
            model_part_range_set(m, RANGE_EDGES, p, a > b ? PartRange{0, -1} : PartRange{a, b});
            model_part_range_set(m, RANGE_FACES, p, a > b ? PartRange{0, -1} : PartRange{a, b});
            for (int i = std::max(3 * a - 2, l.start[1] + 1); a <= b && i <= 3 * b; ++i) ++want[{4, 1000 + i}];
            for (int e = std::max(a, l.start[2] + 1); e <= b; ++e) ++want[{1, 2000 + e}];
            for (int f = std::max(a, l.start[3] + 1); f <= b; ++f) {
                ++want[{28, 3000 + f}];
                if (p == l.section_part) ++want[{5, 4000 + f}];
            }
        }
        if (l.section_part) {
            model_part_kind_set(m, l.section_part, 11);
            ASSERT_EQ(model_section_tables_reserve(m, 1), 0);
            sect_count_set(m, 1);  // its role comes with the project's sections
        }
        Seen seen{};
        for (int k = 1; k <= 3; ++k) seen.start[k] = l.start[size_t(k)];
        model_refs_visit_all(m, record, &seen);
        EXPECT_EQ(seen.count, want);
    }
}

namespace {

// Counts the parts' own references (ids 10000 .. 99999) in a Seen and moves them up by
// 100000.
int bump_part_refs(ProjectModel*, int kind, int id, int, void* user)
{
    if (id < 10000 || id >= 100000) return id;
    ++static_cast<Seen*>(user)->count[{kind, id}];
    return id + 100000;
}

}  // namespace

// A pass over all parts reads their group and world ids and attribute counts a slice of
// parts at a time: every part's own references are still visited once and written back
// to that part, across slices and for parts without them.
TEST(RefVisitParts, PartsOwnReferencesGoBackToTheirPart)
{
    constexpr int n = 4100;  // more than one slice
    HeapModel m;
    fix_build(m, std::vector<FixPart>(n, FixPart{1, {}, {}}));
    std::map<std::pair<int, int>, int> want;
    for (int p = 1; p <= n; ++p) {
        if (p % 2) {
            ASSERT_GE(attr_columns_group_set(&m->part_attrs, m->parts.slots, p, 10000 + p), 0);
            ++want[{6, 10000 + p}];
        }
        if (p % 3 == 0) {
            ASSERT_GE(attr_part_world_set(m, p, 20000 + p), 0);
            ++want[{30, 20000 + p}];
        }
        if (p % 5 == 0) {
            ASSERT_GE(attr_part_material_id_set(m, p, 30000 + p), 0);
            ++want[{28, 30000 + p}];
        }
        if (p % 7 == 0) {
            ASSERT_GE(attr_part_attr_add_int64(m, p, -(40000 + p), 0, 1), 0);
            ++want[{21, 40000 + p}];
        }
        if (p % 11 == 0) {
            ASSERT_GE(attr_part_owner_part_id_set(m, p, 50000 + p), 0);
            ++want[{4, 50000 + p}];
        }
        if (p % 13 == 0) {
            ASSERT_GE(attr_part_core_hatch_set(m, p, 60000 + p, 0), 0);
            ++want[{42, 60000 + p}];
        }
    }
    Seen seen{};
    model_refs_visit_all(m, bump_part_refs, &seen);
    EXPECT_EQ(seen.count, want);
    for (int p = 1; p <= n; ++p) {
        ASSERT_EQ(attr_columns_group_at(&m->part_attrs, p), p % 2 ? 110000 + p : 0) << p;
        // The stored world, read from the column: the model has no worlds of its own.
        ASSERT_EQ(attr_columns_world_at(&m->part_attrs, p), p % 3 == 0 ? 120000 + p : 0) << p;
        ASSERT_EQ(attr_part_material_id_get(m, p), p % 5 == 0 ? 130000 + p : 0) << p;
        ASSERT_EQ(attr_part_owner_part_id_get(m, p), p % 11 == 0 ? 150000 + p : 0) << p;
        ASSERT_EQ(attr_part_core_hatch_get(m, p), p % 13 == 0 ? 160000 + p : 0) << p;
    }
}

// The visitor reads the parts' id properties a column at a time: every window of parts,
// inside the table or reaching past either end, reads as the single getter gives each.
TEST(RefVisitParts, IntColumnsReadAsTheGetterGivesEachPart)
{
    constexpr int n = 12;
    HeapModel m;
    fix_build(m, std::vector<FixPart>(n, FixPart{1, {}, {}}));
    for (int p = 2; p <= n; p += 3) ASSERT_GE(attr_part_material_id_set(m, p, 700 + p), 0);
    for (PartIntColumn column : {PART_MATERIAL_ID, PART_FLAT_DATA}) {  // stored, and absent with default 1
        for (auto [first, count] : {std::pair{1, n}, {-2, 5}, {n - 2, 6}, {5, 0}, {n + 3, 2}}) {
            std::vector<int32_t> got(size_t(count) + 1, -99);
            attr_part_ints_read(m, column, first, count, got.data());
            for (int k = 0; k < count; ++k)
                EXPECT_EQ(got[size_t(k)], attr_part_int_get(m, column, first + k)) << column << " part " << first + k;
            EXPECT_EQ(got[size_t(count)], -99);  // nothing past the window
        }
    }
}

TEST_F(RefFix, ClosureOfAPartHoldsWhatItUses)
{
    model_closure_push(4, 1, &c);
    ASSERT_EQ(model_closure_compute(&m, 1, &c), 0);
    for (auto [kind, index] : {std::pair{28, 1}, {28, 2}, {33, 1}, {33, 2}, {42, 1}, {43, 1}, {6, 1}, {30, 1}, {4, 2}})
        EXPECT_EQ(model_closure_includes(kind, index, &c), 1) << kind << " " << index;
    EXPECT_EQ(model_closure_includes(5, 1, &c), 0);   // nothing of the part names the text
    EXPECT_EQ(model_closure_includes(17, 1, &c), 0);
    EXPECT_EQ(model_closure_includes(1, 3, &c), 1);   // child kinds are always in
    EXPECT_EQ(model_closure_includes(44, 1, &c), 0);

    // A seed given with flag 0 is marked -2, so it does not count as included.
    RefClosure seeds{};
    model_closure_push(4, 2, &seeds);
    model_closure_compute(&m, 0, &seeds);
    EXPECT_EQ(model_closure_includes(4, 2, &seeds), 0);
    EXPECT_EQ(model_closure_mark(&m, 4, 2, -1, &seeds), 1);
    EXPECT_EQ(model_closure_mark(&m, 4, 2, 7, &seeds), 1);  // the old value stays
    EXPECT_EQ(seeds.marks[4][2], -2);
    EXPECT_EQ(model_closure_mark(&m, 4, 3, -1, &seeds), -1);
    EXPECT_EQ(model_closure_mark(&m, 0, 1, -1, &seeds), -1);
    model_closure_new_index_set(4, 2, 9, &seeds);
    EXPECT_EQ(model_closure_new_index(4, 2, &seeds), 9);
    model_closure_new_index_set(4, 99, 9, &seeds);  // outside the marks: nothing
    EXPECT_EQ(model_closure_new_index(4, 99, &seeds), 0);
    model_closure_free(&seeds);
}

TEST(RefClosure, APartWithOnlyAFaceMaterialReachesIt)
{
    ProjectModel m{};
    // Part 2's face 2 in material 2, part 1's face 1 in material 1.
    fix_build(&m, {FixPart{3, {{1, 2, 3}}, {}}, FixPart{3, {{4, 5, 6}}, {}}});
    int at = 0;
    mat_add(&m, &at, 1);
    mat_add(&m, &at, 1);
    ASSERT_GE(model_face_materials_ensure(&m), 0);
    model_face_material_set(&m, 1, mat_id_get(&m, 1));
    model_face_material_set(&m, 2, mat_id_get(&m, 2));
    RefClosure c{};
    model_closure_push(4, 2, &c);
    EXPECT_EQ(model_closure_compute(&m, 1, &c), 0);
    EXPECT_EQ(model_closure_includes(28, 2, &c), 1);
    EXPECT_EQ(model_closure_includes(28, 1, &c), 0);
    model_closure_free(&c);
    model_free_all(&m);
}

TEST_F(RefFix, ReachabilityMarksUsedHatchingsOnly)
{
    int unused = 0;
    ASSERT_EQ(hatch_def_add(&m, &unused, 1), 0);
    ASSERT_EQ(model_reachability_compute(&m, 0x10, &c), 0);
    EXPECT_EQ(c.marks[42][1], -1);
    EXPECT_EQ(c.marks[43][1], -1);
    EXPECT_EQ(c.marks[42][unused], 0);
    // Kinds outside the mask are roots, not marked.
    EXPECT_EQ(model_closure_includes(28, 1, &c), 0);
}

// What only the global references name is reached through them: a file reference used
// by the background's replacement texture alone.
TEST_F(RefFix, ReachabilityFollowsTheGlobalReferences)
{
    int only_background = 0, unused = 0;
    ASSERT_EQ(fileref_append(&m, &only_background, 1), 0);
    ASSERT_EQ(fileref_append(&m, &unused, 1), 0);
    m.appearance.scene.background.replace_image = fileref_id_from_index(&m, only_background);
    ASSERT_EQ(model_reachability_compute(&m, 0x04, &c), 0);
    EXPECT_EQ(c.marks[33][only_background], -1);
    EXPECT_EQ(c.marks[33][1], -1);  // the background's texture and a view's file
    EXPECT_EQ(c.marks[33][unused], 0);
}

// Filing a user reference again under its new target moves it in the target order;
// each one is still handed over once.
TEST(RefVisitUserRefs, EachIsVisitedOnceWhateverItsNewTarget)
{
    ProjectModel m{};
    const char16_t* names[] = {u"a", u"b", u"c"};
    for (int k = 0; k < 3; ++k) ASSERT_EQ(model_userref_set(&m, 4, k + 1, 0, names[k], 0), 0);
    struct Seen {
        std::vector<int> ids;
    } seen;
    // Reverses the order of the targets: 1 -> 9, 2 -> 8, 3 -> 7.
    auto reverse = [](ProjectModel*, int kind, int id, int, void* user) {
        if (kind != 4 || id == 0) return id;  // the curve pair is unset
        static_cast<Seen*>(user)->ids.push_back(id);
        return 10 - id;
    };
    model_global_refs_visit(&m, reverse, &seen);
    std::sort(seen.ids.begin(), seen.ids.end());
    EXPECT_EQ(seen.ids, (std::vector<int>{1, 2, 3}));
    std::vector<int> ids;
    void* cursor = nullptr;
    int kind = 0, id = 0, owner = 0;
    while (model_userref_next(&m, &kind, &id, &owner, &cursor)) ids.push_back(id);
    EXPECT_EQ(ids, (std::vector<int>{7, 8, 9}));
    model_free_all(&m);
}

TEST_F(RefFix, AFailedAllocationIsKeptAndTheWalkGoesOn)
{
    // What the walk reaches with all the memory it wants.
    std::vector<std::pair<int, int>> reached;
    {
        RefClosure r{};
        model_closure_push(4, 1, &r);
        ASSERT_EQ(model_closure_compute(&m, 1, &r), 0);
        for (int kind = 0; kind < REF_KINDS; ++kind)
            for (int i = 1; i <= r.mark_sizes[kind]; ++i)
                if (model_closure_includes(kind, i, &r) == 1) reached.push_back({kind, i});
        model_closure_free(&r);
    }
    ASSERT_GT(reached.size(), 2u);
    long runs = fail_each_allocation([&](long, const FailAlloc& f) {
        RefClosure r{};
        model_closure_push(4, 1, &r);
        const int rc = model_closure_compute(&m, 1, &r);
        EXPECT_EQ(rc, r.error);
        std::vector<std::pair<int, int>> got;
        for (int kind = 0; kind < REF_KINDS; ++kind)
            for (int i = 1; i <= r.mark_sizes[kind]; ++i)
                if (model_closure_includes(kind, i, &r) == 1) got.push_back({kind, i});
        if (f.failures() > 0 && rc != 0) {
            EXPECT_EQ(rc, -8001);
            for (const auto& e : got)  // less, never more
                EXPECT_NE(std::find(reached.begin(), reached.end(), e), reached.end()) << e.first << " " << e.second;
        } else {
            // Without failures, or when only a shrinking of the stack failed: the whole walk.
            EXPECT_EQ(rc, 0);
            EXPECT_EQ(got, reached);
        }
        model_closure_free(&r);
    });
    EXPECT_GT(runs, 3);

    // The marks of parts cannot be made: the part is not marked, the rest still is.
    RefClosure r{};
    model_closure_push(4, 1, &r);
    {
        FailAlloc f(1);  // the seed is on the stack already: the first allocation is the part marks
        EXPECT_EQ(model_closure_compute(&m, 1, &r), -8001);
    }
    EXPECT_EQ(model_closure_includes(4, 1, &r), 0);
    EXPECT_EQ(model_closure_includes(28, 1, &r), 1);
    model_closure_free(&r);
}

TEST(RefClosure, StackSizes)
{
    RefPending* s = nullptr;
    int64_t cap = 0;
    ASSERT_EQ(model_closure_stack_resize(&s, &cap, 1), 0);
    EXPECT_EQ(cap, 32);
    ASSERT_EQ(model_closure_stack_resize(&s, &cap, 200), 0);
    EXPECT_EQ(cap, 256);
    ASSERT_EQ(model_closure_stack_resize(&s, &cap, 10), 0);
    EXPECT_EQ(cap, 32);  // halved while 10 <= c / 4 and c >= 64
    EXPECT_EQ(model_closure_stack_resize(&s, &cap, int64_t(1) << 62), -8002);
    EXPECT_EQ(cap, 32);
    ASSERT_EQ(model_closure_stack_resize(&s, &cap, 0), 0);
    EXPECT_EQ(s, nullptr);
    EXPECT_EQ(cap, 0);
}

// Hatch records loaded with the faces are visited like those set one by one; a face
// column that never held one is passed over without a call.
TEST(RefVisitHatch, LoadedRecordsAreVisited)
{
    for (bool loaded : {false, true}) {
        ProjectModel m{};
        fix_build(&m, {FixPart{3, {{1, 2, 3}}, {}}, FixPart{3, {{4, 5, 6}}, {}}});
        std::vector<HatchFaceRecord> records(3, HatchFaceRecord{});  // faces 1..2 from index 1
        records[2].field[HATCH_FACE_DEF] = 7;
        if (loaded) {
            ASSERT_EQ(model_face_hatch_records_load(&m, records.data()), 0);
        }
        Counting u{};
        model_refs_visit_all(&m, add_1000, &u);
        EXPECT_EQ(u.calls[42], loaded ? 1 : 0);
        EXPECT_EQ(hatch_face_def_get(&m, 2), loaded ? 1007 : 0);
        EXPECT_EQ(hatch_face_def_get(&m, 1), 0);
        model_free_all(&m);
    }
}

// A reference to a point, edge, face or reference point marks the part that owns it, found
// by the owner id the reference carries; a top-level kind is found by the value itself.
// The parts' ids are not their indexes, so an id read as the other one finds nothing.
TEST(RefClosure, ChildKindReferencesMarkTheirOwnerById)
{
    ProjectModel m{};
    fix_build(&m, {FixPart{1, {}, {}}, FixPart{1, {}, {}}, FixPart{1, {}, {}}});
    for (int p = 1; p <= 3; ++p) ASSERT_EQ(model_entity_id_set(&m, 4, p, 500 + p), 0);
    struct Case {
        int kind, value, owner_id;
        int marked;  // the part index marked, 0 for none
    } cases[] = {
        {1, 2, 503, 3},    // a point of part 3
        {3, 1, 502, 2},    // a face of part 2
        {16, 3, 503, 3},   // a reference point of part 3
        {2, 503, 0, 0},    // an edge without its owner id
        {4, 502, 0, 2},    // a part by its own id
        {4, 2, 503, 0},    // a part id that names no part
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << "kind " << k.kind << " value " << k.value << " owner " << k.owner_id);
        RefClosure c{};
        EXPECT_EQ(model_closure_visit_cb(&m, k.kind, k.value, k.owner_id, &c), k.value);
        std::vector<int> marked;
        for (int p = 1; p <= 3; ++p)
            if (c.marks[4] && c.marks[4][p] == -1) marked.push_back(p);
        EXPECT_EQ(marked, k.marked ? std::vector<int>{k.marked} : std::vector<int>{});
        ASSERT_EQ(c.stack_count, k.marked ? 1 : 0);
        if (k.marked) {
            EXPECT_EQ(c.stack[0].index, k.marked);
        }
        model_closure_free(&c);
    }
    model_free_all(&m);
}
