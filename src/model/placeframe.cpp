/*
 * Computes the corners of a turned rectangle and the positions of the handles around it. The
 * layout derives everything from the four corners, so it has to run again after a change of
 * origin, extents, angle or scale. Handle sizes and distances are pixel constants divided by the
 * scale, which keeps them the same size on screen at each zoom. The results are stored in the
 * frame itself, beside the input they came from.
 */
#include "model/placeframe.h"

#include <cmath>

#include "core/mathdeg.h"

namespace {

// Handle sizes in pixels.
constexpr double kKnobPixels = 5;
constexpr double kKnobDistancePixels = 24;
constexpr double kRingPixels[2] = {9, 13};

void point_along(double* out, const double* from, double degrees, double length)
{
    out[0] = from[0] + length * math_cos_deg(degrees);
    out[1] = from[1] + length * math_sin_deg(degrees);
}

}  // namespace

void placement_frame_corner(double* out, const PlacementFrame& frame, int k)
{
    // u and v are the corner's offsets along the unrotated sides. For 4 by 2 the corners 0 to 3
    // are (0,0), (4,0), (4,2), (0,2) before the turn.
    const double u = (k == 1 || k == 2) ? frame.width : 0, v = (k == 2 || k == 3) ? frame.height : 0;
    const double c = math_cos_deg(frame.angle), s = math_sin_deg(frame.angle);
    out[0] = frame.x + u * c - v * s;
    out[1] = frame.y + u * s + v * c;
}

void placement_frame_layout(double scale, PlacementFrame& f)
{
    // A scale that is zero, negative or not finite gives unit 0: the handles get no size and the
    // knobs fall onto their anchors.
    const double unit = scale > 0 && std::isfinite(scale) ? 1 / scale : 0;
    f.knob_radius = kKnobPixels * unit;
    f.ring_radius[0] = kRingPixels[0] * unit;
    f.ring_radius[1] = kRingPixels[1] * unit;
    const double reach = kKnobDistancePixels * unit;
    double p[4][2];
    for (int k = 0; k < 4; ++k) placement_frame_corner(p[k], f, k);
    f.centre[0] = (p[0][0] + p[2][0]) / 2;
    f.centre[1] = (p[0][1] + p[2][1]) / 2;
    f.hx = 0.08 * std::fabs(f.width);
    f.hy = 0.08 * std::fabs(f.height);
    for (int k = 0; k < 4; ++k) {
        const double* a = p[k];
        const double* b = p[(k + 1) % 4];
        const double mid[2] = {(a[0] + b[0]) / 2, (a[1] + b[1]) / 2};
        // With positive extents, the direction plus 90 degrees points into the frame and minus 90
        // out of it, as the corners run round in order.
        const double side = math_direction_deg(b[0] - a[0], b[1] - a[1]);
        // Inwards from the side's middle: sides 0 and 2 by hy, 1 and 3 by hx.
        f.side_marks[k][0] = mid[0], f.side_marks[k][1] = mid[1];
        point_along(&f.side_marks[k][2], mid, side + 90, k % 2 ? f.hx : f.hy);
        f.side_anchor[k][0] = mid[0], f.side_anchor[k][1] = mid[1];
        point_along(f.side_knob[k], mid, side - 90, reach);
    }
    // The extra knob starts at corner 2, at right angles to side 2.
    const double side2 = math_direction_deg(p[3][0] - p[2][0], p[3][1] - p[2][1]);
    f.extra_anchor[0] = p[2][0], f.extra_anchor[1] = p[2][1];
    point_along(f.extra_knob, p[2], side2 - 90, reach);
    if (f.two_knobs) {
        const double left[2] = {(p[3][0] + p[0][0]) / 2, (p[3][1] + p[0][1]) / 2};
        const double right[2] = {(p[1][0] + p[2][0]) / 2, (p[1][1] + p[2][1]) / 2};
        for (int k = 0; k < 2; ++k) {
            const double* from = k == 0 ? left : right;
            f.rotation_anchor[k][0] = from[0], f.rotation_anchor[k][1] = from[1];
            point_along(f.rotation_knob[k], from, f.angle + 180, reach);
        }
    } else {
        for (int k = 0; k < 4; ++k) {
            // Away from the centre, in whole quarter turns of the frame.
            const double towards = math_direction_deg(f.centre[0] - p[k][0], f.centre[1] - p[k][1]);
            // q is the quarter turn that holds the direction to the centre. At angle 0 a 4 by 1
            // frame sees the centre from corner 0 at about 14 degrees, so q is 0 and the knob goes
            // out at 225; from corner 1 at about 166, so q is 1 and the knob goes out at 315. The
            // knobs thus stay at 45 degrees to the sides whatever the proportions.
            const int q = int(math_angle_norm360(towards - f.angle) / 90);
            f.rotation_anchor[k][0] = p[k][0], f.rotation_anchor[k][1] = p[k][1];
            point_along(f.rotation_knob[k], p[k], f.angle + 225 + 90 * q, reach);
        }
    }
}
