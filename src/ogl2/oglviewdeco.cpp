/*
 * Draws a 3-D view's annotations in window units: the drawing functions work out positions from
 * the view transform and pass them to the canvas text call or to a screen-space batch. Positions
 * come from projected model points or, for the tripod and the picture plate, from coordinates at
 * depth 1, where a perspective window is measured. Switches and unusable sizes are tested first,
 * so a decoration that is off returns 0 before a batch is set up. A batch that was initialised is
 * freed before returning, and no state is kept between calls.
 */
#include "ogl2/oglviewdeco.h"

#include "geometry/camsetup.h"

#include <algorithm>
#include <cmath>

#include "appearance/pen.h"
#include "attributes/attrcol.h"
#include "core/mathdeg.h"
#include "core/mathvec.h"
#include "core/strnum.h"
#include "geometry/localframe.h"
#include "geometry/oglview.h"
#include "geometry/viewproj.h"
#include "model/model.h"
#include "model/modelbox.h"
#include "model/options.h"
#include "model/partvis.h"
#include "ogl2/oglcantext.h"
#include "ogl2/ogldisprec.h"
#include "ogl2/oglscene.h"
#include "ogl2/primbatch.h"
#include "geometry/viewext.h"
#include "geometry/viewpens.h"

namespace {

constexpr double kPt12 = 4.2333;  // 12 pt in millimetres
constexpr int kMaxLabels = 5000;   // per direction: a far-off origin must not hang the paint

// Eye coordinates of a world direction (the model-view's rotation only).
void eye_direction(const ViewTransform& t, const double* d, double* out)
{
    const double* m = t.modelview;
    for (int r = 0; r < 3; ++r) out[r] = m[r] * d[0] + m[4 + r] * d[1] + m[8 + r] * d[2];
}

// An eye point to view-window units: at depth 1 in a perspective view.
void eye_to_window(const ViewTransform& t, const double* p, double* x, double* y)
{
    // Depth is minus the eye z, so a perspective point must lie in front of the eye; at depth 0
    // this would divide by zero.
    const double z = t.kind == VT_ORTHO ? 1 : -p[2];
    *x = p[0] / z;
    *y = p[1] / z;
}

}  // namespace

// Either option is enough to show the numbers. Hidden parts, parts without a number and parts
// without a box are skipped one by one, so a single bad part does not stop the rest.
int ogl2_position_numbers_draw(ProjectModel* model, const ViewRecord& record, const ViewTransform& t,
                               const CanvasTextContext& text)
{
    if (!opt_show_position_numbers_get(model) && !opt_position_numbers_forced_get(model)) return 0;
    const double height = kPt12 * opt_numbers_factor_get(model);
    int drawn = 0;
    for (int p = 1; p <= model_part_count(model); ++p) {
        if (!partvis_part_is_visible(model, p, record.kind, 0, 0, 1, nullptr)) continue;
        const char16_t* number = attr_part_position_no_get(model, p);
        if (!number || !number[0]) continue;
        double b[6];
        if (model_part_box(model, p, &b[0], &b[1], &b[2], &b[3], &b[4], &b[5]) < 0) continue;
        double x, y;
        geom_project_to_screen(&t, (b[0] + b[1]) / 2, (b[2] + b[3]) / 2, (b[4] + b[5]) / 2, &x, &y);
        // The projection of a box centre can overflow or be undefined, and such a position must
        // not reach the text call.
        if (!std::isfinite(x) || !std::isfinite(y)) continue;
        drawn += ogl2_canvas_text_draw(model, &text, x, y, number, height, pen_special_id(34), 5, 0, 0, nullptr);
    }
    return drawn;
}

