/*
 * Fills, derives and hands out the record from which a dragged rectangle is drawn, and switches
 * the cross-hair. preview_rect_set rewrites the whole record in the model's interaction state, and
 * preview_rect_geometry then works out the corners, grips and ticks from its position, size and
 * angle. The derived fields are zero between the two calls, so the geometry must run again after
 * each set. Taking the rubber band clears only its kind, while view_rubber_band_get gives a
 * pointer to the live record.
 */
#include "model/previewrect.h"

#include <cmath>
#include <cstdlib>

#include "core/mathdeg.h"
#include "model/interstate.h"
#include "model/model.h"
#include "model/options.h"

void preview_rect_set(ProjectModel* model, double x, double y, double width, double height, int handles_off,
                      int split_edges, int grips, int edge_ticks, int corner_marks, int skip_third_grip, int pen,
                      double angle)
{
    PreviewRect& r = model->interaction.preview_rect;
    r = PreviewRect{};
    r.kind = 1;
    r.x = x, r.y = y, r.width = width, r.height = height, r.angle = angle;
    r.handles_off = handles_off;
    r.split_edges = uint8_t(split_edges != 0);
    r.grips = grips;
    r.edge_ticks = edge_ticks;
    r.corner_marks = corner_marks;
    r.skip_third_grip = skip_third_grip;
    r.pen = pen;
    // The magnitude is tested because height is signed: a rectangle dragged downwards is not flat.
    r.flat = std::fabs(height) < 0x1p-20 ? 1 : 0;
    // The cursor's own line width, from 2 pixels on.
    const int cursor = std::abs(opt_cursor_line_width_get(model));
    r.line_width = cursor >= 2 ? cursor : 1;
}

int view_rubber_band_take(ProjectModel* model)
{
    const int kind = model->interaction.preview_rect.kind;
    model->interaction.preview_rect.kind = 0;
    return kind;
}

const PreviewRect* view_rubber_band_get(ProjectModel* model) { return &model->interaction.preview_rect; }

double* preview_rect_corner(double* out, const PreviewRect* r, int k)
{
    // Exactly axis-aligned without trigonometry when the angle is 0.
    const double c = r->angle == 0 ? 1 : math_cos_deg(r->angle), s = r->angle == 0 ? 0 : math_sin_deg(r->angle);
    // With x = y = 0, width 4, height 2 and angle 90, corner 2 lands at (-2, 4).
    const double w = k == 1 || k == 2 ? r->width : 0, h = k == 2 || k == 3 ? r->height : 0;
    out[0] = r->x + w * c - h * s;
    out[1] = r->y + w * s + h * c;
    return out;
}

namespace {

void along(double* out, const double* from, double length, double angle)
{
    out[0] = from[0] + length * math_cos_deg(angle);
    out[1] = from[1] + length * math_sin_deg(angle);
}

void midpoint(double* out, const double* a, const double* b)
{
    out[0] = (a[0] + b[0]) / 2;
    out[1] = (a[1] + b[1]) / 2;
}

}  // namespace

void preview_rect_geometry(PreviewRect* r, double p)
{
    constexpr double t = 0x1p-20;
    const double a = r->angle, w = r->width, h = r->height;
    double c[4][2];
    for (int k = 0; k < 4; ++k) preview_rect_corner(c[k], r, k);
    r->grip_factor = 2.5;
    // Pixel sizes are divided by p, so they look the same at every zoom; p must not be 0. With p =
    // 2 the handle radius is 1.5 and the grip distance 11.25.
    r->handle_radius = 3 / p;
    r->grip_distance = 3 / p * 3 * 2.5;
    r->circle_radius[0] = 3 / p;
    r->circle_radius[1] = 5 / p;
    const double abs_a = std::fabs(a);
    // Near right angles the sine or cosine used as a divisor below vanishes, so the extents are
    // taken directly, swapped at 90 and 270.
    if (abs_a < t || std::fabs(abs_a - 180) < t) {
        r->visible_w = w, r->visible_h = h;
    } else if (std::fabs(abs_a - 90) < t || std::fabs(abs_a - 270) < t) {
        r->visible_w = h, r->visible_h = w;
    } else {
        // Length of the chord through the centre: for w = 4, h = 2 and a = 45 it is min(5.66,
        // 2.83) = 2.83.
        r->visible_w = std::fmin(w / std::fabs(math_cos_deg(a)), h / std::fabs(math_sin_deg(a)));
        r->visible_h = std::fmin(w / std::fabs(math_cos_deg(a + 90)), h / std::fabs(math_sin_deg(a + 90)));
    }
    midpoint(r->centre, c[0], c[2]);
    const double zx = r->centre[0], zy = r->centre[1];
    const double hx = 0.08 * r->visible_w, hy = 0.08 * r->visible_h;
    const double qx = 0.25 * r->visible_w, qy = 0.25 * r->visible_h;
    r->tick_w = hx, r->tick_h = hy;
    const double ticks[4][4] = {{zx, zy + qy - hy / 2, zx, zy + qy + hy / 2},
                                {zx, zy - qy + hy / 2, zx, zy - qy - hy / 2},
                                {zx + qx - hx / 2, zy, zx + qx + hx / 2, zy},
                                {zx - qx + hx / 2, zy, zx - qx - hx / 2, zy}};
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) r->centre_ticks[i][j / 2][j % 2] = ticks[i][j];
    const double big = r->grip_distance;
    for (int k = 0; k < 4; ++k) {
        const double* from = c[k];
        const double* to = c[(k + 1) % 4];
        midpoint(r->edge_mid[k], from, to);
        // The quadrant in which the centre lies, seen from the corner, picks the diagonal pointing
        // away from it. This holds for negative widths and heights too: corner 0 of a positive
        // rectangle gets a + 225, corner 2 gets a + 405.
        const double q = math_angle_norm360(math_direction_deg(zx - from[0], zy - from[1]) - a);
        along(r->corner_grips[k], from, big, 90 * std::floor(q / 90) + a + 225);
        along(r->edge_grip_points[k], r->edge_mid[k], big, math_direction_deg(to[0] - from[0], to[1] - from[1]) - 90);
    }
    // Uses the edge midpoints, so it has to follow the loop.
    along(r->rotation_grips[0], r->edge_mid[3], big, a + 180);
    along(r->rotation_grips[1], r->edge_mid[1], big, a);
    const double b = math_direction_deg(c[3][0] - c[2][0], c[3][1] - c[2][1]) - 90;
    along(r->top_grip, r->edge_mid[2], big + r->handle_radius, b);
    along(r->top_tip, r->edge_mid[2], 2 * big, b);
}

int view_crosshair_set(ProjectModel* model, int on)
{
    const int old = model->interaction.crosshair;
    model->interaction.crosshair = on;
    return old;
}
