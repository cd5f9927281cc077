// Angle and point-to-line dimensions: the vertex and legs of two lines, the reading
// by sub-kind, the arc with its text gap and arrows, and the perpendicular distance of
// a point from a line drawn as a straight dimension.
#include "annotation/dimangle.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "annotation/dimarc.h"
#include "annotation/dimgeom.h"
#include "annotation/dimref.h"
#include "annotation/dimstyle.h"
#include "annotation/dimtext.h"
#include "core/mathdeg.h"
#include "core/memheap.h"
#include "geometry/intersect.h"
#include "geometry/measure.h"
#include "geometry/planeframe.h"

namespace {

double plane_dir(const Point3& from, const Point3& to) { return math_direction_deg(to.x - from.x, to.z - from.z); }

double length(const Point3& v) { return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z); }

DimAngleWork* work_ensure(DimDrawCache* c)
{
    if (!c->angle) c->angle = static_cast<DimAngleWork*>(mem_heap_calloc(1, sizeof(DimAngleWork)));
    if (c->angle) std::memset(static_cast<void*>(c->angle), 0, sizeof *c->angle);
    return c->angle;
}

// Reference points with the standard views flattened: 0, or -1 (an empty first
// reference deletes the dimension).
int points_read(ProjectModel* model, const DimSelector* sel, DimPointRec* p, const ClipBox* clip, int fail_if_hidden,
                int* out_hidden)
{
    const int rc = dim_ref_points(model, sel, p, 0, 1, 0, clip, fail_if_hidden, out_hidden);
    if (rc == -2) dim_delete(model, sel->dim, sel->sheet);
    return rc < 0 ? -1 : 0;
}

// In a three-dimensional view the four points must lie in one plane.
bool coplanar(const DimPointRec* p)
{
    int a = 2, tested = 3;
    Point3 n{};
    for (int round = 0; round < 2; ++round) {
        const Point3 u = math_point_sub(p[1].world, p[0].world), v = math_point_sub(p[a].world, p[0].world);
        math_cross(&n, &u, &v);
        if (length(n) > math_tolerance) break;
        if (round == 1) return false;
        a = 3, tested = 2;
    }
    math_normalize_point(&n);
    const Point3 w = math_point_sub(p[tested].world, p[0].world);
    return std::fabs(w.x * n.x + w.y * n.y + w.z * n.z) <= 10 * math_tolerance;
}

// The far ends of both legs from the parameters of the vertex on each line. A vertex at
// an end of a line takes its other end. Inside its line, leg 1 takes point 1 while t1 is
// at most 0.5; leg 2 also goes by t1, taking point 2 then: the legs of crossing lines
// are the ones the dimension was drawn with.
void legs_choose(double t1, double t2, int* far1, int* far2)
{
    const bool low = t1 <= 0.5;
    *far1 = t1 < math_tolerance ? 1 : t1 > 1 - math_tolerance ? 0 : low ? 1 : 0;
    *far2 = t2 < math_tolerance ? 3 : t2 > 1 - math_tolerance ? 2 : low ? 2 : 3;
}

struct Legs {
    PlaneFrame plane;
    double t1, t2, g, h, m;
};

// The drawing plane through three points; -1 when they leave it undefined.
int dim_plane_from_points(const Point3& a, const Point3& b, const Point3& c, PlaneFrame* plane)
{
    Point3 scratch[3];
    geom_plane_frame_3pts(&a, &b, &c, &scratch[0], &scratch[1], &scratch[2], plane);
    return std::fabs(geom_plane_frame_normal_dominant(plane)) < math_tolerance ? -1 : 0;
}

