#include "annotation/dimgeom.h"

#include <algorithm>
#include <cmath>

#include "album/sheetentget.h"
#include "annotation/dimref.h"
#include "annotation/secttab.h"
#include "core/mathdeg.h"
#include "core/mathvec.h"
#include "core/matrix.h"
#include "geometry/geombox.h"
#include "geometry/intersect.h"
#include "geometry/planeframe.h"
#include "geometry/plotxform.h"
#include "geometry/viewproj.h"
#include "model/clipbox.h"
#include "model/options.h"
#include "model/partvis.h"

Point3 dim_plane_polar(const Point3& p, double r, double angle)
{
    return Point3{p.x + r * math_cos_deg(angle), 0.0, p.z + r * math_sin_deg(angle)};
}

namespace {

Point3 lerp(const Point3& a, const Point3& b, double t)
{
    return Point3{a.x + t * (b.x - a.x), 0.0, a.z + t * (b.z - a.z)};
}

double plane_dist(const Point3& a, const Point3& b) { return std::hypot(b.x - a.x, b.z - a.z); }

void prim_set(DimDrawPrim* p, int type, const Point3& a, const Point3& b, int va, int vb, double size = 0)
{
    *p = DimDrawPrim{type, a, b, va, vb, size};
}

void delete_dim(ProjectModel* model, const DimSelector* sel) { dim_kind_set(model, sel->dim, -1, sel->sheet); }

}  // namespace

int dim_ref_point(ProjectModel* model, const DimSelector* sel, DimRef* ref, DimPointRec* out, int skip_visibility,
                  int view_kind, int clip_flag, const ClipBox* clip, int fail_if_hidden, int* out_hidden)
{
    *out = DimPointRec{};
    int found = 1;
    switch (ref->kind) {
    case 1: found = dim_ref_point_index(model, ref); break;
    case 16: found = dim_ref_part_point_number(model, ref, dim_ref_part_index(model, ref)); break;
    case 22: found = dim_ref_group_point_number(model, ref, dim_ref_group_index(model, ref)); break;
    case 37: found = dim_ref_edge_index(model, ref); break;
    case 7:
    case 39: break;
    default: found = 0; break;
    }
    if (found == 0) {
        delete_dim(model, sel);
        return -1;
    }
    if (!skip_visibility) {
        unsigned char hidden = 0;
        const int sheet = sel->sheet == 0 ? sel->layer_sheet : sel->sheet;
        const int v = dim_ref_visible(model, ref, sheet, 0, view_kind, sel->view_entity, fail_if_hidden ? 1 : 0,
                                      &hidden);
        if (hidden && out_hidden) *out_hidden = 1;
        if (v == -1) {
            delete_dim(model, sel);
            return -1;
        }
        if (v == 0) return -1;
    }
    if (dim_ref_coords_local(model, ref, sel->sheet, &out->world) < 0) return -1;
    if (clip_flag && clip && !model_clip_box_contains_point(&out->world, clip)) return -1;
    out->unexploded = out->world;
    if (sel->sheet > 0) {
        const int part = ref->kind == 1 || ref->kind == 16 || ref->kind == 37 ? dim_ref_part_index(model, ref) : 0;
        Point3 factors{}, offset{};
        if (part > 0 && geom_explode_factors_get(model, sel->layer_sheet, sel->view_entity, &factors) &&
            geom_part_explode_offset(model, part, &factors, &offset) >= 0) {
            out->world.x += offset.x, out->world.y += offset.y, out->world.z += offset.z;
        }
    }
    return 0;
}

int dim_ref_points(ProjectModel* model, const DimSelector* sel, DimPointRec* out, int skip_visibility, int flatten,
                   int clip_flag, const ClipBox* clip, int fail_if_hidden, int* out_hidden)
{
    DimRecord* r = dim_record_get(model, sel->sheet, sel->dim);
    if (!r) return -1;
    const int view_kind = r->view_kind;
    for (int i = 0; i < DIM_REF_COUNT; ++i) {
        if (r->refs[i].kind == 0) {
            if (i == 0) return -2;
            break;
        }
        if (dim_ref_point(model, sel, &r->refs[i], &out[i], skip_visibility, view_kind, clip_flag, clip,
                          fail_if_hidden, out_hidden) < 0)
            return -1;
    }
    if (flatten && view_kind >= -3 && view_kind <= 3) {
        int first = 0, second = 0, normal = 0;
        math_plane_axes(view_kind, &first, &second, &normal);
        for (int i = 0; i < DIM_REF_COUNT; ++i) {
            double* w = &out[i].world.x;
            double* u = &out[i].unexploded.x;
            w[normal - 1] = 0;
            u[normal - 1] = 0;
        }
    }
    return 0;
}

