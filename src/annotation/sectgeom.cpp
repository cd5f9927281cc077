// Where a section's line, end symbols and labels stand in one orthographic view kind,
// computed once per view kind into the section's geometry cache.
#include "annotation/sectgeom.h"

#include "annotation/dimunit.h"
#include "annotation/secttab.h"
#include "annotation/textextent.h"
#include "core/mathdeg.h"
#include "core/str.h"
#include "geometry/geombox.h"
#include "model/model.h"
#include "model/parttab.h"
#include "model/partvis.h"

#include <cmath>

namespace {

// The axis tests below compare unit vector components and dot products with 1 or -1 within this
// tolerance.
constexpr double tol = math_tolerance;

// An in-plane point of view kind m as a Vec3OneBased.
void put(int m, double x, double y, Vec3OneBased out)
{
    // math_plane_axes turns the view kind into element indexes: x goes to u and y to v, while the
    // element along the normal keeps the zero written first.
    int u, v, n;
    math_plane_axes(m, &u, &v, &n);
    out[0] = out[1] = out[2] = out[3] = 0;
    out[u] = x, out[v] = y;
}

// A cut part counts when the 3D view shows it, it has edges and it is no section body.
bool cut_part_ok(ProjectModel* model, int p, int m)
{
    // The range test comes first, so a stale or zero index is dropped before any part lookup.
    return p >= 1 && p <= model_part_count(model) && partvis_part_is_visible(model, p, m, 0, 0, 1, nullptr) &&
           !model_part_has_no_edges(model, p) && sect_part_kind_get(model, p) == 0;
}

// Collects the part indexes that the section line has to span. Returns 0 even when nothing
// qualifies, so callers check the count; -8001 means that the list could not grow.
int cut_parts(ProjectModel* model, int i, int m, IntList* out)
{
    const AssocSection* s = sect_get(model, i);
    // A cut count of -1 stands for all parts of the model instead of a stored list.
    if (s->cut_count == -1) {
        for (int p = model_part_count(model); p >= 1; --p)
            if (cut_part_ok(model, p, m) && list_int_append(p, out) < 0) return -8001;
        return 0;
    }
    // Here the length of the id list rules, not cut_count. An id that leads to no usable part is
    // passed over.
    for (int n = 1; n <= s->cut_ids.count; ++n) {
        const int p = sect_cut_part_get(model, i, n);
        if (cut_part_ok(model, p, m) && list_int_append(p, out) < 0) return -8001;
    }
    return 0;
}

// Measures that sect_geom_compute works out once and the drawing helpers share. Angles are in
// degrees, and start and end already include the extensions.
struct Frame {
    double a, d;     // line angle and view direction
    double ca;       // cosine of the line angle
    double h, g;     // text height in model lengths and the gap 0.175 h
    double len;
    double start[2], end[2];
};

// from + t (cos dir, sin dir)
void at(const double* from, double t, double dir, double* out)
{
    // Element 0 is finished before element 1 is read, and neither needs the other, so out may be
    // the same array as from; triangles relies on that. A negative t steps backwards.
    out[0] = from[0] + t * math_cos_deg(dir), out[1] = from[1] + t * math_sin_deg(dir);
}

void store(int m, const double* p, Vec3OneBased out) { put(m, p[0], p[1], out); }

// Writes one full line into piece 0, or for a split line two short pieces that each run inwards
// from an outer end, leaving the middle open.
void line_pieces(ProjectModel* model, int i, int slot, int m, const Frame& f, int sheet, int entity)
{
    SectGeomBlock* b = sect_geom_block(model, i, slot);
    if (!sect_split_get(model, i)) {
        store(m, f.start, b->line[0][0]);
        store(m, f.end, b->line[0][1]);
        return;
    }
    // The sine of the absolute angle, as the pieces have always been laid out.
    const double c = f.ca, sn = math_sin_deg(std::fabs(f.a));
    // The start was already pushed outwards by its extension, so the extension is added to the
    // piece. With an end piece of 5 and an extension of 2 the piece is 7 long and reaches 5 past
    // the unextended start.
    const double l0 = sect_end_piece_get(model, i, sheet, entity) + sect_ext_start_get(model, i, sheet, entity);
    const double l1 = sect_end_piece_get(model, i, sheet, entity) + sect_ext_end_get(model, i, sheet, entity);
    const double p0[2] = {f.start[0] + l0 * c, f.start[1] + l0 * sn};
    const double p1[2] = {f.end[0] - l1 * c, f.end[1] - l1 * sn};
    store(m, f.start, b->line[0][0]);
    store(m, p0, b->line[0][1]);
    store(m, f.end, b->line[1][0]);
    store(m, p1, b->line[1][1]);
}

// Label anchor codes of arrow ends by the quadrant of the line angle.
void arrow_codes(int quadrant, int kind, int* c0, int* c1)
{
    // Rows are quadrants 1 to 4 and columns are end 0 and end 1. In quadrant 1 a positive kind
    // gives 8 and 2, a negative one 2 and 8; quadrants 2 and 4 read the same in both tables.
    static const int pos[4][2] = {{8, 2}, {6, 15}, {2, 8}, {15, 6}};
    static const int neg[4][2] = {{2, 8}, {6, 15}, {8, 2}, {15, 6}};
    const int(*t)[2] = kind > 0 ? pos : neg;
    *c0 = t[quadrant - 1][0], *c1 = t[quadrant - 1][1];
}

// Label anchor codes of triangle ends: free lines by math_quadrant_of, axis planes by
// math_quadrant_tol; rows give end 0, end 1 for a positive / a negative view kind.
void triangle_codes(ProjectModel* model, int i, double a, int kind, int* c0, int* c1)
{
    static const int free_pos[4][2] = {{3, 9}, {18, 9}, {18, 12}, {12, 3}};
    static const int free_neg[4][2] = {{18, 9}, {12, 3}, {18, 9}, {18, 9}};
    static const int axis_pos[4][2] = {{3, 9}, {18, 9}, {12, 18}, {12, 3}};
    static const int axis_neg[4][2] = {{9, 3}, {12, 3}, {18, 12}, {18, 9}};
    const int pk = sect_plane_kind_get(model, i);
    const int* row;
    if (pk == 7) {
        // This quadrant serves directly as a row index, so it counts from 0, unlike
        // math_quadrant_tol, whose result is lowered by 1 below.
        const int q = math_quadrant_of(a);
        row = (kind > 0 ? free_pos : free_neg)[q];
    } else {
        // Plane kinds 4 to 6 pick their row as if the line ran the other way: angle 0 is looked up
        // as 180, and 90 as 270.
        const int q = math_quadrant_tol(pk >= 4 && pk <= 6 ? a + 180 : a) - 1;
        row = (kind > 0 ? axis_pos : axis_neg)[q];
    }
    *c0 = row[0], *c1 = row[1];
}

void arrows(ProjectModel* model, int i, int slot, int m, int kind, const Frame& f)
{
    SectGeomBlock* b = sect_geom_block(model, i, slot);
    // Both arrows sit h - g inside the line. With h = 10, g = 1.75 and a length of 100 they stand
    // at 8.25 and 91.75.
    const double t[2] = {f.h - f.g, f.len - (f.h - f.g)};
    for (int e = 0; e < 2; ++e) {
        double p[2], q[2];
        at(f.start, t[e], f.a, p);
        store(m, p, b->arrow[e][0]);
        // Point 0 is the tip on the line. Points 1 and 2 lie h away, 20 degrees to either side of
        // the view direction, and point 3 ends the shaft at 2h along it.
        at(p, f.h, f.d - 20, q);
        store(m, q, b->arrow[e][1]);
        at(p, f.h, f.d + 20, q);
        store(m, q, b->arrow[e][2]);
        at(p, 2 * f.h, f.d, q);
        store(m, q, b->arrow[e][3]);
    }
    double l[2];
    // Labels stand on the line's own axis, g beyond each end: at -1.75 and 101.75 for the same
    // numbers.
    at(f.start, -f.g, f.a, l);
    store(m, l, b->ends[0].anchor);
    at(f.start, f.len + f.g, f.a, l);
    store(m, l, b->ends[1].anchor);
    arrow_codes(math_quadrant_tol(f.a), kind, &b->ends[0].code, &b->ends[1].code);
}

void triangles(ProjectModel* model, int i, int slot, int m, int kind, const Frame& f)
{
    SectGeomBlock* b = sect_geom_block(model, i, slot);
    // The symbols lie on the side opposite the view direction. f.d was wrapped beforehand, so this
    // stays below 360.
    const double w = std::fmod(f.d + 180, 360);
    double base[2][2], tmp[2];
    at(f.start, f.g, w, base[0]);
    // The second triangle starts h before the end so that its base finishes level with it: for h =
    // 10 and a length of 100 the bases cover 0 to 10 and 90 to 100.
    at(f.start, f.len - f.h, f.a, tmp);
    at(tmp, f.g, w, base[1]);
    for (int e = 0; e < 2; ++e) {
        double q[2], r[2];
        store(m, base[e], b->triangle[e][0]);
        at(base[e], f.h, f.a, q);
        store(m, q, b->triangle[e][1]);
        // Stepping back half the base finds its middle, and the third corner rises 0.35h from
        // there. With the base g off the line, that corner is 0.525h away from it.
        at(q, -f.h / 2, f.a, r);
        at(r, 0.35 * f.h, w, r);
        store(m, r, b->triangle[e][2]);
    }
    double l[2];
    // A negative distance along w puts the labels on the view direction side, across the line from
    // the triangles.
    at(f.start, -f.g, w, l);
    store(m, l, b->ends[0].anchor);
    at(f.start, f.len, f.a, tmp);
    at(tmp, -f.g, w, l);
    store(m, l, b->ends[1].anchor);
    triangle_codes(model, i, f.a, kind, &b->ends[0].code, &b->ends[1].code);
}

// The label's measured box around each end's anchor, in model lengths.
void label_boxes(ProjectModel* model, int i, int slot, int m, int kind, int sheet, int entity)
{
    // Anchors and codes must already be in the block, so this runs after arrows or triangles.
    SectGeomBlock* b = sect_geom_block(model, i, slot);
    char16_t label[SECT_LABEL_UNITS];
    const int shown = sect_label_for_drawing(model, i, label);
    int u, v, n;
    math_plane_axes(m, &u, &v, &n);
    const double f = dim_view_scale_get(model, sheet, entity, 0);
    for (int e = 0; e < 2; ++e) {
        SectEndGeom& end = b->ends[e];
        const double x = end.anchor[u], y = end.anchor[v];
        // A label that is not shown keeps this zero extent, and its box shrinks to the anchor
        // point.
        TextExtent r{0, 0, 0, 0};
        if (shown) {
            TextDrawParams p{};
            p.text = label;
            p.anchor_kind = end.code;
            p.face = sect_font_get(model, i);
            p.height = sect_text_height_view_get(model, i, sheet, entity);
            p.width_value = sect_width_factor_get(model, i);
            p.bold = uint8_t(sect_bold_get(model, i) != 0);
            p.italic = uint8_t(sect_italic_get(model, i) != 0);
            p.pen = sect_pen_get(model, i);
            text_extent_get(&p, &r);
        }
        // The extent is relative to the anchor and is scaled to model lengths before it is added:
        // x = 50, r.x0 = -4 and f = 2 give 42.
        end.box_min[0] = x + r.x0 * f, end.box_min[1] = y + r.y0 * f;
        end.box_max[0] = x + r.x1 * f, end.box_max[1] = y + r.y1 * f;
    }
}

}  // namespace

