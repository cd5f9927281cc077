// Rectangles around a part's points in the plane of a face: at a given angle, along
// the plane axes, the smallest one around a loop, and the edges and corners of a loop
// that fix the direction of a board.
#include <algorithm>
#include <cmath>

#include "core/mathdeg.h"
#include "geometry/partaxes.h"
#include "geometry/planeframe.h"

namespace {

Point3 to_plane(const Point3& p, const PlaneFrame& frame)
{
    Point3 q{};
    geom_world_to_plane(p.x, p.y, p.z, &q.x, &q.y, &q.z, &frame);
    return q;
}

// Height 0 puts the result on the frame's plane, even if the points measured lay off it.
Point3 to_world(double x, double y, const PlaneFrame& frame)
{
    Point3 p{};
    geom_plane_to_world(x, y, 0, &p.x, &p.y, &p.z, &frame);
    return p;
}

// Turns counterclockwise in plane coordinates: (1, 0) by 90 degrees becomes (0, 1). Both results
// are computed from the old x and y before either is overwritten.
void turn(double* x, double* y, double angle)
{
    const double c = math_cos_deg(angle), s = math_sin_deg(angle);
    const double tx = c * *x - s * *y;
    *y = s * *x + c * *y;
    *x = tx;
}

double length(const Point3& a, const Point3& b) { return std::hypot(b.x - a.x, b.y - a.y, b.z - a.z); }

// Frame of a world loop: origin at its first point, first axis toward the second.
PlaneFrame loop_frame(const std::vector<Point3>& loop)
{
    // The frame builder takes 1-based arrays, so slot 0 is left unused.
    std::vector<Point3> one(loop.size() + 1), scratch(loop.size() + 1);
    std::copy(loop.begin(), loop.end(), one.begin() + 1);
    PlaneFrame frame{};
    geom_plane_frame_from_points(int(loop.size()), nullptr, one.data(), scratch.data(), &frame, 0);
    return frame;
}

// Area-relevant sides of the loop's rectangle turned by angle (plane points).
void sides_at(const std::vector<Point3>& plane, double angle, double* len, double* wid)
{
    double x0 = HUGE_VAL, x1 = -HUGE_VAL, y0 = HUGE_VAL, y1 = -HUGE_VAL;
    for (const Point3& p : plane) {
        double x = p.x, y = p.y;
        turn(&x, &y, angle);
        x0 = std::min(x0, x), x1 = std::max(x1, x), y0 = std::min(y0, y), y1 = std::max(y1, y);
    }
    *len = plane.empty() ? 0 : x1 - x0;
    *wid = plane.empty() ? 0 : y1 - y0;
}

}  // namespace

void geom_points_2d_extents(const std::vector<Point3>& plane_points, double* min_x, double* min_y, double* len_x,
                            double* len_y)
{
    double x0 = HUGE_VAL, x1 = -HUGE_VAL, y0 = HUGE_VAL, y1 = -HUGE_VAL;
    for (const Point3& p : plane_points)
        x0 = std::min(x0, p.x), x1 = std::max(x1, p.x), y0 = std::min(y0, p.y), y1 = std::max(y1, p.y);
    // Without points the infinite start values would end up in the results.
    if (plane_points.empty()) x0 = x1 = y0 = y1 = 0;
    *min_x = x0, *min_y = y0, *len_x = x1 - x0, *len_y = y1 - y0;
}

// Turns the points rather than the axes, takes their upright box, then turns its corners back by
// -angle. For a 4 by 2 rectangle at the origin and angle 90, the turned box starts at (-2, 0) with
// sides 2 and 4. Turned back, the corner is (0, 2), the first end (0, 0) and the second end (4,
// 2).
PlaneRect geom_part_plane_rect_at_angle(const std::vector<Point3>& points, const PlaneFrame& frame, double angle)
{
    std::vector<Point3> plane;
    plane.reserve(points.size());
    for (const Point3& p : points) {
        Point3 q = to_plane(p, frame);
        turn(&q.x, &q.y, angle);
        plane.push_back(q);
    }
    double x0, y0, len, wid;
    geom_points_2d_extents(plane, &x0, &y0, &len, &wid);
    PlaneRect r{};
    r.sides[0] = len, r.sides[1] = wid;
    double cx = x0, cy = y0, ax = x0 + len, ay = y0, bx = x0, by = y0 + wid;
    turn(&cx, &cy, -angle), turn(&ax, &ay, -angle), turn(&bx, &by, -angle);
    r.corner = to_world(cx, cy, frame);
    r.first_end = to_world(ax, ay, frame);
    r.second_end = to_world(bx, by, frame);
    return r;
}

PlaneRect geom_part_plane_rect_edge(const std::vector<Point3>& points, const PlaneFrame& frame)
{
    return geom_part_plane_rect_at_angle(points, frame, 0);
}

double geom_part_plane_rect_marker(const PlaneFrame& frame, const Point3& p1, const Point3& v, double len)
{
    const Point3 q = to_plane(Point3{p1.x + len * v.x, p1.y + len * v.y, p1.z + len * v.z}, frame);
    const Point3 o = to_plane(p1, frame);
    // The direction is taken from the far end back to p1, so the turned edge points along the
    // negative first axis. An edge at 30 degrees has the reverse direction 210, and turning it by
    // -210 leaves it at -180.
    return -math_direction_deg(o.x - q.x, o.y - q.y);
}