void dim_point_project(DimPointRec* p, const ViewTransform* vt, const PlaneFrame* plane)
{
    geom_project_to_screen(vt, p->world.x, p->world.y, p->world.z, &p->sx, &p->sy);
    geom_project_to_screen(vt, p->unexploded.x, p->unexploded.y, p->unexploded.z, &p->usx, &p->usy);
    double y = 0;
    geom_world_to_plane(p->world.x, p->world.y, p->world.z, &p->plane.x, &y, &p->plane.z, plane);
    p->plane.y = 0;
}

void dim_point_place(DimPointRec* p, const ViewTransform* vt, const PlaneFrame* plane)
{
    geom_plane_to_world(p->plane.x, 0.0, p->plane.z, &p->world.x, &p->world.y, &p->world.z, plane);
    p->unexploded = p->world;
    geom_project_to_screen(vt, p->world.x, p->world.y, p->world.z, &p->sx, &p->sy);
}

double dim_scaled_size(const DimDrawCache* c, const DimStyle* style, double size)
{
    return style->mass_in_ou ? size : size * c->unit_factor;
}

int dim_side_sign(int view_kind, const PlaneFrame* plane)
{
    const double nx = plane->normal.x, ny = plane->normal.y, nz = plane->normal.z;
    double s = std::fabs(ny) > std::fabs(nx) ? ny : -nx;
    if (std::fabs(nz) > std::fabs(s)) s = -nz;
    if (view_kind >= -3 && view_kind <= -1) s = -s;
    return s > 0 ? 1 : s < 0 ? -1 : 0;
}

int dim_line_reversed(const Point3* a, const Point3* b)
{
    if (std::fabs(b->z - a->z) < math_tolerance && a->x > b->x) return 1;
    if (std::fabs(b->x - a->x) < math_tolerance && b->z < a->z) return 1;
    return 0;
}

void dim_text_anchor(ProjectModel* model, const DimSelector* sel, const DimDrawCache* c, const Point3* a,
                     const Point3* b, double t, Point3* out)
{
    *out = lerp(*a, *b, t);
    if (!c->two_views || sel->sheet <= 0) return;
    int e[2] = {0, 0};
    dim_draw_cache_entities_get(model, sel->sheet, sel->dim, &e[0], &e[1]);
    if (e[0] <= 0 || e[1] <= 0) return;
    const Point3* ends[2] = {a, b};
    double sheet_pt[2][2];
    for (int i = 0; i < 2; ++i) {
        const int view = c->reversed ? 1 - i : i;
        double scr[2];
        const double q[3] = {ends[i]->x, 0.0, ends[i]->z};
        geom_plane_point_to_screen(q, scr, &c->views[view], &c->plane);
        double ox = 0, oy = 0;
        sheet_entity_position(model, sel->sheet, e[view], &ox, &oy);
        plot_rotate_scale_point(&scr[0], &scr[1], ox, oy, c->plot_scale,
                                sheet_entity_rotation(model, sel->sheet, e[view]));
        sheet_pt[i][0] = scr[0], sheet_pt[i][1] = scr[1];
    }
    double x = sheet_pt[0][0] + t * (sheet_pt[1][0] - sheet_pt[0][0]);
    double y = sheet_pt[0][1] + t * (sheet_pt[1][1] - sheet_pt[0][1]);
    double ox = 0, oy = 0;
    sheet_entity_position(model, sel->sheet, e[0], &ox, &oy);
    plot_unrotate_scale_point(&x, &y, ox, oy, c->plot_scale, sheet_entity_rotation(model, sel->sheet, e[0]));
    // From the first entity's screen back onto the drawing plane: the first entity's view,
    // whichever end a reversed record projects through it.
    const double origin[3] = {c->plane.origin.x, c->plane.origin.y, c->plane.origin.z};
    const double normal[3] = {c->plane.normal.x, c->plane.normal.y, c->plane.normal.z};
    double w[3];
    geom_view_ray_plane_hit(model, &c->views[0], x, y, origin, normal, &w[0], &w[1], &w[2]);
    double py = 0;
    geom_world_to_plane(w[0], w[1], w[2], &out->x, &py, &out->z, &c->plane);
    out->y = 0;
}

