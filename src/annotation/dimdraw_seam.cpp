// Least bodies until the dimension drawing geometry lands: a dimension counts as built
// when it has a reference, and its screen box is the box of its references' stored
// points. The computed mark and the display filter are the records' own.
#include "annotation/dimdraw.h"

#include <algorithm>

#include "annotation/dimtab.h"
#include "geometry/viewproj.h"

void dim_selector_init(ProjectModel*, int sheet, int dim, DimSelector* out)
{
    *out = DimSelector{sheet, sheet, dim, sheet == 0 ? dim : 1};
}

int dim_geometry_build(ProjectModel* model, const DimSelector* sel, int, const ViewTransform*, double, double,
                       int force, int* out_hidden, int, int* out_zero)
{
    if (out_hidden) *out_hidden = 0;
    if (out_zero) *out_zero = 0;
    const DimRecord* r = dim_record_get(model, sel->sheet, sel->dim);
    if (!r || r->refs[0].kind == 0) return -1;
    if (!force && dim_draw_cache_first_get(model, sel->dim, sel->sheet)) return 0;
    dim_draw_cache_first_set(model, sel->dim, sel->sheet, 1);
    return 0;
}

double dim_box_screen_corners(ProjectModel* model, int dim, const ViewTransform* vt, double* out, int sheet)
{
    std::fill(out, out + 8, 0.0);
    const DimRecord* r = dim_record_get(model, sheet, dim);
    if (!r) return 0;
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    for (int j = 0; j < DIM_REF_COUNT && r->refs[j].kind != 0; ++j) {
        double x = 0, y = 0;
        geom_project_to_screen(vt, r->refs[j].stored_point[0], r->refs[j].stored_point[1],
                               r->refs[j].stored_point[2], &x, &y);
        if (j == 0 || x < x0) x0 = x;
        if (j == 0 || x > x1) x1 = x;
        if (j == 0 || y < y0) y0 = y;
        if (j == 0 || y > y1) y1 = y;
    }
    const double box[8] = {x0, y0, x1, y0, x1, y1, x0, y1};
    std::copy(box, box + 8, out);
    return 0;
}

int dim_draw_cache_first_get(ProjectModel* model, int dim, int sheet)
{
    const DimDrawCache* c = dim_draw_cache_get(model, sheet, dim);
    return c ? c->computed : 0;
}

void dim_draw_cache_first_set(ProjectModel* model, int dim, int sheet, int value)
{
    if (DimDrawCache* c = dim_draw_cache_get(model, sheet, dim)) c->computed = value;
}

int dim_filter_hides(ProjectModel* model, int dim, int filter)
{
    const bool param = (dim_flags_get(model, dim, 0) & 2) != 0;
    return filter == 1 ? param : filter == 2 ? !param : 0;
}

// The model's drawing records hold only their computed mark until the geometry lands.
void dim_draw_cache_free_all(ProjectModel* model)
{
    for (int d = dim_count_get(model); d >= 1; --d)
        if (DimDrawCache* c = dim_draw_cache_get(model, 0, d)) *c = DimDrawCache{};
}