int ogl2_picture_frame_draw(ProjectModel* model, const ViewRecord& record, const ViewRect& rect,
                            const ViewTransform& t, const DisplayRecord& display)
{
    if (record.kind != 6 || !(record.flags & 0x20) || !opt_show_image_plate_border_get(model)) return 0;
    // The aperture is the full horizontal angle, so its half gives the plate's half width at depth
    // 1. An aperture of 90 degrees gives a = 1, and an aspect of 1.5 then gives a half height d of
    // about 0.667. An aspect of 0 gives a square instead of a division by zero.
    const double a = std::tan(record.camera.aperture / 2 * M_PI / 180);
    const double d = record.camera.aspect != 0 ? a / record.camera.aspect : a;
    if (!std::isfinite(a) || !std::isfinite(d)) return 0;
    PrimBatcher b;
    if (ogl2_batch_init_screen(model, &b, rect, t, display) != 0) return 0;
    const int pen = pen_special_id(2);
    ogl2_batch_line_type_set(&b, 1);
    ogl2_batch_pen_set(&b, pen, 0);
    ogl2_batch_line_width_set(&b, 0, 1);
    // A two-point camera shifts its picture by its slope: the plate moves with it.
    const double e = ogl2_camera_picture_shift(&record.camera);
    ogl2_batch_move_to_2d(&b, -a, e - d);
    ogl2_batch_line_to_2d(&b, a, e - d);
    ogl2_batch_line_to_2d(&b, a, e + d);
    ogl2_batch_line_to_2d(&b, -a, e + d);
    // Returns to the first corner, because the path is not closed by itself.
    ogl2_batch_line_to_2d(&b, -a, e - d);
    ogl2_batch_free(&b);
    return 1;
}

int ogl2_small_axes_draw_at(ProjectModel* model, const ViewRect& rect, const ViewTransform& t,
                            const DisplayRecord& display, const ViewLabelLayout& layout)
{
    return ogl2_small_axes_draw(model, rect, t, display, layout.axes_size, layout.axes_x, layout.axes_y);
}