void dim_text_direction(ProjectModel* model, const DimSelector*, DimDrawCache* c, const Point3* a, const Point3* b,
                        const Point3* normal, double angle, int turned, int view_kind, int* vsign, int* upsign)
{
    *vsign = 1, *upsign = 1;
    c->text_axes_used = 0;
    c->text_x_axis[0] = c->text_x_axis[1] = c->text_y_axis[0] = c->text_y_axis[1] = 0;
    Point3 d{b->x - a->x, b->y - a->y, b->z - a->z};
    math_normalize_point(&d);
    Point3 n = *normal;
    if (n.y > 0) {
        n = Point3{-n.x, -n.y, -n.z};
        *vsign = -*vsign;
        *upsign = -1;
    }
    const ViewTransform* vt = &c->views[0];
    MathXform2 rot{};
    math_mat2_rot(&rot, c->rotation);
    // Directions project as the difference of two projected points.
    auto project_dir = [&](const Point3& v, double* x, double* y) {
        double x0, y0, x1, y1;
        geom_project_to_screen(vt, 0, 0, 0, &x0, &y0);
        geom_project_to_screen(vt, v.x, v.y, v.z, &x1, &y1);
        *x = x1 - x0, *y = y1 - y0;
        if (turned) {
            const double px = *x, py = *y;
            math_mat2_apply(x, y, px, py, &rot);
        }
    };
    double sx, sy;
    project_dir(d, &sx, &sy);
    if (std::fabs(angle - math_direction_deg(sx, sy)) > 0.5) {
        *vsign = -*vsign;
        sx = -sx, sy = -sy;
        d = Point3{-d.x, -d.y, -d.z};
        *upsign = -1;
    }
    Point3 u{};
    math_cross(&u, &n, &d);
    double ux, uy;
    project_dir(u, &ux, &uy);
    double v = std::hypot(sx, sy), w = std::hypot(ux, uy);
    if (vt->kind == VT_ORTHO) v = w = 1;
    const double t = uy * sx - ux * sy;
    if (std::fabs(v * w) < math_tolerance || std::fabs(t) / (v * w) < math_tolerance) return;
    if (t > 0) {
        *vsign = -*vsign;
        *upsign = -*upsign;
        ux = -ux, uy = -uy;
    }
    if (std::abs(view_kind) > 3 && opt_axo_dim_text_3d_get(model)) {
        const double rv = std::hypot(sx, sy), rw = std::hypot(ux, uy);
        if (rv < math_tolerance || rw < math_tolerance) return;
        c->text_axes_used = 1;
        c->text_x_axis[0] = sx / rv, c->text_x_axis[1] = sy / rv;
        c->text_y_axis[0] = ux / rw, c->text_y_axis[1] = uy / rw;
    }
}

void dim_arrow_place(DimDrawCache* c, int set, const Point3* tip, double phi, double size, int view)
{
    DimDrawPrim* t = &c->terms[3 * set];
    const Point3& p = *tip;
    prim_set(&t[0], 4, dim_plane_polar(p, size, phi + 12), p, view, view);
    prim_set(&t[1], 5, p, dim_plane_polar(p, size, phi - 12), view, view);
    prim_set(&t[2], 5, dim_plane_polar(p, size, phi - 12), dim_plane_polar(p, size, phi + 12), view, view);
}

