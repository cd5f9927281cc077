// Object information of a part, its principal frame, the display toggles and the group
// collapse of the pick lists.
#include "interaction/objinfo.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "attributes/attrcol.h"
#include "core/list.h"
#include "annotation/leadertab.h"
#include "annotation/texttab.h"
#include "core/mathvec.h"
#include "geometry/partfixture.h"
#include "interaction/disptoggle.h"
#include "interaction/elemrec.h"
#include "model/dlgmsg.h"
#include "model/grouptab.h"
#include "model/interstate.h"
#include "model/options.h"
#include "model/partrec.h"
#include "ui2/cmdarg.h"

using geomtest::box;
using geomtest::edges_of;
using geomtest::Face;
using geomtest::kBoxFaces;
using geomtest::P3;

namespace {

// The dialog messages outlive a single test, so they are cleared before each one; the tests can
// then compare absolute counts and read message 0 as their own.
struct ObjInfo : geomtest::PartModel {
    void SetUp() override { dlg_messages_clear(); }
};

}  // namespace

TEST_F(ObjInfo, BarePartShowsUnnamedAndNotAssignedWithoutGroupLine)
{
    // The part gets no name, material, position number or group, so the text has to fall back to
    // its placeholders and drop the group line.
    const int part = add_part(box(300, 200, 100), kBoxFaces, edges_of(kBoxFaces));
    CmdArg* arg = cmd_arg_make_int(part);
    EXPECT_GE(sel_object_info_popup(&model, arg), 0);
    cmd_arg_release(arg);
    ASSERT_EQ(dlg_message_count(), 1);
    const std::u16string text = dlg_message_at(0)->text;
    EXPECT_EQ(text.find(u"Group Name"), std::u16string::npos);
    // rfind with position 0 can match only at the very start, which makes this a prefix check: no
    // line may come before the name. The narrowed string only serves the failure output.
    EXPECT_EQ(text.rfind(u"Name: unnamed\nMaterial: not assigned\nPosition number: not assigned\nLengths l1,l2,l3: ", 0), 0u)
        << std::string(text.begin(), text.end());
    EXPECT_NE(text.find(u"300"), std::u16string::npos);
    EXPECT_EQ(text.back(), u']');

    // Part numbers start at 1, so 0 and part + 1 are the nearest values outside the valid range on
    // either side.
    for (int bad : {0, part + 1}) {
        arg = cmd_arg_make_int(bad);
        EXPECT_EQ(sel_object_info_popup(&model, arg), -1);
        cmd_arg_release(arg);
    }
    // A null argument is refused like a bad number, and the count still being 1 shows that none of
    // the refused calls left a message.
    EXPECT_EQ(sel_object_info_popup(&model, nullptr), -1);
    EXPECT_EQ(dlg_message_count(), 1);
}

// The part's own name and its group's name each on their line, for a part that is not
// the first one.
TEST_F(ObjInfo, NamesThePartAndItsGroupApart)
{
    add_part(box(100, 100, 100), kBoxFaces, edges_of(kBoxFaces));
    // The door is part 2 while its group sits in row 1, and part 1 has a name of its own. Looking
    // up either name with the wrong index would therefore show "Plinth" or miss "Base units".
    const int door = add_part(box(600, 20, 700), kBoxFaces, edges_of(kBoxFaces));
    ASSERT_EQ(group_table_reserve(&model, 3), 0);
    group_count_set(&model, 1);
    group_id_set_raw(&model, 1, 10);
    group_last_id_sync(&model);
    attr_group_name_set(&model, 1, u"Base units");
    attr_part_name_set(&model, door, u"Base 60 II door");
    attr_part_name_set(&model, 1, u"Plinth");
    // The part refers to its group by the id 10 set above, not by the table row 1.
    attr_columns_group_set(&model.part_attrs, model.parts.slots + 2, door, 10);
    CmdArg* arg = cmd_arg_make_int(door);
    EXPECT_GE(sel_object_info_popup(&model, arg), 0);
    cmd_arg_release(arg);
    ASSERT_EQ(dlg_message_count(), 1);
    const std::u16string text = dlg_message_at(0)->text;
    EXPECT_EQ(text.rfind(u"Group Name: Base units\nName: Base 60 II door\nMaterial: ", 0), 0u)
        << std::string(text.begin(), text.end());
}

// With three equal lengths the size cannot decide the order, so the x components do: an axis along
// x, with x = 1, comes before the two whose x is 0.
TEST_F(ObjInfo, CubeOrdersEqualLengthsByTheirXComponents)
{
    const int part = add_part(box(50, 50, 50), kBoxFaces, edges_of(kBoxFaces));
    double l[3];
    Point3 axes[3];
    PartFrame frame{};
    part_principal_frame(&model, part, l, axes, &frame);
    for (double v : l) EXPECT_NEAR(v, 50, 1e-6);
    EXPECT_GE(axes[0].x, axes[1].x);
    EXPECT_GE(axes[1].x, axes[2].x);
    for (const Point3& a : axes) {
        // For a unit vector the absolute components add up to 1 only along a coordinate axis;
        // (0.6, 0.8, 0) would give 1.4.
        EXPECT_NEAR(std::fabs(a.x) + std::fabs(a.y) + std::fabs(a.z), 1.0, 1e-9);  // unit and axis-aligned
        EXPECT_GE(a.x + a.y + a.z, 0.0);                                            // turned positive
    }
}