// Builds the three arrows in eye coordinates and projects them itself, so the tripod turns with
// the view but keeps its place in the window. Returns the number of arrows drawn, which is less
// than three when an axis points along the line of sight.
int ogl2_small_axes_draw(ProjectModel* model, const ViewRect& rect, const ViewTransform& t,
                         const DisplayRecord& display, double s, double cx, double cy)
{
    if (!(display.render_flags & RENDER_SMALL_AXES) || !(s > 0) || !std::isfinite(s)) return 0;
    const int width = opt_gizmo_line_width_get(model);
    // In a perspective view the tripod stands about 1 in front of the eye, so the arrow length is
    // capped at 0.5 to limit how far an arrow pointing at the viewer comes towards depth 0.
    const double e = t.kind == VT_ORTHO ? s : std::min(s, 0.5);
    // The head is 5 pixels long per pixel of line width, so a width of 2 asks for 10 pixels, but
    // it takes at most half the arrow so that a shaft remains.
    const double f = std::min(ogl2_pixels_to_units(5.0 * width, rect.width, &t), e / 2);
    // Half the width of the head's base: 15 degrees to each side give a tip of 30 degrees.
    const double half = std::tan(15 * M_PI / 180) * f;
    // The tripod's axes in eye coordinates, centred on the layout point at depth 1.
    double axis[3][3], origin[3] = {cx, cy, -1};
    for (int k = 0; k < 3; ++k) {
        const double unit[3] = {k == 0 ? 1.0 : 0, k == 1 ? 1.0 : 0, k == 2 ? 1.0 : 0};
        double w[3];
        scene_local_to_world(model, w, unit, 0);
        eye_direction(t, w, axis[k]);
    }
    // Moves the common origin back by a third of the sum of the axes. The mean of three tips at
    // distance s then falls on the layout point, so the tripod looks centred whichever way it is
    // turned.
    for (int k = 0; k < 3; ++k)
        for (int c = 0; c < 3; ++c) origin[c] -= s / 3 * axis[k][c];
    int order[3] = {0, 1, 2};
    std::sort(order, order + 3, [&](int a, int b) {
        // Compares the middles of the arrows. Eye z is more negative farther away, so ascending
        // order draws the nearest arrow last, over the others.
        return origin[2] + e / 2 * axis[a][2] < origin[2] + e / 2 * axis[b][2];  // farthest first
    });
    PrimBatcher b;
    if (ogl2_batch_init_screen(model, &b, rect, t, display) != 0) return 0;
    int pens[3];
    view_axis_pens_get(model, pens);
    ogl2_batch_line_type_set(&b, 1);
    ogl2_batch_line_width_set(&b, 0, width);
    int drawn = 0;
    for (int k : order) {
        double shaft[3], tip[3], across[3];
        for (int c = 0; c < 3; ++c) {
            shaft[c] = origin[c] + (e - f) * axis[k][c];
            tip[c] = origin[c] + e * axis[k][c];
        }
        // Across the axis and the line of sight (from the eye in a perspective view).
        double sight[3] = {0, 0, -1};
        // The eye is the origin of eye coordinates, so the shaft's end is itself the vector of the
        // line of sight to the head.
        if (t.kind != VT_ORTHO) std::copy(shaft, shaft + 3, sight);
        const double* a = axis[k];
        // The cross product is perpendicular to both the axis and the line of sight, which turns
        // the flat head to face the viewer at its full width.
        across[0] = a[1] * sight[2] - a[2] * sight[1];
        across[1] = a[2] * sight[0] - a[0] * sight[2];
        across[2] = a[0] * sight[1] - a[1] * sight[0];
        const double l = std::sqrt(across[0] * across[0] + across[1] * across[1] + across[2] * across[2]);
        double ox, oy, sx, sy, tx, ty;
        eye_to_window(t, origin, &ox, &oy);
        eye_to_window(t, shaft, &sx, &sy);
        eye_to_window(t, tip, &tx, &ty);
        // Skips an axis seen end-on: its shaft has no length on the screen, or the cross product
        // vanishes and could not be normalised. The negated tests also reject NaN.
        if (!(std::hypot(sx - ox, sy - oy) >= math_tolerance) || !(l > 0)) continue;
        double b1[3], b2[3], x1, y1, x2, y2;
        for (int c = 0; c < 3; ++c) {
            b1[c] = shaft[c] + half * across[c] / l;
            b2[c] = shaft[c] - half * across[c] / l;
        }
        eye_to_window(t, b1, &x1, &y1);
        eye_to_window(t, b2, &x2, &y2);
        ogl2_batch_pen_set(&b, pens[k], 0);
        ogl2_batch_segment(&b, ox, oy, sx, sy);
        TexturedTriangleDesc head = {};
        head.pen = pens[k];
        ogl2_batch_textured_triangle(&b, x1, y1, x2, y2, tx, ty, head);
        ++drawn;
    }
    ogl2_batch_free(&b);
    return drawn;
}

// Intersects the ray with the lines of all four edges and keeps the farthest crossing that lies on
// the window. In a window from -1 to 1, a ray from (0, 0) along (2, 1) meets x1 at (1, 0.5) and y1
// at (2, 1); the second is off the window, so the result is (1, 0.5) with code 7. The outputs are
// written only when the code is not 0.
int ogl2_axis_label_place(const ViewTransform& t, double x, double y, double dx, double dy, double* out_x,
                          double* out_y)
{
    const double len = std::hypot(dx, dy);
    if (!(len >= math_tolerance) || !std::isfinite(len)) return 0;
    // The farthest positive crossing of the four edge lines that lies on the window: where
    // the ray leaves it. From an origin outside the window a nearer one is where the ray
    // enters, and a letter aligned there would stand outside.
    double best = 0;
    int code = 0;
    const struct {
        double edge;
        bool vertical;
        int code;
    } edges[] = {{t.x1, true, 7}, {t.x0, true, 1}, {t.y1, false, 3}, {t.y0, false, 9}};
    for (const auto& ed : edges) {
        const double d = ed.vertical ? dx : dy;
        // A ray parallel to this pair of edges has no crossing with them, and dividing would give
        // infinity.
        if (d == 0) continue;
        const double s = (ed.edge - (ed.vertical ? x : y)) / d;
        if (!(s > 0)) continue;
        const double px = x + s * dx, py = y + s * dy;
        // The slack grows with the window size. Without it, rounding in a crossing that lies on an
        // edge could place it just outside and lose the letter.
        const double eps = 1e-9 * (std::fabs(t.x1 - t.x0) + std::fabs(t.y1 - t.y0));
        if (px < t.x0 - eps || px > t.x1 + eps || py < t.y0 - eps || py > t.y1 + eps) continue;
        // The comparison is strict, so on equal distances at a corner the edge listed first wins,
        // here a vertical one.
        if (s > best) best = s, code = ed.code;
    }
    if (!code) return 0;
    *out_x = x + best * dx;
    *out_y = y + best * dy;
    return code;
}