double geom_part_plane_rect_search(const std::vector<Point3>& loop_in, PlaneFrame* frame)
{
    *frame = PlaneFrame{};
    if (loop_in.size() < 2) return 0;
    // Start at the longest edge in the plane (the first of equal lengths).
    PlaneFrame first = loop_frame(loop_in);
    const size_t n = loop_in.size();
    size_t start = 0;
    double best_len = -1;
    for (size_t i = 0; i < n; ++i) {
        // Lengths are measured in a provisional frame, built from the loop as given; the returned
        // frame is built again after the rotation.
        const Point3 a = to_plane(loop_in[i], first), b = to_plane(loop_in[(i + 1) % n], first);
        const double l = std::hypot(b.x - a.x, b.y - a.y);
        if (l > best_len) best_len = l, start = i;
    }
    std::vector<Point3> loop(loop_in);
    std::rotate(loop.begin(), loop.begin() + long(start), loop.end());
    *frame = loop_frame(loop);
    std::vector<Point3> plane;
    for (const Point3& p : loop) plane.push_back(to_plane(p, *frame));

    double best = 0, best_area = HUGE_VAL, len = 0, wid = 0;
    // The frame's first axis follows the longest edge, so angle 0 tries that edge's own direction
    // first. Strict comparison keeps the earliest angle among equal areas.
    for (double x = 0; x < 180; x += 2.5) {
        sides_at(plane, x, &len, &wid);
        if (len * wid < best_area) best_area = len * wid, best = x;
    }
    // The fine window follows the best angle found.
    for (double x = best - 2.49; x <= best + 2.49; x += 0.001) {
        sides_at(plane, x, &len, &wid);
        if (len * wid < best_area) best_area = len * wid, best = x;
    }
    if (wid > len) best = math_angle_norm360(best + 90);
    return best;
}

int geom_loop_dominant_edge(const std::vector<Point3>& loop, double* out_length)
{
    *out_length = 0;
    const size_t n = loop.size();
    if (n < 2) return 0;
    std::vector<double> lens(n);
    double sum = 0;
    for (size_t i = 0; i < n; ++i) sum += lens[i] = length(loop[i], loop[(i + 1) % n]);
    const double avg = sum / double(n);
    size_t top = 0;
    for (size_t i = 1; i < n; ++i)
        if (lens[i] > lens[top]) top = i;
    // The longest edge must clearly stand out. A 10 by 2 rectangle has average 6, and 10 exceeds
    // 9; a 4 by 3 one has average 3.5, and 4 fails against 5.25.
    if (!(lens[top] > 1.5 * avg)) return 0;
    const Point3& a0 = loop[top];
    const Point3& a1 = loop[(top + 1) % n];
    for (size_t i = 0; i < n; ++i) {
        // The partner edge needs at least two thirds of the average length. The average is above
        // zero here, so the division below never meets a zero length.
        if (i == top || lens[i] < 2 * avg / 3) continue;
        const Point3& b0 = loop[i];
        const Point3& b1 = loop[(i + 1) % n];
        const double dot = (a1.x - a0.x) * (b1.x - b0.x) + (a1.y - a0.y) * (b1.y - b0.y) + (a1.z - a0.z) * (b1.z - b0.z);
        const double c = std::clamp(dot / (lens[top] * lens[i]), -1.0, 1.0);
        const double angle = std::fmod(math_acos_deg(c), 180.0);
        // Opposite edges pass within one degree, while edges in the same direction must agree
        // within math_tolerance. An exact 180 has become 0 through fmod and passes the second
        // test.
        if (angle > 179 || angle < math_tolerance) {
            *out_length = lens[top];
            return int(top) + 1;
        }
    }
    return 0;
}

int geom_loop_right_corner_find(const std::vector<Point3>& plane)
{
    const size_t n = plane.size();
    int found = 0;
    double best = -1;
    for (size_t i = 0; i < n && n >= 3; ++i) {
        const Point3& p = plane[(i + n - 1) % n];
        const Point3& c = plane[i];
        const Point3& s = plane[(i + 1) % n];
        // Measured from the next side round to the previous one, so a right angle reads 90 only
        // where a counterclockwise loop turns outward; a notch, or a clockwise loop's corner,
        // reads 270 and is skipped.
        const double t =
            math_angle_norm360(math_direction_deg(p.x - c.x, p.y - c.y) - math_direction_deg(s.x - c.x, s.y - c.y));
        if (std::fabs(t - 90) > 0.5) continue;
        // Adds the side to the next point and the diagonal between both neighbours. In the
        // counterclockwise rectangle (0,0), (4,0), (4,3), (0,3) the corners score 9, 8, 9, 8, and
        // the first 9 wins, giving position 1.
        const double score = std::hypot(s.x - c.x, s.y - c.y) + std::hypot(p.x - s.x, p.y - s.y);
        if (score > best) best = score, found = int(i) + 1;
    }
    return found;
}
