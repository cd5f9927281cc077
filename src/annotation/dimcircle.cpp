/*
 * Builds radius, diameter and arc-length dimensions from three referenced points.
 * dim_circle_points fits the circle and sets up a plane with its origin at the centre, so that a
 * direction in the plane is an angle about the centre. dim_geom_circular then branches to the
 * radius or the arc-length routine, which formats the value, lays out the text and after that
 * places lines and arrows, since these depend on where the text went. Work points gain their
 * plane, world and screen coordinates in stages, so each must be projected or placed before those
 * values are read.
 */
#include "annotation/dimcircle.h"

#include <cmath>
#include <numbers>
#include <cstring>
#include <initializer_list>

#include "annotation/dimarc.h"
#include "annotation/dimgeom.h"
#include "annotation/dimtext.h"
#include "core/mathdeg.h"
#include "core/mathvec.h"
#include "core/matrix.h"
#include "core/memheap.h"
#include "geometry/annregion.h"
#include "geometry/intersect.h"
#include "geometry/planeframe.h"
#include "geometry/viewproj.h"
#include "model/options.h"

namespace {

// Plane points lie in x and z, with y along the normal. Angles are in degrees: radius 2 at 90
// gives (0, 0, 2).
Point3 polar(double r, double angle) { return Point3{r * math_cos_deg(angle), 0.0, r * math_sin_deg(angle)}; }
Point3 unit(Point3 v)
{
    math_normalize_point(&v);
    return v;
}
Point3 cross(const Point3& a, const Point3& b)
{
    Point3 out{};
    math_cross(&out, &a, &b);
    return out;
}
// The direction is seen from the plane origin, so it is an angle about the circle only after the
// plane has been moved to the centre.
double plane_dir(const Point3& p) { return math_direction_deg(p.x, p.z); }
double screen_dir(const DimPointRec& a, const DimPointRec& b) { return math_direction_deg(b.sx - a.sx, b.sy - a.sy); }

// Turns the plane's in-plane axes about its normal so that x runs along the plane
// angle w; plane points then read w less.
void plane_turn(PlaneFrame* plane, double w)
{
    const double cw = math_cos_deg(w), sw = math_sin_deg(w);
    // Example: with w = 90 a point at (0, 0, 1), which read 90 degrees, becomes (1, 0, 0) and
    // reads 0.
    const double turn[9] = {cw, 0, sw, 0, 1, 0, -sw, 0, cw};
    double m[9];
    math_mat3_mul(m, turn, plane->to_plane);
    std::memcpy(plane->to_plane, m, sizeof m);
    // to_world is derived again from the turned matrix, so the two stay inverse to each other.
    math_mat3_inverse(plane->to_world, plane->to_plane);
}

// Allocates zeroed memory on first use and hands the same block out afterwards, still holding its
// old values. Gives null when the allocation fails, and the slot then stays empty.
template <typename Work>
Work* work_ensure(Work** slot)
{
    if (!*slot) *slot = static_cast<Work*>(mem_heap_calloc(1, sizeof(Work)));
    return *slot;
}

}  // namespace

