#include "annotation/dimlinear.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "annotation/dimgeom.h"
#include "annotation/dimref.h"
#include "annotation/dimtext.h"
#include "core/mathdeg.h"
#include "core/memheap.h"
#include "core/str.h"
#include "model/bandentry.h"
#include "model/fmtvalue.h"

namespace {

double& comp(Point3& p, int axis) { return axis == 1 ? p.x : axis == 2 ? p.y : p.z; }

Point3 axis_vec(int axis)
{
    Point3 v{};
    comp(v, axis) = 1;
    return v;
}

Point3 unit(Point3 v)
{
    math_normalize_point(&v);
    return v;
}

bool zero_length(const Point3& v) { return std::sqrt(math_point_dot(v, v)) <= math_tolerance; }

// The measuring direction by kind; 0 for an unknown kind.
Point3 measuring_dir(int kind, const DimPointRec* p, int first, int second)
{
    switch (kind) {
    case 0: return axis_vec(second);
    case 1: return axis_vec(first);
    case 2:
    case 18:
    case 5:
    case 12:
    case 13:
    case 14: return math_point_sub(p[3].world, p[2].world);
    case 6:
    case 7:
    case 15: return axis_vec(1);
    case 8:
    case 9:
    case 16: return axis_vec(2);
    case 10:
    case 11:
    case 17: return axis_vec(3);
    default: return Point3{};
    }
}

// The offset direction by kind; the zero vector asks for N x d.
Point3 offset_dir(int kind, const DimPointRec* p)
{
    switch (kind) {
    case 6:
    case 13:
    case 11: return axis_vec(2);
    case 7:
    case 9:
    case 14: return axis_vec(3);
    case 8:
    case 10:
    case 12: return axis_vec(1);
    case 5:
    case 15:
    case 16:
    case 17: return math_point_sub(p[5].world, p[4].world);
    default: return Point3{};
    }
}

// The two angles of the edge joining the measured points, as the under-text.
void face_angle_text(ProjectModel* model, DimRecord* r)
{
    const int edge = dim_refs_joining_edge(model, r->refs[0], r->refs[1]);
    if (edge <= 0) return;
    const double w = banding_edge_thickness_or_face_angle(model, edge);
    // "%.2lf° / %.2lf°" of w and |90 - w|.
    char a_text[64], b_text[64];
    std::snprintf(a_text, sizeof a_text, "%.2lf", w);
    std::snprintf(b_text, sizeof b_text, "%.2lf", std::fabs(90 - w));
    std::u16string wide;
    for (const char* c = a_text; *c; ++c) wide += char16_t(*c);
    wide += u"\u00b0 / ";
    for (const char* c = b_text; *c; ++c) wide += char16_t(*c);
    wide += u"\u00b0";
    dim_style_undertext_set(&r->style_texts, wide.c_str());
}

}  // namespace

