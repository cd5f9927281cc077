#include "model/modelmerge.h"

#include "support/failalloc.h"
#include "appearance/camset.h"
#include "model/change.h"
#include "model/matmerge.h"
#include "model/options.h"
#include "model/rangeshift.h"
#include "reffix.h"

#include <vector>

namespace {

void note(ProjectModel*, int, const IntList*, int32_t* flags, void* user)
{
    static_cast<std::vector<int32_t>*>(user)->push_back(*flags);
}

int add_material(ProjectModel* m, const char16_t* name, double value)
{
    int at = 0;
    EXPECT_EQ(mat_add(m, &at, 1), 0);
    mat_name_set(m, at, name);
    mat_attr_set_double(m, at, 7, value);
    return at;
}

struct MergeFix : ::testing::Test {
    ProjectModel r{}, in{};
    ~MergeFix() override
    {
        model_free_all(&in);
        model_free_all(&r);
    }
};

}  // namespace

TEST_F(MergeFix, GeometryIsAppendedBehindTheReceivingTables)
{
    fix_build(&r, {FixPart{10, {{1, 2, 3}}, {{1, 2, 1, 0}}}});
    model_unit_set(&r, u"mm");
    // Incoming part 2 (points 4..8, face 2, edge 2) after a part 1 of its own.
    fix_build(&in, {FixPart{3, {{1, 2, 3}}, {{1, 2, 1, 0}}}, FixPart{5, {{-6, 8, 7}}, {{-6, 8, 2, 0}}}});
    model_unit_set(&in, u"m");
    model_part_kind_set(&in, 2, 0);
    int32_t parts = 0, groups = 0;
    double scale = 0;
    ASSERT_EQ(model_merge(&r, &in, &parts, &groups, &scale, nullptr, 0, false, false), 0);
    EXPECT_EQ(parts, 2);
    EXPECT_EQ(groups, 0);
    EXPECT_DOUBLE_EQ(scale, 1000.0);
    EXPECT_EQ(std::u16string(model_unit_name(&r)), u"mm");  // the receiving model had points
    ASSERT_EQ(r.parts.count, 3);
    EXPECT_EQ(fix_ranges(&r, 2), (std::array<int, 6>{11, 13, 2, 2, 2, 2}));
    EXPECT_EQ(fix_ranges(&r, 3), (std::array<int, 6>{14, 18, 3, 3, 3, 3}));
    EXPECT_EQ(fix_face(&r, 2), (std::vector<int>{11, 12, 13}));
    EXPECT_EQ(fix_face(&r, 3), (std::vector<int>{-16, 18, 17}));
    EXPECT_EQ(fix_edge(&r, 2), (FixEdge{11, 12, 2, 0}));
    EXPECT_EQ(fix_edge(&r, 3), (FixEdge{-16, 18, 3, 0}));
    EXPECT_EQ(model_part_kind(&r, 3), 95);
    EXPECT_EQ(model_part_kind(&in, 2), 95);
}

// Merged groups keep their angle, box words and flags; merged attribute-only objects keep
// their layer, whatever the receiving model's current layer.
TEST_F(MergeFix, GroupsAndAttributeOnlyObjectsKeepTheirOwnValues)
{
    fix_build(&r, {FixPart{3, {}, {}}});
    ASSERT_EQ(group_table_reserve(&r, 3), 0);
    group_count_set(&r, 1);
    group_id_set_raw(&r, 1, 10);
    group_last_id_sync(&r);
    ASSERT_EQ(model_ngo_append(&r, 1), 1);
    opt_current_layer_set(&r, 3);

    fix_build(&in, {FixPart{3, {}, {}}});
    ASSERT_EQ(group_table_reserve(&in, 4), 0);
    group_count_set(&in, 2);
    for (int g = 1; g <= 2; ++g) {
        group_id_set_raw(&in, g, g);
        group_angle_set(&in, g, 15.0 * g);
        group_bb_ori_set(&in, g, 20 + g);
        group_bb_zoom_set(&in, g, 30 + g);
        group_flag_bits_set(&in, g, 40 + g);
        group_flags_set(&in, g, 50 + g);
    }
    group_last_id_sync(&in);
    for (int o = 1; o <= 2; ++o) {
        ASSERT_EQ(model_ngo_append(&in, 1), o);
        ASSERT_EQ(model_ngo_value_set(&in, o, 6 + o), 0);
    }

    ASSERT_EQ(model_merge(&r, &in, nullptr, nullptr, nullptr, nullptr, 0, false, false), 0);
    ASSERT_EQ(r.groups.count, 3);
    for (int g = 2; g <= 3; ++g) {
        SCOPED_TRACE(g);
        const int i = g - 1;
        EXPECT_DOUBLE_EQ(group_angle_get(&r, g), 15.0 * i);
        EXPECT_EQ(group_bb_ori_get(&r, g), 20 + i);
        EXPECT_EQ(group_bb_zoom_get(&r, g), 30 + i);
        EXPECT_EQ(group_flag_bits_get(&r, g), 40 + i);
        EXPECT_EQ(group_flags_get(&r, g), 50 + i);
    }
    ASSERT_EQ(model_ngo_count(&r), 3);
    EXPECT_EQ(model_ngo_value(&r, 2), 7);
    EXPECT_EQ(model_ngo_value(&r, 3), 8);
}

