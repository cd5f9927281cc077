// Extents of the elements the album can measure itself (texts and 2-D graphics), and
// the comparison of two views' projections.
#include "album/plotextent.h"

#include "album/albumsheet.h"
#include "album/albumtables.h"
#include "album/plotviewext.h"
#include "album/sheetentget.h"
#include "album/sheetgfx.h"
#include "album/sheetkind.h"
#include "album/sheetlabel.h"
#include "annotation/texttab.h"
#include "annotation/textview.h"
#include "core/mathdeg.h"
#include "geometry/plottext.h"
#include "geometry/sheetgeom.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstring>

namespace {

void extend(double x, double y, double* x0, double* x1, double* y0, double* y1)
{
    *x0 = std::min(*x0, x), *x1 = std::max(*x1, x);
    *y0 = std::min(*y0, y), *y1 = std::max(*y1, y);
}

bool near(double a, double b) { return std::fabs(a - b) < math_tolerance; }

double dist3(const double* a, const double* b) { return std::hypot(a[0] - b[0], a[1] - b[1], a[2] - b[2]); }

}  // namespace

void plot_text_extents(ProjectModel* model, int sheet, int entity, double (*quad)[2], double angle)
{
    const SheetEntity* e = sheet_entity(model, sheet, entity);
    if (!e || !e->text) return;
    char16_t face[SHEET_FONT_UNITS + 1] = {};
    std::memcpy(face, e->font, sizeof e->font);
    uint8_t bold = 0, italic = 0;
    sheet_entity_style_bytes(model, sheet, entity, &bold, &italic);
    double corners[8];
    text_box_corners(corners, angle, e->text_anchor, e->text_height, e->text, face, e->width_value,
                     e->text_block_width, bold, italic, 1.0, 0, 0, nullptr);
    for (int k = 0; k < 4; ++k) quad[k][0] = corners[2 * k], quad[k][1] = corners[2 * k + 1];
}

void plot_graphics_extents(ProjectModel* model, int sheet, int entity, double* x0, double* x1, double* y0,
                           double* y1)
{
    *x0 = *y0 = DBL_MAX, *x1 = *y1 = -DBL_MAX;
    SheetEntity* e = sheet_entity(model, sheet, entity);
    if (!e) return;
    HatchPattern* g = &e->graphics;
    const int first = g->kind >= 12 && g->kind <= 14 ? 5 : 1;
    for (int i = first; g->vx && g->vy && i <= g->vertex_count; ++i) extend(g->vx[i], g->vy[i], x0, x1, y0, y1);
    // Each text as it is drawn: its placeholders expanded for the label's target.
    const PlotTextPlace place{sheet, sheet_label_target_kind(model, sheet, entity),
                              sheet_label_target_index(model, sheet, entity), 0, 1};
    const int n = sheet_entity_has_content(model, sheet, entity);
    for (int k = 1; g->texts && k <= n && k <= g->text_count; ++k) {
        if (!(sheet_text_fields(&g->texts[k]).height > math_tolerance)) continue;
        double c[8];
        geom_label_item_box(model, g, k, c, place);
        for (int j = 0; j < 4; ++j) extend(c[2 * j], c[2 * j + 1], x0, x1, y0, y1);
    }
}

int plot_entity_extents_compute(ProjectModel* model, int code, int sheet, int entity, double (*quad)[2])
{
    if (code == -10) {
        plot_text_extents(model, sheet, entity, quad, 0.0);
        return 1;
    }
    if (sheet_kind_is_graphics(code)) {
        double x0, x1, y0, y1;
        plot_graphics_extents(model, sheet, entity, &x0, &x1, &y0, &y1);
        const double q[4][2] = {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
        std::memcpy(quad, q, sizeof q);
        return 1;
    }
    return plot_view_extents_compute(model, code, sheet, entity, quad);
}

int plot_views_differ(ProjectModel* model, int sheet_a, int entity_a, int sheet_b, int entity_b)
{
    const int code = sheet_entity_kind(model, sheet_a, entity_a);
    if (code != sheet_entity_kind(model, sheet_b, entity_b)) return 1;
    if (sheet_kind_is_view5(code)) {
        double a[2], b[2];
        sheet_entity_view_angles(model, sheet_a, entity_a, &a[0], &a[1]);
        sheet_entity_view_angles(model, sheet_b, entity_b, &b[0], &b[1]);
        return near(a[0], b[0]) && near(a[1], b[1]) ? 0 : 1;
    }
    if (sheet_kind_is_view6(code)) {
        double pa[3], pb[3], da[3], db[3];
        sheet_entity_view_point(model, sheet_a, entity_a, pa);
        sheet_entity_view_point(model, sheet_b, entity_b, pb);
        sheet_entity_view_dir(model, sheet_a, entity_a, da);
        sheet_entity_view_dir(model, sheet_b, entity_b, db);
        const bool same = dist3(pa, pb) < math_tolerance && dist3(da, db) < math_tolerance &&
                          near(sheet_entity_view_zoom(model, sheet_a, entity_a),
                               sheet_entity_view_zoom(model, sheet_b, entity_b));
        return same ? 0 : 1;
    }
    return 0;
}