// Fills the work points: 0 to 2 are the referenced points, 3 and 4 the ends of the dimension line,
// 5 the centre, 7 and 8 the ends of the centre-cross axes. Point 6 is left to dim_arc_points. On
// -1 the work and the plane may be partly filled and must not be used.
int dim_circle_points(ProjectModel* model, const DimSelector* sel, const ViewTransform* vt, PlaneFrame* plane,
                      DimCircleWork* w, int skip_visibility, int clip_flag, const ClipBox* clip, int fail_if_hidden,
                      int* out_hidden)
{
    const DimRecord* r = dim_record_get(model, sel->sheet, sel->dim);
    if (!r || !dim_parts_selectable(model, sel)) return -1;
    // The work block may be reused from an earlier build, so leftovers are wiped before the points
    // are read.
    std::memset(static_cast<void*>(w), 0, sizeof *w);
    DimPointRec* p = w->pts;
    if (dim_ref_points(model, sel, p, skip_visibility, 1, clip_flag, clip, fail_if_hidden, out_hidden) < 0) return -1;

    // Three points in a row have no circle: nothing sensible to draw.
    Point3 q[3];
    PlaneFrame fit{};
    geom_plane_frame_3pts(&p[0].world, &p[1].world, &p[2].world, &q[0], &q[1], &q[2], &fit);
    double radius = 0, u = 0, v = 0;
    // The radius test is written as a negation so that a NaN radius is rejected too.
    if (geom_circle_3pts_2d(q[0].x, q[0].z, q[1].x, q[1].z, q[2].x, q[2].z, &radius, &u, &v, 0) != 0 ||
        !(radius > math_tolerance))
        return -1;
    Point3 centre{};
    geom_plane_to_world(u, 0, v, &centre.x, &centre.y, &centre.z, &fit);
    w->radius = radius;
    // The plane again with its origin at the centre and x towards point 0; the
    // third point keeps the turning sense of the fitted plane.
    const Point3 x_dir = unit(math_point_sub(p[0].world, centre));
    const Point3 third = math_point_add(centre, cross(fit.normal, x_dir));
    Point3 scratch[3];
    geom_plane_frame_3pts(&centre, &p[0].world, &third, &scratch[0], &scratch[1], &scratch[2], plane);
    p[5].world = p[5].unexploded = centre;
    // The plane has a new origin and new axes, so all plane coordinates are taken again; point 0
    // now lies at angle 0 and the centre at the origin.
    for (int i : {0, 5, 1, 2}) dim_point_project(&p[i], vt, plane);
    double start = 0, end = 0;
    w->sweep = geom_arc_sweep(1, p[0].plane.x, p[0].plane.z, p[2].plane.x, p[2].plane.z, 0, 0, &start, &end);

    // For an arc length the middle point only served to fix the circle. It is moved to half the
    // sweep, which works as a plain angle because point 0 is at 0: a sweep of 80 puts it at 40.
    if (r->circ_subkind == 2) {
        p[1].plane = polar(radius, w->sweep / 2);
        dim_point_place(&p[1], vt, plane);
        dim_point_project(&p[1], vt, plane);
    }
    // Turns the x axis onto the dimension line. With point 1 at 40 and a line angle of 10 the turn
    // is 50; point 1 then reads -10, and adding the line angle again brings beta back to 0.
    const double turn = math_angle_norm360(plane_dir(p[1].plane) + r->circ_line_angle);
    plane_turn(plane, turn);
    // The coordinates of these points still refer to the axes before the turn. The centre needs no
    // update, being the origin in both.
    for (int i : {0, 1, 2}) dim_point_project(&p[i], vt, plane);

    w->point1_angle = plane_dir(p[1].plane);
    w->beta = math_angle_norm360(w->point1_angle + r->circ_line_angle);
    const double f = r->circ_line_factor;
    // The factor places the outer end of the line: 1.5 with radius 20 puts it 30 from the centre.
    p[4].plane = polar(f * radius, w->beta);
    // The other end is the centre in mode 2, the opposite side of the circle in mode 3, and
    // otherwise the circle point on the same side.
    p[3].plane = r->circ_line_mode == 2   ? Point3{}
                 : r->circ_line_mode == 3 ? polar(radius, w->beta + 180)
                                          : polar(radius, w->beta);
    dim_point_place(&p[3], vt, plane);
    dim_point_place(&p[4], vt, plane);
    w->screen_angle = screen_dir(p[3], p[4]);

    if (r->circ_subkind != 2) {
        int first = 0, second = 0, normal = 0;
        math_plane_axes(r->view_kind, &first, &second, &normal);
        Point3 axis{};
        (&axis.x)[first - 1] = 1;
        Point3 across = cross(plane->normal, axis);
        // If the first view axis runs along the plane normal, the cross product vanishes and gives
        // no direction; adding the second axis makes it non-zero again.
        if (math_normalize_point(&across) < math_tolerance) (&axis.x)[second - 1] = 1;
        p[7].world = p[7].unexploded = math_point_add(centre, axis);
        p[8].world = p[8].unexploded = math_point_add(centre, cross(plane->normal, axis));
        dim_point_project(&p[7], vt, plane);
        dim_point_project(&p[8], vt, plane);
    }
    return 0;
}

// *extra_angle and *mode are set even on failure, the start and end angles only on success. With
// line angle 0 the x axis halves the arc, so a sweep of 80 starts and ends 40 degrees to either
// side of it.
int dim_arc_points(ProjectModel* model, const DimSelector* sel, const ViewTransform* vt, PlaneFrame* plane,
                   DimCircleWork* w, int skip_visibility, int clip_flag, const ClipBox* clip, int fail_if_hidden,
                   int* out_hidden, double* start_angle, double* end_angle, double* extra_angle, int* mode)
{
    *extra_angle = 0;
    *mode = 1;
    if (dim_circle_points(model, sel, vt, plane, w, skip_visibility, clip_flag, clip, fail_if_hidden, out_hidden) < 0)
        return -1;
    *start_angle = plane_dir(w->pts[0].plane);
    *end_angle = plane_dir(w->pts[2].plane);
    w->pts[6].plane = Point3{};
    dim_point_place(&w->pts[6], vt, plane);
    return 0;
}

