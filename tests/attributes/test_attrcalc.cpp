// Part attributes computed from geometry, price and weight data.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <tuple>
#include <utility>

#include "../geometry/partfixture.h"
#include "attributes/attraccess.h"
#include "attributes/attrcalc.h"
#include "attributes/attrcb.h"
#include "model/options.h"
#include "appearance/hatchdef.h"
#include "appearance/hatchface.h"
#include "appearance/hatchpat.h"
#include "attributes/attrpart.h"
#include "attributes/attrreg.h"
#include "core/rbtree.h"
#include "core/enc.h"
#include "core/str.h"
#include "attributes/variant.h"
#include "model/bandstrip.h"
#include "model/foop.h"
#include "model/grouptab.h"
#include "model/header.h"
#include "model/hwstate.h"
#include "model/parttab.h"
#include "support/failalloc.h"

namespace {

const std::vector<geomtest::Face> kBox = {{1, 4, 3, 2}, {5, 6, 7, 8}, {1, 2, 6, 5},
                                          {2, 3, 7, 6}, {3, 4, 8, 7}, {4, 1, 5, 8}};

std::vector<geomtest::P3> box(double x0, double x, double y, double z)
{
    return {{x0, 0, 0}, {x0 + x, 0, 0}, {x0 + x, y, 0}, {x0, y, 0},
            {x0, 0, z}, {x0 + x, 0, z}, {x0 + x, y, z}, {x0, y, z}};
}

// Edges 1-4 run round the bottom of a box; 1 and 3 are its edges along x.
const std::vector<geomtest::Edge> kBoxEdges = {{1, 2, 1, 3}, {2, 3, 1, 4}, {3, 4, 1, 5}, {4, 1, 1, 6},
                                               {5, 6, 2, 3}, {6, 7, 2, 4}, {7, 8, 2, 5}, {8, 5, 2, 6},
                                               {1, 5, 3, 6}, {2, 6, 3, 4}, {3, 7, 4, 5}, {4, 8, 5, 6}};

std::string text_of(const Variant& v) { return v.text ? enc_utf8_from_wide(v.text) : std::string("<null>"); }

constexpr uint32_t kAnyFlags = ~0u;

// A computed value a part answers: the number, or the text when one is given; its
// variant flags (ownership aside) too, unless kAnyFlags.
struct Expected {
    int part, id;
    double number;
    const char* text;
    uint32_t flags = kAnyFlags;
};

void expect_values(ProjectModel* model, std::initializer_list<Expected> cases)
{
    for (const Expected& c : cases) {
        Variant v{};
        ASSERT_EQ(0, model_entity_attr_get(model, 4, c.part, c.id, &v, 0)) << c.id;
        if (c.flags != kAnyFlags) { EXPECT_EQ(c.flags, v.flags & ~uint32_t(ATTR_VAR_OWNED)) << c.id; }
        if (c.text) EXPECT_EQ(c.text, text_of(v)) << c.id;
        else EXPECT_NEAR(c.number, v.number, 1e-9) << c.id;
        mem_variant_free(&v, nullptr);
    }
}

struct Computed : geomtest::PartModel {
    Computed() { EXPECT_EQ(attr_registry_setup(), 0); }
    ~Computed() override { attr_registry_free(); }
};

// The document evaluates typed numbers by itself: no start-up step installs anything.
TEST_F(Computed, NumbersTypedAsTextEvaluateInTheExpressionLanguage)
{
    const int cube = add_part(box(10, 100, 100, 100), kBox, geomtest::edges_of(kBox));
    ASSERT_EQ(0, model_entity_attr_set_text(&model, 4, cube, 132, u"12*2"));
    Variant v{};
    ASSERT_EQ(0, model_entity_attr_get(&model, 4, cube, 132, &v, 0));
    EXPECT_TRUE(v.flags & VARIANT_NUMBER);
    EXPECT_EQ(v.number, 24);
    mem_variant_free(&v, nullptr);
    EXPECT_EQ(-8003, model_entity_attr_set_text(&model, 4, cube, 132, u"12*")) << "not an expression";
}

TEST_F(Computed, ValuesOfABoxPart)
{
    model_unit_set(&model, u"mm");
    const int cube = add_part(box(10, 100, 100, 100), kBox, geomtest::edges_of(kBox));
    const int board = add_part(box(0, 600, 400, 19), kBox, geomtest::edges_of(kBox));
    ASSERT_EQ(0, model_entity_attr_set_text(&model, 4, cube, 61, u"0.8"));
    ASSERT_EQ(0, model_entity_attr_set_text(&model, 4, cube, 11, u"12 ST"));
    ASSERT_EQ(0, model_entity_attr_set_text(&model, 4, board, 11, u"10 QM"));

    ASSERT_NO_FATAL_FAILURE(expect_values(&model, {
        // 1,000,000 mm³ at 0.8 g/cm³ weighs 0.8 kg; the volume shows in dm³.
        {cube, 1035, 0.8, nullptr, 0x11},
        {cube, 1036, 0.8, nullptr, 0x11},
        {cube, 40, 1.0, nullptr, 0x11},
        // A per-piece price stays text; a price per m² is multiplied by the area in m².
        {cube, 6, NAN, "12 ", 0x2},
        {board, 6, 10 * 0.6 * 0.4, nullptr, 0x11},
        // A part in no group sits at the middle of its own box.
        {cube, 78, 50, nullptr, 0x1},
        {board, 79, 200, nullptr, 0x1},
        {board, 38, 0.6 * 0.4, nullptr, 0x1},
        {board, 39, 2 * (0.6 * 0.4 + 0.6 * 0.019 + 0.4 * 0.019), nullptr, 0x1},
        // The board is measured on its top face: the frame starts there and its
        // third axis runs down through the thickness.
        {board, 3021, 1, nullptr, 0x11},
        {board, 3023, 19, nullptr, 0x11},
        {board, 12023, 0, nullptr, 0x11},
        {board, 42, 90, nullptr, 0x1},
        {board, 41, 1, nullptr, 0x1},
    }));
    for (int id : {6, 1035, 40, 78, 3023, 1048}) {
        Variant v{};
        EXPECT_EQ(-1, model_entity_attr_get(&model, 4, 3, id, &v, 0)) << id;
        mem_variant_free(&v, nullptr);
    }
}

TEST_F(Computed, EachRelativePositionCallbackAnswersItsOwnAxis)
{
    model_unit_set(&model, u"mm");
    add_part(box(10, 100, 100, 100), kBox, geomtest::edges_of(kBox));
    const int board = add_part(box(0, 600, 400, 19), kBox, geomtest::edges_of(kBox));
    const AttrGetFn getters[3] = {attr_cb_part_relative_position_x_get, attr_cb_part_relative_position_y_get,
                                  attr_cb_part_relative_position_z_get};
    const double half[3] = {300, 200, 9.5};
    for (int axis = 0; axis < 3; ++axis) {
        Variant v{};
        // Asked under the id of another axis, a callback still answers its own.
        ASSERT_EQ(0, getters[axis](&model, 4, board, 78 + (axis + 1) % 3, &v)) << axis;
        EXPECT_NEAR(v.number, half[axis], 1e-9) << axis;
        mem_variant_free(&v, nullptr);
        ASSERT_EQ(0, model_entity_attr_get(&model, 4, board, 78 + axis, &v, 0)) << axis;
        EXPECT_NEAR(v.number, half[axis], 1e-9) << axis;
        mem_variant_free(&v, nullptr);
    }
    Variant v{};
    EXPECT_EQ(-1, attr_cb_group_relative_position_y_get(&model, 6, 1, 79, &v)) << "no group 1";
    mem_variant_free(&v, nullptr);
}

// Areas show in square metres, the volume in cubic decimetres and weights in kilograms
// whatever the metric unit; an imperial project keeps its values.
TEST_F(Computed, AreasAndVolumesFollowTheProjectUnit)
{
    struct Case {
        const char16_t* unit;
        double area, volume, weight;
    };
    // A 10 x 10 x 10 box at 0.8 g/cm3: a 10 cm cube weighs 0.8 kg.
    for (const Case& c : {Case{u"cm", 0.01, 1.0, 0.8}, Case{u"m", 100, 1e6, 8e5}, Case{u"inch", 100, 1000, 800}}) {
        SCOPED_TRACE(enc_utf8_from_wide(c.unit));
        model_free_all(&model);
        model = ProjectModel{};
        model_unit_set(&model, c.unit);
        const int cube = add_part(box(0, 10, 10, 10), kBox, geomtest::edges_of(kBox));
        ASSERT_EQ(0, model_entity_attr_set_text(&model, 4, cube, 61, u"0.8"));
        ASSERT_NO_FATAL_FAILURE(expect_values(&model, {{cube, 38, c.area, nullptr, 0x1},
                                                       {cube, 40, c.volume, nullptr, 0x11},
                                                       {cube, 1035, c.weight, nullptr, 0x11}}));
    }
}

// Inside groups a part sits against its group's box, and a part named N in a group
// named "N_gr" against the box of the group above; a group against its parent's box.
// Group 1 "Cabinet" holds the back (x -500..-400) and group 2 "Door_gr", which holds
// the door (0..100) and the side (1000..1100); the shelf (300..400) is in group 1.
TEST_F(Computed, RelativePositionsInsideGroups)
{
    model_unit_set(&model, u"mm");
    const int side = add_part(box(1000, 100, 100, 100), kBox, geomtest::edges_of(kBox));
    const int door = add_part(box(0, 100, 100, 100), kBox, geomtest::edges_of(kBox));
    const int shelf = add_part(box(300, 100, 100, 100), kBox, geomtest::edges_of(kBox));
    const int back = add_part(box(-500, 100, 100, 100), kBox, geomtest::edges_of(kBox));
    for (int p = 1; p <= 4; ++p) attr_part_pid_set(&model, p, 100 + p);
    ASSERT_EQ(group_table_reserve(&model, 4), 0);
    group_count_set(&model, 2);
    group_id_set_raw(&model, 1, 10);
    group_id_set_raw(&model, 2, 20);
    attr_group_name_set(&model, 1, u"Cabinet");
    attr_group_name_set(&model, 2, u"Door_gr");
    group_parent_set(&model, 2, 10);
    group_last_id_sync(&model);
    attr_part_name_set(&model, door, u"Door");
    attr_part_name_set(&model, side, u"Side");
    for (const auto& [part, group] : {std::pair{side, 20}, std::pair{door, 20}, std::pair{shelf, 10}, std::pair{back, 10}})
        ASSERT_GE(attr_part_group_set(&model, part, group), 0);

    ASSERT_NO_FATAL_FAILURE(expect_values(&model, {
        {side, 78, 1050 - 0, nullptr, 0x1},       // group 2 spans 0..1100
        {door, 78, 50 - -500, nullptr, 0x1},      // "Door_gr": group 1, -500..1100
        {shelf, 78, 350 - -500, nullptr, 0x1},
        {back, 79, 50, nullptr, 0x1},
    }));
    const double groups[2] = {800, 550 - -500};  // group 1 at the top, group 2 in group 1
    for (int g = 1; g <= 2; ++g) {
        Variant v{};
        ASSERT_EQ(0, attr_cb_group_relative_position_x_get(&model, 6, g, 78, &v)) << g;
        EXPECT_NEAR(v.number, groups[g - 1], 1e-9) << g;
        mem_variant_free(&v, nullptr);
    }
    // Without a group above, "Door_gr" leaves the door against its own box.
    group_parent_set(&model, 2, 0);
    ASSERT_NO_FATAL_FAILURE(expect_values(&model, {{door, 78, 50, nullptr, 0x1}, {side, 78, 1050, nullptr, 0x1}}));
}

TEST_F(Computed, OneBandedLongEdgeShowsAsL1)
{
    opt_fields_start_values(&model);
    const int a = add_part(box(0, 600, 400, 19), kBox, kBoxEdges);
    const int b = add_part(box(0, 600, 400, 19), kBox, kBoxEdges);
    for (int edge : {model_part_first_edge(&model, a), model_part_first_edge(&model, b) + 2}) {
        LegacyBandingRecord r{};
        r.present = 1;
        r.order = 1;
        str_set_copy(&r.desc.name, u"Oak");
        r.desc.thickness = 2;
        ASSERT_EQ(0, banding_edge_strip_assign(&model, edge, &r));
        banding_record_free(&r);
    }
    for (int part : {a, b}) {
        Variant v{};
        ASSERT_EQ(0, model_entity_attr_get(&model, 4, part, 1048, &v, 0));
        EXPECT_EQ("Oak, 2", v.text ? enc_utf8_from_wide(v.text) : std::string("<null>")) << part;
        mem_variant_free(&v, nullptr);
        ASSERT_EQ(0, model_entity_attr_get(&model, 4, part, 2048, &v, 0));
        EXPECT_EQ(nullptr, v.text) << part;
        mem_variant_free(&v, nullptr);
    }
}

TEST_F(Computed, CutSizesTypeAndBandingTotals)
{
    opt_fields_start_values(&model);
    model_unit_set(&model, u"mm");
    const int board = add_part(box(0, 600, 400, 19), kBox, kBoxEdges);
    const int bare = add_part(box(0, 600, 400, 19), kBox, kBoxEdges);
    // A 2 mm banding on one long edge takes 2 mm off the width.
    LegacyBandingRecord r{};
    r.present = 1;
    str_set_copy(&r.desc.name, u"Oak");
    r.desc.thickness = 2;
    r.desc.price = 4.5;
    ASSERT_EQ(0, banding_edge_strip_assign(&model, model_part_first_edge(&model, board), &r));
    banding_record_free(&r);
    ASSERT_EQ(0, model_entity_attr_set_text(&model, 4, board, 66, u"5"));
    // Banding values stored with the part show only once it says how many sides it has.
    ASSERT_GE(attr_part_attr_set_string(&model, bare, 1107, u"Beech"), 0);
    ASSERT_GE(attr_part_attr_add_double(&model, bare, 1108, 0, 1.5), 0);

    ASSERT_NO_FATAL_FAILURE(expect_values(&model, {
        {board, 1007, 600, nullptr, 0x1},
        {board, 2007, 398, nullptr, 0x1},
        {board, 1109, 610, nullptr, 0x1},
        {board, 2109, 408, nullptr, 0x1},
        {bare, 2007, 400, nullptr, 0x1},
        {board, 22, 1, nullptr, 0x11},
        {board, 1111, 2, nullptr, 0x1},
        {board, 1116, 4.5, nullptr, 0x1},
        {board, 1112, NAN, "Oak", 0x2},
        {board, 2112, NAN, "", 0x2},
    }));

    // The banded length per banding text, as a map.
    Variant v{};
    ASSERT_EQ(0, model_entity_attr_get(&model, 4, board, 76, &v, 0));
    EXPECT_EQ(uint32_t(VARIANT_TREE | VARIANT_TREE_OWNED | ATTR_VAR_COMPUTED), v.flags);
    RbNode* first = rbtree_first(v.tree);
    ASSERT_NE(nullptr, first);
    EXPECT_EQ(nullptr, rbtree_next(first));
    const auto* node = reinterpret_cast<const VariantNode*>(first);
    EXPECT_EQ("Oak, 2", text_of(node->key));
    EXPECT_NEAR(600, node->value.number, 1e-9);
    mem_variant_free(&v, nullptr);
    EXPECT_EQ(-1, model_entity_attr_get(&model, 4, bare, 76, &v, 0));

    EXPECT_EQ(-1, model_entity_attr_get(&model, 4, bare, 1107, &v, 0));
    ASSERT_GE(attr_part_attr_set_int64(&model, bare, 110, 4), 0);
    ASSERT_EQ(0, model_entity_attr_get(&model, 4, bare, 1107, &v, 0));
    EXPECT_EQ("Beech", text_of(v));
    mem_variant_free(&v, nullptr);
    for (auto [id, want] : {std::pair{1108, 1.5}, std::pair{2115, 0.0}}) {
        ASSERT_EQ(0, model_entity_attr_get(&model, 4, bare, id, &v, 0)) << id;
        EXPECT_EQ(want, v.number) << id;
        mem_variant_free(&v, nullptr);
    }
}

TEST_F(Computed, FaceCoatingsTakeTheirPriceFromTheName)
{
    model_unit_set(&model, u"mm");
    const int priced = add_part(box(0, 600, 400, 19), kBox, kBoxEdges);
    const int plain = add_part(box(0, 600, 400, 19), kBox, kBoxEdges);
    const int bare = add_part(box(0, 600, 400, 19), kBox, kBoxEdges);
    // A covering is a hatch definition whose symbol pattern carries the name.
    auto covering = [&](const char16_t* name) {
        int p = 0, d = 0;
        EXPECT_EQ(0, hatch_pattern_add(&model, &p, 1));
        hatch_pattern_name_set(hatch_pattern_get(&model, p), name);
        EXPECT_EQ(0, hatch_def_add(&model, &d, 1));
        hatch_def_pattern_id_set(&model, d, hatch_pattern_id_get(&model, p));
        return hatch_def_id_get(&model, d);
    };
    const int veneer = covering(u"Veneer,12.5"), paint = covering(u"Paint");
    // Both large faces carry the covering, whichever the analysis takes as the main face.
    for (auto [part, id] : {std::pair{priced, veneer}, std::pair{plain, paint}})
        for (int f : {0, 1}) hatch_face_covering_set(&model, model_part_first_face(&model, part) + f, id);

    expect_values(&model, {
        {priced, 1015, NAN, "Veneer,12.5"}, {priced, 4015, NAN, "Veneer,12.5"},
        {priced, 2015, 0.24, nullptr},      {priced, 3015, 12.5 * 0.24, nullptr},
        {priced, 6015, 12.5 * 0.24, nullptr}, {plain, 1015, NAN, "Paint"},
        {plain, 3015, 0, nullptr},          {bare, 1015, NAN, ""},
    });
}

// The face-coating attributes accept a value and ignore it; the second answers -1 for a
// part that does not exist.
TEST_F(Computed, FaceCoatingSettersIgnoreTheValue)
{
    const int part = add_part(box(0, 600, 400, 19), kBox, kBoxEdges);
    for (auto [index, id, want] : {std::tuple{part, 1015, 0}, std::tuple{part, 4015, 0}, std::tuple{part + 1, 4015, -1},
                                   std::tuple{0, 4015, -1}}) {
        EXPECT_EQ(model_entity_attr_set_text(&model, 4, index, id, u"Veneer"), want) << index << " " << id;
    }
    expect_values(&model, {{part, 4015, NAN, ""}});
}

TEST_F(Computed, CoordinatesWhenTheAnalysisFails)
{
    const int part = add_part(box(0, 600, 400, 19), kBox, geomtest::edges_of(kBox));
    Variant v{};
    {
        FailAlloc fail(1, true);
        EXPECT_EQ(0, model_entity_attr_get(&model, 4, part, 1023, &v, 0));
    }
    EXPECT_EQ(-1.0, v.number);
    mem_variant_free(&v, nullptr);
}

}  // namespace

// Changed parts make the hardware aggregates stale, but only a project with hardware has any.
TEST_F(Computed, HardwareStateIsClearedOnlyWhenTheProjectHasHardware)
{
    model_hardware_state_clear(&model, 5);
    attr_hardware_aggregate_invalidate(&model);
    EXPECT_EQ(model_hardware_state_get(&model), 5);
    FoopObject hinge{};
    ASSERT_GT(foop_table_append(&hinge, &model.foops, 0), 0);
    attr_hardware_aggregate_invalidate(&model);
    EXPECT_EQ(model_hardware_state_get(&model), 0);
}
