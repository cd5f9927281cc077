// The interactive overlay of a view: cursor shapes and text, rubber band, measurement.
#include <GL/glew.h>
#include <wx/settings.h>

#include "ogl2/ogloverlay.h"

#include <cmath>
#include <cstring>

#include "annotation/textangle.h"
#include "appearance/pen.h"
#include "core/mathdeg.h"
#include "geometry/intersect.h"
#include "geometry/oglrect.h"
#include "geometry/oglview.h"
#include "geometry/viewproj.h"
#include "model/modelhelp.h"
#include "model/options.h"
#include "ogl2/oglaxes.h"
#include "ogl2/oglcantext.h"
#include "ogl2/ogldisprec.h"
#include "ogl2/oglfbo.h"
#include "ogl2/oglplaceframe.h"
#include "ogl2/oglstate.h"
#include "ogl2/ogltrafoblk.h"
#include "ogl2/pentex.h"
#include "ogl2/primbatch.h"
#include "geometry/viewext.h"
#include "geometry/viewpens.h"

namespace {

// Null until ogl2_overlay_input_hook_set installs a callback; while it is null, input_get fails
// and the view and plot overlay entry points return 0 without drawing.
Ogl2OverlayInputFn input_hook;

constexpr double kArrowPixels = 18;
// In cursor units, where the pick circle has radius 1, so the cross stays well inside the circle.
constexpr double kCrossHalf = 0.35;
// Upper bound on the ticks of one measurement, applied before the count is converted to int.
constexpr int kMaxTicks = 5000;

// Fills in afresh from the hook on each call, so two calls in one paint can see different input.
// The target is preset to a null window and view -2: a hook that leaves it alone then matches no
// view of a real window, whereas the zeroed record would name view 0.
bool input_get(ProjectModel* model, OverlayInput* in)
{
    std::memset(in, 0, sizeof *in);
    in->target = ViewRef{nullptr, -2};
    if (!input_hook) return false;
    input_hook(model, in);
    return true;
}

bool is_target(const OverlayInput& in, ViewRef view) { return in.target.window == view.window && in.target.view == view.view; }

// Both the model's measure mode and the flag in the input must be on; either one alone hides the
// measurement.
bool measure_shown(ProjectModel* model, const OverlayMeasure& m) { return opt_measure_mode_get(model) != 0 && m.shown; }

// The sign of the option is ignored and widths below 2 become 1: 0 and -1 give 1.0, -3 gives 3.0.
float cursor_width(ProjectModel* model)
{
    const int w = std::abs(opt_cursor_line_width_get(model));
    return w >= 2 ? float(w) : 1.0f;
}

struct Rgba {
    uint8_t c[4];
};

// The pen bytes arrive as blue, green, red, so the first and third are swapped for GL. Their
// fourth byte is dropped in favour of the caller's alpha.
Rgba pen_rgba(int pen, uint8_t alpha)
{
    uint8_t bgra[4];
    ogl2_pen_color_bytes(pen, bgra);
    return Rgba{{bgra[2], bgra[1], bgra[0], alpha}};
}

// Coloured segments (x, y, w per vertex) drawn as GL_LINES with blending.
struct ColourLines {
    // Room for 24 segments. The fullest use is ogl2_cursor_axes_draw with 3 axes of 12 vertices
    // each, 36 in all; the four cursor arrows take 24. Raise the size before adding more strokes.
    float xyzw[48][4];
    Rgba colour[48];
    int n = 0;
    // Vertices pair up in the order added, so two calls make one segment. A w of 0 makes (x, y) a
    // direction whose point lies at infinity. Vertices beyond the 48th are dropped silently.
    void add(double x, double y, double w, Rgba c)
    {
        if (n >= 48) return;
        xyzw[n][0] = float(x), xyzw[n][1] = float(y), xyzw[n][2] = 0, xyzw[n][3] = float(w);
        colour[n++] = c;
    }
    // Uses the fixed-function pipeline with client-side arrays, hence the switch to program 0
    // first. Positions pass through whatever matrix is loaded, so the cursor transform must be in
    // place. Line width and blending are put back to 1 and off, but the blend function stays as
    // set here.
    void draw(float width) const
    {
        glUseProgram(0);
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glLineWidth(width);
        glEnableClientState(GL_VERTEX_ARRAY);
        glEnableClientState(GL_COLOR_ARRAY);
        glVertexPointer(4, GL_FLOAT, 0, xyzw);
        glColorPointer(4, GL_UNSIGNED_BYTE, 0, colour);
        glDrawArrays(GL_LINES, 0, n);
        glDisableClientState(GL_COLOR_ARRAY);
        glDisableClientState(GL_VERTEX_ARRAY);
        glLineWidth(1);
        glDisable(GL_BLEND);
    }
};

// The three strokes along unit direction (ux, uy): 1 to 4 solid, 4 to 7 fading, 7 on
// to the vanishing point at infinity.
void strokes_to_infinity(ColourLines& l, double ux, double uy, Rgba s, Rgba t)
{
    // Starting at distance 1 keeps the inside of the pick circle free of strokes.
    l.add(ux, uy, 1, s), l.add(4 * ux, 4 * uy, 1, s);
    l.add(4 * ux, 4 * uy, 1, s), l.add(7 * ux, 7 * uy, 1, t);
    // With w = 0 the far end is the point at infinity in this direction, so GL clips the stroke at
    // the view's edge however large the view is.
    l.add(7 * ux, 7 * uy, 1, t), l.add(ux, uy, 0, t);
}

// Towards a vanishing point v at distance n (cursor units): as far as it, fading
// in between when it lies within the fading stretch.
void strokes_to_point(ColourLines& l, const double* v, double n, Rgba s, Rgba t)
{
    // n must be the length of v and above zero; ogl2_cursor_axes_draw skips the axis otherwise.
    const double ux = v[0] / n, uy = v[1] / n;
    if (n > 7) {
        l.add(ux, uy, 1, s), l.add(4 * ux, 4 * uy, 1, s);
        l.add(4 * ux, 4 * uy, 1, s), l.add(7 * ux, 7 * uy, 1, t);
        l.add(7 * ux, 7 * uy, 1, t), l.add(v[0], v[1], 1, t);
    } else if (n > 4) {
        Rgba mid = t;
        // The alpha the full fade from 4 to 7 would have reached at distance n, so a stroke cut
        // short fades at the same rate. With t at 127 and n = 5.5 it is 127 + 128 * 1.5 / 3 = 191.
        mid.c[3] = uint8_t(t.c[3] + (255 - t.c[3]) * (7 - n) / 3);
        l.add(ux, uy, 1, s), l.add(4 * ux, 4 * uy, 1, s);
        l.add(4 * ux, 4 * uy, 1, s), l.add(v[0], v[1], 1, mid);
    } else if (n > 1) {
        // For n of 1 or less nothing is added, as the vanishing point then lies within the pick
        // circle.
        l.add(ux, uy, 1, s), l.add(v[0], v[1], 1, s);
    }
}

// One unit = ux of the view width both ways, the cursor at the origin.
void cursor_transform_load(const ViewRect& rect, double mx, double my, double ux, double uy)
{
    ViewTransform c;
    ogl2_view_transform_init(&c);
    // Puts the origin at the cursor by shifting the view's 0 to 1 range and dividing by the unit.
    // With mx = 0.25 and ux = 0.05, x runs from -5 to 15, which is 20 units across the view.
    ogl2_view_projection_set(&c, VT_ORTHO, -mx / ux, (1 - mx) / ux, -my / uy, (1 - my) / uy, -1, 1);
    ogl2_matrix_load(&rect, &c);
}

int cursor_shapes_draw(ProjectModel* model, const OverlayInput& in, const ViewRect& rect, ViewTransform& transform,
                       const ViewAxes& axes)
{
    if (!(in.shape_bits & 7)) return 0;
    // Half the pick radius as a fraction of the view's width, then of its height. The aspect
    // factor makes a unit cover the same number of pixels both ways, so the circle stays round.
    const double unit[2] = {std::fabs(opt_pick_radius_get(model)) * 0.5,
                            std::fabs(opt_pick_radius_get(model)) * 0.5 * rect.aspect};
    // The units become divisors in cursor_transform_load and in the axis strokes, so a zero pick
    // radius draws no shapes.
    if (!(unit[0] > math_tolerance) || !(unit[1] > math_tolerance)) return 0;
    cursor_transform_load(rect, in.mouse_x, in.mouse_y, unit[0], unit[1]);
    // Axis strokes win over the plain stroke cross when both bits are set; the circle with its
    // small cross is independent and can be added to either.
    if (in.shape_bits & CURSOR_AXIS_STROKES) ogl2_cursor_axes_draw(model, transform, axes, in.mouse_x, in.mouse_y, unit);
    else if (in.shape_bits & CURSOR_STROKE_CROSS) ogl2_cursor_arrows_draw(model);
    if (in.shape_bits & CURSOR_CIRCLE_CROSS) ogl2_cursor_circle_cross_draw(model, pen_special_id(29));
    // The shapes replaced the loaded matrix with the cursor's, so the view's own has to come back
    // before anything else is drawn in the view.
    ogl2_matrix_load(&rect, &transform);
    return 0;
}

// Below and right of the cursor, in pixels of the view.
int cursor_text_draw(ProjectModel* model, const OverlayInput& in, OverlayCanvas& canvas, const ViewRect& rect,
                     int* dirty)
{
    if (!in.cursor_text_shown || !in.cursor_text[0]) return 0;
    ViewTransform px;
    ogl2_view_transform_init(&px);
    // One unit per pixel with y upwards, so the text position below can be worked out in pixels.
    ogl2_view_projection_set(&px, VT_ORTHO, 0, rect.width, 0, rect.height, -1, 1);
    CanvasTextContext ctx;
    ogl2_canvas_text_context_init(&ctx, &canvas, &rect, &px);
    const double dpi = ctx.pixels_per_mm > 0 ? ctx.pixels_per_mm * 25.4 : 96;
    // The toolkit may not know the cursor size and then reports no positive value; 32 pixels
    // stands in for it.
    int cursor_h = wxSystemSettings::GetMetric(wxSYS_CURSOR_Y);
    if (cursor_h <= 0) cursor_h = 32;
    // The text must clear both the pick circle and the mouse cursor, so the larger distance
    // counts. In a view 1000 pixels wide a pick radius of 0.02 gives 10, a 32 pixel cursor gives
    // 22.6, and r is 22.6.
    const double r = std::fmax(rect.width * opt_pick_radius_get(model) * 0.5, cursor_h * 0.70711);
    // The offset (r / 2, -0.86603 r) is the point 60 degrees below the horizontal on a circle of
    // radius r about the cursor. y is then raised by a fifth of 11/72 inch in whole pixels: at 96
    // dpi that is 0.2 * 14 = 2.8.
    const double x = r / 2 + rect.width * in.mouse_x;
    const double y = 0.2 * std::trunc(std::trunc(dpi) * 11 / 72) - r * 0.86603 + rect.height * in.mouse_y;
    const double factor = std::fmax(0.1, opt_hu_display_factor_get(model));
    // The copy is terminated by force, so text that fills the whole buffer is cut at 256 units
    // instead of being read past its end.
    char16_t text[257];
    std::memcpy(text, in.cursor_text, sizeof text);
    text[256] = 0;
    ogl2_canvas_text_draw(model, &ctx, x, y, text, 3.8806 * factor, pen_special_id(15), 3, 0, 0, dirty);
    return 1;
}

void band_edge_draw(PrimBatcher* b, const double* from, const double* to, double gap)
{
    const double dx = to[0] - from[0], dy = to[1] - from[1], length = std::hypot(dx, dy);
    // Each half would run from gap to length / 2 - gap, which is empty or reversed once the edge
    // is no longer than 4 gaps, so such an edge is drawn whole. This also catches length 0 before
    // the division below.
    if (gap <= 0 || length <= 4 * gap) {
        ogl2_batch_segment(b, from[0], from[1], to[0], to[1]);
        return;
    }
    // Open at both corners and either side of the middle, where the handles sit.
    const double ux = dx / length * gap, uy = dy / length * gap, mx = from[0] + dx / 2, my = from[1] + dy / 2;
    // For an edge of length 10 and a gap of 1 the pieces cover 1 to 4 and 6 to 9.
    ogl2_batch_segment(b, from[0] + ux, from[1] + uy, mx - ux, my - uy);
    ogl2_batch_segment(b, mx + ux, my + uy, to[0] - ux, to[1] - uy);
}

void band_grip_draw(PrimBatcher* b, const double* at, double r)
{
    if (r > 0) ogl2_batch_circle(b, at[0], at[1], r, 0);
}

int rubber_band_draw(ProjectModel* model, const OverlayInput& in, const DisplayRecord& display, const ViewRect& rect,
                     const ViewTransform& transform)
{
    if (in.band.kind == 0) return 0;
    const double units = std::fabs(transform.x1 - transform.x0);
    if (!(units > 0) || rect.width <= 0) return 0;
    // The geometry is computed into a copy because the input record is const. It needs the scale
    // in pixels per view unit: 800 pixels over 200 units give 4.
    PreviewRect band = in.band;
    preview_rect_geometry(&band, rect.width / units);
    PrimBatcher b;
    // A failed start returns before ogl2_batch_free; from here on each path has to reach that
    // call.
    if (ogl2_batch_init_screen(model, &b, rect, transform, display) < 0) return 0;
    ogl2_batch_pen_set(&b, band.pen, 0);
    // Zero switches off the handles as a whole: band_grip_draw then draws nothing and the edges
    // are drawn without gaps.
    const double r1 = band.handles_off == 1 ? 0 : band.handle_radius;
    double c[4][2];
    for (int k = 0; k < 4; ++k) preview_rect_corner(c[k], &band, k);
    if (band.split_edges && r1 > 0)
        for (int k = 0; k < 4; ++k) band_edge_draw(&b, c[k], c[(k + 1) % 4], r1);
    else
        ogl2_batch_quad_outline(c, &b);
    if (band.edge_ticks == 1) {
        // Short ticks from the middle of each edge towards the centre.
        const double length[4] = {band.tick_h, band.tick_w, band.tick_h, band.tick_w};
        for (int k = 0; k < 4; ++k) {
            const double* m = band.edge_mid[k];
            const double dx = band.centre[0] - m[0], dy = band.centre[1] - m[1], d = std::hypot(dx, dy);
            // A collapsed band has its edge middle on the centre and so no direction to divide
            // out; its tick is left out.
            if (d > 0) ogl2_batch_segment(&b, m[0], m[1], m[0] + dx / d * length[k], m[1] + dy / d * length[k]);
        }
    } else if (band.edge_ticks == 0) {
        for (const auto& t : band.centre_ticks) ogl2_batch_segment(&b, t[0][0], t[0][1], t[1][0], t[1][1]);
    }
    if (band.grips == 1) {
        if (band.flat)
            for (const auto& g : band.rotation_grips) band_grip_draw(&b, g, r1);
        else
            for (const auto& g : band.corner_grips) band_grip_draw(&b, g, r1);
    }
    // The two tests on edge_grips overlap: 0 gives the four edge grips alone, 1 gives the stem and
    // top grip alone, and other values give both.
    if (band.edge_grips != 1)
        for (int k = 0; k < 4; ++k)
            if (k != 2 || !band.skip_third_grip) band_grip_draw(&b, band.edge_grip_points[k], r1);
    if (band.edge_grips != 0) {
        ogl2_batch_segment(&b, band.edge_mid[2][0], band.edge_mid[2][1], band.top_tip[0], band.top_tip[1]);
        band_grip_draw(&b, band.top_grip, r1);
    }
    // Pairs of a corner_marks value and the index of the corner it marks: 7, for example, draws
    // the circles around corner 1. Values not listed draw none.
    static const int kMarkCorner[][2] = {{1, 0}, {3, 3}, {7, 1}, {9, 2}};
    for (const auto& mark : kMarkCorner)
        if (band.corner_marks == mark[0])
            for (double r : band.circle_radius) ogl2_batch_circle(&b, c[mark[1]][0], c[mark[1]][1], r, 0);
    ogl2_batch_free(&b);
    return 1;
}

int placement_frame_draw(ProjectModel* model, const DisplayRecord& display, const ViewRect& rect,
                         const ViewTransform& transform)
{
    if (!ogl2_placement_frame_active(model)) return 0;
    PrimBatcher b;
    if (ogl2_batch_init_screen(model, &b, rect, transform, display) < 0) return 0;
    const double units = transform.x1 - transform.x0;
    // The scale is pixels per view unit, as for the rubber band, but a view range of zero width is
    // passed on as 0 instead of ending the draw.
    const int drawn = ogl2_placement_frame_draw(model, units != 0 ? rect.width / units : 0, &b);
    ogl2_batch_free(&b);
    return drawn;
}

} // namespace