// Vertex, legs, drawing plane and the angle between the legs: 0, or -1.
int legs_build(DimPointRec* p, const ViewTransform* vt, Legs* L, bool find_vertex)
{
    if (find_vertex) {
        Point3 v{};
        if (geom_lines_closest(&v, &p[0].world, &p[1].world, &p[2].world, &p[3].world, &L->t1, &L->t2) != 0)
            return -1;
        p[4].world = p[4].unexploded = v;
    }
    int f1 = 0, f2 = 0;
    legs_choose(L->t1, L->t2, &f1, &f2);
    if (dim_plane_from_points(p[4].world, p[f1].world, p[f2].world, &L->plane) < 0) return -1;
    for (int i = 0; i <= 4; ++i) dim_point_project(&p[i], vt, &L->plane);
    L->g = plane_dir(p[4].plane, p[f1].plane);
    L->h = plane_dir(p[4].plane, p[f2].plane);
    L->m = math_angle_norm360(L->h - L->g);
    return 0;
}

// Sub-kinds 1 and 2 read the angle on their own side of the legs: when the legs come
// the other way round, each line's points are stored exchanged, so that later builds
// start from them, and lines crossing inside the first take the other reading. The
// legs of this build stay where they are: the stored exchange gives the same legs.
void orient(ProjectModel* model, const DimSelector* sel, DimRecord* r, const Legs& L, int* sub)
{
    const bool wrong = (*sub == 1 && L.m >= 180) || (*sub == 2 && L.m <= 180);
    if (!wrong || L.m == 180) return;
    std::swap(r->refs[0], r->refs[1]);
    std::swap(r->refs[2], r->refs[3]);
    if (L.t1 > math_tolerance && L.t1 < 1 - math_tolerance) {
        *sub = *sub == 1 ? 2 : 1;
        dim_angle_subkind_set(model, sel->dim, *sub, sel->sheet);
    }
}

// An extension line from the leg's nearer end to the arc end when the arc end lies
// beyond the leg's segment.
void leg_ext_line(DimDrawCache* c, const DimStyle* style, const DimPointRec& a, const DimPointRec& b,
                  const DimPointRec& end, int slot, double term_size)
{
    const double u = geom_line_param(&end.plane, &a.plane, &b.plane);
    if (u >= 0 && u <= 1) return;
    dim_ext_line_ends(c, style, &c->ext_lines[slot], u < 0 ? &a.plane : &b.plane, &end.plane, term_size, 0);
}

// The value text along the arc at fraction t: placement, reading direction and layout.
void angle_text_place(ProjectModel* model, const DimSelector* sel, DimDrawCache* c, const DimRecord* r,
                      const DimStyle* style, const DimStyleTexts* texts, const ViewTransform* vt, const Legs& L,
                      int sub, const char16_t* text)
{
    const double t = r->text_along, m = L.m, rad = r->arc_radius;
    const double lambda = sub == 3 ? -(180 - m) * t : sub == 5 ? (180 - m) * t + m : m * t;
    const double o = sub == 1 ? 1 : -1;
    DimPointRec anchor{}, before{}, after{};
    anchor.plane = dim_plane_polar(c->angle->pts[4].plane, o * rad, lambda);
    dim_point_place(&anchor, vt, &L.plane);
    before.plane = dim_plane_polar(anchor.plane, -10, lambda + 90);
    after.plane = dim_plane_polar(anchor.plane, 10, lambda + 90);
    dim_point_place(&before, vt, &L.plane);
    dim_point_place(&after, vt, &L.plane);
    int turned = 0;
    c->text_angle = dim_text_angle(model, c, math_direction_deg(before.sx - after.sx, before.sy - after.sy), sel,
                                   r->view_kind, &turned);
    int vsign = 1, upsign = 1;
    dim_text_direction(model, sel, c, &after.world, &before.world, &L.plane.normal, c->text_angle, turned,
                       r->view_kind, &vsign, &upsign);
    dim_text_layout(model, sel, c, &anchor.plane, text, nullptr, c->text_angle, -(lambda + 90), 15, vsign, upsign, 0,
                    style, texts);
}