int sect_plane_axis(ProjectModel* model, int i)
{
    const int k = sect_get(model, i) ? sect_plane_kind_get(model, i) : 7;
    if (k >= 1 && k <= 3) return k;
    // Kinds 4 to 6 share the axes of 1 to 3, so 5 gives 2.
    return k == 7 || k < 1 || k > 7 ? 1 : k - 3;
}

int sect_plane_is_axis(ProjectModel* model, int i)
{
    // Kinds 4 to 6 answer 0 here although sect_plane_axis maps them to an axis.
    const int k = sect_plane_kind_get(model, i);
    return sect_get(model, i) && k >= 1 && k <= 3;
}

int vec_axis_code(double x, double y, double z)
{
    if (std::fabs(x - 1) < tol) return 3;
    if (std::fabs(x + 1) < tol) return -3;
    if (std::fabs(y + 1) < tol) return 2;
    if (std::fabs(y - 1) < tol) return -2;
    if (std::fabs(z + 1) < tol) return -1;
    // Both +z and a normal along no axis end here, so 1 alone does not prove that the normal is
    // parallel to z.
    return 1;
}

int sect_line_ends(ProjectModel* model, int i, int m, double angle, const Vec3OneBased point, double* start,
                   double* end, int sheet, int entity)
{
    if (!sect_get(model, i)) return -1;
    IntList parts{};
    if (cut_parts(model, i, m, &parts) < 0 || parts.count == 0) {
        // The list may hold parts gathered before an append failed, so it is freed on this path
        // too.
        list_int_free(&parts);
        return -1;
    }
    int u, v, n;
    math_plane_axes(m, &u, &v, &n);
    double lo[2], hi[2];
    // The two results are points, lo and hi, passed as u of both and then v of both.
    geom_parts_extent_along(model, &parts, angle, point, u, v, &lo[0], &hi[0], &lo[1], &hi[1]);
    list_int_free(&parts);
    // Parts without a sane point give no extent.
    if (!std::isfinite(lo[0] + lo[1] + hi[0] + hi[1])) return -1;
    const double c = math_cos_deg(angle), s = math_sin_deg(angle);
    const double e0 = sect_ext_start_get(model, i, sheet, entity), e1 = sect_ext_end_get(model, i, sheet, entity);
    // The start moves back and the end forward along the line. At 90 degrees a start extension of
    // 2 lowers only the v coordinate by 2.
    start[0] = lo[0] - e0 * c, start[1] = lo[1] - e0 * s;
    end[0] = hi[0] + e1 * c, end[1] = hi[1] + e1 * s;
    return 0;
}