double dim_terminators(ProjectModel* model, DimDrawCache* c, const DimStyle* style, double size, const Point3* a,
                       const Point3* b, double theta, int side, double len, int* inside)
{
    *inside = 1;
    const int type = dim_style_term_type(style);
    if (type == 1) {
        if (c->text_block_w > len - 2 * size) *inside = -1;
        double e = 0;
        // Set 0 has its tip at b, set 1 at a.
        const Point3* tips[2] = {b, a};
        const Point3* others[2] = {a, b};
        for (int set = 0; set < 2; ++set) {
            const Point3& p = *tips[set];
            const Point3& q = *others[set];
            const double phi = math_direction_deg(q.x - p.x, q.z - p.z) + 90 - 90 * *inside;
            dim_arrow_place(c, set, &p, phi, size, 0);
            if (*inside == -1) {
                DimDrawPrim* line = c->dim_lines[2].type == 1 ? &c->dim_lines[3] : &c->dim_lines[2];
                prim_set(line, 1, p, dim_plane_polar(p, 2 * size, phi), 0, 0);
            }
            if (set == 0) e = std::fabs(size * math_cos_deg(phi + 12));
        }
        return e;
    }
    if (type == 2) {
        const double slant = side == 0 ? 45 : theta - 45 * side;
        const Point3* ends[2] = {a, b};
        for (int i = 0; i < 2; ++i) {
            const Point3& p = *ends[i];
            prim_set(&c->terms[3 * i], 1, dim_plane_polar(p, size / 2, slant + 180), dim_plane_polar(p, size / 2, slant), 0, 0);
        }
        return opt_dim_tick_new_din_get(model) ? 0 : -0.5 * size;
    }
    if (type == 3) {
        prim_set(&c->terms[0], 2, *a, *a, 0, 0, size);
        prim_set(&c->terms[3], 2, *b, *b, 0, 0, size);
    }
    return 0;
}

void dim_box_grow(double* box, double f)
{
    double cx = 0, cz = 0;
    for (int i = 0; i < 4; ++i) cx += box[2 * i] / 4, cz += box[2 * i + 1] / 4;
    for (int i = 0; i < 4; ++i) {
        box[2 * i] = cx + f * (box[2 * i] - cx);
        box[2 * i + 1] = cz + f * (box[2 * i + 1] - cz);
    }
}

void dim_line_with_gap(DimDrawCache* c, Point3 a, Point3 b, double e, int inside)
{
    if (c->reversed) std::swap(a, b);
    DimDrawPrim* first = &c->dim_lines[0];
    first->type = 1;
    const double h = math_direction_deg(b.x - a.x, b.z - a.z);
    double len = plane_dist(a, b);
    if (len < math_tolerance) len = 0.01;
    const double* v = c->value_box;
    // Does the line pass through the text? Along the box edge C0 to C3.
    int k = 1;
    {
        double x = 0, z = 0;
        if (geom_line_angle_intersect(&x, &z, a.x, a.z, h, v[0], v[1], h + 90, nullptr) == 0) {
            const double dx = v[6] - v[0], dz = v[7] - v[1];
            const double s = std::fabs(dx) > math_tolerance ? (x - v[0]) / dx
                             : std::fabs(dz) > math_tolerance ? (z - v[1]) / dz
                                                              : -1;
            k = s >= 0 && s <= 1 ? 0 : s < 0 ? -1 : 1;
        }
    }
    dim_box_grow(c->text_box, 1.05);
    dim_box_grow(c->value_box, 1.05);
    double t[2] = {0, 0};
    Point3 g[2]{};
    for (int i = 0; i < 2; ++i) {
        double x = 0, z = 0, param = 0;
        geom_line_angle_intersect(&x, &z, a.x, a.z, h, v[2 * i], v[2 * i + 1], h + 90, &param);
        t[i] = param / len;
        g[i] = Point3{x, 0.0, z};
    }
    const double tmin = std::min(t[0], t[1]), tmax = std::max(t[0], t[1]);
    const Point3& near_g = plane_dist(a, g[0]) <= plane_dist(a, g[1]) ? g[0] : g[1];
    const Point3& far_g = &near_g == &g[0] ? g[1] : g[0];
    first->start = tmin > 0 && inside > 0 ? dim_plane_polar(a, e, h) : a;
    first->start_view = 0;
    first->end_view = 1;
    DimDrawPrim* last = first;
    if (k == 0 && ((tmin >= 0 && tmin <= 1) || (tmax >= 0 && tmax <= 1))) {
        first->end = near_g;
        DimDrawPrim* second = &c->dim_lines[1];
        second->type = 1;
        second->start = far_g;
        second->start_view = 0;
        last = second;
    }
    last->end = tmax <= 1 && inside > 0 ? dim_plane_polar(b, -e, h) : b;
    last->end_view = 1;
    const int last_index = last == first ? 0 : 1;
    if (!c->two_views && (tmin < 0 || tmax > 1)) {
        DimDrawPrim* changed = nullptr;
        if (k != 0) {
            if (tmin < 0 && tmax <= 0) first->start = lerp(a, b, tmin), changed = first;
            else if (tmax > 0 && tmin >= 0) last->end = lerp(a, b, tmax), changed = last;
        } else {
            if (tmin < 0 && tmax <= 0) first->start = near_g, changed = first;
            else if (tmax > 1 && tmin < 0) last->end = near_g, changed = last;
        }
        if (changed) changed->start_view = changed->end_view = last_index;
    }
}

