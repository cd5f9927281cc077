// The plot view window showing an album sheet under Xvfb: the sheet at its true size,
// the records it takes, and zooming to everything on the sheet.
#include <GL/glew.h>

#include "album/albumsheet.h"
#include "album/albumtables.h"
#include "appearance/pen.h"
#include "model/model.h"
#include "ogl2/displayfix.h"
#include "ogl2/oglplotdisp.h"
#include "plot/plotgl.h"
#include "plot/plotview.h"
#include "support/wxsession.h"

#include <gtest/gtest.h>

#include <wx/frame.h>

namespace {

// An A4 portrait sheet (id 301) in the program's model, shown in a plot view of
// 1000 x 700 pixels whose sheets the GL plot device draws.
struct PlotWindow : OglDisplayFixture {
    ProjectModel* m = model_static();
    wxFrame* frame = nullptr;
    Ogl2PlotDisplay* view = nullptr;
    Ogl2PlotHooks hooks = {};
    const Ogl2PlotHooks* old_hooks = nullptr;

    void SetUp() override
    {
        OglDisplayFixture::SetUp();
        hooks.sheet_render = plot_gl_sheet_render;
        old_hooks = ogl2_plot_hooks_set(&hooks);
        album_sheet_add(m);
        sheet_set_id(m, sheet_count(m), 301);
        AlbumSheet* s = sheet_get(m, sheet_count(m));
        s->paper[0] = 8400, s->paper[1] = 11880;
        frame = new wxFrame(nullptr, wxID_ANY, "plot", wxDefaultPosition, wxSize(1000, 700));
        view = new Ogl2PlotDisplay(frame);
        frame->Show();
        WxSession::pump();
    }
    void TearDown() override
    {
        frame->Destroy();
        WxSession::pump();
        for (int i = sheet_count(m); i >= 1; --i) album_sheet_clear(m, i);
        sheet_count_set(m, 0);
        ogl2_plot_hooks_set(old_hooks);
        OglDisplayFixture::TearDown();
    }
};

}  // namespace

TEST_F(PlotWindow, ShowsTheSheetAtItsTrueSizeAt100Percent)
{
    EXPECT_EQ(ogl2_plot_window_get(), view);
    EXPECT_EQ(plot_display_sheet_index(m), 0);
    plot_show_sheet(m, 1);
    EXPECT_EQ(plot_display_sheet_index(m), 1);
    EXPECT_EQ(sheet_current_index(m), 1);
    EXPECT_EQ(view->dirty(), 1);
    // Dark background, white paper (the screen colour of special pen 1).
    for (int pen : {25, 26}) pen_screen_color_set(m, pen_special_id(pen), 0.2, 0.2, 0.2);
    pen_screen_color_set(m, pen_special_id(1), 1, 1, 1);
    ASSERT_EQ(view->zoom_percent(m, 100), 0);
    ASSERT_EQ(view->frame_draw(), 0);
    const ViewRect* r = view->view_info(PLOT_VIEW_ID);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(view->view_info(0), nullptr);
    std::vector<uint8_t> row(size_t(r->width) * 4);
    glReadBuffer(GL_BACK);
    glReadPixels(0, r->height / 2, r->width, 1, GL_RGBA, GL_UNSIGNED_BYTE, row.data());
    int paper = 0;
    for (int x = 0; x < r->width; ++x) paper += row[size_t(x) * 4] > 240;
    EXPECT_NEAR(paper, 8400.0 * view->dpi() / 1016, 2);
    view->paint();
    EXPECT_EQ(view->dirty(), 0);
}

TEST_F(PlotWindow, TakesOnlyNewRecordsOfKnownSheets)
{
    plot_show_sheet(m, 1);
    view->paint();
    PlotSheetView same = *view->sheet_view();
    EXPECT_EQ(view->sheet_view_set(&same), 2);
    EXPECT_EQ(view->dirty(), 0) << "an equal record leaves the sheet as drawn";
    PlotSheetView unknown = same;
    unknown.sheet_id = 999;
    EXPECT_EQ(view->sheet_view_set(&unknown), -1);
    PlotSheetView moved = same;
    moved.x0 -= 100;
    EXPECT_EQ(view->sheet_view_set(&moved), 1);
    EXPECT_EQ(view->dirty(), 1);
    EXPECT_EQ(view->zoom_percent(m, 0), -1);
}

TEST_F(PlotWindow, ZoomAllFramesTheEmptyPaperWithATenthMargin)
{
    EXPECT_EQ(plot_zoom_all(m), -1) << "no sheet shown";
    plot_show_sheet(m, 1);
    ASSERT_EQ(plot_zoom_all(m), 0);
    const PlotSheetView* r = plot_display_view_state();
    EXPECT_DOUBLE_EQ(r->x0, -1188);
    EXPECT_DOUBLE_EQ(r->x1, 9588);
    EXPECT_DOUBLE_EQ(r->y0, -1188);
    EXPECT_DOUBLE_EQ(r->y1, 13068);
    EXPECT_EQ(r->flags & 0xF, 4);
}
