// Lights in part attributes, part names that spell a light, and the conversion of old
// projects' lights.
#include <gtest/gtest.h>

#include <cmath>

#include "appearance/light.h"
#include "apptest.h"
#include "attributes/attrcol.h"
#include "attributes/attrpart.h"
#include "core/list.h"
#include "core/memheap.h"
#include "model/partappend.h"
#include "model/parttab.h"
#include "model/pointtab.h"
#include "support/failalloc.h"

namespace {

// A part of three points (a triangle face in the z = 5 plane when asked for).
int add_part(ProjectModel* m, const char16_t* name, bool face)
{
    const int part = model_part_append_empty(m);
    EXPECT_GT(part, 0);
    // Points are numbered from 1 across the whole model, so the number of this part's first point
    // must be worked out before its points are appended.
    const int first = model_point_count(m) + 1;
    model_part_point_append(m, part, 0, 0, 5, 0);
    model_part_point_append(m, part, 10, 0, 5, 0);
    model_part_point_append(m, part, 0, 10, 5, 0);
    if (face) {
        // Slot 0 is unused. The four references run round the triangle and come back to the first
        // point, whose negative number ends the outline.
        const int32_t refs[5] = {0, first, first + 1, first + 2, -first};
        EXPECT_GT(model_part_face_append(m, part, 4, refs), 0);
    }
    // The part is closed after its points and faces are in and before a name is attached.
    model_last_part_close(m);
    if (name) attr_part_name_set(m, part, name);
    return part;
}

LightParams spot()
{
    // On 0, angles 40 and 12, intensity 800 and param9 3 all differ from the defaults 1, 30 and
    // 10, 1000 and 1, so a value lost on the way cannot pass as a stored one.
    LightParams p{};
    p.type = 4;
    p.color[0] = 0.5, p.color[1] = 0.25, p.color[2] = 1;
    p.param10 = 2;
    p.direction[0] = 1, p.direction[1] = 0, p.direction[2] = 0;
    p.spot_outer = 40, p.spot_inner = 12, p.intensity = 800, p.on = 0, p.param9 = 3;
    return p;
}

TEST(Light, AttributesAndQueries)
{
    AppModel m;
    const int plain = add_part(m, nullptr, false);
    const int lamp = add_part(m, nullptr, false);
    const int body = add_part(m, nullptr, true);
    LightParams p;
    // A part without a light is no error: the call returns 0 and clears the record. Callers have
    // to look at the type to learn whether there is a light.
    EXPECT_EQ(scene_light_get(m, plain, &p), 0);  // no light: a zero record
    EXPECT_EQ(p.type, 0);
    EXPECT_EQ(p.intensity, 0);

    const LightParams s = spot();
    ASSERT_EQ(scene_light_set(m, lamp, &s), 0);
    ASSERT_EQ(scene_light_get(m, lamp, &p), 0);
    EXPECT_EQ(p.type, 4);
    EXPECT_EQ(p.color[1], 0.25);
    EXPECT_EQ(p.direction[0], 1);
    EXPECT_EQ(p.spot_outer, 40);
    EXPECT_EQ(p.spot_inner, 12);
    EXPECT_EQ(p.intensity, 800);
    EXPECT_EQ(p.param9, 3);
    EXPECT_EQ(p.param10, 2);
    EXPECT_EQ(p.on, 0);

    // Only the type stored: the defaults; no switch attribute: on.
    attr_part_attr_add_int64(m, body, LIGHT_KEY_PARAMS, 1, 22);
    ASSERT_EQ(scene_light_get(m, body, &p), 0);
    EXPECT_EQ(p.on, 1);
    EXPECT_EQ(p.color[0], 1);
    EXPECT_EQ(p.direction[2], -1);
    EXPECT_EQ(p.spot_outer, 30);
    EXPECT_EQ(p.spot_inner, 10);
    EXPECT_EQ(p.intensity, 1000);
    EXPECT_EQ(p.param9, 1);
    EXPECT_TRUE(scene_light_has_body(m, body));  // 22 reads as 6
    EXPECT_FALSE(scene_light_is_marker(m, body));
    // Both parts carry a light; what separates them is the face. lamp has points only and counts
    // as a marker, while body has a triangle, so there are two lights but one marker.
    EXPECT_TRUE(scene_light_is_marker(m, lamp));
    EXPECT_EQ(scene_light_count(m), 2);
    EXPECT_EQ(scene_light_marker_count(m), 1);
    IntList list{};
    ASSERT_EQ(scene_light_list(m, &list), 0);
    ASSERT_EQ(list.count, 2);
    // The list is filled from index 1, in part order, and its memory is the caller's to free.
    EXPECT_EQ(list.items[1], lamp);
    list_int_free(&list);

    double x, y, z;
    scene_light_position_get(m, lamp, &x, &y, &z);
    // The position is the middle of the part's extent: x runs from 0 to 10 and gives 5, where the
    // mean of the three points would give 3.33. plain has the same points but no light, so it
    // answers 0.
    EXPECT_EQ(x, 5);
    EXPECT_EQ(z, 5);
    scene_light_position_get(m, plain, &x, &y, &z);
    EXPECT_EQ(x, 0);
    EXPECT_EQ(scene_light_is_on(m, lamp), 0);
    // Any switch value that is not zero, such as this 7, should read back as plain 1.
    scene_light_on_set_checked(m, lamp, 7);
    EXPECT_EQ(scene_light_is_on(m, lamp), 1);
    EXPECT_EQ(scene_light_is_on(m, 99), 0);
    EXPECT_EQ(scene_light_spot_outer_get(m, lamp), 40);
    EXPECT_EQ(scene_light_spot_inner_get(m, 99), 0);
}

TEST(Light, ReadThroughTheRecordViewOfItsRows)
{
    AppModel m;
    const int other = add_part(m, nullptr, false);
    const int lamp = add_part(m, nullptr, false);
    // Rows in any order, a row of the wrong type, and an int too wide for the type field.
    attr_part_attr_add_double(m, lamp, LIGHT_KEY_PARAMS, 7, 640);
    attr_part_attr_add_int64(m, lamp, LIGHT_KEY_PARAMS, 5, 45);
    attr_part_attr_add_int64(m, lamp, LIGHT_KEY_PARAMS, 1, 2);
    // The colour is three rows with the same field number, told apart by their order: 0.75 is red
    // and 0.5 is green. The third is missing, so blue keeps its default of 1.
    attr_part_attr_add_double(m, lamp, LIGHT_KEY_PARAMS, 3, 0.75);
    attr_part_attr_add_double(m, lamp, LIGHT_KEY_PARAMS, 3, 0.5);
    // The cast comes before the shift because shifting a 32-bit int by 40 is undefined. The value
    // does not fit param9, which falls back to 1 instead of taking the low bits.
    attr_part_attr_add_int64(m, lamp, LIGHT_KEY_PARAMS, 9, int64_t(1) << 40);
    attr_part_attr_add_int64(m, other, LIGHT_KEY_PARAMS, 1, 3);
    LightParams p;
    ASSERT_EQ(scene_light_get(m, lamp, &p), 0);
    EXPECT_EQ(p.type, 2);
    EXPECT_EQ(p.intensity, 640);
    EXPECT_EQ(p.spot_outer, 30);  // an int where a double is kept
    EXPECT_EQ(p.color[0], 0.75);
    EXPECT_EQ(p.color[1], 0.5);
    EXPECT_EQ(p.color[2], 1);
    EXPECT_EQ(p.param9, 1);
    // The view's item array cannot be had: the read fails instead of giving defaults.
    {
        FailAlloc f(1);
        EXPECT_EQ(scene_light_get(m, lamp, &p), -8001);
    }
    // The record held type 2 from the read before. It is cleared on failure as well, so a caller
    // that ignores the result code sees no light and not a stale one.
    EXPECT_EQ(p.type, 0);
}

TEST(Light, FailedWriteLeavesNoLight)
{
    const LightParams s = spot();
    long k = 1;
    // Round k lets the k-th allocation fail, and each round has a fresh model, so rows left by one
    // failure cannot hide or cause another.
    for (;; ++k) {
        AppModel m;
        const int part = add_part(m, nullptr, false);
        int rc;
        long seen;
        {
            // The injector covers the write alone. Its count is taken inside the block, because f
            // is gone by the time the attributes are checked.
            FailAlloc f(k);
            rc = scene_light_set(m, part, &s);
            seen = f.allocations();
        }
        int64_t v;
        if (rc != 0) {
            EXPECT_NE(attr_part_attr_get_int64(m, part, LIGHT_KEY_PARAMS, &v), 0) << k;
            EXPECT_NE(attr_part_attr_get_int64(m, part, LIGHT_KEY_ON, &v), 0) << k;
        }
        // Fewer than k allocations means the k-th was never asked for and nothing failed. The
        // write must then succeed, and all the failure points have been visited.
        if (seen < k) {
            EXPECT_EQ(rc, 0);
            break;
        }
    }
    EXPECT_GT(k, 1);
}

TEST(Light, NamesThatSpellALight)
{
    // A point light or a spot turns into type 6 when the part has faces, and keeps its angle:
    // "Spot35:900" is 4 without faces and 6 with them, at 35 both times. A number follows an
    // underscore in a plain name and a colon inside braces.
    const struct {
        const char16_t* name;
        bool faces;
        int type;
        double intensity, angle;
    } rows[] = {
        {u"licht_750", false, 6, 750, 0},
        {u"PLight_200", false, 3, 200, 0},
        {u"PLight_200", true, 6, 200, 0},
        {u"Spot45_1200", false, 4, 1200, 45},
        {u"Spot45x1200", false, 0, 0, 0},
        {u"{Light}", false, 0, 0, 0},
        {u"{Colour:red}", false, 0, 0, 0},
        {u"Cabinet {Light:300; Colour:red}", false, 6, 300, 0},
        {u"Lamp {Spot35:900}", false, 4, 900, 35},
        {u"Lamp {Spot35:900}", true, 6, 900, 35},
        {u"\\{Light:300}", false, 6, 300, 0},
        {u"{Lichtfarbe:300}", false, 6, 300, 0},
        {u"{Light :300}", false, 0, 0, 0},
        {u"{Colour:red; \tPLicht: 20 , 5}", false, 3, 20, 0},
        {u"{a {Light:1} b; Light:x} {Light:7}", false, 6, 7, 0},  // nested list skipped, bad value
        {u"{Light\\:5:8}", false, 6, 8, 0},                       // escaped colon is key text
        {u"Light_", false, 0, 0, 0},
        {u"", false, 0, 0, 0},
        {u"{Light:300", false, 6, 300, 0},  // an open list is still read
    };
    for (const auto& r : rows) {
        double intensity = -1, angle = -1;
        EXPECT_EQ(scene_light_name_parse(r.name, r.faces, &intensity, &angle), r.type)
            << std::string(r.name, r.name + std::char_traits<char16_t>::length(r.name));
        // Intensity and angle are compared only when a light was recognised; for type 0 the test
        // makes no demand on what they hold.
        if (r.type) {
            EXPECT_EQ(intensity, r.intensity);
            EXPECT_EQ(angle, r.angle);
        }
    }
}

// The intensity stays 0, so whatever the conversion stores must have been worked out from the
// colour.
LightParams old_light(double x, double r, double g, double b)
{
    LightParams p{};
    p.type = 3;
    p.position[0] = x;
    p.color[0] = r, p.color[1] = g, p.color[2] = b;
    p.on = 1;
    p.param9 = 1;
    return p;
}

TEST(Light, OldLightsConverted)
{
    AppModel m;
    const int named = add_part(m, u"licht_750", true);
    const int other = add_part(m, u"Door", false);
    // Entry 0 is a filler because the list counts from 1. The three real lights become parts 3, 4
    // and 5, after the two parts already there.
    LightParams items[4] = {{}, old_light(100, 0.5, 1, 0.25), old_light(200, 2, 1, 0), old_light(300, 0, 0, 0)};
    LightList list{3, 3, items};
    scene_light_legacy_convert(m, &list);
    ASSERT_EQ(model_part_count(m), 5);
    LightParams p;
    ASSERT_EQ(scene_light_get(m, 3, &p), 0);
    EXPECT_EQ(model_part_kind(m, 3), 107);
    // The colour is weighted 0.33, 0.56 and 0.11: 0.5, 1 and 0.25 give 0.165 + 0.56 + 0.0275 =
    // 0.7525, and the factor makes that about 2971.6.
    EXPECT_DOUBLE_EQ(p.intensity, (0.165 + 0.56 + 0.0275) * 3948.98196556237);
    EXPECT_EQ(p.color[1], 1);
    EXPECT_EQ(p.color[2], 0.25);
    double x, y, z;
    scene_light_position_get(m, 3, &x, &y, &z);
    EXPECT_EQ(x, 100);
    ASSERT_EQ(scene_light_get(m, 4, &p), 0);
    // A colour above 1 is divided by its largest component: 2, 1, 0 becomes 1, 0.5, 0. For the
    // black light that component is 0, which is why it must skip the division.
    EXPECT_EQ(p.color[0], 1);
    EXPECT_EQ(p.color[1], 0.5);
    ASSERT_EQ(scene_light_get(m, 5, &p), 0);  // a black light is not divided
    EXPECT_EQ(p.color[0], 0);
    EXPECT_EQ(p.intensity, 0);

    ASSERT_EQ(scene_light_get(m, named, &p), 0);
    EXPECT_EQ(p.type, 6);
    EXPECT_EQ(p.intensity, 750);
    // The triangle lies in a z plane, so its normal has no other component. The sign depends on
    // the direction in which the outline runs, and the test leaves it open.
    EXPECT_EQ(std::fabs(p.direction[2]), 1);  // the face's normal
    EXPECT_EQ(p.spot_inner, 0);
    EXPECT_EQ(scene_light_type_get(m, other), 0);

    // A project that has a light converts nothing more.
    AppModel lit;
    // This name would give a light by itself, but part b already has one. Neither the names nor
    // the old list are then converted: still two parts, and this one stays without a light.
    const int a = add_part(lit, u"Light_5", false);
    const LightParams s = spot();
    const int b = add_part(lit, nullptr, false);
    scene_light_set(lit, b, &s);
    EXPECT_EQ(scene_light_legacy_convert(lit, &list), 0);
    EXPECT_EQ(model_part_count(lit), 2);
    EXPECT_EQ(scene_light_type_get(lit, a), 0);
}

}  // namespace