// Merged parts keep their owner groups: each points at the merged group it was in, under
// that group's id in the receiving model; the receiving part keeps its own.
TEST_F(MergeFix, MergedPartsKeepTheirOwnerGroups)
{
    fix_build(&r, {FixPart{3, {}, {}}});
    ASSERT_EQ(group_table_reserve(&r, 3), 0);
    group_count_set(&r, 1);
    group_id_set_raw(&r, 1, 10);
    group_last_id_sync(&r);
    attr_columns_group_set(&r.part_attrs, r.parts.slots + 2, 1, 10);

    fix_build(&in, {FixPart{3, {}, {}}, FixPart{3, {}, {}}});
    ASSERT_EQ(group_table_reserve(&in, 4), 0);
    group_count_set(&in, 2);
    for (int g = 1; g <= 2; ++g) group_id_set_raw(&in, g, g);
    group_last_id_sync(&in);
    attr_columns_group_set(&in.part_attrs, in.parts.slots + 2, 1, 2);
    attr_columns_group_set(&in.part_attrs, in.parts.slots + 2, 2, 1);

    ASSERT_EQ(model_merge(&r, &in, nullptr, nullptr, nullptr, nullptr, 0, false, false), 0);
    ASSERT_EQ(r.parts.count, 3);
    ASSERT_EQ(r.groups.count, 3);
    // The incoming ids move past the receiving model's 10.
    EXPECT_EQ(group_id_from_index(&r, 2), 11);
    EXPECT_EQ(group_id_from_index(&r, 3), 12);
    EXPECT_EQ(group_index_from_id(&r, 12), 3);
    EXPECT_EQ(attr_columns_group_at(&r.part_attrs, 1), 10);
    EXPECT_EQ(attr_columns_group_at(&r.part_attrs, 2), 12);
    EXPECT_EQ(attr_columns_group_at(&r.part_attrs, 3), 11);
}

// A part without faces or edges keeps its empty ranges right after the part before it,
// so the merged parts' ranges still follow one another.
TEST_F(MergeFix, EmptyRangesStayAfterThePreviousPart)
{
    fix_build(&r, {FixPart{3, {{1, 2, 3}}, {{1, 2, 1, 0}}}});
    fix_build(&in, {FixPart{2, {}, {}}, FixPart{3, {{3, 4, 5}}, {{3, 4, 1, 0}}}});
    ASSERT_EQ(model_merge(&r, &in, nullptr, nullptr, nullptr, nullptr, 0, false, false), 0);
    ASSERT_EQ(r.parts.count, 3);
    EXPECT_EQ(fix_ranges(&r, 2), (std::array<int, 6>{4, 5, 2, 1, 2, 1}));
    EXPECT_EQ(fix_ranges(&r, 3), (std::array<int, 6>{6, 8, 2, 2, 2, 2}));
    EXPECT_EQ(model_part_of_face(&r, 2, 0), 3);
}

