// Element coordinates to sheet coordinates and back, and the growth of plot line lists.
#include <gtest/gtest.h>

#include <cmath>

#include "album/albumsheet.h"
#include "core/mathdeg.h"
#include "model/header.h"
#include "model/model.h"
#include "appearance/plotlines.h"
#include "geometry/oglview.h"
#include "geometry/plotxform.h"
#include "support/sheetfixture.h"

namespace {

struct Sheet : plottest::SheetModel {
    SheetEntity* element(int i, int kind, double x, double y, double rotation, double scale)
    {
        SheetEntity* e = sheet_entity(m, 1, i);
        e->kind = kind, e->pos[0] = x, e->pos[1] = y, e->rotation = rotation, e->scale = scale;
        return e;
    }
};

}  // namespace

TEST_F(Sheet, ScalesByKindAndUnit)
{
    element(1, 1, 0, 0, 0, 10);
    element(2, -10, 0, 0, 0, 10);
    EXPECT_NEAR(plot_entity_scale(m, 1, 1), 4, 1e-12);
    EXPECT_EQ(plot_entity_scale(m, 1, 2), 40);  // texts are in millimetres whatever their scale
    EXPECT_EQ(plot_entity_scale(m, 1, 9), 40);
    sheet_entity(m, 1, 1)->scale = 1;
    EXPECT_NEAR(plot_entity_scale(m, 1, 1), 40, 1e-9);
    model_unit_set(m, u"m");
    EXPECT_NEAR(plot_entity_scale(m, 1, 1), 40000, 1e-6);
    // The view-like kinds of the kind table and bitmaps take the model scale, every
    // other kind millimetres; here at 1:10 in millimetres, the element second.
    model_unit_set(m, u"mm");
    for (int kind : {1, 2, 3, 5, 6, 11, 12, 13, -4, -7, -8, -31, -32, -33, -34, -1, -25, -10, -23, -5, -18, -6,
                     -26, -27, -30}) {
        element(2, kind, 0, 0, 0, 10);
        const bool scaled = kind > 0 || kind == -4 || kind == -7 || kind == -8 || kind <= -31 || kind == -1;
        EXPECT_NEAR(plot_entity_scale(m, 1, 2), scaled ? 4 : 40, 1e-12) << kind;
    }
}

TEST_F(Sheet, TurnsScalesAndMovesBothWays)
{
    element(1, 1, 100, 200, 90, 10);  // 4 plot units per model unit
    double x = 0, y = 0;
    // Each answers the cosine of the turn it made: 1 when it turns nothing.
    EXPECT_NEAR(plot_view_to_sheet(m, 1, 1, 1, 0, &x, &y), 0, 1e-12);
    EXPECT_NEAR(x, 100, 1e-12);
    EXPECT_NEAR(y, 204, 1e-12);
    EXPECT_EQ(plot_view_to_sheet_unrotated(m, 1, 1, 1, 0, &x, &y), 1.0);
    EXPECT_NEAR(x, 104, 1e-12);
    EXPECT_NEAR(y, 200, 1e-12);
    plot_local_mm_to_sheet(m, 1, 1, 1, 2, &x, &y);
    EXPECT_NEAR(x, 140, 1e-12);
    EXPECT_NEAR(y, 280, 1e-12);
    plot_sheet_to_local_mm(m, 1, 1, 140, 280, &x, &y);
    EXPECT_NEAR(x, 1, 1e-12);
    EXPECT_NEAR(y, 2, 1e-12);
    plot_sheet_to_local(m, 1, 1, 100, 204, &x, &y, 4, 1);
    EXPECT_NEAR(x, 1, 1e-12);
    EXPECT_NEAR(y, 0, 1e-12);
    // A text turns by its own angle.
    sheet_entity(m, 1, 1)->text_angle = 180;
    plot_local_to_sheet(m, 1, 1, 1, 0, &x, &y, 40, 2);
    EXPECT_NEAR(x, 60, 1e-12);
    EXPECT_NEAR(y, 200, 1e-12);
    // A zero scale leaves the point alone.
    EXPECT_EQ(plot_sheet_to_local(m, 1, 1, 7, 8, &x, &y, 0, 1), math_tolerance);
    EXPECT_EQ(x, 7);
    EXPECT_EQ(y, 8);
}

TEST_F(Sheet, ModelPointsLandWhereTheViewDrawsThem)
{
    element(1, 1, 100, 200, 90, 10);  // 4 plot units per model unit, turned a quarter
    ViewTransform vt{};
    vt.kind = VT_ORTHO;
    for (int k = 0; k < 4; ++k) vt.modelview[5 * k] = 1;
    vt.modelview[12] = -10, vt.modelview[13] = -20;  // the view looks at (10, 20)
    vt.x0 = -50, vt.x1 = 50, vt.y0 = -25, vt.y1 = 25;
    const struct {
        double x, y, z, sx, sy;
    } points[] = {{10, 20, 5, 100, 200}, {11, 20, 0, 100, 204}, {10, 22, 0, 92, 200}};
    for (const auto& p : points) {
        double x = 0, y = 0;
        plot_model_point_to_sheet(m, &vt, p.x, p.y, p.z, &x, &y, 1, 1);
        EXPECT_NEAR(x, p.sx, 1e-9) << p.x << " " << p.y;
        EXPECT_NEAR(y, p.sy, 1e-9) << p.x << " " << p.y;
    }
    const struct {
        double u, v, sx, sy;
    } corners[] = {{0, 0, 200, 0}, {1, 1, 0, 400}, {0.5, 0.5, 100, 200}, {1, 0, 200, 400}};
    for (const auto& c : corners) {
        double out[2] = {};
        plot_viewport_to_sheet(m, &vt, c.u, c.v, out, 1, 1);
        EXPECT_NEAR(out[0], c.sx, 1e-9) << c.u << " " << c.v;
        EXPECT_NEAR(out[1], c.sy, 1e-9) << c.u << " " << c.v;
    }
}

TEST(PlotLines, GrowInStepsAndStartZeroed)
{
    PlotLineList list{};
    for (int i = 1; i <= PLOT_LINES_GROW + 10; ++i) {
        PlotLine* l = plot_lines_append(&list);
        ASSERT_NE(l, nullptr);
        EXPECT_EQ(l->pen, 0);
        l->pen = i;
    }
    EXPECT_EQ(list.count, PLOT_LINES_GROW + 10);
    EXPECT_EQ(list.capacity, 2 * PLOT_LINES_GROW);
    EXPECT_EQ(list.items[PLOT_LINES_GROW + 10].pen, PLOT_LINES_GROW + 10);
    EXPECT_EQ(list_plot_lines_reserve(&list, INT32_MAX), -8001);
    EXPECT_EQ(list.capacity, 2 * PLOT_LINES_GROW);
    plot_lines_free(&list);
    EXPECT_EQ(list.items, nullptr);
}
