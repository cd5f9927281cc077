// Least body until the dimension settings land: the album view's scale denominator,
// or 1 for the model, over 1000 x the metres per length unit.
#include "annotation/dimunit.h"

#include <cmath>

#include "album/albumsheet.h"
#include "core/mathdeg.h"
#include "model/header.h"

double dim_view_scale_get(ProjectModel* model, int, int sheet, int entity)
{
    const SheetEntity* e = sheet > 0 ? sheet_entity(model, sheet, entity) : nullptr;
    const double scale = e && std::fabs(e->scale) >= math_tolerance ? e->scale : 1.0;
    const double metres = model_unit_meters(model);
    return metres > 0 ? scale / (1000.0 * metres) : scale;
}