// Hands back the previous hook so that a caller can restore it later. Passing null turns the
// overlays off.
Ogl2OverlayInputFn ogl2_overlay_input_hook_set(Ogl2OverlayInputFn fn)
{
    Ogl2OverlayInputFn old = input_hook;
    input_hook = fn;
    return old;
}

double ogl2_arrowhead_half_angle() { return 15.0; }

double ogl2_arrow_length_units(const ViewTransform& t, const ViewRect& rect)
{
    // 18 pixels expressed in view units: a range of 200 across 900 pixels gives 4. A rectangle
    // without width counts as one pixel wide to avoid dividing by zero.
    return kArrowPixels * (t.x1 - t.x0) / (rect.width > 0 ? rect.width : 1);
}

int ogl2_view_overlay_needed(ProjectModel* model, ViewRef view)
{
    OverlayInput in;
    if (!input_get(model, &in) || !is_target(in, view)) return 0;
    // These conditions have to cover what ogl2_view_overlay_draw can draw; a new overlay part
    // added there but not here would not be reported as needed.
    return in.cursor_text_shown || (in.shape_bits & 7) || in.band.kind || ogl2_placement_frame_active(model) ||
                   measure_shown(model, in.measure)
               ? 1
               : 0;
}

int ogl2_view_overlay_draw(ProjectModel* model, DisplayRecord* display, FrameBufferBinding& binding,
                           OverlayCanvas& canvas, ViewRef view, const ViewRect& rect, ViewRecord& record,
                           ViewTransform& transform, ViewAxes& axes, int* dirty)
{
    OverlayInput in;
    if (!input_get(model, &in) || !is_target(in, view)) return 0;
    const bool ms = (binding.flags & FBB_MULTISAMPLED) != 0;
    // Enabled after the early return above, so the matching disable at the end is reached whenever
    // this ran.
    if (ms) ogl2_multisample_enable();
    int changed = cursor_text_draw(model, in, canvas, rect, dirty);
    // This result is left out of changed: a view showing nothing but cursor shapes returns 0.
    cursor_shapes_draw(model, in, rect, transform, axes);
    changed |= rubber_band_draw(model, in, *display, rect, transform);
    changed |= placement_frame_draw(model, *display, rect, transform);
    changed |= ogl2_measure_overlay_draw(model, rect, transform, canvas, *display, record, in.measure, dirty);
    if (ms) ogl2_multisample_disable();
    return changed ? 1 : 0;
}

