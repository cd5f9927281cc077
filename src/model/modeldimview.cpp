#include "model/modeldimview.h"

#include "album/sheetentget.h"
#include "album/sheetentops.h"
#include "annotation/dimdraw.h"
#include "geometry/oglview.h"
#include "geometry/sheetgeom.h"

int model_dim_extents(ProjectModel* model, ViewTransform* vt, int view, int dim)
{
    if (view <= 0) return 0;
    const int entity = sheet_dimension_first_index(model, view, dim);
    if (entity <= 0) return 0;
    const int kind = sheet_entity_view_kind(model, view, entity);
    // The explosion widens the model box of the view's depth range; the dimension's own
    // points move with their parts' explode offsets.
    double explosion[3] = {0, 0, 0};
    sheet_entity_explosion(model, view, entity, explosion);
    geom_sheet_element_extents(model, vt, kind, view, entity, explosion);
    return kind;
}

int model_dim_geometry_update(ProjectModel* model, int view, int dim)
{
    const DimDrawCache* c = dim_draw_cache_get(model, view, dim);
    if (!c) return -1;
    if (c->computed) return 0;
    ViewTransform vt{};
    ogl2_view_transform_init(&vt);
    model_dim_extents(model, &vt, view, dim);
    DimSelector sel{};
    dim_selector_init(model, view, dim, &sel);
    return dim_geometry_build(model, &sel, 0, &vt, 0, 0, 0, nullptr, 0, nullptr) < 0 ? -1 : 0;
}