// Arc ends, flags and extension mode by sub-kind; then the arc, its arrows and the
// extension lines of both legs.
void angle_lines_build(DimDrawCache* c, const DimRecord* r, const DimStyle* style, const Legs& L, int sub,
                       double shown, double term_size)
{
    DimAngleWork* w = c->angle;
    const double rad = r->arc_radius, t = r->text_along, m = L.m;
    double start = L.g, end = L.h;
    int f0 = 1, mode = 0;
    if (sub == 1) {
        const bool fits = c->text_block_w <= shown / 180 * rad * M_PI - 2 * term_size;
        f0 = fits ? 1 : -1;
        if (t < 0 || t > 1) f0 = -f0;
        mode = t < 0 ? 2 : t > 1 ? 3 : fits ? 0 : 1;
    } else if (sub == 3) {
        start = L.h, end = L.h + shown;
        f0 = m < 90 ? 1 : -1;
    } else {
        start = -shown, end = 0;
        f0 = (sub == 2) == (m < 90) ? -1 : 1;
    }
    dim_arc_line_build(c, &w->pts[4].plane, rad, shown, start, end, mode, sub == 1, t, term_size);
    dim_arc_arrow_place(c, &w->pts[4].plane, rad, &w->pts[5].plane, start, f0, 0, term_size);
    dim_arc_arrow_place(c, &w->pts[4].plane, rad, &w->pts[6].plane, end, -f0, 1, term_size);
    if (style->mass_ohne_mhl) return;
    leg_ext_line(c, style, w->pts[0], w->pts[1], w->pts[5], 0, term_size);
    leg_ext_line(c, style, w->pts[2], w->pts[3], w->pts[6], 1, term_size);
}

// Distance of point from the line a-b; in a standard view across the view plane only.
double flat_distance(const DimRecord* r, Point3 point, Point3 a, Point3 b)
{
    if (std::abs(r->view_kind) <= 3) {
        int first = 0, second = 0, normal = 0;
        math_plane_axes(r->view_kind, &first, &second, &normal);
        for (Point3* v : {&point, &a, &b}) (normal == 1 ? v->x : normal == 2 ? v->y : v->z) = 0;
    }
    return point_line_distance(&point, &a, &b);
}

// Sub-kind 4's value. In a three-dimensional view the point is measured in the model
// against the line of the part's edge joining the second line's points, so that an
// exploded sheet, which moves each part's points by its own offset, still shows the
// true distance; without such an edge (or a point for the first reference) the
// reference points stand in.
double dim_point_line_distance(ProjectModel* model, const DimRecord* r, const DimPointRec* p)
{
    if (std::abs(r->view_kind) > 3) {
        DimRef first = r->refs[0];
        const int point = dim_ref_point_index(model, &first);
        const int edge = dim_refs_joining_edge(model, r->refs[2], r->refs[3]);
        if (point > 0 && edge > 0) return geom_point_edge_distance(model, point, edge);
    }
    return flat_distance(r, p[0].world, p[2].world, p[3].world);
}

// How the value text stands on a straight dimension line.
struct StraightText {
    double rotation;
    int vflip, upflip;  // -1 negates the sign
};