int ogl2_plot_overlay_draw(ProjectModel* model, ViewRef view, const ViewRect& rect, const ViewTransform& transform)
{
    OverlayInput in;
    if (!input_get(model, &in) || !is_target(in, view)) return 0;
    // A plot view has no display record of its own here, so a zeroed one with just the render mode
    // set serves the batch. Of the overlay parts, plots get the rubber band alone.
    DisplayRecord display = {};
    display.render_mode = RENDER_MODE_PLOT;
    return rubber_band_draw(model, in, display, rect, transform);
}

// Draws in cursor units, so the matrix of cursor_transform_load must be loaded, as
// cursor_shapes_draw does. The pen argument colours the circle; the cross has its own fixed pen
// and takes the cursor line width.
void ogl2_cursor_circle_cross_draw(ProjectModel* model, int pen)
{
    static float circle[360][2];
    static bool built = false;
    // The 360 points, one per degree, are computed at the first call and kept. The line loop
    // closes the circle, so the first point is not repeated.
    if (!built) {
        for (int k = 0; k < 360; ++k) circle[k][0] = float(std::cos(k * M_PI / 180)), circle[k][1] = float(std::sin(k * M_PI / 180));
        built = true;
    }
    glUseProgram(0);
    glEnableClientState(GL_VERTEX_ARRAY);
    const Rgba c = pen_rgba(pen, 255);
    glColor4ubv(c.c);
    glLineWidth(1);
    glVertexPointer(2, GL_FLOAT, 0, circle);
    glDrawArrays(GL_LINE_LOOP, 0, 360);
    const Rgba x = pen_rgba(pen_special_id(16), 255);
    glColor4ubv(x.c);
    glLineWidth(cursor_width(model));
    const float cross[4][2] = {{float(-kCrossHalf), 0}, {float(kCrossHalf), 0}, {0, float(kCrossHalf)}, {0, float(-kCrossHalf)}};
    glVertexPointer(2, GL_FLOAT, 0, cross);
    glDrawArrays(GL_LINES, 0, 4);
    glDisableClientState(GL_VERTEX_ARRAY);
    glLineWidth(1);
    // The current colour persists in GL state, so it is set back to white for whatever draws next.
    glColor4ub(255, 255, 255, 255);
}