// When the group table cannot grow no group is merged, but the attribute-only objects
// still are.
TEST_F(MergeFix, GroupsThatFindNoRoomLeaveTheObjectsToMerge)
{
    fix_build(&r, {FixPart{1, {}, {}}});
    fix_build(&in, {FixPart{1, {}, {}}});
    ASSERT_EQ(group_table_reserve(&in, 40), 0);
    group_count_set(&in, 40);
    for (int g = 1; g <= 40; ++g) group_id_set_raw(&in, g, g);
    group_last_id_sync(&in);
    ASSERT_EQ(model_ngo_append(&in, 1), 1);
    int rc = -1;
    {
        FailAlloc f;
        f.set_max_request(100000);  // the group records of 40 groups need more at once
        rc = model_merge(&r, &in, nullptr, nullptr, nullptr, nullptr, 0, false, false);
    }
    ASSERT_EQ(rc, 0);
    EXPECT_EQ(r.groups.count, 0);
    EXPECT_EQ(model_ngo_count(&r), 1);
}

// Points that no part holds come along into the receiving model's free area, with
// their ids and links; the parts' points stay with their parts.
TEST_F(MergeFix, PointsOutsideEveryPartComeAlong)
{
    fix_build(&r, {FixPart{3, {{1, 2, 3}}, {}}});
    fix_build(&in, {FixPart{2, {}, {}}, FixPart{3, {{3, 4, 5}}, {}}});
    ASSERT_EQ(model_part_point_append(&in, 0, 7, 8, 9, 0), 6);
    ASSERT_EQ(model_part_point_append(&in, 0, -1, -2, -3, 0), 7);
    ASSERT_EQ(model_point_ids_ensure(&in), 0);
    model_point_id_set(&in, 0, 4, 44);
    model_point_id_set(&in, 0, 7, 77);
    ASSERT_EQ(model_point_links_create(&in), 0);
    model_point_link_kind_set(&in, 0, 6, 1, 5);
    model_point_link_id_set(&in, 0, 6, 1, 12);

    ASSERT_EQ(model_merge(&r, &in, nullptr, nullptr, nullptr, nullptr, 0, false, false), 0);
    ASSERT_EQ(model_point_count(&r), 10);
    EXPECT_EQ(fix_ranges(&r, 3)[0], 6);
    EXPECT_EQ(fix_ranges(&r, 3)[1], 8);
    // The merge renumbers the ids of the parts' points (44 becomes 1); a point of no part
    // keeps its id, which no lookup by id finds.
    EXPECT_EQ(model_point_id(&r, 0, 7), 1);  // the second part's second point
    double p[3];
    model_point_get(&r, 0, 9, p);
    EXPECT_EQ((std::vector<double>{p[0], p[1], p[2]}), (std::vector<double>{7, 8, 9}));
    model_point_get(&r, 0, 10, p);
    EXPECT_EQ((std::vector<double>{p[0], p[1], p[2]}), (std::vector<double>{-1, -2, -3}));
    EXPECT_EQ(model_point_id(&r, 0, 9), 0);
    EXPECT_EQ(model_point_id(&r, 0, 10), 77);
    EXPECT_EQ(model_point_link_kind(&r, 0, 9, 1), 5);
    EXPECT_EQ(model_point_link_id(&r, 0, 9, 1), 12);
    EXPECT_EQ(model_part_of_point(&r, 9, 0), 0);
}