// The value text of a straight dimension from a to b, read along the screen direction
// from b to a when from_b is set, and the dimension line of class 2 between them.
void straight_build(ProjectModel* model, const DimSelector* sel, DimDrawCache* c, const DimRecord* r,
                    const DimStyle* style, const DimStyleTexts* texts, const DimPointRec& a, const DimPointRec& b,
                    const char16_t* text, const char16_t* raised, const StraightText& how, bool from_b,
                    double line_angle, double value, double term_size)
{
    const DimPointRec& from = from_b ? b : a;
    const DimPointRec& to = from_b ? a : b;
    int turned = 0;
    c->text_angle = dim_text_angle(model, c, math_direction_deg(to.sx - from.sx, to.sy - from.sy), sel, r->view_kind,
                                   &turned);
    int vsign = 1, upsign = 1;
    dim_text_direction(model, sel, c, &a.world, &b.world, &c->plane.normal, c->text_angle, turned, r->view_kind,
                       &vsign, &upsign);
    const double t = r->text_along;
    const Point3 anchor{a.plane.x + t * (b.plane.x - a.plane.x), 0.0, a.plane.z + t * (b.plane.z - a.plane.z)};
    dim_text_layout(model, sel, c, &anchor, text, raised, c->text_angle, how.rotation, 15, how.vflip * vsign,
                    how.upflip * upsign, 0, style, texts);
    c->reversed = dim_line_reversed(&a.plane, &b.plane);
    dim_lines_build(model, c, style, 2, &a.plane, &b.plane, &a.plane, &b.plane, line_angle,
                    dim_side_sign(r->view_kind, &c->plane), value, term_size);
}

// Sub-kind 4: vertex, far end of leg 1 and the third point by the closest pair of
// points of the two lines; of pairs equally close the one listed first wins.
void closest_pair(const DimPointRec* p, int* vertex, int* far1, int* third)
{
    struct Pair {
        int a, b, vertex, far1, third;
    };
    static const Pair pairs[4] = {{0, 2, 0, 1, 3}, {1, 2, 1, 0, 3}, {0, 3, 0, 1, 2}, {1, 3, 1, 0, 2}};
    int best = 0;
    double best_d = 0;
    for (int i = 0; i < 4; ++i) {
        const double d = math_point_distance(&p[pairs[i].a].world, &p[pairs[i].b].world);
        if (i == 0 || d < best_d - math_tolerance) best = i, best_d = d;
    }
    *vertex = pairs[best].vertex, *far1 = pairs[best].far1, *third = pairs[best].third;
}

// Sub-kind 4: the distance of the first point from the second line, drawn as a
// straight dimension standing on leg 1 at the arc radius.
int dim_geom_line_distance(ProjectModel* model, const DimSelector* sel, DimDrawCache* c, const DimRecord* r,
                        const DimStyle* style, const DimStyleTexts* texts, double term_size)
{
    DimAngleWork* w = c->angle;
    DimPointRec* p = w->pts;
    int vertex = 0, far1 = 0, third = 0;
    closest_pair(p, &vertex, &far1, &third);
    PlaneFrame plane{};
    if (dim_plane_from_points(p[vertex].world, p[far1].world, p[third].world, &plane) < 0) return -1;
    p[4] = p[vertex];
    const ViewTransform* vt = &c->views[0];
    for (int i = 0; i <= 4; ++i) dim_point_project(&p[i], vt, &plane);
    const double d = plane_dir(p[4].plane, p[far1].plane);
    w->leg1_angle = d;
    p[5].plane = dim_plane_polar(p[4].plane, r->arc_radius, d);
    double x = 0, z = 0;
    if (geom_line_angle_intersect(&x, &z, p[5].plane.x, p[5].plane.z, d + 90, p[third].plane.x, p[third].plane.z, d,
                                  nullptr) < 0)
        return -1;
    p[6].plane = Point3{x, 0.0, z};
    dim_point_place(&p[5], vt, &plane);
    dim_point_place(&p[6], vt, &plane);
    c->plane = plane;

    const double value = dim_point_line_distance(model, r, p);
    w->shown = value;
    char16_t text[DIM_TEXT_CAP], raised[DIM_RAISED_CAP];
    // A zero distance hidden by the options: built, as the angles are, and nothing to draw.
    if (dim_value_text_format(model, sel, value, text, raised, style, nullptr) < 0) return 0;
    straight_build(model, sel, c, r, style, texts, p[5], p[6], text, raised, StraightText{-90, -1, 1}, false, 0, value,
                   term_size);
    if (style->mass_ohne_mhl) return 0;
    leg_ext_line(c, style, p[0], p[1], p[5], 0, term_size);
    leg_ext_line(c, style, p[2], p[3], p[6], 1, term_size);
    return 0;
}

}  // namespace