void ogl2_cursor_arrows_draw(ProjectModel* model)
{
    const int pen = pen_special_id(16);
    ColourLines l;
    const double dirs[4][2] = {{1, 0}, {0, 1}, {-1, 0}, {0, -1}};
    for (const auto& d : dirs) strokes_to_infinity(l, d[0], d[1], pen_rgba(pen, 255), pen_rgba(pen, 127));
    l.draw(cursor_width(model));
}

// Projects each axis direction to its vanishing point and draws strokes from the cursor towards it
// and away from it. Coordinates are in cursor units, so unit must be the one the loaded cursor
// matrix was built with.
void ogl2_cursor_axes_draw(ProjectModel* model, const ViewTransform& transform, const ViewAxes& axes, double mx,
                           double my, const double* unit)
{
    int pens[3];
    view_axis_pens_get(model, pens);
    // The combined matrix is brought up to date in a copy, leaving the caller's const transform as
    // it is.
    ViewTransform t = transform;
    ogl2_view_combined_update(&t);
    ColourLines l;
    for (int k = 0; k < 3; ++k) {
        const Rgba s = pen_rgba(pens[k], 255), fade = pen_rgba(pens[k], opt_cursor_fade_get(model) ? 0 : 127);
        double c[4] = {};
        // Multiplies the column-major matrix by the axis as (x, y, z, 0). The fourth column is
        // skipped because a direction is not translated; the result is the vanishing point in
        // homogeneous coordinates.
        for (int r = 0; r < 4; ++r)
            for (int i = 0; i < 3; ++i) c[r] += t.combined[4 * i + r] * axes.axes[k][i];
        // A w near zero means the axis has no finite vanishing point, as in a parallel projection,
        // so both halves run to infinity.
        if (std::fabs(c[3]) < math_tolerance) {
            double angle;
            // Clip coordinates span 2 across the view, hence the 0.5 before dividing by the unit.
            const double len = geom_polar(c[0] * 0.5 / unit[0], c[1] * 0.5 / unit[1], &angle);
            // An axis seen end-on has no direction on the screen and is left out.
            if (!(len > math_tolerance)) continue;
            const double ux = c[0] * 0.5 / unit[0] / len, uy = c[1] * 0.5 / unit[1] / len;
            strokes_to_infinity(l, ux, uy, s, fade);
            strokes_to_infinity(l, -ux, -uy, s, fade);
            continue;
        }
        // Clip position to view fraction, then relative to the cursor in its units. With c[0] /
        // c[3] = 0.5, mx = 0.5 and a unit of 0.05 this is (0.75 - 0.5) / 0.05 = 5.
        const double v[2] = {((1 + c[0] / c[3]) / 2 - mx) / unit[0], ((1 + c[1] / c[3]) / 2 - my) / unit[1]};
        double angle;
        const double n = geom_polar(v[0], v[1], &angle);
        // With the cursor on the vanishing point there is no direction to draw in.
        if (!(n > math_tolerance) || !std::isfinite(n)) continue;
        strokes_to_point(l, v, n, s, fade);
        const double ux = -v[0] / n, uy = -v[1] / n;
        l.add(ux, uy, 1, s), l.add(4 * ux, 4 * uy, 1, s);
        l.add(4 * ux, 4 * uy, 1, s), l.add(7 * ux, 7 * uy, 1, fade);
        l.add(7 * ux, 7 * uy, 1, fade), l.add(-v[0], -v[1], 1, fade);
    }
    l.draw(cursor_width(model));
}

