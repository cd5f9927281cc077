// Section boxes: the body parts in the section's view, the title box, default title
// positions, titles on turned sheet entities and the extents sections add to a view.
#include "annotation/sectbox.h"

#include "album/albumsheet.h"
#include "album/albumtables.h"
#include "album/sheetent.h"
#include "album/sheetentget.h"
#include "album/sheetkind.h"
#include "annotation/annextents.h"
#include "annotation/dimunit.h"
#include "annotation/sectgeom.h"
#include "annotation/secttab.h"
#include "appearance/layer.h"
#include "core/list.h"
#include "core/mathdeg.h"
#include "core/str.h"
#include "geometry/camsetup.h"
#include "model/header.h"
#include "model/modelbox.h"
#include "model/partvis.h"

#include <cmath>

namespace {

// The box keeps three minima and then the three matching maxima, so the maximum of a zero-based
// axis sits at axis + 3.
void grow(double* box, int axis, double value)
{
    // An infinite value would stick in the box for good, as no later point could bring the bound
    // back.
    if (!std::isfinite(value)) return;
    box[axis] = std::fmin(box[axis], value);
    box[axis + 3] = std::fmax(box[axis + 3], value);
}

// Here u and v are one-based axis numbers, as math_plane_axes gives them. They index the point
// directly, while the box needs one less.
void grow_point(double* box, int u, int v, const double* p)
{
    grow(box, u - 1, p[u]);
    grow(box, v - 1, p[v]);
}

}  // namespace

// The parts are boxed along all three model axes, and the view kind then picks the two that lie in
// the view plane.
int sect_body_box(ProjectModel* model, double* min_u, double* min_v, double* max_u, double* max_v,
                  ViewTransform* vt, int section)
{
    IntList parts{};
    sect_parts_get(model, section, &parts);
    // This exit comes before the camera is set up, so vt keeps whatever the caller had in it.
    if (parts.count == 0) {
        list_int_free(&parts);
        *min_u = *min_v = 0, *max_u = *max_v = 1;
        return 0;
    }
    const int kind = sect_view_kind_get(model, section);
    ogl2_view_camera_for_kind(model, vt, kind, 0, 0, nullptr);
    Point3 centre;
    double lo[3], hi[3];
    model_parts_box_ex(model, &parts, &centre, &lo[0], &hi[0], &lo[1], &hi[1], &lo[2], &hi[2]);
    list_int_free(&parts);
    // Horizontal axis: x for kinds +-1 and +-2, y for +-3; vertical: y for +-1, else z.
    const int m = kind < 0 ? -kind : kind;
    const int h = m == 3 ? 1 : 0, v = m == 1 ? 1 : 2;
    *min_v = lo[v], *max_v = hi[v];
    // A negative kind looks from the opposite side, so the horizontal axis is mirrored: the bounds
    // change sign and swap places to keep min below max. An extent of 2 to 5 becomes -5 to -2.
    if (kind < 0) *min_u = -hi[h], *max_u = -lo[h];
    else *min_u = lo[h], *max_u = hi[h];
    return section;
}

// The width is an estimate of 0.6 text heights per character. With height 5, 10 characters and
// scale 2, the box is 60 wide and 10 high. It hangs down from the position, so y1 is below y0 and
// callers must order the two themselves.
int sect_title_box(ProjectModel* model, int section, double* x0, double* y0, double* x1, double* y1, int sheet,
                   int entity)
{
    char16_t text[128];
    sect_title_text(model, section, text, sheet);
    if (!text[0]) return -1;
    // Heights kept in model units, and those of imperial models, are used as they are; other
    // heights are multiplied by the view scale.
    const double s = sect_model_units_get(model, section) || model_unit_is_imperial(model)
                         ? 1.0
                         : dim_view_scale_get(model, sheet, entity, 0);
    double pos[2];
    sect_title_pos_get(model, section, sheet, entity, pos);
    if (std::fabs(pos[0]) > 1e10 || std::fabs(pos[1]) > 1e10) {
        // A position far out of any drawing is brought back and kept.
        for (double& c : pos)
            if (std::fabs(c) > 1e10) c = 1000;
        // Asking for the box can therefore change the model. Only the far coordinate is replaced:
        // (2e10, 50) is stored as (1000, 50).
        sect_title_pos_set(model, section, sheet, entity, pos);
    }
    const double hgt = sect_text_height_raw_get(model, section);
    *x0 = pos[0], *x1 = pos[0] + hgt * double(str_len(text)) * 0.6 * s;
    *y0 = pos[1], *y1 = pos[1] - hgt * s;
    return 0;
}