int dim_geom_circular(ProjectModel* model, const DimSelector* sel, DimDrawCache* c, DimRecord* r,
                      const DimStyle* style, const DimStyleTexts* texts, double term_size, const ClipBox* clip,
                      int* out_zero, int fail_if_hidden, int* out_hidden)
{
    if (r->circ_subkind == 2)
        return dim_geom_arc_length(model, sel, c, r, style, texts, term_size, clip, out_zero, fail_if_hidden,
                                   out_hidden);
    return dim_geom_radius(model, sel, c, r, style, texts, term_size, clip, out_zero, fail_if_hidden, out_hidden);
}

int dim_geom_radius(ProjectModel* model, const DimSelector* sel, DimDrawCache* c, DimRecord* r,
                    const DimStyle* style, const DimStyleTexts* texts, double term_size, const ClipBox* clip,
                    int* out_zero, int fail_if_hidden, int* out_hidden)
{
    // Kept in the record and reused by later builds, in contrast to the arc length.
    DimCircleWork* w = work_ensure(&c->circular);
    if (!w) return -1;
    PlaneFrame plane{};
    if (dim_circle_points(model, sel, &c->views[0], &plane, w, 0, 0, clip, fail_if_hidden, out_hidden) < 0) return -1;
    // Stored before the text layout; dim_text_box_corners also needs it later to bring the text
    // box to the screen.
    c->plane = plane;
    const DimPointRec* p = w->pts;

    // Centre cross: the view's two axes through the centre, the plane origin.
    const Point3 a7 = math_point_scale(p[7].plane, term_size / 2), a8 = math_point_scale(p[8].plane, term_size / 2);
    c->dim_lines[4] = DimDrawPrim{1, math_point_scale(a7, -1), a7, 0, 0, 0};
    c->dim_lines[5] = DimDrawPrim{1, math_point_scale(a8, -1), a8, 0, 0, 0};
    // Subkinds other than 0 get the centre cross alone, without text, line or arrow.
    if (r->circ_subkind != 0) return 0;

    // A radius of 12.5 is shown as 25 with the diameter sign for a diameter. A radius gets "R " in
    // front only when the style has no prefix of its own.
    const int diameter = dim_kind_normalize(r->kind) == 33;
    char16_t text[DIM_TEXT_CAP], raised[DIM_RAISED_CAP];
    if (dim_value_text_format(model, sel, diameter ? 2 * w->radius : w->radius, text, raised, style, out_zero) < 0)
        return -1;
    if (diameter) dim_diameter_sign_prepend(text);
    else if (!dim_style_prefix(texts)[0]) dim_text_prepend(text, u"R ");

    int turned = 0;
    c->text_angle = dim_text_angle(model, c, w->screen_angle, sel, r->view_kind, &turned);
    const int mirror = r->circ_line_factor < 1 && r->circ_line_mode != 3 ? 0 : 1;
    int vsign = 1, upsign = 1;
    dim_text_direction(model, sel, c, &p[3].world, &p[4].world, &plane.normal, c->text_angle, turned, r->view_kind,
                       &vsign, &upsign);
    // text_along = 0.5 puts the anchor on the outer line end; 0 moves it one radius outwards and 1
    // one radius inwards. With that end at 30 and radius 20 the anchors lie at 50, 30 and 10.
    const Point3 anchor = math_point_add(p[4].plane, polar((1 - 2 * r->text_along) * w->radius, w->beta));
    // Kind 18 is for text running along the line on the screen, 12 for text turned away from it by
    // more than 0.01 degrees.
    const int anchor_kind = std::fabs(c->text_angle - w->screen_angle) > 0.01 ? 12 : 18;
    dim_text_layout(model, sel, c, &anchor, text, raised, c->text_angle, 0, anchor_kind, vsign, -upsign, mirror,
                    style, texts);
    dim_line_with_gap(c, p[4].plane, p[3].plane, 0, -1);
    // There is one arrow only, with its tip at point 3 and its direction taken towards point 4.
    dim_arrow_place(c, 0, &p[3].plane, plane_dir(math_point_sub(p[4].plane, p[3].plane)), term_size, 0);
    return 0;
}

