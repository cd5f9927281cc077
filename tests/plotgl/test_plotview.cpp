// The plot view window showing an album sheet under Xvfb: the sheet at its true size,
// the records it takes, and zooming to everything on the sheet.
#include <GL/glew.h>

#include "album/albumsheet.h"
#include "album/albumtables.h"
#include "album/plistdef.h"
#include "album/plistfix.h"
#include "attributes/attrreg.h"
#include "plot/plotelem.h"
#include "support/albumfix.h"
#include "annotation/sectgeom.h"
#include "annotation/secttab.h"
#include "appearance/pen.h"
#include "model/model.h"
#include "ogl2/displayfix.h"
#include "ogl2/oglcanvas.h"
#include "ogl2/oglplotdisp.h"
#include "plotgl/plotgl.h"
#include "plotgl/plotview.h"
#include "support/wxsession.h"

#include "model/viewhook.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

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

namespace {

int redraws_all = 0;

}  // namespace

// A zoom by percentage redraws every view, not only the plot window; a refused one none.
TEST_F(PlotWindow, ZoomByPercentRedrawsEveryView)
{
    ModelViewHooks counting = {};
    counting.redraw_all = [](ProjectModel*) { ++redraws_all; };
    const ModelViewHooks* old = model_view_hooks_set(&counting);
    plot_show_sheet(m, 1);
    redraws_all = 0;
    EXPECT_EQ(view->zoom_percent(m, 0), -1);
    EXPECT_EQ(redraws_all, 0);
    ASSERT_EQ(view->zoom_percent(m, 50), 0);
    EXPECT_EQ(redraws_all, 1);
    EXPECT_EQ(view->dirty(), 1);
    model_view_hooks_set(old);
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

// A parts-list table reaching past the paper's right edge widens "Zoom all" to its frame
// as it is laid out when the sheet is shown: its column was widened from 10 to 100 mm
// after it was last laid out.
TEST_F(PlotWindow, ZoomAllTakesTheTablesFrameAsItIsNow)
{
    ASSERT_EQ(attr_registry_setup(), 0);
    const int list = plist_fix_list(m, {{3, 0, 0, 0, 1}});
    album_fix_entity(m, 1, 1, -10);
    SheetEntity* t = plist_fix_table(m, 1, 2, list, 8000, 11000);
    ASSERT_NE(t, nullptr);
    plist_tables_apply_defaults(m, 1);
    ASSERT_EQ(t->list_table.column_count, 1);
    t->list_table.columns[0].width = 100;
    plot_show_sheet(m, 1);
    ASSERT_EQ(plot_zoom_all(m), 0);
    const PlotSheetView* r = plot_display_view_state();
    EXPECT_DOUBLE_EQ(r->x0, -1188);
    EXPECT_DOUBLE_EQ(r->x1, 8000 + 100 * 40 + 1188);
    EXPECT_DOUBLE_EQ(r->y0, -1188);
    EXPECT_DOUBLE_EQ(r->y1, 13068);
    plist_free_all(m);
}

TEST_F(PlotWindow, ShowingASheetDropsTheSectionGeometry)
{
    // Built for the 3-D view, the second section's lines and labels would keep that
    // view's size on the sheet.
    ASSERT_EQ(model_section_tables_reserve(m, 2), 0);
    sect_count_set(m, 2);
    sect_geom_valid_set(m, 2, 0);
    sect_geom_block(m, 2, 0)->scale = 4;
    ASSERT_EQ(sect_geom_valid_get(m, 2, 0), 1);
    plot_show_sheet(m, 1);
    EXPECT_EQ(sect_geom_valid_get(m, 2, 0), 0);
    EXPECT_EQ(sect_geom_block(m, 2, 0)->scale, 0);
    sect_table_free(m);
    sect_count_set(m, 0);
}

namespace {

// A sheet of nothing but texts "MMM" 10 mm high at these lower-left corners.
std::vector<std::pair<double, double>> sheet_texts;
int sheet_drawings = 0;

void texts_sheet_render(ProjectModel* model, const Ogl2PlotFrame* frame, int sheet)
{
    ++sheet_drawings;
    auto c = std::make_unique<PlotGlContext>();
    plotdev_gl_init(c.get(), model);
    plotdev_gl_from_frame(c.get(), model, frame);
    c->base.sheet = sheet;
    TextDrawParams text = {};
    text.text = u"MMM";
    text.anchor_kind = 1;
    text.height = 10;
    text.pen = 1;
    c->base.device->begin_page(&c->base, sheet);
    for (const auto& [x, y] : sheet_texts) c->base.device->text_run(&c->base, x, y, &text, nullptr);
    c->base.device->end_page(&c->base, sheet);
    ogl2_canvas_rect_grow(frame->canvas_dirty, c->canvas_dirty);
    plotdev_gl_clear(c.get());
}

}  // namespace

// Dark pixels in a sheet box (x0, y0, x1, y1) of the view's last frame.
static int sheet_ink(Ogl2PlotDisplay* view, double x0, double y0, double x1, double y1)
{
    const ViewRect* r = view->view_info(PLOT_VIEW_ID);
    const PlotSheetView* w = view->sheet_view();
    std::vector<uint8_t> px(size_t(r->width) * r->height * 4);
    glReadBuffer(GL_BACK);
    glReadPixels(0, 0, r->width, r->height, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
    const int a = int((x0 - w->x0) / (w->x1 - w->x0) * r->width), b = int((x1 - w->x0) / (w->x1 - w->x0) * r->width);
    const int c = int((y0 - w->y0) / (w->y1 - w->y0) * r->height), d = int((y1 - w->y0) / (w->y1 - w->y0) * r->height);
    int n = 0;
    for (int y = std::max(c, 0); y < std::min(d, r->height); ++y)
        for (int x = std::max(a, 0); x < std::min(b, r->width); ++x) n += px[(size_t(y) * r->width + x) * 4] < 100;
    return n;
}

// The canvas keeps only what the last drawing of the sheet put on it: texts that moved
// away leave nothing behind, even where the new drawing's canvas part covers their place.
TEST_F(PlotWindow, TextsThatMovedLeaveNothingOnTheCanvas)
{
    hooks.sheet_render = texts_sheet_render;
    pen_screen_color_set(m, pen_special_id(1), 1, 1, 1);
    plot_show_sheet(m, 1);
    ASSERT_EQ(view->zoom_percent(m, 100), 0);
    auto ink = [&](double x0, double y0, double x1, double y1) { return sheet_ink(view, x0, y0, x1, y1); };
    const double left[4] = {500, 5900, 3500, 6500}, right[4] = {5000, 5900, 8000, 6500};
    auto draw = [&](std::vector<std::pair<double, double>> texts) {
        sheet_texts = std::move(texts);
        view->redraw_request(1);
        ASSERT_EQ(view->frame_draw(), 0);
    };
    draw({{1000, 6000}});
    EXPECT_GT(ink(left[0], left[1], left[2], left[3]), 20);
    EXPECT_EQ(ink(right[0], right[1], right[2], right[3]), 0);
    draw({{5500, 6000}});
    EXPECT_EQ(ink(left[0], left[1], left[2], left[3]), 0);
    EXPECT_GT(ink(right[0], right[1], right[2], right[3]), 20);
    // One text stays right, another far lower left: the canvas part now spans the old place.
    draw({{5500, 6000}, {600, 3000}});
    EXPECT_EQ(ink(left[0], left[1], left[2], left[3]), 0);
    EXPECT_GT(ink(right[0], right[1], right[2], right[3]), 20);
    EXPECT_GT(ink(500, 2900, 3500, 3500), 20);
    sheet_texts.clear();
}

// A pan step while the movement lasts shows the last drawing where the sheet now lies,
// without drawing the sheet; the movement's end draws it afresh.
TEST_F(PlotWindow, AStepWhileMovingRecomposesTheLastDrawingAndItsEndDrawsTheSheet)
{
    hooks.sheet_render = texts_sheet_render;
    for (int pen : {1, 25, 26}) pen_screen_color_set(m, pen_special_id(pen), 1, 1, 1);
    sheet_texts = {{1000, 6000}};
    plot_show_sheet(m, 1);
    ASSERT_EQ(view->zoom_percent(m, 100), 0);
    ASSERT_EQ(view->frame_draw(), 0);
    const int drawings = sheet_drawings;
    EXPECT_GT(sheet_ink(view, 500, 5900, 3500, 6500), 20);
    view->movement_set(1);
    // 3000 units (about 280 pixels) to the right: unshifted, the text would show left of 0.
    PlotSheetView panned = *view->sheet_view();
    panned.x0 += 3000, panned.x1 += 3000;
    ASSERT_EQ(view->sheet_view_set(&panned), 1);
    view->paint();
    EXPECT_EQ(sheet_drawings, drawings) << "re-composed, not drawn";
    EXPECT_EQ(view->dirty(), 1) << "still to be drawn";
    ASSERT_EQ(view->frame_draw(), 0);
    EXPECT_GT(sheet_ink(view, 500, 5900, 3500, 6500), 20) << "the text stays on its sheet point";
    EXPECT_EQ(sheet_ink(view, -2300, 5900, -900, 6500), 0) << "beside the paper's shadow";
    view->movement_set(0);
    view->paint();
    EXPECT_EQ(sheet_drawings, drawings + 1);
    EXPECT_EQ(view->dirty(), 0);
    ASSERT_EQ(view->frame_draw(), 0);
    EXPECT_GT(sheet_ink(view, 500, 5900, 3500, 6500), 20);
    sheet_texts.clear();
}
