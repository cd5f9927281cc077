/*
 * Measures parts from their points, edges and faces. Areas, volume and the outline class start
 * from a copy of a face's vertex references, whose signs are dropped when the points are fetched.
 * The thickness pick ranks faces by area and gives the outline class its main face. The three part
 * sizes take another path: they are computed once into a per-part record and served from there
 * until its valid flag is cleared, so a change to a part's geometry must be followed by a reset of
 * that record.
 */
#include "model/partmeasure.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "core/mathdeg.h"
#include "geometry/geomtopo.h"
#include "geometry/measure.h"
#include "geometry/normcache.h"
#include "geometry/partaxes.h"
#include "geometry/planeframe.h"
#include "model/geomcache.h"
#include "model/model.h"

namespace {

bool in_parts(ProjectModel* model, int part) { return part >= 1 && part <= model->parts.count; }

// The sign of a reference is a loop marker for other code here and does not change which point is
// meant.
Point3 point_of(ProjectModel* model, int ref)
{
    double p[3];
    model_point_get(model, 0, ref < 0 ? -ref : ref, p);
    return Point3{p[0], p[1], p[2]};
}

// The face's vertex references (all loops, or the outer loop only).
std::vector<int32_t> face_refs(ProjectModel* model, int part, int face, int outer_only)
{
    int first = 0, n = 0;
    model_face_vertex_span(model, part, face, &first, &n);
    // The outer count replaces the full one while the start stays, which relies on the outer loop
    // standing first in the span.
    if (outer_only) n = model_face_outer_vertex_count(model, part, face);
    std::vector<int32_t> refs;
    if (n <= 0) return refs;
    refs.resize(size_t(n));
    model_face_vertex_list_read(model, first, n, refs.data());
    return refs;
}

// Sums the cross products of the triangles fanned out from the first point and halves the length
// of the sum. Adding vectors rather than lengths lets triangles that run backwards at a concave
// corner subtract. A 2 by 2 square gives 4 + 4, halved to 4.
double fan_area(ProjectModel* model, int n, const int32_t* refs)
{
    if (n <= 2) return 0;
    const Point3 o = point_of(model, refs[0]);
    double sx = 0, sy = 0, sz = 0;
    Point3 prev = point_of(model, refs[1]);
    for (int i = 2; i < n; ++i) {
        const Point3 cur = point_of(model, refs[i]);
        const double ax = prev.x - o.x, ay = prev.y - o.y, az = prev.z - o.z;
        const double bx = cur.x - o.x, by = cur.y - o.y, bz = cur.z - o.z;
        sx += ay * bz - az * by;
        sy += az * bx - ax * bz;
        sz += ax * by - ay * bx;
        prev = cur;
    }
    return 0.5 * std::sqrt(sx * sx + sy * sy + sz * sz);
}

// Null for a part below 1 or without a slot, so callers test the result before using it.
SizeAnalysis* size_slot(ProjectModel* model, int part)
{
    return part >= 1 ? model_array_slot(model->parts.size_analysis, part) : nullptr;
}

double edge_len(ProjectModel* model, int e) { return geom_edge_length(model, e); }

// Face 0 means the whole part; otherwise only edges touching that face compete. When no edge
// qualifies the result is 0 and edge_out still names the part's first edge. Of equally long edges
// the earliest wins.
double longest_edge(ProjectModel* model, int part, int face, int* edge_out)
{
    int first = 0, last = -1;
    model_part_edge_range(model, part, &first, &last);
    *edge_out = first;
    if (first < 1 || last < first) return 0;
    geom_face_normals_build(model, part);
    double best = 0;
    for (int e = first; e <= last; ++e) {
        int p1 = 0, p2 = 0, f1 = 0, f2 = 0;
        model_edge_points_signed(model, part, e, &p1, &p2);
        if (p2 <= 0) continue;
        model_edge_faces(model, part, e, &f1, &f2);
        if (face != 0 && f1 != face && f2 != face) continue;
        if (f1 > 0 && f2 > 0 && f1 != f2) {
            const double a = geom_faces_angle(model, f1, f2);
            // Two faces at 180 degrees, give or take 0.01, lie in one plane, so their common edge
            // is a seam inside a flat surface and not a visible side.
            if (a >= 179.99 && a <= 180.01) continue;
        }
        const double len = edge_len(model, e);
        if (len > best) best = len, *edge_out = e;
    }
    return best;
}

}  // namespace

