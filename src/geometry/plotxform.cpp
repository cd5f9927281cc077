/*
 * Converts points between an element's own coordinates and the sheet it is placed on. Toward the
 * sheet a point is rotated, scaled and then shifted to the element's position; the way back undoes
 * this in reverse order. Model points are first projected by the view and then take the same path,
 * and the converters that look up a placement return the cosine of the angle used.
 */
#include "geometry/plotxform.h"

#include <cmath>

#include "album/albumsheet.h"
#include "album/sheetkind.h"
#include "core/mathdeg.h"
#include "geometry/oglview.h"
#include "geometry/viewproj.h"
#include "model/header.h"

namespace {

struct Placement {
    double x, y, rotation, text_angle;
};

// A missing element yields zeros, so its points are scaled about the sheet origin without
// rotation.
Placement placement(ProjectModel* model, int sheet, int entity)
{
    const SheetEntity* e = sheet_entity(model, sheet, entity);
    return e ? Placement{e->pos[0], e->pos[1], e->rotation, e->text_angle} : Placement{};
}

}  // namespace

double plot_entity_scale(ProjectModel* model, int sheet, int entity)
{
    const SheetEntity* e = sheet_entity(model, sheet, entity);
    // Elements drawn at a model scale: the view-like kinds and bitmaps.
    if (!e || !(sheet_kind_is_view(e->kind) || sheet_kind_is_bitmap(e->kind))) return PLOT_UNITS_PER_MM;
    // A scale near 0 counts as 1 to avoid dividing by it. The scale is a divisor: a model unit of
    // 0.001 m at scale 10 gives 0.001 / 2.5e-5 / 10 = 4.
    const double n = std::fabs(e->scale) < math_tolerance ? 1.0 : e->scale;
    return model_unit_meters(model) / 2.5e-5 / n;
}

void plot_rotate_scale_point(double* x, double* y, double ox, double oy, double s, double angle)
{
    const double c = math_cos_deg(angle), sn = math_sin_deg(angle);
    // Both inputs are saved first, as the new y still needs the old x. With angle 90, s 2 and
    // origin (10, 10), the point (1, 0) goes to (10, 12).
    const double px = *x, py = *y;
    *x = (px * c - py * sn) * s + ox;
    *y = (py * c + px * sn) * s + oy;
}

// Takes (10, 12) back to (1, 0) with the same arguments. s must not be 0 here; plot_sheet_to_local
// checks that before calling.
void plot_unrotate_scale_point(double* x, double* y, double ox, double oy, double s, double angle)
{
    const double c = math_cos_deg(angle), sn = math_sin_deg(angle);
    const double dx = *x - ox, dy = *y - oy;
    *x = (dx * c + dy * sn) / s;
    *y = (dy * c - dx * sn) / s;
}

double plot_local_to_sheet(ProjectModel* model, int sheet, int entity, double x, double y, double* ox, double* oy,
                           double s, int rotation_kind)
{
    const Placement p = placement(model, sheet, entity);
    const double angle = rotation_kind == 1 ? p.rotation : rotation_kind == 2 ? p.text_angle : 0.0;
    plot_rotate_scale_point(&x, &y, p.x, p.y, s, angle);
    *ox = x, *oy = y;
    return math_cos_deg(angle);
}

double plot_local_mm_to_sheet(ProjectModel* model, int sheet, int entity, double x, double y, double* ox, double* oy)
{
    return plot_local_to_sheet(model, sheet, entity, x, y, ox, oy, PLOT_UNITS_PER_MM, 0);
}

double plot_sheet_to_local(ProjectModel* model, int sheet, int entity, double x, double y, double* ox, double* oy,
                           double s, int rotated)
{
    // With no usable scale the point is handed back unchanged, and the tolerance takes the place
    // of the cosine.
    if (std::fabs(s) < math_tolerance) {
        *ox = x, *oy = y;
        return math_tolerance;
    }
    const Placement p = placement(model, sheet, entity);
    // Any nonzero flag means the element's rotation; the text angle, kind 2 on the way to the
    // sheet, has no counterpart here.
    const double angle = rotated ? p.rotation : 0.0;
    plot_unrotate_scale_point(&x, &y, p.x, p.y, s, angle);
    *ox = x, *oy = y;
    return math_cos_deg(angle);
}

double plot_sheet_to_local_mm(ProjectModel* model, int sheet, int entity, double x, double y, double* ox, double* oy)
{
    return plot_sheet_to_local(model, sheet, entity, x, y, ox, oy, PLOT_UNITS_PER_MM, 0);
}

// To reverse this, plot_sheet_to_local needs the scale from plot_entity_scale and rotated set.
double plot_view_to_sheet(ProjectModel* model, int sheet, int entity, double x, double y, double* ox, double* oy)
{
    return plot_local_to_sheet(model, sheet, entity, x, y, ox, oy, plot_entity_scale(model, sheet, entity), 1);
}

double plot_view_to_sheet_unrotated(ProjectModel* model, int sheet, int entity, double x, double y, double* ox,
                                    double* oy)
{
    return plot_local_to_sheet(model, sheet, entity, x, y, ox, oy, plot_entity_scale(model, sheet, entity), 0);
}

double plot_model_point_to_sheet(ProjectModel* model, const ViewTransform* view, double x, double y, double z,
                                 double* ox, double* oy, int sheet, int entity)
{
    double vx = 0, vy = 0;
    geom_project_to_screen(view, x, y, z, &vx, &vy);
    return plot_view_to_sheet(model, sheet, entity, vx, vy, ox, oy);
}

double plot_viewport_to_sheet(ProjectModel* model, const ViewTransform* view, double u, double v, double* out,
                              int sheet, int entity)
{
    // u and v are fractions of the view window and are not clamped: with x0 = -50 and x1 = 150, u
    // = 0.25 gives x = 0, and u above 1 lies beyond x1.
    const double x = view->x0 + (view->x1 - view->x0) * u, y = view->y0 + (view->y1 - view->y0) * v;
    return plot_view_to_sheet(model, sheet, entity, x, y, &out[0], &out[1]);
}