// After the merge the group reference-point counter is the largest id present, not the
// larger of the two counters: ids handed out once and gone since are not counted.
TEST(MergeGroups, TheReferencePointCounterIsTheLargestIdPresent)
{
    auto group_points = [](ProjectModel* m, int groups, std::vector<int> ids) {
        ASSERT_EQ(group_table_reserve(m, groups + 2), 0);
        group_count_set(m, groups);
        for (int g = 1; g <= groups; ++g) group_id_set_raw(m, g, g);
        group_last_id_sync(m);
        for (size_t k = 0; k < ids.size(); ++k) {
            const int g = groups - int(k % size_t(groups));  // the last group first
            const int col = model_refpoint_append(m, g, double(k), 0, 0, &m->groups.refpoints, 0);
            ASSERT_GT(col, 0);
            group_refpoint_id_set(m, g, col, ids[k]);
        }
    };
    struct Case {
        std::vector<int> incoming;
        int counter;
    } cases[] = {{{}, 5}, {{3}, 51}, {{9, 4, 2}, 53}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.counter);
        ProjectModel r{}, in{};
        fix_build(&r, {FixPart{1, {}, {}}});
        group_points(&r, 1, {5});
        group_refpoint_last_id_set(&r, 50);  // ids up to 50 were handed out once
        fix_build(&in, {FixPart{1, {}, {}}});
        group_points(&in, 2, c.incoming);
        group_refpoint_last_id_set(&in, 60);
        ASSERT_EQ(model_merge(&r, &in, nullptr, nullptr, nullptr, nullptr, 1, false, false), 0);
        ASSERT_EQ(r.groups.count, 3);
        EXPECT_EQ(group_refpoint_max_id(&r), c.counter);
        EXPECT_EQ(r.groups.refpoints.last_id, c.counter);
        model_free_all(&in);
        model_free_all(&r);
    }
}

TEST_F(MergeFix, EqualMaterialsAreSharedAndReferencesRedirected)
{
    fix_build(&r, {FixPart{3, {{1, 2, 3}}, {}}});
    add_material(&r, u"Oak", 1.0);
    const int oak = add_material(&r, u"Walnut", 2.0);
    // The materials are incoming part 2's and its face 2's, after a part 1 without any.
    fix_build(&in, {FixPart{3, {{1, 2, 3}}, {}}, FixPart{3, {{4, 5, 6}}, {}}});
    const int same = add_material(&in, u"Walnut", 2.0);
    const int other = add_material(&in, u"Beech", 3.0);
    ASSERT_GE(model_face_materials_ensure(&in), 0);
    model_face_material_set(&in, 2, mat_id_get(&in, same));
    attr_part_material_id_set(&in, 2, mat_id_get(&in, same));
    attr_part_owner_part_id_set(&in, 1, 0);
    attr_part_owner_part_id_set(&in, 2, 0);

    RefClosure sel{};
    model_closure_push(28, same, &sel);
    model_closure_push(28, other, &sel);
    ASSERT_EQ(model_closure_compute(&in, 1, &sel), 0);
    ASSERT_EQ(model_merge(&r, &in, nullptr, nullptr, nullptr, &sel, 0, false, false), 0);
    EXPECT_EQ(mat_count(&r), 3);  // Beech appended, Walnut shared
    EXPECT_EQ(model_closure_new_index(28, same, &sel), oak);
    EXPECT_EQ(model_closure_new_index(28, other, &sel), 3);
    EXPECT_EQ(model_face_material_id(&r, 2), 0);
    EXPECT_EQ(model_face_material_id(&r, 3), mat_id_get(&r, oak));
    EXPECT_EQ(attr_part_material_id_get(&r, 2), 0);
    EXPECT_EQ(attr_part_material_id_get(&r, 3), mat_id_get(&r, oak));
    EXPECT_GT(mat_id_get(&r, 3), mat_id_get(&r, 2));  // ids stay ascending
    model_closure_free(&sel);
}

TEST_F(MergeFix, AHatchingOutsideTheSelectionIsNeitherCopiedNorMapped)
{
    reffix_build(&in);
    sect_count_set(&in, 0);  // a merge deletes section bodies, and the fixture's section cuts both parts
    int at = 0;
    ASSERT_EQ(hatch_def_add(&r, &at, 1), 0);
    RefClosure sel{};
    model_closure_push(28, 2, &sel);  // the strip's material only
    ASSERT_EQ(model_closure_compute(&in, 1, &sel), 0);
    ASSERT_EQ(model_merge(&r, &in, nullptr, nullptr, nullptr, &sel, 0, false, false), 0);
    EXPECT_EQ(hatch_def_count(&r), 1);
    EXPECT_EQ(mat_count(&r), 1);
    // The faces keep the shifted incoming id: above the receiving hatchings' ids.
    const int face = r.faces.count;
    EXPECT_EQ(hatch_face_def_get(&r, face), hatch_def_id_get(&in, 1));
    EXPECT_NE(hatch_face_def_get(&r, face), hatch_def_id_get(&r, 1));
    EXPECT_EQ(model_closure_new_index(28, 2, &sel), 1);
    model_closure_free(&sel);
}