int dim_geom_angle(ProjectModel* model, const DimSelector* sel, DimDrawCache* c, DimRecord* r, const DimStyle* style,
                   const DimStyleTexts* texts, double term_size, const ClipBox* clip, int fail_if_hidden,
                   int* out_hidden)
{
    DimAngleWork* w = work_ensure(c);
    if (!w) return -1;
    DimPointRec* p = w->pts;
    if (points_read(model, sel, p, clip, fail_if_hidden, out_hidden) < 0) return -1;
    if (std::abs(r->view_kind) > 3 && !coplanar(p)) return -1;
    int sub = r->angle_subkind;
    if (sub == 4) return dim_geom_line_distance(model, sel, c, r, style, texts, term_size);
    const ViewTransform* vt = &c->views[0];
    Legs L{};
    if (legs_build(p, vt, &L, true) < 0) return -1;
    if (sub == 1 || sub == 2) orient(model, sel, r, L, &sub);

    const double rad = r->arc_radius;
    p[5].plane = dim_plane_polar(p[4].plane, sub == 3 ? -rad : rad, L.g);
    p[6].plane = dim_plane_polar(p[4].plane, sub == 5 ? -rad : rad, L.h);
    dim_point_place(&p[5], vt, &L.plane);
    dim_point_place(&p[6], vt, &L.plane);
    c->plane = L.plane;
    w->leg1_angle = L.g, w->leg2_angle = L.h, w->between = L.m;
    w->shown = math_angle_norm360(sub == 1 ? L.m : sub == 2 ? 360 - L.m : 180 - L.m);

    char16_t text[DIM_TEXT_CAP];
    // A zero angle hidden by the options: built, and nothing to draw.
    if (dim_angle_text_format(model, sel, w->shown, dim_style_decimals(style), text) < 0) return 0;
    angle_text_place(model, sel, c, r, style, texts, vt, L, sub, text);
    angle_lines_build(c, r, style, L, sub, w->shown, term_size);
    return 0;
}

int dim_geom_point_line(ProjectModel* model, const DimSelector* sel, DimDrawCache* c, DimRecord* r,
                        const DimStyle* style, const DimStyleTexts* texts, double term_size, const ClipBox* clip,
                        int* out_zero, int fail_if_hidden, int* out_hidden)
{
    DimAngleWork* w = work_ensure(c);
    if (!w) return -1;
    DimPointRec* p = w->pts;
    if (points_read(model, sel, p, clip, fail_if_hidden, out_hidden) < 0) return -1;
    double param = 0;
    geom_point_line_foot_pt(&p[3].world, &param, &p[2].world, &p[0].world, &p[1].world);
    p[3].unexploded = p[3].world;
    // A point on the line spans no drawing plane.
    if (length(math_point_sub(p[2].world, p[3].world)) < math_tolerance) return -1;
    PlaneFrame plane{};
    Point3 scratch[3];
    geom_plane_frame_3pts(&p[2].world, &p[3].world, &p[0].world, &scratch[0], &scratch[1], &scratch[2], &plane);
    const ViewTransform* vt = &c->views[0];
    for (int i = 0; i <= 3; ++i) dim_point_project(&p[i], vt, &plane);
    w->leg1_angle = plane_dir(p[2].plane, p[3].plane);
    c->plane = plane;

    const double value = flat_distance(r, p[2].world, p[0].world, p[1].world);
    w->shown = value;
    char16_t text[DIM_TEXT_CAP], raised[DIM_RAISED_CAP];
    if (dim_value_text_format(model, sel, std::fabs(value), text, raised, style, out_zero) < 0) return -1;
    straight_build(model, sel, c, r, style, texts, p[2], p[3], text, raised, StraightText{0, -1, -1}, true,
                   w->leg1_angle, value, term_size);
    return 0;
}