double model_face_area(ProjectModel* model, int part, int face, int outer_only)
{
    if (face <= 0) return 0;
    const std::vector<int32_t> refs = face_refs(model, part, face, outer_only);
    return fan_area(model, int(refs.size()), refs.data());
}

double model_points_polygon_area(ProjectModel* model, int n, const int32_t* points)
{
    // The caller's list is 1-based and fan_area counts from 0, hence the shift by one.
    return n < 3 ? 0 : fan_area(model, n, points + 1);
}

double model_part_face_area_sum(ProjectModel* model, int part)
{
    if (part <= 0 || model_part_face_count(model, part) <= 0) return 0;
    // The switch is read once, so one sum never mixes cached measures with freshly computed areas.
    const bool cached = model_face_area_cache_on(model) != 0;
    double sum = 0;
    for (int f = model_part_first_face(model, part); f <= model_part_last_face(model, part); ++f)
        sum += cached ? model_part_face_measure(model, part, f) : model_face_area(model, part, f, 0);
    return sum;
}

double model_part_main_face_area(ProjectModel* model, int part)
{
    if (part <= 0) return 0;
    model_part_thickness_compute(model, part, 0);
    int m = 0, o = 0;
    geom_part_thickness_faces_get(model, part, &m, &o);
    return m != 0 ? model_face_area(model, part, m, 0) : 0;
}

// Adds twice the signed volume between the face and the plane z = 0: twice the projected area
// times the mean height. The sign follows the direction of the vertices seen along z, which lets
// upper and lower faces cancel. A triangle with projected area 0.5 at height 3 adds 3, twice its
// 1.5.
void model_face_volume_term(ProjectModel* model, int face, double* sum)
{
    const std::vector<int32_t> refs = face_refs(model, 0, face, 0);
    const int n = int(refs.size());
    if (n < 3) return;
    if (n == 3) {
        const Point3 a = point_of(model, refs[0]), b = point_of(model, refs[1]), c = point_of(model, refs[2]);
        *sum += ((c.y - a.y) * b.x + (b.y - c.y) * a.x + (a.y - b.y) * c.x) * (a.z + b.z + c.z) / 3.0;
        return;
    }
    double nx = 0, ny = 0, nz = 0;
    dim_face_normal_compute(model, face, &nx, &ny, &nz, 0);
    // A face standing upright has no projected area and so adds nothing. Leaving here also keeps
    // the last line from dividing by a normal component near zero.
    if (!(std::fabs(nz) > math_tolerance)) return;
    double s = 0, cx = 0, cy = 0;
    for (int i = 0; i < n; ++i) {
        const Point3 p = point_of(model, refs[size_t(i)]), q = point_of(model, refs[size_t((i + 1) % n)]);
        const double o = p.x * q.y - p.y * q.x;
        if (o == 0) continue;
        s += o;
        cx += (p.x + q.x) * o;
        cy += (p.y + q.y) * o;
    }
    // s is twice the projected area and divides the centroid sums next, so a vanishing one has to
    // stop here.
    if (!(std::fabs(s) > math_tolerance)) return;
    const Point3 a = point_of(model, refs[0]);
    // The centroid sums are divided by six times the area, which is 3 * s. The last line then
    // takes the height of the face's plane at that centroid, which is the mean height of the whole
    // polygon.
    cx /= 3 * s;
    cy /= 3 * s;
    *sum += s * (nx * (a.x - cx) + ny * (a.y - cy) + nz * a.z) / nz;
}