int sect_line_in_view(ProjectModel* model, int i, int kind, int sheet, int entity, double* start, double* end,
                      double* length, double* angle, double* view_dir)
{
    if (!sect_get(model, i) || sect_geom_slot_of_kind(kind) < 0) return -1;
    const int m = kind < 0 ? -kind : kind;
    const int pk = sect_plane_kind_get(model, i);
    Vec3OneBased point = {0, 0, 0, 0};
    if (pk == 7) {
        double nrm[3];
        sect_view_normal_get(model, i, nrm);
        // A free line shows only where its normal's code equals the kind's magnitude, so kinds 2
        // and -2 are treated alike.
        if (vec_axis_code(nrm[0], nrm[1], nrm[2]) != m) return -1;
        *angle = sect_line_angle_get(model, i);
        *view_dir = *angle - 90;
        sect_line_point_get(model, i, point);
    } else {
        const int c = sect_plane_axis(model, i);
        // A plane parallel to the view is seen face on and has no line there.
        if (m == c) return -1;
        Vec3OneBased u, v, nv, pu, pv, np, dir;
        math_plane_basis(kind, u, v, nv);
        math_plane_basis(c, pu, pv, np);
        // The line runs where the cut plane meets the view plane, so its direction is the cross
        // product of the two normals.
        math_vec1_cross(dir, nv, np);
        const double off = sect_plane_offset_get(model, i);
        double f;
        // If that direction is along u, the line is horizontal and the offset is its v coordinate;
        // otherwise it is vertical and the offset is u. f keeps the sign, 1 or -1.
        if (std::fabs(std::fabs(math_vec1_dot(dir, u)) - 1) < tol) {
            *angle = 0;
            put(m, 0, off, point);
            f = math_vec1_dot(dir, u);
        } else {
            *angle = 90;
            put(m, off, 0, point);
            f = math_vec1_dot(dir, v);
        }
        double h = 90 * f;
        // The second component of the plane normal decides this flip. With angle 0, f = 1 and no
        // flip, kinds 1 to 3 look towards 90 and kinds 4 to 6 towards -90.
        if (std::fabs(std::fabs(np[2]) - 1) < tol) h = -h;
        *view_dir = pk >= 4 && pk <= 6 ? *angle - h : *angle + h;
    }
    // angle and view_dir are already written when this fails, so callers must go by the return
    // value.
    if (sect_line_ends(model, i, m, *angle, point, start, end, sheet, entity) < 0) return -1;
    *length = std::hypot(end[0] - start[0], end[1] - start[1]);
    return 0;
}

