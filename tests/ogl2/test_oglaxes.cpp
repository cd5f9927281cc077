// Coordinate axes of a view: flags and axis order by view kind, the split of a segment
// by a plane with its bias rules, and the sets the clipping puts each piece into.
#include "ogl2/oglaxes.h"
#include "ogl2/ogldisprec.h"

#include <gtest/gtest.h>

#include "geometry/oglview.h"
#include "model/model.h"

namespace {

// Checks how a view's coordinate axes are chosen, split and sorted for drawing. The fixture holds
// a view record, its transform and the resulting axes; view() rebuilds the first two for a view
// kind, and ogl2_axes_setup then fills the axes from them. The clipping test passes those axes on
// to ogl2_axes_clip, so setup has to run first. The split test needs no view or model and works on
// hand-made segments.
struct OglAxes : ::testing::Test {
    ProjectModel* model = model_static();
    ViewRecord record{};
    ViewTransform vt{};
    ViewAxes axes{};

    void view(int kind)
    {
        // Init runs before the kind is stored, and the combined matrix is updated last, once
        // modelview and projection are both set.
        ogl2_view_record_init(&record);
        record.kind = kind;
        ogl2_view_transform_init(&vt);
        ogl2_view_modelview_standard(&vt, kind, nullptr, nullptr);
        ogl2_view_projection_set(&vt, VT_ORTHO, -10, 10, -10, 10, 1, 100);
        ogl2_view_combined_update(&vt);
    }
};

TEST_F(OglAxes, FlagsAndOrderByKind)
{
    view(1);
    ogl2_axes_setup(model, &axes, &record, &vt, RENDER_ALL_AXES);
    // Axis n sets bit 1 << n, so x and y give 2 + 4 = 6; the end-on axis has no bit and comes last
    // in the order.
    EXPECT_EQ(axes.flags, 6) << "plan view: z is seen end-on";
    EXPECT_EQ(axes.order[0], 1);
    EXPECT_EQ(axes.order[2], 3);

    view(2);
    ogl2_axes_setup(model, &axes, &record, &vt, RENDER_ALL_AXES);
    EXPECT_EQ(axes.flags, 2 + 8) << "front view: y is seen end-on";
    EXPECT_EQ(axes.order[0], 1);
    EXPECT_EQ(axes.order[1], 3);
    EXPECT_EQ(axes.order[2], 2);
    EXPECT_DOUBLE_EQ(axes.view_plane.axis3[1], 1.0) << "the view plane's normal is the user y axis";

    // The same axes object is reused, so the 10 left by the front view has to be cleared.
    ogl2_axes_setup(model, &axes, &record, &vt, 0);
    EXPECT_EQ(axes.flags, 0) << "without all axes";
    EXPECT_DOUBLE_EQ(axes.axes[0][0], 1.0);
}

TEST(OglAxisSplit, BiasRules)
{
    const double plane[4] = {0, 0, 1, 0};  // z >= 0 positive
    // With x and y zero and w = 1, an end's z is its signed distance from the plane.
    auto seg = [](double z0, double z1) {
        AxisSegment s{};
        s.axis = 1;
        s.p[2] = z0, s.p[3] = 1;
        s.q[2] = z1, s.q[3] = 1;
        return s;
    };
    // The bias decides only when both ends lie in the plane; otherwise the end off the plane picks
    // the side, even against the bias.
    struct Case {
        const char* what;
        double z0, z1;
        int bias;
        bool neg, pos;
        double cut;  // z where the pieces meet, when both exist
    } cases[] = {
        {"crossing up", -1, 3, 1, true, true, 0},
        {"crossing down", 2, -2, 1, true, true, 0},
        {"below", -1, -2, 1, true, false, 0},
        {"above", 1, 2, -1, false, true, 0},
        {"in the plane, bias +1", 0, 0, 1, false, true, 0},
        {"in the plane, bias -1", 0, 0, -1, true, false, 0},
        {"from the plane down", 0, -1, 1, true, false, 0},
        {"from the plane up", 0, 1, -1, false, true, 0},
    };
    for (const Case& c : cases) {
        AxisSegment s = seg(c.z0, c.z1), neg, pos;
        ogl2_axis_segment_split(&neg, &pos, plane, &s, c.bias);
        EXPECT_EQ(neg.axis != 0, c.neg) << c.what;
        EXPECT_EQ(pos.axis != 0, c.pos) << c.what;
        if (c.neg && c.pos) {
            // The piece holding the start ends at the cut. From -1 to 3 that is neg, with q a
            // quarter of the way along, at z = 0; dividing by w allows for homogeneous ends.
            const AxisSegment& first = c.z0 < 0 ? neg : pos;
            EXPECT_NEAR(first.q[2] / first.q[3], c.cut, 1e-12) << c.what;
        }
    }
    // Axis 0 marks an empty segment, and splitting one must leave both outputs empty.
    AxisSegment empty{}, neg, pos;
    ogl2_axis_segment_split(&neg, &pos, plane, &empty, 1);
    EXPECT_EQ(neg.axis + pos.axis, 0);
}

TEST_F(OglAxes, ClipDropsTheAxisAtTheViewer)
{
    view(1);
    ogl2_axes_setup(model, &axes, &record, &vt, RENDER_ALL_AXES);
    AxisLineSets sets;
    ogl2_axes_clip(model, &sets, &vt, &axes);
    int x = 0, y = 0, z = 0;
    const AxisSegment* all[] = {sets.beyond_far_under, sets.beyond_far_viewer, sets.visible, sets.near_under,
                                sets.near_viewer};
    // Sizes run parallel to the array above; visible has six slots, under-side pieces from 0 and
    // viewer-side ones from 3.
    const int sizes[] = {3, 3, 6, 3, 3};
    for (int k = 0; k < 5; ++k)
        for (int i = 0; i < sizes[k]; ++i) {
            x += all[k][i].axis == 1, y += all[k][i].axis == 2, z += all[k][i].axis == 3;
        }
    EXPECT_EQ(z, 0) << "the z axis points straight at the viewer";
    EXPECT_GE(x, 1);
    EXPECT_GE(y, 1);
    const int x_viewer = (sets.beyond_far_viewer[0].axis == 1) + (sets.visible[3].axis == 1) + (sets.near_viewer[0].axis == 1);
    const int x_under = (sets.beyond_far_under[0].axis == 1) + (sets.visible[0].axis == 1) + (sets.near_under[0].axis == 1);
    EXPECT_EQ(x_under, 0) << "x lies in the floor: viewer side";
    EXPECT_GE(x_viewer, 1);
}

} // namespace