void ogl2_batch_segment_3d(PrimBatcher* b, const double* a, const double* c)
{
    ogl2_batch_move_to_3d(b, a[0], a[1], a[2]);
    ogl2_batch_line_to_3d(b, c[0], c[1], c[2]);
}

// The tick count is bounded: a measurement far off the screen must not hang the paint.
int ogl2_measure_ticks_draw(ProjectModel* model, PrimBatcher* b, const ViewRect& rect, const ViewTransform& transform,
                            const ViewRecord& record, const double* start, const double* end)
{
    const ViewTransform& t = transform;
    double g = std::abs(record.kind) == 6 ? view_tick_step(model_unit_view_factor(model))
                                           : view_tick_step(math_max_axis_ratio(t.x0, t.x1, t.y0, t.y1, 12));
    // The step is a divisor in the tick count below.
    if (!(std::fabs(g) > math_tolerance)) return 0;
    double s[2], e[2], a;
    geom_project_to_screen(&t, start[0], start[1], start[2], &s[0], &s[1]);
    geom_project_to_screen(&t, end[0], end[1], end[2], &e[0], &e[1]);
    const double len = geom_polar(e[0] - s[0], e[1] - s[1], &a);
    // For these kinds the step is a length in space, so it is shortened as the projection shortens
    // the segment: a step of 1 on a length of 10 that projects to 5 becomes 0.5. Coinciding end
    // points give 0 / 0, and the isfinite test below then ends the function.
    if (std::abs(record.kind) > 3) g *= len / geom_hypot3(end[0] - start[0], end[1] - start[1], end[2] - start[2]);
    const double arrow = ogl2_arrow_length_units(t, rect);
    // The last 0.8 of an arrow length is kept free for the arrowhead. A projected length of 100,
    // an arrow of 10 and a step of 7 give floor(92 / 7) = 13 ticks.
    const double count = std::floor((len - 0.8 * arrow) / g);
    if (!std::isfinite(count) || count < 1) return 0;
    // Compared as a double first, since converting a value beyond the int range is undefined.
    const int n = count > kMaxTicks ? kMaxTicks : int(count);
    const double ca = std::cos(a * M_PI / 180), sa = std::sin(a * M_PI / 180);
    ogl2_batch_pen_set(b, pen_special_id(15), 0);
    // Starts at 1, so the start point itself gets no tick. Each tenth tick is twice as long and
    // twice as wide.
    for (int i = 1; i <= n; ++i) {
        const bool major = i % 10 == 0;
        ogl2_batch_line_width_set(b, 0, major ? 2 : 1);
        const double half = 0.2 * arrow * (major ? 2 : 1);
        const double cx = s[0] + i * g * ca, cy = s[1] + i * g * sa;
        // (sa, -ca) is perpendicular to the line, so the tick is centred on it. A minor tick is
        // 0.4 arrow lengths long, 7.2 pixels.
        ogl2_batch_segment(b, cx + half * sa, cy - half * ca, cx - half * sa, cy + half * ca);
    }
    return n;
}