// Sums the face terms and halves them, since each term is doubled. A unit cube standing on z = 0
// gets 2 from its top and 0 from the bottom and walls, so 1. The result is signed: it turns
// negative when the faces run the other way round. Fewer than four faces cannot enclose a volume
// and give 0.
double model_part_volume(ProjectModel* model, int part)
{
    if (model_part_face_count(model, part) <= 3) return 0;
    int first = 0, last = -1;
    model_part_edge_range(model, part, &first, &last);
    for (int e = first; e >= 1 && e <= last; ++e) {
        int f1 = 0, f2 = 0;
        model_edge_faces(model, part, e, &f1, &f2);
        // An edge with a first face but no second means the part is open, and an open part has no
        // volume.
        if (f1 != 0 && f2 == 0) return 0;
    }
    geom_face_normals_build(model, part);
    double sum = 0;
    for (int f = model_part_first_face(model, part); f <= model_part_last_face(model, part); ++f)
        model_face_volume_term(model, f, &sum);
    return sum / 2;
}

// Picks the largest face as main and a parallel face as its opposite. The result is 1 only when
// the two have equal areas; 0 does not mean failure, so callers look at the outputs, where 0
// stands for no face found.
int model_part_thickness_pick(ProjectModel* model, int part, int* main_out, int* opposite_out, int outer_only)
{
    *main_out = *opposite_out = 0;
    const int first = model_part_first_face(model, part), count = model_part_face_count(model, part);
    if (count <= 0) return 0;
    // Fills the measures that the loop below reads; outer-loop areas are computed directly
    // instead.
    if (outer_only != 1) model_part_face_measure_cache(model, part, outer_only);
    struct Row {
        double area;
        int face;
    };
    std::vector<Row> rows;
    rows.reserve(size_t(count));
    for (int f = first; f < first + count; ++f) {
        const double a = outer_only == 1 ? model_face_area(model, part, f, 1) : model_part_face_measure(model, part, f);
        // Rounding to 6 decimals makes areas that differ by numeric noise equal, so that the face
        // order decides between them.
        rows.push_back(Row{math_round_decimals(std::fabs(a), 6), f});
    }
    // Equal areas keep face order.
    std::stable_sort(rows.begin(), rows.end(), [](const Row& a, const Row& b) { return a.area > b.area; });
    const int main_face = rows[0].face;
    *main_out = main_face;
    Point3 nm{}, n{};
    geom_face_normal_local(model, part, main_face, &nm.x, &nm.y, &nm.z);
    if (rows.size() < 2) return 0;

    const bool box = count == 6;
    size_t chosen = 0, remembered = 0;
    double farthest = 0;
    bool stopped = false;
    for (size_t k = 1; k < rows.size(); ++k) {
        *opposite_out = rows[k].face;
        geom_face_normal_local(model, part, rows[k].face, &n.x, &n.y, &n.z);
        // The cosine limit lets normals differ by about 5 degrees, and the absolute value accepts
        // them pointing either way.
        if (!(std::fabs(n.x * nm.x + n.y * nm.y + n.z * nm.z) > 0.996194698)) continue;
        // With six faces the first parallel one in area order is taken. Any other part goes on to
        // the parallel face farthest from the main one: with candidates at distances 5 and 19, the
        // one at 19 wins, even if it is smaller.
        if (box) {
            chosen = k;
            stopped = true;
            break;
        }
        int vfirst = 0, vn = 0;
        model_face_vertex_span(model, part, rows[k].face, &vfirst, &vn);
        int32_t v = 0;
        if (vn > 0) model_face_vertex_list_read(model, vfirst, 1, &v);
        const double d = std::fabs(geom_point_face_distance(model, v < 0 ? -v : v, main_face, nullptr));
        // Row 0 is the main face itself, so remembered = 0 can mean none. It stays 0 when all
        // parallel faces lie in the main face's own plane.
        if (d > farthest) farthest = d, remembered = k;
    }
    if (!stopped) {
        if (remembered == 0) {
            *opposite_out = 0;
            return 0;
        }
        *opposite_out = rows[remembered].face;
        chosen = remembered;
    }
    // Equal areas leave open which face is main, so the direction settles it: a box whose first
    // row looks down and whose partner looks up gets the upper one as main.
    if (std::fabs(rows[0].area - rows[chosen].area) < math_tolerance && *opposite_out != main_face) {
        auto near = [](double a, double b) { return std::fabs(a - b) <= math_tolerance; };
        if ((near(nm.z, -1) && near(n.z, 1)) || (near(nm.y, 1) && near(n.y, -1))) std::swap(*main_out, *opposite_out);
        return 1;
    }
    return 0;
}