int dim_geom_arc_length(ProjectModel* model, const DimSelector* sel, DimDrawCache* c, DimRecord* r,
                        const DimStyle* style, const DimStyleTexts* texts, double term_size, const ClipBox* clip,
                        int* out_zero, int fail_if_hidden, int* out_hidden)
{
    // A work buffer of its own: the record keeps no circular work for an arc length.
    DimCircleWork work{};
    DimCircleWork* w = &work;
    PlaneFrame plane{};
    const ViewTransform* vt = &c->views[0];
    double start = 0, end = 0, extra = 0;
    int mode = 0;
    if (dim_arc_points(model, sel, vt, &plane, w, 0, 0, clip, fail_if_hidden, out_hidden, &start, &end, &extra,
                       &mode) < 0)
        return -1;
    c->plane = plane;
    const DimPointRec* p = w->pts;
    char16_t text[DIM_TEXT_CAP], raised[DIM_RAISED_CAP];
    // The value is the length of the measured arc, not of the shifted one: a sweep of 90 at radius
    // 10 gives about 15.71.
    if (dim_value_text_format(model, sel, w->sweep / 180 * w->radius * std::numbers::pi, text, raised, style, out_zero) < 0)
        return -1;

    // The dimension arc: concentric, or the measured arc shifted along its bisector.
    const double o = (std::fabs(r->circ_line_factor) - 1) * w->radius;
    const Point3 e = unit(p[1].plane);
    DimPointRec arc_start{}, arc_end{}, centre{};
    double radius = 0;
    // With the option set, the ends and the centre shift together and the radius is kept.
    // Otherwise each end moves along its own radius about the same centre, so the radius changes
    // by o, from 50 to 60 for o = 10.
    if (opt_arc_dim_din_get(model)) {
        arc_start.plane = math_point_add(p[0].plane, math_point_scale(e, o));
        arc_end.plane = math_point_add(p[2].plane, math_point_scale(e, o));
        centre.plane = Point3{o, 0.0, 0.0};
        radius = w->radius;
    } else {
        arc_start.plane = math_point_add(p[0].plane, math_point_scale(unit(p[0].plane), o));
        arc_end.plane = math_point_add(p[2].plane, math_point_scale(unit(p[2].plane), o));
        radius = w->radius + o;
    }
    for (DimPointRec* q : {&arc_start, &arc_end, &centre}) dim_point_place(q, vt, &plane);

    DimPointRec anchor{}, middle{};
    // extra is 0 here, so the anchor lies on the x axis as seen from the arc's centre.
    anchor.plane = math_point_add(centre.plane, polar(radius, extra));
    dim_point_place(&anchor, vt, &plane);
    middle.plane = math_point_add(centre.plane, math_point_scale(e, radius));
    dim_point_place(&middle, vt, &plane);
    const double w_dir = plane_dir(middle.plane);

    int turned = 0;
    c->text_angle = dim_text_angle(model, c, screen_dir(arc_end, arc_start), sel, r->view_kind, &turned);
    int vsign = 1, upsign = 1;
    dim_text_direction(model, sel, c, &p[0].world, &p[2].world, &plane.normal, c->text_angle, turned, r->view_kind,
                       &vsign, &upsign);
    // Must come before the fit test and the arc below, which use the size and place of the text.
    dim_text_layout(model, sel, c, &anchor.plane, text, raised, c->text_angle, w_dir + 90, 15, vsign, upsign, 0,
                    style, texts);

    const double t = r->text_along;
    // The arrows go inside only if the text and two terminators fit on the dimension arc and the
    // text lies between its ends. A sweep of 90 at radius 60 is about 94.2 long, so with
    // terminators of 3 the text may be at most 88.2 wide.
    const int inside =
        c->text_block_w <= w->sweep / 180 * radius * std::numbers::pi - 2 * term_size && t >= 0 && t <= 1 ? 1 : -1;
    // Mode 0 keeps the arc at its own ends, also when the arrows do not fit inside; the gap is cut
    // where it meets the text.
    dim_arc_line_build(c, &centre.plane, radius, w->sweep, start, end, 0, 1, t, term_size);
    // The style flag suppresses both extension lines, while the arc and its arrows are still
    // drawn.
    if (!style->mass_ohne_mhl) {
        const DimPointRec* from[2] = {&p[0], &p[2]};
        const DimPointRec* to[2] = {&arc_start, &arc_end};
        for (int i = 0; i < 2; ++i) {
            // On the measured arc itself there is no direction to run beyond it.
            if (math_point_distance(&from[i]->plane, &to[i]->plane) < math_tolerance)
                c->ext_lines[i] = DimDrawPrim{1, from[i]->plane, from[i]->plane, 0, 0, 0};
            else
                dim_ext_line_ends(c, style, &c->ext_lines[i], &from[i]->plane, &to[i]->plane, term_size, 0);
        }
    }
    // The two arrows take opposite signs because the arc leaves its two ends in opposite
    // directions.
    dim_arc_arrow_place(c, &centre.plane, radius, &arc_start.plane, start, inside, 0, term_size);
    dim_arc_arrow_place(c, &centre.plane, radius, &arc_end.plane, end, -inside, 1, term_size);
    return 0;
}