// A merge into a model without geometry takes the incoming camera; one into a model that
// has points, or of a camera whose picture extents are unset, keeps the receiving one.
TEST_F(MergeFix, AnEmptyReceivingModelTakesTheCamera)
{
    CameraSettings camera{};
    camera.enabled = 1;
    camera.eye[0] = 500, camera.eye[1] = -800, camera.eye[2] = 300;
    camera.aperture = 40, camera.aspect = 1.5, camera.eye_distance = 80, camera.distance_type = 2;
    fix_build(&in, {FixPart{3, {{1, 2, 3}}, {}}});
    scene_camera_settings_set(&in, &camera);
    ASSERT_EQ(model_merge(&r, &in, nullptr, nullptr, nullptr, nullptr, 0, false, false), 0);
    const CameraSettings* got = scene_camera_settings(&r);
    EXPECT_EQ(got->enabled, 1);
    EXPECT_EQ(got->eye[1], -800);
    EXPECT_EQ(got->aperture, 40);
    EXPECT_EQ(got->aspect, 1.5);
    EXPECT_EQ(got->distance_type, 2);

    struct Case {
        const char* what;
        double aperture, aspect;
        bool with_points;
    } cases[] = {{"receiving points", 40, 1.5, true}, {"no opening angle", 0, 1.5, false}, {"no ratio", 40, 1e-7, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ProjectModel to{}, from{};
        if (c.with_points) fix_build(&to, {FixPart{3, {}, {}}});
        fix_build(&from, {FixPart{3, {}, {}}});
        camera.aperture = c.aperture, camera.aspect = c.aspect;
        scene_camera_settings_set(&from, &camera);
        ASSERT_EQ(model_merge(&to, &from, nullptr, nullptr, nullptr, nullptr, 0, false, false), 0);
        EXPECT_EQ(scene_camera_settings(&to)->enabled, 0);
        EXPECT_EQ(scene_camera_settings(&to)->eye[1], 0);
        model_free_all(&from);
        model_free_all(&to);
    }
}

TEST(ModelMerge, TheProjectIsNotifiedEvenWhenTheMergeFails)
{
    const int32_t mask = 0x7fffffff;
    int failures = 0;
    for (long k = 1; k < 2000; ++k) {
        ProjectModel a{}, b{};
        fix_build(&a, {FixPart{2, {}, {}}});
        reffix_build(&b);
        std::vector<int32_t> got;
        change_observer_subscribe(&a, 18, &mask, note, &got);
        int rc = 0;
        long seen = 0;
        {
            FailAlloc f(k);
            rc = model_merge(&a, &b, nullptr, nullptr, nullptr, nullptr, 0, false, false);
            seen = f.allocations();
        }
        change_observer_unsubscribe(&a, 18, &mask, note, &got);
        failures += rc < 0;
        ASSERT_FALSE(got.empty()) << k;
        EXPECT_EQ(got.back(), 1) << k;
        model_free_all(&a);
        model_free_all(&b);
        if (seen < k) break;
    }
    EXPECT_GT(failures, 0);
}

TEST(MaterialMerge, LibraryMaterialsComeWithTheirFileReferences)
{
    ProjectModel m{}, lib{};
    add_material(&m, u"Oak", 1.0);
    int at = 0;
    ASSERT_EQ(fileref_append(&lib, &at, 1), 0);
    const int a = add_material(&lib, u"Maple", 4.0);
    const int b = add_material(&lib, u"Oak", 1.0);
    mat_texture_asset_set(&lib, a, fileref_id_from_index(&lib, 1));
    const int want[] = {a, 0, b};
    int got[3] = {-1, -1, -1};
    ASSERT_EQ(model_merge_materials(&m, &lib, 3, want, got), 0);
    EXPECT_EQ(got[0], 2);
    EXPECT_EQ(got[1], 0);
    EXPECT_EQ(got[2], 1);  // equal to the project's own
    ASSERT_EQ(fileref_count(&m), 1);
    EXPECT_EQ(mat_texture_asset_get(&m, 2), fileref_id_from_index(&m, 1));
    model_free_all(&lib);
    model_free_all(&m);
}