void ogl2_batch_arrowhead(PrimBatcher* b, const ViewTransform& transform, const ViewRect& rect, const double* start,
                          const double* end, double scale, int pen, double half_angle)
{
    double s[2], e[2], a;
    geom_project_to_screen(&transform, start[0], start[1], start[2], &s[0], &s[1]);
    geom_project_to_screen(&transform, end[0], end[1], end[2], &e[0], &e[1]);
    geom_polar(e[0] - s[0], e[1] - s[1], &a);
    // Length of the two slanted sides, not of the head along the shaft: 14.4 pixels at scale 1.
    const double h = ogl2_arrow_length_units(transform, rect) * scale * 0.8;
    // The back corners lie half_angle either side of the reversed direction. For a line pointing
    // along 0 degrees and a half angle of 25 they are at 155 and 205 degrees from the tip.
    const double a1 = (a + 180 - half_angle) * M_PI / 180, a2 = (a + 180 + half_angle) * M_PI / 180;
    const TexturedTriangleDesc pen_only{pen, nullptr, nullptr, nullptr, {}};
    ogl2_batch_textured_triangle(b, e[0] + h * std::cos(a1), e[1] + h * std::sin(a1), e[0], e[1],
                                 e[0] + h * std::cos(a2), e[1] + h * std::sin(a2), pen_only);
}