int sect_geom_compute(ProjectModel* model, int i, int kind, int sheet, int entity)
{
    const int slot = sect_geom_slot_of_kind(kind);
    // A kind without a slot gives slot -1, for which the block is null.
    SectGeomBlock* b = sect_geom_block(model, i, slot);
    if (!b) return -1;
    // sheet and entity are not part of the key: a valid block is kept whatever they are, until it
    // is cleared.
    if (b->valid) return 0;
    Frame f{};
    if (sect_line_in_view(model, i, kind, sheet, entity, f.start, f.end, &f.len, &f.a, &f.d) < 0) return -1;
    const int m = kind < 0 ? -kind : kind;
    b->scale = model_view_scale(model, 0, 0);
    // Brings a direction such as -90 to 270 before the helpers use it.
    f.d = std::fmod(f.d + 360, 360);
    f.ca = math_cos_deg(f.a);
    f.h = sect_text_height_model_get(model, i, sheet, entity);
    f.g = 0.175 * f.h;
    line_pieces(model, i, slot, m, f, sheet, entity);
    const int style = sect_end_style_get(model, i);
    if (style == 0) arrows(model, i, slot, m, kind, f);
    if (style == 1) triangles(model, i, slot, m, kind, f);
    // Without end symbols there are no label anchors, and so no label boxes.
    if (style == 0 || style == 1) label_boxes(model, i, slot, m, kind, sheet, entity);
    // Set last, so a failed attempt leaves the block invalid and the next call tries again.
    b->valid = 1;
    return 0;
}