double model_part_longest_edge(ProjectModel* model, int part, int* edge_out)
{
    return longest_edge(model, part, 0, edge_out);
}

double model_face_longest_edge(ProjectModel* model, int part, int face, int* edge_out)
{
    return longest_edge(model, part, face, edge_out);
}

// Measures the outer loop alone, as the count stops at the first negative reference. Side i runs
// from corner i to the next, and the last side closes back to corner 1. Ties keep the earlier
// side, and 1 is returned when no side has any length.
int model_loop_longest_side(ProjectModel* model, const int32_t* refs, int n)
{
    int m = 0;
    while (m < n && refs[m + 1] >= 0) ++m;
    int best = 1;
    double longest = 0;
    for (int i = 1; i <= m; ++i) {
        const Point3 a = point_of(model, refs[i]), b = point_of(model, refs[i == m ? 1 : i + 1]);
        const double len = std::sqrt((b.x - a.x) * (b.x - a.x) + (b.y - a.y) * (b.y - a.y) + (b.z - a.z) * (b.z - a.z));
        if (len > longest) longest = len, best = i;
    }
    return best;
}

// Returns a 1-based position in the face's vertex list, or 0 when neither the edge nor its first
// point is found there.
int model_face_edge_position(ProjectModel* model, int face, int edge)
{
    int p1 = 0, p2 = 0;
    model_edge_points_signed(model, 0, edge, &p1, &p2);
    p1 = std::abs(p1), p2 = std::abs(p2);
    int position = 0;
    if (geom_face_edge_position(model, face, p1, p2, &position) != 0) return position;
    // Not a side of the face: where its first point stands, if anywhere.
    const std::vector<int32_t> refs = face_refs(model, 0, face, 0);
    for (size_t i = 0; i < refs.size(); ++i)
        if (std::abs(refs[i]) == p1) return int(i) + 1;
    return 0;
}

// Classes: -1 without a main face, 1 for four right corners, 2 for a contour with at least three
// right corners and no shallow bend, 3 for everything else, including triangles and faces with
// holes.
int model_part_outline_class(ProjectModel* model, int part)
{
    int m = 0, o = 0;
    model_part_thickness_pick(model, part, &m, &o, 0);
    if (m == 0) return -1;
    const std::vector<int32_t> refs = face_refs(model, part, m, 0);
    const int total = int(refs.size());
    int n = 0;
    while (n < total && (n == 0 || refs[size_t(n)] >= 0)) ++n;
    // The count stopped at a negative reference past the first, so a further loop follows: the
    // face has a hole.
    if (n < total || n == 3) return 3;
    if (n < 3) return 3;
    int right = 0;
    for (int i = 0; i < n; ++i) {
        const int a = std::abs(refs[size_t((i + n - 1) % n)]), b = std::abs(refs[size_t(i)]),
                  c = std::abs(refs[size_t((i + 1) % n)]);
        // A repeated point leaves a side without length, for which no angle exists.
        if (a == b || b == c || a == c) continue;
        if (std::fabs(geom_points_angle_cos(model, a, b, c)) <= math_tolerance) ++right;
    }
    if (n == 4 && right == 4) return 1;
    std::vector<int> list(size_t(n) + 1);
    for (int i = 0; i < n; ++i) list[size_t(i) + 1] = std::abs(refs[size_t(i)]);
    std::vector<Point3> plane(size_t(n) + 1);
    PlaneFrame frame{};
    geom_plane_frame_of_points(model, n, list.data(), plane.data(), &frame, 0, 0);
    for (int i = 0; i < n; ++i) {
        const Point3& p = plane[size_t((i + n - 1) % n) + 1];
        const Point3& q = plane[size_t(i) + 1];
        const Point3& r = plane[size_t((i + 1) % n) + 1];
        const double arriving = math_direction_deg(q.x - p.x, q.y - p.y);
        const double leaving = math_direction_deg(r.x - q.x, r.y - q.y);
        // The inner angle at corner q, for a contour running counterclockwise. Arriving at 350 and
        // leaving at 10 degrees gives 520, normalized to 160.
        const double angle = math_angle_norm360(180 - (leaving - arriving));
        // A bend of up to 30 degrees that is more than 1 degree off straight looks like a piece of
        // a curve, so one such corner, like the 160 above, makes the class 3. Within 1 degree the
        // corner passes as a point on a straight side.
        if (angle >= 150 && angle <= 210 && std::fabs(angle - 180) > 1) return 3;
    }
    return right >= 3 ? 2 : 3;
}

