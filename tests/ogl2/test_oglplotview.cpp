// The plot view's sheet view record without a window: fitting, zooming by percentage,
// the camera of a sheet window and the checks a new record passes.
#include "album/albumsheet.h"
#include "album/albumtables.h"
#include "geometry/oglview.h"
#include "model/model.h"
#include "ogl2/oglplotview.h"
#include "ogl2/oglprojview.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Sheet 1 (id 101) A4 portrait, sheet 2 (id 102) A3 landscape.
struct PlotView : ::testing::Test {
    ProjectModel* m = nullptr;
    PlotView()
    {
        model_create(&m, 0);
        for (int i = 1; i <= 2; ++i) {
            album_sheet_add(m);
            sheet_set_id(m, i, 100 + i);
        }
        AlbumSheet* a4 = sheet_get(m, 1);
        a4->paper[0] = 8400, a4->paper[1] = 11880;
        AlbumSheet* a3 = sheet_get(m, 2);
        a3->paper[0] = 16800, a3->paper[1] = 11880;
    }
    ~PlotView() override { model_release(m); }
};

// The input session's answers, recorded.
std::vector<int> asked;
int refuse(ViewRef, int kind)
{
    asked.push_back(kind);
    return 0;
}

}  // namespace

TEST_F(PlotView, FitsTheSheetWithAMarginOfA25thOfItsLargerSide)
{
    PlotSheetView r = {101, 1 | 2 | 8, 0, 0, 0, 0};
    ogl2_view_fit_sheet(m, &r);
    EXPECT_EQ(r.flags, 4);
    EXPECT_DOUBLE_EQ(r.x0, -475.2);
    EXPECT_DOUBLE_EQ(r.x1, 8875.2);
    EXPECT_DOUBLE_EQ(r.y1, 12355.2);
    PlotSheetView unknown = {999, 0, 0, 0, 0, 0};
    ogl2_view_fit_sheet(m, &unknown);
    EXPECT_EQ(unknown.flags, 4);
    EXPECT_DOUBLE_EQ(unknown.x0, -160);
    EXPECT_DOUBLE_EQ(unknown.y0, -160);
    EXPECT_DOUBLE_EQ(unknown.x1, 4160);
    EXPECT_DOUBLE_EQ(unknown.y1, 4160);
}

TEST_F(PlotView, HundredPercentIsTheTrueSizeOnTheScreen)
{
    PlotSheetView r = {101, 4, -500, 8900, -500, 12400};
    const ViewRect rect{0, 0, 960, 600, 1.6};
    ASSERT_EQ(ogl2_plot_view_zoom_window(m, &r, 96, rect, 100, 1), 0);
    EXPECT_NEAR(r.x1 - r.x0, 10160, 1e-6);
    EXPECT_NEAR(r.y1 - r.y0, 6350, 1e-6);
    EXPECT_NEAR((r.x0 + r.x1) / 2, 4200, 1e-6);  // the paper centre stays in the middle
    ASSERT_EQ(ogl2_plot_view_zoom_window(m, &r, 96, rect, 200, 1), 0);
    EXPECT_NEAR(r.x1 - r.x0, 5080, 1e-6);
}

TEST_F(PlotView, ZoomKeepsThePaperInSightOrCentresIt)
{
    const ViewRect rect{0, 0, 960, 960, 1};
    // Only the paper's left half is in sight: its centre keeps its place in the window.
    PlotSheetView half = {101, 4, -4200, 4200, 0, 11880};
    ASSERT_EQ(ogl2_plot_view_zoom_window(m, &half, 96, rect, 100, 0), 0);
    const double cx = 2100, rx = (2100.0 + 4200) / 8400;
    EXPECT_NEAR(half.x0, cx - 10160 * rx, 1e-6);
    // A window beside the paper: the paper centre goes to the middle.
    PlotSheetView beside = {101, 4, 20000, 30000, 0, 10000};
    ASSERT_EQ(ogl2_plot_view_zoom_window(m, &beside, 96, rect, 100, 0), 0);
    EXPECT_NEAR((beside.x0 + beside.x1) / 2, 4200, 1e-6);
    EXPECT_NEAR((beside.y0 + beside.y1) / 2, 5940, 1e-6);
}

TEST_F(PlotView, ZoomRefusesWhatWouldDivideByZero)
{
    const PlotSheetView start = {101, 4, 0, 100, 0, 100};
    struct Case {
        const char* what;
        double percent, dpi;
        ViewRect rect;
    } const cases[] = {
        {"zero percent", 0, 96, {0, 0, 100, 100, 1}},
        {"negative percent", -50, 96, {0, 0, 100, 100, 1}},
        {"zero-width window", 100, 96, {0, 0, 0, 100, 1}},
        {"zero-height window", 100, 96, {0, 0, 100, 0, 1}},
        {"no dpi", 100, 0, {0, 0, 100, 100, 1}},
    };
    for (const Case& c : cases) {
        PlotSheetView r = start;
        EXPECT_EQ(ogl2_plot_view_zoom_window(m, &r, c.dpi, c.rect, c.percent, 1), -1) << c.what;
        EXPECT_EQ(r.x1, 100) << c.what;
    }
}

TEST_F(PlotView, CameraFitsTheWindowToTheAspect)
{
    PlotSheetView r = {101, 4, 0, 1000, 0, 1000};
    ViewTransform vt;
    ogl2_view_transform_init(&vt);
    ogl2_plot_camera_setup(&vt, &r, 2.0);
    EXPECT_DOUBLE_EQ(r.x0, -500);  // keep all visible widens x
    EXPECT_DOUBLE_EQ(r.x1, 1500);
    EXPECT_DOUBLE_EQ(vt.x0, -500);
    EXPECT_DOUBLE_EQ(vt.y1, 1000);
    EXPECT_EQ(vt.modelview[0], 1);
    EXPECT_EQ(vt.modelview[1], 0);
}

TEST_F(PlotView, ANewRecordIsCheckedBeforeItIsTaken)
{
    PlotSheetView current = {101, 4, 0, 100, 0, 100};
    int dirty = 0;
    const ViewRef ref{this, PLOT_VIEW_ID};
    EXPECT_EQ(ogl2_plot_sheet_view_take(m, &current, &dirty, &current, ref), 2);
    EXPECT_EQ(dirty, 0);
    const PlotSheetView unknown = {999, 4, 0, 100, 0, 100};
    EXPECT_EQ(ogl2_plot_sheet_view_take(m, &current, &dirty, &unknown, ref), -1);
    const PlotSheetView none = {0, 4, 0, 100, 0, 100};
    EXPECT_EQ(ogl2_plot_sheet_view_take(m, &current, &dirty, &none, ref), -1);

    const PlotSheetView moved = {101, 4, 10, 110, 0, 100};
    const PlotSheetView other = {102, 4, 0, 100, 0, 100};
    asked.clear();
    ProjActionAllowedFn old = ogl2_proj_display_allowed_set(refuse);
    EXPECT_EQ(ogl2_plot_sheet_view_take(m, &current, &dirty, &moved, ref), -2);
    EXPECT_EQ(ogl2_plot_sheet_view_take(m, &current, &dirty, &other, ref), -2);
    ogl2_proj_display_allowed_set(old);
    EXPECT_EQ(asked, (std::vector<int>{8, 1}));
    EXPECT_EQ(dirty, 0);
    EXPECT_EQ(current.x0, 0);

    EXPECT_EQ(ogl2_plot_sheet_view_take(m, &current, &dirty, &other, ref), 1);
    EXPECT_EQ(dirty, 1);
    EXPECT_EQ(current.sheet_id, 102);
}
