// Part analysis: the principal frame and sizes of a part, and the per-part cache of
// the frame.
#include "geometry/partaxes.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "core/list.h"
#include "core/mathdeg.h"
#include "core/memsort.h"
#include "geometry/geomtopo.h"
#include "geometry/hull.h"
#include "geometry/intersect.h"
#include "geometry/measure.h"
#include "geometry/normcache.h"
#include "geometry/partface.h"
#include "geometry/partframe.h"
#include "geometry/planeframe.h"
#include "model/edgetab.h"
#include "model/facetab.h"
#include "model/geomcache.h"
#include "model/model.h"
#include "model/modelarr.h"
#include "model/modelbox.h"
#include "model/partcopy.h"
#include "model/partcopyinto.h"
#include "model/partdelete.h"
#include "model/partmeasure.h"
#include "model/partshape.h"

namespace {

// Finds a frame that fits a part tightly: an origin, three end points and the sizes along them.
// The analysis picks a main face on the part or on a simplified hull copy, then tries a frame
// along an extrusion for profiles, then one lying on the main face, and falls back to the
// axis-aligned box. The returned method is 2, 1 or 3 in that order. Work that adds parts for a
// frame runs in a temporary model that is freed with the call, and the getter stores the frame per
// part so that later calls skip the analysis.
constexpr int kHullPointLimit = 500;

// Loop references may carry a sign, so the absolute value is the point number.
Point3 point_at(ProjectModel* model, int index)
{
    double c[3];
    model_point_get(model, 0, std::abs(index), c);
    return Point3{c[0], c[1], c[2]};
}

double dot(const Point3& a, const Point3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
Point3 along(const Point3& p, double t, const Point3& v) { return Point3{p.x + t * v.x, p.y + t * v.y, p.z + t * v.z}; }

Point3 face_normal(ProjectModel* model, int part, int face)
{
    Point3 n{};
    geom_face_normal_get(model, part, face, &n.x, &n.y, &n.z);
    return n;
}

// The absolute point references of the face's outer loop.
std::vector<int> outer_refs(ProjectModel* model, int part, int face)
{
    int first = 0, n = 0;
    model_face_vertex_span(model, part, face, &first, &n);
    // The smaller count keeps vertices that follow the outer loop in the span out of the result; a
    // negative count becomes an empty list.
    n = std::min(n, model_face_outer_vertex_count(model, part, face));
    std::vector<int32_t> refs(size_t(std::max(n, 0)));
    if (n > 0) model_face_vertex_list_read(model, first, n, refs.data());
    std::vector<int> out;
    for (int32_t r : refs)
        if (r != 0) out.push_back(std::abs(r));
    return out;
}

// refs[1..n] for the loop helpers that count from 1.
std::vector<int32_t> one_based(const std::vector<int>& loop)
{
    std::vector<int32_t> out(loop.size() + 1);
    std::copy(loop.begin(), loop.end(), out.begin() + 1);
    return out;
}

std::vector<Point3> points_of(ProjectModel* model, const std::vector<int>& refs)
{
    std::vector<Point3> out;
    out.reserve(refs.size());
    for (int r : refs) out.push_back(point_at(model, r));
    return out;
}

// A first point below 1 ends the loop at once, so a part without points gives an empty list.
std::vector<Point3> part_points(ProjectModel* model, int part)
{
    std::vector<Point3> out;
    const int first = model_part_first_point(model, part), last = model_part_last_point(model, part);
    for (int p = first; p >= 1 && p <= last; ++p) out.push_back(point_at(model, p));
    return out;
}

// The frame helper counts from 1, so slot 0 stays unused in both arrays. An empty loop gives a
// zero frame.
PlaneFrame frame_of(const std::vector<Point3>& loop)
{
    std::vector<Point3> one(loop.size() + 1), scratch(loop.size() + 1);
    std::copy(loop.begin(), loop.end(), one.begin() + 1);
    PlaneFrame frame{};
    if (!loop.empty()) geom_plane_frame_from_points(int(loop.size()), nullptr, one.data(), scratch.data(), &frame, 0);
    return frame;
}

std::vector<Point3> to_plane(const std::vector<Point3>& pts, const PlaneFrame& frame)
{
    std::vector<Point3> out(pts.size());
    for (size_t i = 0; i < pts.size(); ++i)
        geom_world_to_plane(pts[i].x, pts[i].y, pts[i].z, &out[i].x, &out[i].y, &out[i].z, &frame);
    return out;
}

// The three ends are points in model space, not directions: an axis is its end less the origin.
void set_frame(PartFrame* f, int method, const Point3& o, const Point3& a, const Point3& b, const Point3& c)
{
    f->method = method;
    f->origin = o, f->first_end = a, f->second_end = b, f->third_end = c;
}

// The last resort, which still fills in a result when it has nothing to measure: an invalid part
// or a failed box query gives zero sizes with the four points at the model origin.
int box_fallback(ProjectModel* model, int part, double* sizes, PartFrame* frame)
{
    double lo[3] = {0, 0, 0}, hi[3] = {0, 0, 0};
    if (part < 1 || part > model->parts.count ||
        model_part_box(model, part, &lo[0], &hi[0], &lo[1], &hi[1], &lo[2], &hi[2]) < 0)
        for (int a = 0; a < 3; ++a) lo[a] = hi[a] = 0;
    double rows[6];
    // Each row pairs a size with its axis number, so the axis is still known after sorting. A 2 x
    // 5 x 1 box gives (2, 0), (5, 1) and (1, 2); the row (5, 1) puts its end point 5 along y from
    // the low corner.
    for (int a = 0; a < 3; ++a) rows[2 * a] = hi[a] - lo[a], rows[2 * a + 1] = a;
    list_sort_double_rows(rows, 3, 2, 1, 1);
    const Point3 o{lo[0], lo[1], lo[2]};
    Point3 ends[3];
    for (int k = 0; k < 3; ++k) {
        sizes[k] = rows[2 * k];
        double e[3] = {lo[0], lo[1], lo[2]};
        e[int(rows[2 * k + 1])] += rows[2 * k];
        ends[k] = Point3{e[0], e[1], e[2]};
    }
    set_frame(frame, 3, o, ends[0], ends[1], ends[2]);
    return 3;
}

// The edge's unit direction and length (0 when degenerate).
double edge_dir(ProjectModel* model, int edge, Point3* v)
{
    // The vector is returned in elements 1 to 3, so element 0 is skipped.
    double d[4] = {0, 0, 0, 0};
    const double len = geom_edge_vector(model, edge, d);
    *v = Point3{d[1], d[2], d[3]};
    return len < 0 ? 0 : len;
}

// Chooses the geometry to work on and the kind of frame. m and q name the model and part being
// analysed and may switch to tmp, and the face and edge numbers used with them must belong to that
// same model.
int analyse(ProjectModel* model, int mode, int p, double* sizes, PartFrame* frame, int* main_out, PlaneFrame* plane,
            int hull, ProjectModel* tmp)
{
    if (model_part_face_count(model, p) <= 0) return box_fallback(model, p, sizes, frame);
    int pen20 = 0;
    model_part_first_pen20_edge(model, p, &pen20);
    ProjectModel* m = model;
    int q = p, main_face = 0, paired = 0, marker = 0;
    // A part with a pen20 edge is analysed as it is, whatever its size, because the copy route
    // does not look for a marker. Otherwise a part of more than 500 points, or one made of
    // triangles, goes through the hull.
    if (pen20 > 0 || (model_part_point_count(model, p) <= kHullPointLimit && !part_is_all_triangles(model, p))) {
        if (geom_face_normals_build(model, p) < 0) return box_fallback(model, p, sizes, frame);
        model_part_thickness_pick(model, p, &main_face, &paired, 1);
        if (pen20 > 0) {
            marker = geom_face_marker_edge_find(model, p, main_face);
            // An edge belonging to the main face is preferred, then one of the paired face, then
            // the part's first pen20 edge.
            if (!marker && paired) marker = geom_face_marker_edge_find(model, p, paired);
            if (!marker) marker = pen20;
        }
    } else {
        // Taken from the untouched part, as the yardstick for the hull's volume below.
        const double v0 = model_part_volume(model, p);
        IntList list{};
        const int rc = list_int_append(p, &list);
        const int copied = rc < 0 ? rc : model_copy_parts_into(tmp, model, &list);
        list_int_free(&list);
        if (copied < 0 || tmp->parts.count < 1) return box_fallback(model, p, sizes, frame);
        IntList one{};
        if (list_int_append(1, &one) >= 0) geom_hull_part_make(tmp, &one);
        list_int_free(&one);
        m = tmp, q = tmp->parts.count;
        // A hull far larger than its part says little about the part's shape: volume 10 against a
        // hull of 60 gives 6, above the limit of 5, and the box is used. The hull argument
        // switches this check only; the hull step itself runs either way.
        if (hull && ((std::fabs(v0) > math_tolerance && std::fabs(model_part_volume(m, q) / v0) > 5) ||
                     model_part_face_count(m, q) > kHullPointLimit))
            return box_fallback(m, q, sizes, frame);
        // Merging coplanar neighbours turns the hull's small pieces into whole faces, so the
        // thickness pick can compare real sides. The normals are built after it, for the faces
        // that remain.
        IntList merge{};
        if (list_int_append(q, &merge) >= 0) geom_parts_coplanar_merge(m, &merge, 0.1);
        list_int_free(&merge);
        if (geom_face_normals_build(m, q) < 0) return box_fallback(m, q, sizes, frame);
        model_part_thickness_pick(m, q, &main_face, &paired, 1);
    }
    if (main_out) *main_out = main_face;
    int face_shift = 0;  // the copy's faces less the model's, reported in the model's numbers
    if (main_face > 0 && !geom_part_is_plain_board(m, q, main_face, paired)) {
        int longest = 0;
        if (geom_part_is_profile(m, q, main_face, paired, &longest)) {
            if (m == model) {
                // The profile frame builds its cross-section as a part: on a copy.
                IntList list{};
                const int rc = list_int_append(p, &list);
                const int copied = rc < 0 ? rc : model_copy_parts_into(tmp, model, &list);
                list_int_free(&list);
                if (copied < 0 || tmp->parts.count < 1) return box_fallback(model, p, sizes, frame);
                // The copy holds the same faces and edges from another start, so one difference
                // converts each number. If the part starts at face 41 and the copy at 1, the shift
                // is -40: face 45 becomes 5, and subtracting the shift restores 45.
                face_shift = model_part_first_face(tmp, 1) - model_part_first_face(model, p);
                const int edge_shift = model_part_first_edge(tmp, 1) - model_part_first_edge(model, p);
                main_face += face_shift, longest += edge_shift;
                if (paired > 0) paired += face_shift;
                if (marker > 0) marker += edge_shift;
                m = tmp, q = 1;
                if (geom_face_normals_build(m, q) < 0) return box_fallback(model, p, sizes, frame);
            }
            const int f1 = model_edge_face1(m, q, longest), f2 = model_edge_face2(m, q, longest);
            // The extrusion is tried only when the longest edge borders neither the main face nor
            // its partner; otherwise the frame is laid on the main face.
            if (f1 != main_face && f1 != paired && f2 != main_face && f2 != paired &&
                geom_part_frame_extrusion(m, q, longest, &main_face, sizes, frame, plane)) {
                if (main_out) *main_out = main_face - face_shift;
                return 2;
            }
        }
    }
    if (main_face > 0 && geom_part_frame_from_face(m, mode, q, main_face, marker, sizes, frame, plane)) return 1;
    return box_fallback(m, q, sizes, frame);
}

}  // namespace

// A board has two opposite faces of nearly equal area and no other face above half of the main
// one. With areas 100 and 95 the ratio is about 1.05 and passes, but a third face of 60 exceeds 50
// and rules the part out.
int geom_part_is_plain_board(ProjectModel* model, int part, int m, int q)
{
    if (m <= 0 || q <= 0) return 0;
    // Opposite unit normals have the dot product -1, so the sum is 0 for parallel sides facing
    // away from each other.
    if (std::fabs(dot(face_normal(model, part, m), face_normal(model, part, q)) + 1) > math_tolerance) return 0;
    const double am = model_face_area(model, part, m, 1), aq = model_face_area(model, part, q, 1);
    if (std::fabs(aq) < math_tolerance || std::fabs(am / aq - 1) > 0.1) return 0;
    for (int f = model_part_first_face(model, part); f >= 1 && f <= model_part_last_face(model, part); ++f)
        if (f != m && f != q && model_part_face_measure(model, part, f) > am / 2) return 0;
    return 1;
}

// A profile has a second face of at least a quarter of the main one and a longest edge that spans
// the part. longest_edge may be set even when the answer is 0, so the return value must be tested
// first.
int geom_part_is_profile(ProjectModel* model, int part, int m, int q, int* longest_edge)
{
    *longest_edge = 0;
    if (m <= 0 || q <= 0) return 0;
    const double a = model_part_face_measure(model, part, m);
    if (!(a > math_tolerance)) return 0;
    double other = 0;
    for (int f = model_part_first_face(model, part); f >= 1 && f <= model_part_last_face(model, part); ++f)
        if (f != m) other = std::max(other, model_part_face_measure(model, part, f));
    if (other / a < 0.25) return 0;
    const double len = model_part_longest_edge(model, part, longest_edge);
    if (*longest_edge <= 0 || !(len > math_tolerance)) return 0;
    double lo[3], hi[3];
    if (model_part_box(model, part, &lo[0], &hi[0], &lo[1], &hi[1], &lo[2], &hi[2]) < 0) return 0;
    // An edge of 10 in a box whose largest side is 10.5 gives 1.05 and passes; a largest side of
    // 12 gives 1.2 and fails, as no single edge then runs the whole length.
    const double ratio = std::max({hi[0] - lo[0], hi[1] - lo[1], hi[2] - lo[2]}) / len;
    return ratio >= 0.9 && ratio <= 1.1;
}

// Returns the first pen20 edge, in edge order, that borders the face or has both end points in its
// plane, so an edge drawn on the surface counts too. 0 means none.
int geom_face_marker_edge_find(ProjectModel* model, int part, int face)
{
    if (face <= 0) return 0;
    const std::vector<int> loop = outer_refs(model, part, face);
    if (loop.empty()) return 0;
    const Point3 o = point_at(model, loop[0]), n = face_normal(model, part, face);
    int first = 0, last = -1;
    model_part_edge_range(model, part, &first, &last);
    for (int e = first; e >= 1 && e <= last; ++e) {
        if (!model_edge_has_pen20(model, part, e)) continue;
        int f1 = 0, f2 = 0, a = 0, b = 0;
        model_edge_faces(model, part, e, &f1, &f2);
        if (f1 == face || f2 == face) return e;
        model_edge_points(model, part, e, &a, &b);
        const Point3 pa = point_at(model, a), pb = point_at(model, b);
        if (std::fabs(geom_plane_distance(&pa, &o, &n)) <= math_tolerance &&
            std::fabs(geom_plane_distance(&pb, &o, &n)) <= math_tolerance)
            return e;
    }
    return 0;
}

// Separate passes give the order of preference: a pen19 edge anywhere in the part beats a pen20
// edge with a lower number, and a plain edge of main_face comes last. Passing 0 for main_face
// leaves out that last pass.
int geom_part_marker_edge_kind(ProjectModel* model, int part, int main_face, int* edge)
{
    *edge = 0;
    int first = 0, last = -1;
    model_part_edge_range(model, part, &first, &last);
    if (first < 1 || last < first) return 0;
    for (int e = first; e <= last; ++e)
        if (model_edge_has_pen19(model, part, e)) return *edge = e, 1;
    for (int e = first; e <= last; ++e)
        if (model_edge_has_pen20(model, part, e)) return *edge = e, 2;
    for (int e = first; main_face > 0 && e <= last; ++e) {
        int f1 = 0, f2 = 0;
        model_edge_faces(model, part, e, &f1, &f2);
        if (f1 == main_face || f2 == main_face) return *edge = e, 3;
    }
    return 0;
}

// Lays a rectangle in the face's plane around the part's points and adds the thickness along the
// normal. The rectangle's direction comes from the marker edge, a dominant edge, a right corner or
// a search, in that order. With mode 1 it returns 0 instead of searching, and sizes and frame are
// then untouched.
int geom_part_frame_from_face(ProjectModel* model, int mode, int part, int face, int marker, double* sizes,
                              PartFrame* frame, PlaneFrame* plane)
{
    std::vector<int> loop = outer_refs(model, part, face);
    if (loop.size() < 3) return 0;
    const Point3 n = face_normal(model, part, face);
    const std::vector<Point3> pts = part_points(model, part);
    Point3 v{};
    double marker_len = marker > 0 ? edge_dir(model, marker, &v) : 0;
    // An edge leaning out of the face's plane cannot give a direction within it, so it is dropped
    // and the loop decides.
    if (marker > 0 && std::fabs(dot(v, n)) > math_tolerance) marker = 0;

    PlaneFrame pf{};
    PlaneRect rect{};
    const auto start_at = [&](int position) {  // 1-based loop position
        // The plane frame is built from the loop in its order, so choosing the first point chooses
        // the frame's direction. Position 2 turns 7, 8, 9 into 8, 9, 7.
        std::rotate(loop.begin(), loop.begin() + (position - 1), loop.end());
        pf = frame_of(points_of(model, loop));
    };
    bool done = false;
    if (marker > 0 && marker_len > 0) {
        pf = frame_of(points_of(model, loop));
        int a = 0, b = 0, position = 0;
        model_edge_points(model, part, marker, &a, &b);
        // A negative result is taken as the edge lying against the loop's order, so its direction
        // is turned to run with the loop.
        if (geom_loop_edge_position(a, b, &position, int(loop.size()), one_based(loop).data()) < 0)
            v = Point3{-v.x, -v.y, -v.z};
        const double angle = geom_part_plane_rect_marker(pf, point_at(model, loop[0]), v, marker_len);
        rect = geom_part_plane_rect_at_angle(pts, pf, angle);
        done = true;
    } else {
        double dominant_len = 0;
        const int dominant = geom_loop_dominant_edge(points_of(model, loop), &dominant_len);
        if (dominant > 0) {
            start_at(dominant);
            rect = geom_part_plane_rect_edge(pts, pf);
            // The edge must be longer than half the rectangle's shorter side: for a 10 x 4
            // rectangle, 3 is enough and 2 is not. In mode 1 a loop of over 120 points accepts the
            // weaker edge.
            if (dominant_len > std::min(rect.sides[0], rect.sides[1]) / 2) done = true;
            else if (mode == 1) {
                if (loop.size() <= 120) return 0;
                done = true;
            }
        } else {
            pf = frame_of(points_of(model, loop));
            const int corner = geom_loop_right_corner_find(to_plane(points_of(model, loop), pf));
            if (corner > 0) {
                start_at(corner);
                rect = geom_part_plane_rect_edge(pts, pf);
                done = true;
            } else if (mode == 1) {
                return 0;
            }
        }
    }
    // Reached in modes other than 1 only, since the branches above finish or return 0 in mode 1.
    if (!done) {
        int edge = 0, start = 0;
        // With no main face passed, the answer is a pen19 edge, a pen20 edge or none.
        const int kind = geom_part_marker_edge_kind(model, part, 0, &edge);
        if (kind == 1 || kind == 2) {
            int a = 0, b = 0;
            model_edge_points(model, part, edge, &a, &b);
            if (geom_loop_edge_position(a, b, &start, int(loop.size()), one_based(loop).data()) == 0) start = 0;
        }
        // The position of a found pair is that of its first point: the loop starts there.
        if (start < 1 || start > int(loop.size()))
            start = model_loop_longest_side(model, one_based(loop).data(), int(loop.size()));
        start_at(start);
        const double angle = geom_part_plane_rect_search(points_of(model, loop), &pf);
        rect = geom_part_plane_rect_at_angle(pts, pf, angle);
    }
    // Thickness: the spread of the part's points about the face's plane.
    const Point3 o = point_at(model, loop[0]);
    // Starting from 0 counts the face's own plane in the spread. Distances from -8 to 0 give a
    // thickness of 8.
    double hi = 0, lo = 0;
    for (const Point3& p : pts) {
        const double d = geom_plane_distance(&p, &o, &n);
        hi = std::max(hi, d), lo = std::min(lo, d);
    }
    const double t = hi - lo;
    sizes[0] = rect.sides[0], sizes[1] = rect.sides[1], sizes[2] = t;
    // The third end goes against the normal, which for an outward normal leads from the face into
    // the part.
    set_frame(frame, 1, rect.corner, rect.first_end, rect.second_end, along(rect.corner, -t, n));
    if (plane) *plane = pf;
    return 1;
}

// Takes the edge as the length direction and measures the cross-section at right angles to it. It
// adds a part to the model for a while, so analyse calls it on a copy. It may replace *face even
// when it then returns 0.
int geom_part_frame_extrusion(ProjectModel* model, int part, int edge, int* face, double* sizes, PartFrame* frame,
                              PlaneFrame* plane)
{
    Point3 u{};
    if (edge_dir(model, edge, &u) <= 0) return 0;
    const double cos45 = std::sqrt(0.5);
    int ends = 0, first_end = 0, second_end = 0;
    for (int f = model_part_first_face(model, part); f >= 1 && f <= model_part_last_face(model, part); ++f) {
        const Point3 n = face_normal(model, part, f);
        // End faces are those whose normal lies within 45 degrees of the edge, so mitred ends
        // count as well.
        if (std::fabs(dot(n, u)) < cos45) continue;
        if (!first_end) {
            first_end = f, ++ends;
        } else if (!second_end) {
            if (dot(n, face_normal(model, part, first_end)) <= 0) second_end = f, ++ends;
        } else {
            ++ends;
        }
    }
    // One opposing pair without a further end face after it gives a clear end, which then becomes
    // the main face.
    if (ends == 2 && second_end) *face = first_end;

    const std::vector<Point3> pts = part_points(model, part);
    if (pts.empty()) return 0;
    const Point3 base = pts[0];
    // Extents along u are measured from the part's first point, so c is at most 0 and top at least
    // 0.
    double c = HUGE_VAL, top = -HUGE_VAL;
    for (const Point3& p : pts) {
        const double t = dot(Point3{p.x - base.x, p.y - base.y, p.z - base.z}, u);
        c = std::min(c, t), top = std::max(top, t);
    }
    const double h = top - c;

    // Cross-section: a part of its own, made from the end face when that is
    // perpendicular to u, else from the whole part, with its points moved onto the
    // plane through the part's first point. Its face of largest outer loop is the
    // section; the copy goes again once that loop is read.
    const bool perpendicular =
        *face > 0 && std::fabs(std::fabs(dot(u, face_normal(model, part, *face))) - 1) < math_tolerance;
    const int copy = perpendicular ? model_part_from_face(model, *face, 1)
                                   : model_part_copy_from(model, model, part, 0, 0, 0, nullptr);
    if (copy < 1) return 0;
    const int cp = model_part_first_point(model, copy), lp = model_part_last_point(model, copy);
    for (int k = cp; k >= 1 && k <= lp; ++k) {
        Point3 p = point_at(model, k);
        // Moving the points along u onto one plane flattens the copy. The loop covers the copy's
        // own points, so the part keeps its shape for pts and the sizes.
        geom_point_plane_foot(&p.x, &p.y, &p.z, &p, &base, &u);
        model_point_set(model, 0, k, p.x, p.y, p.z);
    }
    int largest = 0;
    double best = 0;
    for (int f = model_part_first_face(model, copy); f >= 1 && f <= model_part_last_face(model, copy); ++f)
        if (const double a = model_face_area(model, copy, f, 1); a > best) best = a, largest = f;
    const std::vector<Point3> section = largest ? points_of(model, outer_refs(model, copy, largest))
                                                : std::vector<Point3>{};
    // The section's coordinates are already held in a vector. Deleting before the size test keeps
    // that return from leaving the extra part in the model.
    model_part_delete(model, copy);
    if (section.size() < 3) return 0;
    PlaneFrame pf{};
    const double angle = geom_part_plane_rect_search(section, &pf);
    // The section supplies the angle, but the rectangle is drawn around the whole part's points,
    // so parts of it outside the section are enclosed too.
    const PlaneRect r = geom_part_plane_rect_at_angle(pts, pf, angle);
    // The extrusion has to be the longest direction, since its length is stored as the first size.
    if (!(h > r.sides[0] && h > r.sides[1])) return 0;
    // The rectangle lies in the plane through the first point, somewhere along the length. If the
    // part reaches from -3 to 7, c is -3 and h is 10: the origin moves back by 3 and the first end
    // lies at 7.
    const Point3 o = along(r.corner, c, u);
    set_frame(frame, 2, o, along(o, h, u), along(r.first_end, c, u), along(r.second_end, c, u));
    sizes[0] = h, sizes[1] = r.sides[0], sizes[2] = r.sides[1];
    if (plane) *plane = pf;
    return 1;
}

int geom_part_axes_compute(ProjectModel* model, int mode, int part, double* sizes, PartFrame* frame, int* main_face,
                           PlaneFrame* plane, int hull)
{
    const int p = std::abs(part);
    sizes[0] = sizes[1] = sizes[2] = 0;
    *frame = PartFrame{};
    frame->first_end = Point3{1, 0, 0}, frame->second_end = Point3{0, 1, 0}, frame->third_end = Point3{0, 0, 1};
    if (main_face) *main_face = 0;
    if (plane) *plane = PlaneFrame{};
    // Part 0 is invalid on purpose here: the fallback then gives a zero box and method 3. A
    // negative part number has already been made positive.
    if (p < 1 || p > model->parts.count) return box_fallback(model, 0, sizes, frame);
    // Everything the hull path builds lives in this model and goes with the call.
    ProjectModel tmp{};
    const int method = analyse(model, mode, p, sizes, frame, main_face, plane, hull, &tmp);
    // analyse returns from many places, and freeing here covers each of them, including those
    // where tmp stayed empty.
    model_free_all(&tmp);
    return method;
}

// Returns the stored frame, computing it on first use. Invalid numbers and failed storage give a
// shared zero frame, so the pointer is not null but valid has to be checked. Once set, valid keeps
// the frame as it is, so a change to the part's geometry needs it cleared.
const PartFrame* geom_part_axes_get(ProjectModel* model, int part)
{
    static const PartFrame zero{};
    if (part < 1 || part > model->parts.count) return &zero;
    if (!model->parts.frames.items && model_part_frames_reserve(model, model->parts.slots) < 0) return &zero;
    PartFrame* f = model_array_slot(model->parts.frames, part);
    if (!f) return &zero;
    if (!f->valid) {
        double sizes[3];
        // f points into this model's frame array. The profile step, which adds and deletes a part,
        // works in the temporary copy and so does not resize that array under f. A box fallback is
        // stored like other results.
        geom_part_axes_compute(model, 1, part, sizes, f, nullptr, nullptr, 1);
        f->valid = 1;
    }
    return f;
}

// points must have room for four rows: the origin, then the first, second and third end. On -1
// they are left unwritten.
int geom_part_axes_get(ProjectModel* model, int part, double (*points)[3])
{
    const PartFrame* f = geom_part_axes_get(model, part);
    if (!f->valid) return -1;
    const Point3* p[4] = {&f->origin, &f->first_end, &f->second_end, &f->third_end};
    for (int k = 0; k < 4; ++k) points[k][0] = p[k]->x, points[k][1] = p[k]->y, points[k][2] = p[k]->z;
    return 0;
}