// Creates the record array on first use and fills the part's record if it is not valid. Only a
// failed reservation gives -1; a part without a slot gives 0, so callers still check the slot.
int model_part_size_analysis_ensure(ProjectModel* model, int part)
{
    if (!model->parts.size_analysis.items && model_part_size_analysis_reserve(model, model->parts.slots) < 0) return -1;
    SizeAnalysis* r = size_slot(model, part);
    if (!r || r->valid) return 0;
    geom_part_axes_compute(model, 0, part, r->sizes, &r->frame, &r->main_face, nullptr, 1);
    r->valid = 1;
    return 0;
}

// k runs from 1 to 3 in the order the axes computation stored. A result of -1 means the records
// could not be reserved, 0 that the part or k is out of range.
double model_part_size(ProjectModel* model, int part, int k)
{
    if (!in_parts(model, part)) return 0;
    if (model_part_size_analysis_ensure(model, part) < 0) return -1.0;
    const SizeAnalysis* r = size_slot(model, part);
    return r && k >= 1 && k <= 3 ? r->sizes[k - 1] : 0;
}

int model_part_size_analysis_valid(ProjectModel* model, int part)
{
    const SizeAnalysis* r = size_slot(model, part);
    return r ? r->valid : 0;
}

void model_part_size_analysis_valid_set(ProjectModel* model, int part, int value)
{
    if (SizeAnalysis* r = size_slot(model, part)) r->valid = value;
}

// Only the flag is cleared; the old sizes stay in the record until the next ensure overwrites
// them.
void model_part_size_cache_reset(ProjectModel* model, int part) { model_part_size_analysis_valid_set(model, part, 0); }

namespace {

// Sorts a copy, largest first, because model_part_size hands out the record's sizes by their
// stored position.
bool sorted_sizes(ProjectModel* model, int part, double* s)
{
    if (model_part_size_analysis_ensure(model, part) < 0) return false;
    const SizeAnalysis* r = size_slot(model, part);
    if (!r) return false;
    for (int k = 0; k < 3; ++k) s[k] = r->sizes[k];
    std::sort(s, s + 3, [](double a, double b) { return a > b; });
    return true;
}

}  // namespace

// The product of the two largest sizes: 600 x 18 x 400 gives 240000.
double model_part_main_area(ProjectModel* model, int part)
{
    double s[3];
    if (!in_parts(model, part) || !sorted_sizes(model, part, s)) return 0;
    return s[0] * s[1];
}

// Each allowance counts on both ends, a along the longest size and b along the second. For 600 x
// 400 with a = 5 and b = 3 this is 610 x 406 = 247660.
double model_part_blank_area(ProjectModel* model, int part, double allowance_a, double allowance_b)
{
    double s[3];
    if (model_part_face_count(model, part) <= 0 || !sorted_sizes(model, part, s)) return 0;
    return (s[1] + 2 * allowance_b) * (s[0] + 2 * allowance_a);
}