// Handles two cases: letters at the ends of slanted axes for kind 5, and ruler numbers plus two
// letters for the axis-parallel kinds. A camera view gets none. The return value adds up what the
// text calls report.
int ogl2_view_edge_labels_draw(ProjectModel* model, const ViewRecord& record, const ViewTransform& t,
                               const DisplayRecord& display, const CanvasTextContext& text, double height)
{
    if (!(display.render_flags & RENDER_ALL_AXES) || (display.render_flags & RENDER_ANIMATION)) return 0;
    int pens[3];
    view_axis_pens_get(model, pens);
    static const char16_t* const letters[3] = {u"X", u"Y", u"Z"};
    const double m = view_extent_margin(t.x0, t.x1);
    double ox, oy;
    geom_project_to_screen(&t, 0, 0, 0, &ox, &oy);
    if (!std::isfinite(ox) || !std::isfinite(oy)) return 0;
    int drawn = 0;
    const int kind = record.kind;
    if (kind == 5) {
        // Each letter on the ray from the origin at its axis's screen angle; the z axis
        // counts only as up or down. An axis seen end-on has no letter.
        static double (*const angle_of[3])(ProjectModel*, const ViewTransform*) = {
            geom_screen_angle_local_x, geom_screen_angle_local_y, geom_screen_angle_local_z};
        for (int k = 0; k < 3; ++k) {
            const double p[3] = {k == 0 ? 1.0 : 0, k == 1 ? 1.0 : 0, k == 2 ? 1.0 : 0};
            double w[3], ax, ay, x, y;
            scene_local_to_world(model, w, p, 0);
            geom_project_to_screen(&t, w[0], w[1], w[2], &ax, &ay);
            // Measures the projected unit axis before its angle is used, since an axis seen end-on
            // has no meaningful screen angle.
            if (!(std::hypot(ax - ox, ay - oy) >= math_tolerance)) continue;
            const double a = angle_of[k](model, &t);
            // The returned edge code goes on as the text's alignment, which keeps the letter
            // inside the window.
            const int code = ogl2_axis_label_place(t, ox, oy, math_cos_deg(a), math_sin_deg(a), &x, &y);
            if (code) drawn += ogl2_canvas_text_draw(model, &text, x, y, letters[k], height, pens[k], code, 0, 0, nullptr);
        }
        return drawn;
    }
    if (kind < -3 || kind > 3 || kind == 0) return 0;
    int first, second, normal;
    math_plane_axes(kind, &first, &second, &normal);
    // math_plane_axes numbers the axes from 1, while the letters, pens and unit vectors are
    // indexed from 0.
    const int h = first - 1, v = second - 1;
    // Ruler numbers every tenth tick of the axis marks.
    double c = view_tick_step(std::max(t.x1 - t.x0, t.y1 - t.y0) / 12);
    // Tells whether a multiple of step lies between the two offsets, 0 included. Offsets 2 to 7
    // with step 10 give floor 0 against ceiling 1, so there is none; offsets -3 to 7 contain 0.
    const auto inside = [](double lo, double hi, double step) {
        return std::floor(std::max(lo, hi) / step) >= std::ceil(std::min(lo, hi) / step);
    };
    // When a close zoom shows no labelled multiple in either direction, the step drops to a tenth.
    // With c = 1 and offsets 2 to 7 both ways, the numbers come at every 1 instead of every 10.
    if (c > 0 && !inside(t.x0 - ox, t.x1 - ox, 10 * c) && !inside(t.y0 - oy, t.y1 - oy, 10 * c)) c /= 10;
    const double step = 10 * c;
    if (step > 0 && std::isfinite(step)) {
        double unit_h[3] = {}, unit_v[3] = {};
        unit_h[h] = 1, unit_v[v] = 1;
        double hx, hy, vx, vy;
        geom_project_to_screen(&t, unit_h[0], unit_h[1], unit_h[2], &hx, &hy);
        geom_project_to_screen(&t, unit_v[0], unit_v[1], unit_v[2], &vx, &vy);
        // The sign carries the direction in which the axis runs on the screen, so numbers rise to
        // the left when the view shows the axis that way round.
        const double sh = hx - ox, sv = vy - oy;  // window units per model unit, signed
        const bool continuous = opt_axis_labels_continuous_get(model) != 0;
        // Turns a window span into the label indices that cover it, with one to spare at each end.
        // Without continuous labels only index 1 is drawn. A span from -1 to 1 around origin 0,
        // with scale 0.1 and step 5, gives -2 to 2 and so the indices -3 to 3.
        const auto range = [&](double lo, double hi, double origin, double scale, int* i0, int* i1) {
            if (!continuous) return void(*i0 = *i1 = 1);
            const double a = (lo - origin) / (scale * step), b = (hi - origin) / (scale * step);
            // An empty range, first above last, makes the caller's loop draw nothing.
            if (!std::isfinite(a) || !std::isfinite(b)) return void((*i0 = 1, *i1 = 0));
            // Clamping happens in double, because converting a value outside the range of int is
            // undefined. The two bounds differ by one on purpose: a window wholly beyond index
            // 5000 gives 5001 to 5000, which is empty, rather than one stray label.
            const double lim = kMaxLabels;
            *i0 = int(std::clamp(std::floor(std::min(a, b)) - 1, -lim, lim + 1));
            *i1 = int(std::clamp(std::ceil(std::max(a, b)) + 1, -lim - 1, lim));
        };
        int i0, i1;
        // An axis without extent on the screen would make the scale 0, a divisor in range.
        if (std::fabs(sh) > 0) {
            range(t.x0, t.x1, ox, sh, &i0, &i1);
            // Index 0 is left out because both rulers meet there and their zeros would collide.
            // The position is scaled to window units, while the text shows the model value.
            for (int i = i0; i <= i1; ++i)
                if (i != 0)
                    drawn += ogl2_canvas_text_draw(model, &text, ox + i * step * sh, oy + m,
                                                   str_from_double(i * step), height, pens[h], 4, 0, 0, nullptr);
        }
        if (std::fabs(sv) > 0) {
            range(t.y0, t.y1, oy, sv, &i0, &i1);
            for (int j = i0; j <= i1; ++j)
                if (j != 0)
                    drawn += ogl2_canvas_text_draw(model, &text, ox + m, oy + j * step * sv,
                                                   str_from_double(j * step), height, pens[v], 2, 0, 0, nullptr);
        }
    }
    // Drawn even when no usable step was found. The opposite views put the horizontal letter at
    // the left edge with left alignment, the others at the right edge.
    if (kind > 0) drawn += ogl2_canvas_text_draw(model, &text, t.x1 - m, oy + m, letters[h], height, pens[h], 7, 0, 0, nullptr);
    else drawn += ogl2_canvas_text_draw(model, &text, t.x0 + m, oy + m, letters[h], height, pens[h], 1, 0, 0, nullptr);
    // The vertical letter stands at the top edge for all six kinds, beside the projected axis.
    drawn += ogl2_canvas_text_draw(model, &text, ox + m, t.y1 - m, letters[v], height, pens[v], 3, 0, 0, nullptr);
    return drawn;
}