void sect_title_box_extend(ProjectModel* model, double* min_x, double* min_y, double* max_x, double* max_y,
                           int section, int sheet, int entity)
{
    double x0, y0, x1, y1;
    // Without a title text the corners are never set, so the box must not be touched.
    if (sect_title_box(model, section, &x0, &y0, &x1, &y1, sheet, entity) < 0) return;
    *min_x = std::fmin(*min_x, std::fmin(x0, x1)), *max_x = std::fmax(*max_x, std::fmax(x0, x1));
    *min_y = std::fmin(*min_y, std::fmin(y0, y1)), *max_y = std::fmax(*max_y, std::fmax(y0, y1));
}

int sect_title_pos_default(ProjectModel* model, int section, double* xy, double dx, double dy)
{
    xy[0] = xy[1] = 0;
    // The position is zeroed before this check, so a bad index still leaves defined values.
    if (!sect_get(model, section)) return -1;
    ViewTransform vt{};
    double u0, v0, u1, v1;
    // The result is not needed: a section without body parts yields the unit box, and its title is
    // placed relative to that.
    sect_body_box(model, &u0, &v0, &u1, &v1, &vt, section);
    // For a negative kind u0 is a mirrored coordinate, and the minus turns it back into a model
    // one. With parts from 2 to 5, u0 is -5 and x becomes 5 - dx, which the mirrored view shows dx
    // to the right of the left edge.
    xy[0] = sect_view_kind_get(model, section) < 0 ? -u0 - dx : u0 + dx;
    xy[1] = v1 + dy;
    return 0;
}

void sect_title_pos_defaults(ProjectModel* model, int n)
{
    // Section indexes start at 1. The result goes to the section's own position, even where a
    // section view keeps its title position with the sheet entity.
    for (int i = 1; i <= n; ++i) {
        double off[2], xy[2];
        sect_title_offset_get(model, i, off);
        if (sect_title_pos_default(model, i, xy, off[0], off[1]) == 0) sect_title_pos_raw_set(model, i, xy);
    }
}

void sect_title_pos_defaults_album(ProjectModel* model)
{
    for (int s = 1; s <= sheet_count(model); ++s)
        for (int e = 1; e <= sheet_entity_count(model, s); ++e) {
            // Section views keep their title position with the sheet entity, so this pass writes
            // to each such entity and leaves the section's own position alone.
            if (!sheet_kind_is_section_view(sheet_entity_kind(model, s, e))) continue;
            const int i = sheet_entity_section_index(model, s, e);
            double off[2], xy[2];
            sect_title_offset_get(model, i, off);
            if (sect_title_pos_default(model, i, xy, off[0], off[1]) == 0)
                sheet_entity_set_anchor16(model, s, e, xy[0], xy[1]);
        }
}

// The stored position is turned about the centre of the entity's extents by the negated rotation.
// At a rotation of 90 degrees and a positive kind, an offset of (10, 0) from the centre becomes
// (0, -10). The anchor code is 1 for rotations strictly between 90 and 270 degrees, otherwise 3.
void sect_title_pos_on_sheet(double* xy, ProjectModel* model, int section, int kind, int sheet, int entity,
                             double* point, int* code)
{
    sect_title_pos_get(model, section, sheet, entity, xy);
    const double f = -sheet_entity_rotation(model, sheet, entity);
    if (math_angle_norm360(f) > math_tolerance) {
        double x0, y0, x1, y1;
        sheet_entity_extents(model, sheet, entity, &x0, &y0, &x1, &y1);
        const double cx = (x0 + x1) / 2, cy = (y0 + y1) / 2, dx = xy[0] - cx, dy = xy[1] - cy;
        // A negative kind mirrors the horizontal axis, so only the horizontal part of the turned
        // offset takes the sign.
        const double c = math_cos_deg(f), s = math_sin_deg(f), sign = kind < 0 ? -1 : 1;
        xy[1] = cy + s * dx + c * dy;
        xy[0] = cx + sign * (c * dx - s * dy);
    }
    int u, v, n;
    math_plane_axes(kind, &u, &v, &n);
    // Four slots are cleared because the point is one-based; the coordinate along the view normal
    // stays 0.
    point[0] = point[1] = point[2] = point[3] = 0;
    point[u] = xy[0], point[v] = xy[1];
    *code = f > -270 && f < -90 ? 1 : 3;
}