int dim_geom_linear_core(ProjectModel* model, const DimSelector* sel, const ViewTransform* views, PlaneFrame* plane,
                         DimLinearWork* w, int skip_visibility, int clip_flag, const ClipBox* clip, int fail_if_hidden,
                         int* out_hidden)
{
    std::memset(static_cast<void*>(w), 0, sizeof *w);
    DimRecord* r = dim_record_get(model, sel->sheet, sel->dim);
    if (!r) return -1;
    DimPointRec* p = w->pts;
    const int rc = dim_ref_points(model, sel, p, skip_visibility, 0, clip_flag, clip, fail_if_hidden, out_hidden);
    if (rc == -2) {
        dim_delete(model, sel->dim, sel->sheet);
        return -1;
    }
    if (rc < 0) return -1;
    const int kind = dim_kind_for_view(model, sel);
    int first = 0, second = 0, normal = 0;
    math_plane_axes(r->view_kind, &first, &second, &normal);
    Point3 big_n{};
    {
        const Point3 a1 = axis_vec(first), a2 = axis_vec(second);
        math_cross(&big_n, &a1, &a2);
    }
    Point3 d = measuring_dir(kind, p, first, second);
    if (kind == 2 || kind == 18) comp(d, normal) = 0;
    d = unit(d);
    if (kind == 2 && math_direction_deg(comp(d, first), comp(d, second)) >= 180) {
        comp(d, first) = -comp(d, first);
        comp(d, second) = -comp(d, second);
    }
    Point3 n = offset_dir(kind, p);
    if (zero_length(n)) math_cross(&n, &big_n, &d);
    n = unit(n);

    // Dimension line.
    const double offset = r->line_offset;
    p[2].world = math_point_add(p[0].world, math_point_scale(n, offset));
    p[3].world = math_point_add(p[2].world, math_point_scale(d, math_point_dot(math_point_sub(p[1].world, p[0].world), d)));
    p[2].unexploded = p[2].world;
    p[3].unexploded = p[3].world;
    // The offset side starts at the dimension line.
    if (!(kind == 5 || (kind >= 15 && kind <= 17))) {
        p[4] = p[0];
        p[5] = p[2];
        if (zero_length(math_point_sub(p[5].world, p[4].world))) p[5].world = math_point_add(p[4].world, math_point_scale(n, 10));
    }
    p[5].world = math_point_add(p[5].world, math_point_sub(p[2].world, p[4].world));
    p[4].world = p[2].world;
    p[4].unexploded = p[4].world;
    p[5].unexploded = p[5].world;

    Point3 q[3] = {p[3].world, p[2].world, p[5].world};
    if (kind == 0 || kind == 1)
        for (Point3& v : q) comp(v, normal) = 0;
    Point3 scratch[3];
    geom_plane_frame_3pts(&q[0], &q[1], &q[2], &scratch[0], &scratch[1], &scratch[2], plane);
    for (int i = 0; i < 6; ++i) dim_point_project(&p[i], &views[i % 2], plane);

    w->screen_angle = math_direction_deg(p[3].sx - p[2].sx, p[3].sy - p[2].sy);
    w->text_base_angle = std::fmod(w->screen_angle, 180.0);
    w->offset_screen_angle = math_direction_deg(p[5].sx - p[4].sx, p[5].sy - p[4].sy);
    const double diff = w->offset_screen_angle - w->text_base_angle;
    if (std::fabs(diff) < math_tolerance || std::fabs(std::fmod(diff, 180.0) - 180) < math_tolerance ||
        std::fabs(std::fmod(diff, 180.0)) < math_tolerance)
        w->offset_screen_angle = w->text_base_angle - 90;
    w->plane_angle = math_direction_deg(p[3].plane.x - p[2].plane.x, p[3].plane.z - p[2].plane.z);
    w->plane_offset_angle = math_direction_deg(p[5].plane.x - p[4].plane.x, p[5].plane.z - p[4].plane.z);

    if (kind == 0) w->value = std::fabs(p[1].usy - p[0].usy);
    else if (kind == 1) w->value = std::fabs(p[1].usx - p[0].usx);
    else if (kind == 2 || kind == 18) w->value = std::hypot(p[3].sx - p[2].sx, p[3].sy - p[2].sy);
    else if (kind >= 5 && kind <= 17) w->value = math_point_distance(&p[2].unexploded, &p[3].unexploded);
    else w->value = 0;
    return 0;
}

int dim_geom_linear(ProjectModel* model, const DimSelector* sel, DimDrawCache* c, DimRecord* r,
                    const DimStyle* style, const DimStyleTexts* texts, int, double term_size, const ClipBox* clip,
                    int* out_zero, int fail_if_hidden, int* out_hidden)
{
    if (!c->linear) {
        c->linear = static_cast<DimLinearWork*>(mem_heap_calloc(1, sizeof(DimLinearWork)));
        if (!c->linear) return -1;
    }
    auto fail = [&] {
        mem_heap_free(c->linear);
        c->linear = nullptr;
        return -1;
    };
    ViewTransform views[2] = {c->views[0], c->views[1]};
    PlaneFrame plane{};
    DimLinearWork* w = c->linear;
    if (dim_geom_linear_core(model, sel, views, &plane, w, 0, 0, clip, fail_if_hidden, out_hidden) < 0) return fail();
    DimPointRec* p = w->pts;
    c->reversed = dim_line_reversed(&p[2].plane, &p[3].plane);
    c->plane = plane;

    char16_t text[DIM_TEXT_CAP], raised[DIM_RAISED_CAP];
    if (dim_value_text_format(model, sel, w->value, text, raised, style, out_zero) < 0) return fail();
    if (style->mass_mit_dm_zeichen) dim_diameter_sign_prepend(text);
    int turned = 0;
    c->text_angle = dim_text_angle(model, c, w->text_base_angle, sel, r->view_kind, &turned);
    int vsign = 1, upsign = 1;
    dim_text_direction(model, sel, c, &p[2].world, &p[3].world, &plane.normal, c->text_angle, turned, r->view_kind,
                       &vsign, &upsign);
    Point3 anchor{};
    dim_text_anchor(model, sel, c, &p[2].plane, &p[3].plane, r->text_along, &anchor);
    dim_text_layout(model, sel, c, &anchor, text, raised, c->text_angle, 0, 15, vsign, upsign, 0, style, texts);
    const int side = dim_side_sign(r->view_kind, &plane);
    dim_lines_build(model, c, style, 1, &p[0].plane, &p[1].plane, &p[2].plane, &p[3].plane, w->plane_angle, side,
                    w->value, term_size);
    if (dim_kind_is_alias(r->kind)) face_angle_text(model, r);
    return 0;
}
