// The curve editor: points set past the edges, areas too small to map onto, values
// clamped, and a drag reported to the control list.
#include "ui2/curveedit.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include <wx/dialog.h>

#include "support/wxsession.h"
#include "ui2/ctllist.h"

// Checks a curve editor from its coordinate arithmetic up to a whole mouse drag. The first two
// tests map pointer positions to a point index and value, and points back to pixels, without any
// window. The last one builds a dialog with a control list, feeds the editor synthetic mouse
// events and reads what the change callback stored in a file-level vector.
TEST(CurveEditor, PointsFromThePointer)
{
    struct Case {
        const char* what;
        int x, y, w, h;
        int result, index;
        double value;
    };
    const Case cases[] = {
        {"left of and above the area", -40, -40, 120, 60, 0, 0, 1.0},
        {"right of and below the area", 500, 500, 120, 60, 0, 12, 0.0},
        {"middle", 60, 30, 120, 61, 0, 6, 0.5},
        {"one pixel high: no line", 10, 0, 120, 1, 1, -1, -1},
        {"no width", 0, 10, 0, 60, 1, -1, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Both start at -1, so the refused areas also prove that the outputs are left unwritten.
        int index = -1;
        double value = -1;
        EXPECT_EQ(ui2_curve_point_at(c.x, c.y, c.w, c.h, &index, &value), c.result);
        EXPECT_EQ(index, c.index);
        EXPECT_DOUBLE_EQ(value, c.value);
    }
}

TEST(CurveEditor, PointsAreDrawnAtRoundedTwelfths)
{
    // The height is rounded before it is taken from the bottom: 0.31 * 50 = 15.5 becomes 16, and
    // 50 - 16 = 34. Rounding 34.5 at the end would give 35.
    struct Case {
        int i;
        double value;
        int w, h, x, y;
    } cases[] = {
        {5, 0.31, 100, 50, 42, 34},  // 41.67 rounds up; 15.5 rounds to 16
        {1, 0.0, 100, 50, 8, 50},
        {12, 1.0, 100, 50, 100, 0},
        {7, 0.5, 30, 20, 18, 10},  // 17.5 rounds away from zero
    };
    for (const Case& c : cases) {
        int x = -1, y = -1;
        ui2_curve_point_pos(c.i, c.value, c.w, c.h, &x, &y);
        EXPECT_EQ(x, c.x) << c.i;
        EXPECT_EQ(y, c.y) << c.i;
    }
}

namespace {

std::vector<double> reported;

int on_curve(ControlList*, int, const ControlEvent* e, void*)
{
    const auto* v = static_cast<const double*>(e->pointer);
    // Copies the values, so the checks after the drag don't depend on the event's pointer.
    reported.assign(v, v + e->count);
    return 0;
}

}  // namespace

TEST(CurveEditor, DragReachesTheListAndSetValuesAreClamped)
{
    WxSession wx;
    ASSERT_TRUE(wx.ok);
    auto* dialog = new wxDialog(nullptr, wxID_ANY, "curve", wxPoint(20, 20), wxSize(300, 200));
    ControlList list{};
    ASSERT_EQ(ui2_controls_init(&list, dialog), 0);
    int id = 0;
    ASSERT_EQ(ui2_controls_add(&list, CTL_CURVE_EDITOR, 1, 1, nullptr, &id, 0, 0), 0);
    ui2_control_on_change_set(&list, id, on_curve, nullptr);
    ui2_controls_relayout(&list);
    auto* curve = dynamic_cast<Ui2CurveEditor*>(ui2_control_hwnd_get(&list, id));
    ASSERT_NE(curve, nullptr);
    // NAN compares false with both limits, so it needs handling of its own; the test expects 0.
    // The 0.25 is in range and must survive.
    const double wild[UI2_CURVE_POINTS] = {-1, 2, NAN, 0.25, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    curve->ValuesSet(UI2_CURVE_POINTS, wild);
    EXPECT_EQ(curve->values()[0], 0.0);
    EXPECT_EQ(curve->values()[1], 1.0);
    EXPECT_EQ(curve->values()[2], 0.0);
    EXPECT_EQ(curve->values()[3], 0.25);
    // Emptied here so that what is checked below comes from the drag alone.
    reported.clear();
    const wxSize size = curve->GetClientSize();
    for (wxEventType type : {wxEVT_LEFT_DOWN, wxEVT_MOTION, wxEVT_LEFT_UP}) {
        wxMouseEvent e(type);
        e.m_x = size.x + 50;  // dragged past the right edge, above the top
        e.m_y = -10;
        e.m_leftDown = type != wxEVT_LEFT_UP;
        e.SetEventObject(curve);
        curve->GetEventHandler()->ProcessEvent(e);
    }
    ASSERT_EQ(reported.size(), size_t(UI2_CURVE_POINTS));
    // Point 12 was set to 0, so 1.0 can only come from the drag, while point 3 keeps its 0.25.
    EXPECT_EQ(reported[12], 1.0);
    EXPECT_EQ(reported[3], 0.25);
    ui2_controls_free(&list);
    dialog->Destroy();
    // Destroying a top-level window is deferred in wxWidgets, so events are pumped to let the
    // deletion happen.
    WxSession::pump(3);
}
