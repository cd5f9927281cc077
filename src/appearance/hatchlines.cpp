/*
 * Turns the hatching of faces into line segments for plot views. hatch_lines_parts copies the
 * model points once and hands faces to hatch_lines_face, which reads the loop, may cut regions out
 * of it, and picks either the tiled symbol pattern or one or two passes of parallel lines. Both
 * routes collect the points where a line meets the loop edges and end in hatch_line_pairs_emit,
 * which sorts them and joins them two by two; holes stay blank because their edges add crossings
 * too. The point array is shared between faces and may move during a cut, so it is passed by
 * address.
 */
#include "appearance/hatchlines.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "annotation/dimunit.h"
#include "appearance/hatchdef.h"
#include "appearance/hatchframe.h"
#include "appearance/hatchpat.h"
#include "appearance/pen.h"
#include "appearance/plotlines.h"
#include "attributes/partprops.h"
#include "core/mathdeg.h"
#include "core/matrix.h"
#include "core/memheap.h"
#include "geometry/annregion.h"
#include "geometry/intersect.h"
#include "geometry/normcache.h"
#include "geometry/planeframe.h"
#include "geometry/polytest.h"
#include "model/facetab.h"
#include "model/parttab.h"
#include "model/partvis.h"
#include "model/pointtab.h"

