#include "ogl2/oglplaceframe.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>

#include "model/model.h"
#include "model/placeframe.h"
#include "ogl2/primbatch.h"

namespace {

// A stroke from a towards b that starts skip_a after a and ends skip_b before b.
void stroke_between(PrimBatcher* b, const double* from, const double* to, double skip_a, double skip_b)
{
    const double dx = to[0] - from[0], dy = to[1] - from[1];
    const double length = std::hypot(dx, dy);
    if (!(length > skip_a + skip_b)) return;
    const double ux = dx / length, uy = dy / length;
    ogl2_batch_segment(b, from[0] + ux * skip_a, from[1] + uy * skip_a, to[0] - ux * skip_b, to[1] - uy * skip_b);
}

// A knob of radius k at its place, reached from its anchor.
void knob_draw(PrimBatcher* b, const double* anchor, const double* knob, double k, double anchor_skip)
{
    stroke_between(b, anchor, knob, anchor_skip, k);
    ogl2_batch_circle(b, knob[0], knob[1], k, 0);
}

}  // namespace

int ogl2_placement_frame_active(ProjectModel* model)
{
    return model && model->interaction.placement_frame.active ? 1 : 0;
}

void ogl2_batch_quad_outline(const double (*points)[2], PrimBatcher* b)
{
    ogl2_batch_move_to_2d(b, points[0][0], points[0][1]);
    for (int k : {1, 2, 3, 0}) ogl2_batch_line_to_2d(b, points[k][0], points[k][1]);
}

int ogl2_placement_frame_draw(ProjectModel* model, double pixels_per_unit, PrimBatcher* b)
{
    if (!ogl2_placement_frame_active(model)) return 0;
    PlacementFrame& f = model->interaction.placement_frame;
    placement_frame_layout(pixels_per_unit, f);
    const double k = f.handle_mode == 1 ? 0 : f.knob_radius;
    double p[4][2];
    for (int i = 0; i < 4; ++i) placement_frame_corner(p[i], f, i);

    ogl2_batch_pen_set(b, f.pen, 0);
    ogl2_batch_line_width_set(b, 0, std::max(2, f.line_width));
    if (f.gapped_sides) {
        for (int i = 0; i < 4; ++i) {
            const double* a = p[i];
            const double* c = p[(i + 1) % 4];
            const double mid[2] = {(a[0] + c[0]) / 2, (a[1] + c[1]) / 2};
            stroke_between(b, a, mid, k, k);
            stroke_between(b, mid, c, k, k);
        }
    } else {
        ogl2_batch_quad_outline(p, b);
    }

    ogl2_batch_line_type_set(b, 1);
    ogl2_batch_segment(b, f.centre[0] - f.hx, f.centre[1], f.centre[0] + f.hx, f.centre[1]);
    ogl2_batch_segment(b, f.centre[0], f.centre[1] - f.hy, f.centre[0], f.centre[1] + f.hy);
    if (f.side_mark_mode == 1) {
        // At the middles of the unrotated frame's sides.
        const double mx = f.x + f.width / 2, my = f.y + f.height / 2;
        const double sy = f.height < 0 ? -f.hy : f.hy, sx = f.width < 0 ? -f.hx : f.hx;
        ogl2_batch_segment(b, mx, f.y, mx, f.y + sy);
        ogl2_batch_segment(b, mx, f.y + f.height, mx, f.y + f.height - sy);
        ogl2_batch_segment(b, f.x, my, f.x + sx, my);
        ogl2_batch_segment(b, f.x + f.width, my, f.x + f.width - sx, my);
    } else {
        for (const double* s : f.side_marks) ogl2_batch_segment(b, s[0], s[1], s[2], s[3]);
    }

    if (f.handle_mode == 0) {
        ogl2_batch_line_width_set(b, 0, std::max(1, f.line_width));
        if (f.gapped_sides)
            for (int i = 0; i < 4; ++i) {
                const double* a = p[i];
                const double* c = p[(i + 1) % 4];
                ogl2_batch_circle(b, (a[0] + c[0]) / 2, (a[1] + c[1]) / 2, k, 24);
                ogl2_batch_circle(b, a[0], a[1], k, 0);
            }
        if (f.rotation_knobs)
            for (int i = 0; i < (f.two_knobs ? 2 : 4); ++i) knob_draw(b, f.rotation_anchor[i], f.rotation_knob[i], k, k);
        if (f.corner_knob_mode != 1)
            for (int i = 0; i < 4; ++i)
                if (i != 2 || !f.skip_side2) knob_draw(b, f.side_anchor[i], f.side_knob[i], k, k);
        if (f.corner_knob_mode != 0) knob_draw(b, f.extra_anchor, f.extra_knob, k, 0);
    }

    const int corner = f.highlight == 1 ? 0 : f.highlight == 3 ? 3 : f.highlight == 7 ? 1 : f.highlight == 9 ? 2 : -1;
    if (corner >= 0)
        for (double r : f.ring_radius) ogl2_batch_circle(b, p[corner][0], p[corner][1], r, 0);
    return 1;
}