void sect_geom_extents_extend(ProjectModel* model, int section, int kind, int sheet, int entity, double* box)
{
    // The block must be computed before it is fetched; on failure the box stays as it was.
    if (sect_geom_compute(model, section, kind, sheet, entity) < 0) return;
    const SectGeomBlock* b = sect_geom_block(model, section, sect_geom_slot_of_kind(kind));
    int u, v, n;
    math_plane_axes(kind, &u, &v, &n);
    const int pieces = sect_split_get(model, section) ? 2 : 1;
    for (int p = 0; p < pieces; ++p)
        for (int e = 0; e < 2; ++e) grow_point(box, u, v, b->line[p][e]);
    const int style = sect_end_style_get(model, section);
    for (int e = 0; e < 2; ++e) {
        for (int k = 0; style == 0 && k < 4; ++k) grow_point(box, u, v, b->arrow[e][k]);
        for (int k = 0; style == 1 && k < 3; ++k) grow_point(box, u, v, b->triangle[e][k]);
        // Any other end style has no symbol, and then the end's box is not counted either, only
        // the line.
        if (style != 0 && style != 1) continue;
        // Unlike the line and symbol points, the end boxes hold plain zero-based (u, v) pairs.
        grow(box, u - 1, b->ends[e].box_min[0]), grow(box, v - 1, b->ends[e].box_min[1]);
        grow(box, u - 1, b->ends[e].box_max[0]), grow(box, v - 1, b->ends[e].box_max[1]);
    }
}

void sect_extents_extend(ProjectModel* model, int kind, int sheet, int entity, double* box)
{
    const int m = kind < 0 ? -kind : kind;
    for (int i = 1; i <= sect_count_get(model); ++i) {
        if (!layer_visible_get(model, sect_layer_get(model, i), sheet, entity)) continue;
        // In the model window (sheet 0) only sections of source 1 whose part is shown count.
        if (sheet == 0 && (sect_source_get(model, i) != 1 || !partvis_section_part_shown(model, i, 0))) continue;
        if (sect_body_count(model, i) == 0 || !sect_body_on_visible_layer(model, i, sheet, entity)) continue;
        sect_geom_extents_extend(model, i, kind, sheet, entity, box);
        // The marker counts in each view that gets this far, but the title only in the view whose
        // signed kind equals the section's own.
        if (sect_view_kind_get(model, i) != kind) continue;
        if (sect_source_get(model, i) == 2 && sheet > 0 && !sheet_entity_is_section_view(model, sheet, entity))
            continue;
        double x0, y0, x1, y1;
        if (sect_title_box(model, i, &x0, &y0, &x1, &y1, sheet, entity) < 0) continue;
        // This is the same choice of axes as in sect_body_box, zero-based as grow expects.
        const int ax = m == 3 ? 1 : 0, ay = m == 1 ? 1 : 2;
        grow(box, ax, x0), grow(box, ax, x1);
        grow(box, ay, y0), grow(box, ay, y1);
    }
}

void section_extents_add(ProjectModel* model, int kind, int sheet, int view, double* box3)
{
    // Only kinds with a geometry slot go on, since sect_geom_extents_extend uses the slot without
    // checking it.
    if (sect_geom_slot_of_kind(kind) >= 0) sect_extents_extend(model, kind, sheet, view, box3);
}