namespace {

bool principal_view(int kind) { return kind >= -3 && kind <= 3; }

double dot(const Point3& a, const Point3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
Point3 sub(const Point3& a, const Point3& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
Point3 add_scaled(const Point3& a, const Point3& d, double t) { return {a.x + t * d.x, a.y + t * d.y, a.z + t * d.z}; }
double coord(const Point3& p, int axis) { return axis == 1 ? p.x : axis == 2 ? p.y : p.z; }

// The axis along which points of one line are ordered: the dominant component of its
// direction (a line that keeps one coordinate fixed can never be ordered by it).
int dominant_axis(const Point3* d)
{
    const double ax = std::fabs(d->x), ay = std::fabs(d->y), az = std::fabs(d->z);
    if (ax >= ay && ax >= az) return 1;
    return ay >= az ? 2 : 3;
}

// Edge A-B of a loop against the line S + t u (offset measured along v): the crossing,
// 1 with *hit set. Each end is classed by the side of the line it lies on, an end on the
// line counting with the far side; a vertex shares one class between its two edges, so
// a line through a vertex where the loop crosses it is counted exactly once, and where
// the loop only touches it twice (two coincident points, dropped by the pairing) or not
// at all.
int edge_crossing(const Point3& a, const Point3& b, const Point3& s, const Point3& v, Point3* hit)
{
    const double da = dot(sub(a, s), v), db = dot(sub(b, s), v);
    if ((da < 0) == (db < 0)) return 0;
    *hit = add_scaled(a, sub(b, a), da / (da - db));
    return 1;
}

// A Point3 array with room for n + 1 entries (slot 0 unused); null when memory runs out.
Point3* points_alloc(int64_t n)
{
    if (n < 0 || n > (int64_t(1) << 28)) return nullptr;
    return static_cast<Point3*>(mem_heap_calloc(size_t(n) + 1, sizeof(Point3)));
}

}  // namespace

int hatch_line_pairs_emit(int face, int layer, int n, Point3* points, int pen, int line_type, PlotLineList* out,
                          int type, const Point3* direction, int view_kind, double screen_angle)
{
    if (n < 1) return 0;
    int axis = 1;
    // In a principal view, lines of the other types are ordered by a view axis: the first when the
    // line is level on screen, otherwise the second, because a level line has the same second
    // coordinate throughout and could not be sorted by it.
    if (!principal_view(view_kind) || type == 3 || type == 4 || type == 6) {
        axis = direction ? dominant_axis(direction) : 1;
    } else {
        int first = 1, second = 2, normal = 3;
        math_plane_axes(view_kind, &first, &second, &normal);
        axis = std::fabs(screen_angle) < math_tolerance ? first : second;
    }
    std::sort(points, points + n, [axis](const Point3& a, const Point3& b) { return coord(a, axis) < coord(b, axis); });
    n -= n % 2;
    // Coincident neighbours are removed two at a time before joining, which keeps the parity of
    // the rest. Crossings at 0, 5, 5, 9 become 0, 9 and give one segment instead of two. i stays
    // put after a removal so that the points moved up are compared as well.
    for (int i = 0; i + 1 < n;) {
        const Point3& p = points[i];
        const Point3& q = points[i + 1];
        if (std::fabs(p.x - q.x) <= 1e-4 && std::fabs(p.y - q.y) <= 1e-4 && std::fabs(p.z - q.z) <= 1e-4) {
            std::copy(points + i + 2, points + n, points + i);
            n -= 2;
        } else {
            ++i;
        }
    }
    for (int i = 0; i + 1 < n; i += 2) {
        const Point3& p = points[i];
        const Point3& q = points[i + 1];
        if (std::fabs(p.x - q.x) <= math_tolerance && std::fabs(p.y - q.y) <= math_tolerance &&
            std::fabs(p.z - q.z) <= math_tolerance)
            continue;
        PlotLine* line = plot_lines_append(out);
        if (!line) return -1;
        *line = PlotLine{p.x, p.y, p.z, q.x, q.y, q.z, pen, line_type, layer, face, face};
    }
    return 0;
}

int hatch_lines_face_pass(ProjectModel* model, int face, int layer, int half_offset, double angle, int type,
                          double spacing, const Point3* points, int view_kind, double scale, int length,
                          const int* loop, int pen, int line_type, PlotLineList* out)
{
    if (length < 1) return 0;
    Point3 n{0, 0, 1};
    geom_plane_fit_indices(length, loop, points, &n.x, &n.y, &n.z);
    const Point3 p0 = points[std::abs(loop[1])];
    Point3 o{}, u{}, v{};
    double d = 0;
    hatch_face_frame_compute(model, type, face, std::fabs(spacing) * scale, angle, &n, &p0, &o, &u, &v, &d);
    // Written so that NaN fails too; with a spacing of 0 the line would never advance.
    if (!(d > math_tolerance) || !std::isfinite(d)) return 0;

    const Point3* pmax = nullptr;
    const Point3* pmin = nullptr;
    // The scan ends at the first negative entry, which closes the outer loop; holes lie inside it
    // and cannot widen the range.
    for (int i = 1; i <= length && loop[i] > 0; ++i) {
        const Point3* p = &points[loop[i]];
        if (!pmax || dot(*p, v) > dot(*pmax, v)) pmax = p;
        if (!pmin || dot(*p, v) < dot(*pmin, v)) pmin = p;
    }
    if (!pmax) return 0;

    double screen_angle = 90;
    if (principal_view(view_kind) && type != 3 && type != 4) {
        int first = 1, second = 2, normal = 3;
        math_plane_axes(view_kind, &first, &second, &normal);
        // A line drawn leftwards has direction 180, which becomes 0 here, so hatch_line_pairs_emit
        // treats it as level.
        screen_angle = std::fmod(math_direction_deg(coord(u, first), coord(u, second)), 180.0);
    }

    // Lines sit at whole multiples of d from o, not from the face's edge. With d = 10 and a face
    // reaching from 23 to 58, k is 2, lines is 3.8 and the family runs at 30, 40, 50; with
    // half_offset it runs at 25, 35, 45, 55.
    const double k = std::floor(dot(sub(*pmin, o), v) / d);
    const double lines = (dot(sub(*pmax, o), v) - (k * d)) / d;
    // Decided before the first line is made: a family over the limit is left out whole, and the
    // caller sees 0, not a failure.
    if (!std::isfinite(k) || !(lines < double(HATCH_LINES_PER_FACE_MAX))) return 0;
    Point3 s = add_scaled(o, v, k * d - (half_offset ? d / 2 : 0) + d);

    std::vector<Point3> hits;
    hits.reserve(size_t(2 * length + 2));
    for (int count = 0; dot(sub(s, *pmax), v) < 0 && count <= HATCH_LINES_PER_FACE_MAX; ++count) {
        hits.clear();
        for (int i = 1; i <= length; ++i) {
            // A negative entry closes a loop and starts no edge; the edge ending there finds its
            // point through the absolute value. For 1 2 3 4 -1 5 6 7 -5 the edges are 1-2, 2-3,
            // 3-4, 4-1, 5-6, 6-7 and 7-5.
            if (loop[i] <= 0) continue;
            Point3 hit{};
            if (edge_crossing(points[loop[i]], points[std::abs(loop[i % length + 1])], s, v, &hit)) hits.push_back(hit);
        }
        if (hatch_line_pairs_emit(face, layer, int(hits.size()), hits.data(), pen, line_type, out, type, &u, view_kind,
                                  screen_angle) != 0)
            return -1;
        s = add_scaled(s, v, d);
    }
    return 0;
}

int hatch_pattern_lines_face(ProjectModel* model, int face, int layer, int pattern, const Point3* points,
                             int orientation_flag, int view_kind, double scale, int length, const int* loop,
                             PlotLineList* out, int pen, int line_type)
{
    if (pattern <= 0 || length < 3) return -1;
    std::vector<Point3> plane(size_t(length) + 1);
    PlaneFrame frame{};
    geom_plane_frame_from_points(length, loop, points, plane.data(), &frame, 1);
    MathXform3 back{};
    // Stays the identity without the orientation flag, so hits are mapped back the same way in
    // both cases.
    math_mat_identity(back.m, 3);
    if (orientation_flag) hatch_loop_align_longest_edge(&back, length, plane.data());

    // Pair 0 is unused, so loop2[i] is the flat position of loop entry i. It is indexed by place
    // in the loop, not by point reference.
    std::vector<double> flat(2 * (size_t(length) + 1));
    double min_x = plane[1].x, max_x = plane[1].x, min_z = plane[1].z, max_z = plane[1].z;
    for (int i = 1; i <= length; ++i) {
        flat[2 * i] = plane[i].x, flat[2 * i + 1] = plane[i].z;
        min_x = std::min(min_x, plane[i].x), max_x = std::max(max_x, plane[i].x);
        min_z = std::min(min_z, plane[i].z), max_z = std::max(max_z, plane[i].z);
    }
    const auto* loop2 = reinterpret_cast<const double(*)[2]>(flat.data());

    const double w = hatch_pattern_width_get(model, pattern) * scale;
    const double h = hatch_pattern_height_get(model, pattern) * scale;
    if (!(std::fabs(w) >= math_tolerance) || !(std::fabs(h) >= math_tolerance)) return -1;
    // Tiles start at the lower corner of the bounding box: an extent of 25 with tiles 10 wide
    // gives floor(2.5) + 1 = 3 columns.
    const double cols = std::floor((max_x - min_x) / std::fabs(w)) + 1;
    const double rows = std::floor((max_z - min_z) / std::fabs(h)) + 1;
    const int line_count = hatch_pattern_line_count_get(model, pattern);
    // Compared as doubles before cols and rows become ints, so a huge tile count cannot overflow.
    // Counting at least one line per tile also bounds the walk for a pattern without lines.
    if (!(cols * rows * std::max(line_count, 1) <= double(HATCH_TILE_LINES_PER_FACE_MAX))) return 0;

    std::vector<Point3> hits;
    for (int i = 1; i <= int(cols); ++i) {
        for (int j = 1; j <= int(rows); ++j) {
            const double ox = min_x + (i - 1) * w, oz = min_z + (j - 1) * h;
            for (int l = 1; l <= line_count; ++l) {
                const int a = hatch_pattern_line_start_get(model, pattern, l);
                const int b = hatch_pattern_line_end_get(model, pattern, l);
                if (a <= 0 || b <= 0) continue;
                const double p[2] = {hatch_pattern_vertex_x_get(model, pattern, a) * scale + ox,
                                     hatch_pattern_vertex_y_get(model, pattern, a) * scale + oz};
                const double q[2] = {hatch_pattern_vertex_x_get(model, pattern, b) * scale + ox,
                                     hatch_pattern_vertex_y_get(model, pattern, b) * scale + oz};
                if (std::min(p[0], q[0]) > max_x || std::min(p[1], q[1]) > max_z) continue;
                hits.clear();
                // A pattern line is finite, so an end inside the face counts as a hit. A line from
                // 2 to 12 on a face that stops at 10 gives hits 2 and 10, hence the segment 2-10.
                // Ends on an edge or vertex are left to the intersection test below, or they could
                // be counted twice.
                for (const double* end : {p, q}) {
                    int edge = 0, vertex = 0;
                    if (geom_point_in_polygon(end, length, nullptr, loop2, math_tolerance, &edge, &vertex, nullptr,
                                              nullptr) &&
                        edge == 0 && vertex == 0)
                        hits.push_back({end[0], 0, end[1]});
                }
                for (int e = 1; e <= length; ++e) {
                    if (loop[e] <= 0) continue;
                    double x[2];
                    if (geom_segments_intersect_2d(x, 1, loop2[e], loop2[e % length + 1], p, q) == 1)
                        hits.push_back({x[0], 0, x[1]});
                }
                for (Point3& hp : hits) {
                    // The alignment turn was applied last, after the points were put into the
                    // plane, so it is undone first.
                    math_mat3_apply_point(&hp, back.m, &hp);
                    geom_plane_point_to_world_pt(&hp, &hp, &frame);
                }
                // A pen or line type of 0 from the definition lets the pattern line keep its own.
                int line_pen = pen ? pen : hatch_pattern_line_pen_get(model, pattern, l);
                int lt = line_type ? line_type : hatch_pattern_line_type_get(model, pattern, l);
                Point3 dir{q[0] - p[0], 0, q[1] - p[1]};
                math_mat3_apply_point(&dir, back.m, &dir);
                math_mat3_apply_point(&dir, frame.to_world, &dir);
                if (hatch_line_pairs_emit(face, layer, int(hits.size()), hits.data(), line_pen, lt, out, 6, &dir,
                                          view_kind, 0) != 0)
                    return -1;
            }
        }
    }
    return 0;
}

void hatch_lines_face(ProjectModel* model, int face, int part, Point3** points, int* point_count,
                      int* point_capacity, int last_region, const double* regions, int view_kind, int cut_out,
                      PlotLineList* out, int sheet, int entity, const ViewTransform* vt, int region_room)
{
    const int type = hatch_face_type_get(model, face);
    if (type == 0) return;
    const int layer = face > 0 && part > 0 ? attr_part_layer_get(model, part) : 1;
    const int count = model_face_vertex_count(model, part, face);
    if (count < 1) return;
    // Cutting regions out lengthens the loop, so six entries per region and four more are
    // reserved; the sum is formed in 64 bits.
    const int64_t room = int64_t(count) + 6 * int64_t(std::max(region_room, 0)) + 4;
    std::vector<int> loop(size_t(room) + 1);
    if (model_face_vertices_read(model, part, face, count, loop.data()) != count) return;
    int length = count;
    // Every reference is checked before the point array is indexed with it; a single bad entry
    // leaves the face without lines.
    for (int i = 1; i <= length; ++i)
        if (loop[i] == 0 || std::abs(loop[i]) > *point_count) return;
    if (cut_out)
        geom_face_regions_cut(model, loop.data(), int(room), &length, points, point_count, point_capacity,
                              last_region, regions, vt, region_room);
    // Taken after the cut, which may have moved the array.
    const Point3* pts = *points;

    const double m = hatch_face_units_flag_get(model, face) ? 1.0 : dim_view_scale_get(model, sheet, entity, 0);
    const int pen = hatch_face_pen_get(model, face);
    if (type == 6) {
        const int def = hatch_face_def_index(model, face);
        hatch_pattern_lines_face(model, face, layer, hatch_face_pattern_index(model, face), pts,
                                 hatch_face_orientation_flag_get(model, face), view_kind, m, length, loop.data(), out,
                                 hatch_def_pen_get(model, def), hatch_def_linetype_get(model, def));
        return;
    }
    double s = hatch_face_size_get(model, face);
    double angle = hatch_face_angle_get(model, face);
    int line_type = hatch_face_linetype_get(model, face);
    if (type == 7) line_type = 1;
    // Type 5 fills the face: lines three quarters of a pen width apart overlap. A pen width of 0.4
    // gives a spacing of 0.3.
    if (type == 5) s = 0.75 * pen_width_get(model, pen), angle = 0, line_type = 1;
    if (!(std::fabs(s) > math_tolerance)) return;
    if (hatch_lines_face_pass(model, face, layer, 0, angle, type, s, pts, view_kind, m, length, loop.data(), pen,
                              line_type, out) != 0)
        return;
    // Type 2 adds a second family at right angles. For type 7 the frame doubles the spacing: with
    // size 3 and m = 1 each pass steps by 6, and the half offset puts the lines of type 2 midway,
    // 3 away from those of line type 1.
    if (type == 2)
        hatch_lines_face_pass(model, face, layer, 0, angle + 90, type, s, pts, view_kind, m, length, loop.data(), pen,
                              line_type, out);
    else if (type == 7)
        hatch_lines_face_pass(model, face, layer, 1, angle, type, s, pts, view_kind, m, length, loop.data(), pen, 2,
                              out);
}

void hatch_lines_parts(ProjectModel* model, int* parts, int count, int view_kind, double p1, double p2,
                       const ViewTransform* vt, PlotLineList* out, int cut_out, int sheet, int entity)
{
    int start = -1;
    // Parts ahead of the first one with something to draw are marked by negation: if 4 does not
    // qualify and 7 does, 4 7 9 becomes -4 7 9. When none qualifies, the function returns before
    // any regions are built or points copied. The walk further down turns marked entries positive
    // again as it skips them.
    for (int i = 0; i < count && start < 0; ++i) {
        const int p = parts[i];
        if (p > 0 && partvis_part_is_visible(model, p, view_kind, sheet, entity, 1, nullptr) &&
            hatch_faces_any_hatched(model, model_part_first_face(model, p), model_part_last_face(model, p)))
            start = i;
        else
            parts[i] = -p;
    }
    auto restore = [&] {
        for (int i = 0; i < count; ++i)
            if (parts[i] < 0) parts[i] = -parts[i];
    };
    if (start < 0) {
        restore();
        return;
    }

    GeomRegionList regions{};
    if (cut_out) geom_region_point_lists_build(model, &regions, view_kind, vt, p1, p2, sheet, entity);

    const int n = model_point_count(model);
    // Leaves 105 spare places, since corners made by a cut go into this copy and not into the
    // model.
    int capacity = n + 105;
    Point3* points = points_alloc(capacity);
    if (!points) {
        geom_region_list_free(&regions);
        restore();
        return;
    }
    for (int i = 1; i <= n; ++i) model_point_get_local(model, 0, i, &points[i].x);
    int point_count = n;

    int first = 1, second = 2, normal = 3;
    math_plane_axes(view_kind, &first, &second, &normal);
    for (int i = 0; i < count; ++i) {
        if (parts[i] < 0) {
            parts[i] = -parts[i];
            continue;
        }
        const int p = parts[i];
        if (p <= 0) continue;
        const int last = model_part_last_face(model, p);
        for (int f = model_part_first_face(model, p); f >= 1 && f <= last; ++f) {
            const int type = hatch_face_type_get(model, f);
            if (type == 0 || type == 9) continue;
            if (principal_view(view_kind)) {
                Point3 fn{0, 0, 1};
                dim_face_normal_compute(model, f, &fn.x, &fn.y, &fn.z, 1);
                // A face seen edge-on would collapse to a line. With z as the view normal, a wall
                // whose normal is (1, 0, 0) is skipped.
                if (std::fabs(coord(fn, normal)) < math_tolerance) continue;
            }
            const int cut = cut_out && regions.last >= 0;
            hatch_lines_face(model, f, p, &points, &point_count, &capacity, regions.last, regions.rects, view_kind,
                             cut, out, sheet, entity, vt, regions.last + 1);
        }
    }
    // After a cut, points may no longer be the block allocated above, so the current pointer is
    // the one to free.
    mem_heap_free(points);
    geom_region_list_free(&regions);
}