void dim_ext_line_ends(DimDrawCache* c, const DimStyle* style, DimDrawPrim* out, const Point3* m, const Point3* e,
                       double term_size, int view)
{
    const double dir = math_direction_deg(e->x - m->x, e->z - m->z);
    const double f = plane_dist(*m, *e);
    const Point3 end = dim_plane_polar(*e, term_size / 2, dir);
    // Modes other than 1 leave a gap at the object (0 and unknown modes read as 2).
    const int mode = style->mass_laenge_abstand_typ == 1 ? 1 : 2;
    const double g = dim_scaled_size(c, style, style->mass_laenge_abstand);
    Point3 start{};
    if (mode == 1) {
        const double back = std::min(g, f);
        start = back < math_tolerance ? *e : dim_plane_polar(*e, -back, dir);
    } else {
        start = g <= f ? dim_plane_polar(*m, g, dir) : *m;
    }
    prim_set(out, 1, start, end, view, view);
}

void dim_lines_build(ProjectModel* model, DimDrawCache* c, const DimStyle* style, int line_class, const Point3* m0,
                     const Point3* m1, const Point3* a, const Point3* b, double plane_angle, int side, double value,
                     double term_size)
{
    int inside = 1;
    const double e = dim_terminators(model, c, style, term_size, a, b, plane_angle, side, value, &inside);
    dim_line_with_gap(c, *a, *b, e, inside);
    if (line_class != 1 || style->mass_ohne_mhl) return;
    dim_ext_line_ends(c, style, &c->ext_lines[0], m1, b, term_size, 0);
    dim_ext_line_ends(c, style, &c->ext_lines[1], m0, a, term_size, 1);
}

int dim_kind_measures_in_space(int kind) { return kind >= 5 && kind <= 17; }

int dim_marks_clear_all(ProjectModel* model)
{
    int n = 0;
    for (int d = dim_count_get(model); d >= 1; --d) n += dim_mark_swap(model, d, 0, 0) != 0;
    return n;
}

double math_point_distance(const Point3* a, const Point3* b)
{
    double d[3] = {std::fabs(b->x - a->x), std::fabs(b->y - a->y), std::fabs(b->z - a->z)};
    std::sort(d, d + 3);
    const double m = d[2];
    if (m == 0) return 0;
    const double p = d[0] / m, q = d[1] / m;
    return m * std::sqrt(1 + p * p + q * q);
}

int dim_parts_selectable(ProjectModel* model, const DimSelector* sel)
{
    if (dim_is_deleted(model, sel->dim, sel->sheet)) return 0;
    if (sel->sheet > 0) {
        IntList parts{};
        dim_parts_collect(model, sel->dim, sel->sheet, &parts);
        const int kind = dim_view_kind_get(model, sel->dim, sel->sheet);
        int ok = 1;
        for (int i = 1; i <= parts.count && ok; ++i)
            ok = partvis_part_is_selectable(model, parts.items[i], 1, kind, sel->sheet, sel->view_entity);
        list_int_free(&parts);
        IntList groups{};
        dim_groups_collect(model, sel->dim, sel->sheet, &groups);
        list_int_free(&groups);
        return ok;
    }
    const int section = dim_section_get(model, sel->dim, 0);
    return section == 0 || sect_find_by_id(model, section) > 0;
}