// The two options move together: from the mixed start 0 and 1 the first call gives 1 and 1, the
// second 0 and 0. Banding thus ends off although it started on.
TEST_F(ObjInfo, ProcessingToggledTwiceRestoresBothOptions)
{
    opt_show_milling_set(&model, 0);
    opt_show_banding_set(&model, 1);
    view_processing_toggle(&model);
    EXPECT_EQ(opt_show_milling_get(&model), 1);
    EXPECT_EQ(opt_show_banding_get(&model), 1);
    view_processing_toggle(&model);
    EXPECT_EQ(opt_show_milling_get(&model), 0);
    EXPECT_EQ(opt_show_banding_get(&model), 0);
    // An even number of toggles returns to the starting value, so expecting 0 relies on the option
    // being off beforehand.
    view_position_numbers_toggle(&model);
    view_position_numbers_toggle(&model);
    EXPECT_EQ(opt_show_position_numbers_get(&model), 0);
}

TEST_F(ObjInfo, ElementRecordKeepsIdsAndGrowsObjects)
{
    add_part(box(1, 1, 1), kBoxFaces, edges_of(kBoxFaces));
    add_part(box(2, 2, 2), kBoxFaces, edges_of(kBoxFaces));
    IntList objects{};
    list_int_append(7, &objects);
    elem_record_objects(&model, &objects);
    // Recording the same list again adds to the record without removing duplicates, hence a count
    // of 2 from a single id.
    elem_record_objects(&model, &objects);
    EXPECT_EQ(model.interaction.elem_record.mode, 5);
    EXPECT_EQ(model.interaction.elem_record.objects.count, 2);
    // Starting at part 2 takes in just the second box, so 6 faces are recorded; both boxes would
    // give 12. The mode changes from 5 to 4 with the kind of element.
    EXPECT_EQ(elem_record_parts_from(&model, 2), 0);
    EXPECT_EQ(model.interaction.elem_record.mode, 4);
    EXPECT_EQ(model.interaction.elem_record.faces.count, 6);
    EXPECT_EQ(elem_record_parts(&model, &objects, 0, 1), -3);
    // Recording does not take over the list; the caller still frees it.
    list_int_free(&objects);
}

TEST_F(ObjInfo, AnnotationMarksClearCountsTheMarksAndResetsTheHighlightFlag)
{
    ASSERT_EQ(text_tables_reserve(&model, 3), 0);
    text_count_set(&model, 3);
    text_get(&model, 1)->selected = 1;
    text_get(&model, 3)->selected = 1;
    text_get(&model, 3)->highlighted = 1;
    ASSERT_GT(leader_append(&model, 0, 0, 0, 0, 0, 0, LeaderStyle{}), 0);
    ASSERT_GT(leader_append(&model, 0, 0, 0, 0, 0, 0, LeaderStyle{}), 0);
    leader_get(&model, 2)->mark = 1;
    text_highlight_flag(1);
    // The four marks set above are two selected texts, one highlighted text and one marked leader;
    // text 3 carries two of them.
    EXPECT_EQ(sel_annot_marks_clear(&model), 4);
    // Passing 1 set the flag earlier, while -1 reads it back.
    EXPECT_EQ(text_highlight_flag(-1), 0);
    EXPECT_EQ(text_get(&model, 3)->highlighted, 0);
    EXPECT_EQ(leader_get(&model, 2)->mark, 0);
    EXPECT_EQ(sel_annot_marks_clear(&model), 0);
}

// Boxes turned about z and moved away from the origin, after a part of their own: the
// frame's axes point the positive way, and the box they span from the frame's origin
// with the lengths holds every point of the part.
TEST_F(ObjInfo, ThePrincipalFrameSpansThePartWithItsAxesTurnedPositive)
{
    add_part(box(10, 10, 10), kBoxFaces, edges_of(kBoxFaces));
    // One angle from each quadrant, so the turned box edges point in both positive and negative
    // directions before any axis is flipped.
    for (double degrees : {30.0, 150.0, 210.0, 300.0}) {
        SCOPED_TRACE(degrees);
        const double c = std::cos(degrees * M_PI / 180), s = std::sin(degrees * M_PI / 180);
        std::vector<P3> pts;
        for (const P3& p : box(300, 200, 100))
            pts.push_back({1000 + c * p[0] - s * p[1], 500 + s * p[0] + c * p[1], 50 + p[2]});
        const int part = add_part(pts, kBoxFaces, edges_of(kBoxFaces));
        double l[3];
        Point3 axes[3];
        PartFrame frame{};
        part_principal_frame(&model, part, l, axes, &frame);
        // Comparing the product, 6,000,000, leaves the order of the lengths open.
        EXPECT_NEAR(l[0] * l[1] * l[2], 300.0 * 200 * 100, 1e-3);
        for (const Point3& a : axes) {
            // Picks the component with the largest magnitude, which must be positive; smaller ones
            // may be negative. At 150 degrees the box's own x edge is (-0.866, 0.5, 0), so its
            // axis has to come out as (0.866, -0.5, 0).
            const double xy = std::fabs(a.x) > std::fabs(a.y) ? a.x : a.y;
            EXPECT_GT(std::fabs(xy) > std::fabs(a.z) ? xy : a.z, 0.0);
        }
        for (const P3& p : pts)
            for (int k = 0; k < 3; ++k) {
                const Point3& a = axes[k];
                // Projects the point onto the axis, measured from the frame's origin. A result
                // between 0 and l[k] on all three axes means the origin is the box's lowest corner
                // along them; the 1e-6 margin absorbs rounding from the rotation.
                const double along =
                    (p[0] - frame.origin.x) * a.x + (p[1] - frame.origin.y) * a.y + (p[2] - frame.origin.z) * a.z;
                EXPECT_GE(along, -1e-6) << "axis " << k;
                EXPECT_LE(along, l[k] + 1e-6) << "axis " << k;
            }
    }
}