void ogl2_measure_label_draw(ProjectModel* model, const CanvasTextContext* ctx, const ViewTransform& transform,
                             const char16_t* text, const double* start, const double* end, int* dirty)
{
    double s[2], e[2], a;
    geom_project_to_screen(&transform, start[0], start[1], start[2], &s[0], &s[1]);
    geom_project_to_screen(&transform, end[0], end[1], end[2], &e[0], &e[1]);
    geom_polar(e[0] - s[0], e[1] - s[1], &a);
    ogl2_canvas_label_draw(model, ctx, (s[0] + e[0]) / 2, (s[1] + e[1]) / 2, text, 5.2917, pen_special_id(15), 4,
                           text_angle_upright(a), dirty);
}

int ogl2_measure_overlay_draw(ProjectModel* model, const ViewRect& rect, ViewTransform& transform,
                              OverlayCanvas& canvas, const DisplayRecord& display, const ViewRecord& record,
                              const OverlayMeasure& m, int* dirty)
{
    if (!measure_shown(model, m)) return 0;
    const int mode = opt_measure_mode_get(model);
    PrimBatcher b;
    // The shaft is drawn from its 3-D points in a view batch; ticks and arrowhead follow in a
    // screen batch from projected points. The first batch is freed before b is used again, and if
    // either fails to start just its own part is missing.
    if (ogl2_batch_init_view(model, &b, rect, transform, display) == 0) {
        ogl2_batch_line_type_set(&b, 1);
        ogl2_batch_line_width_set(&b, 0, 3);
        ogl2_batch_pen_set(&b, pen_special_id(16), 0);
        ogl2_batch_segment_3d(&b, m.start, m.end);
        ogl2_batch_free(&b);
    }
    if (ogl2_batch_init_screen(model, &b, rect, transform, display) == 0) {
        if (mode == 2) ogl2_measure_ticks_draw(model, &b, rect, transform, record, m.start, m.end);
        ogl2_batch_arrowhead(&b, transform, rect, m.start, m.end, 1.0, pen_special_id(16), 25);
        ogl2_batch_free(&b);
    }
    // Ticks and label belong to mode 2; other non-zero modes show the line and arrowhead alone.
    if (mode == 2 && m.text[0]) {
        CanvasTextContext ctx;
        ogl2_canvas_text_context_init(&ctx, &canvas, &rect, &transform);
        char16_t text[64];
        std::memcpy(text, m.text, sizeof text);
        // Forces an end on the copied text, so a full buffer is cut at 63 units.
        text[63] = 0;
        ogl2_measure_label_draw(model, &ctx, transform, text, m.start, m.end, dirty);
    }
    return 1;
}
