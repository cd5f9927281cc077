// Length units by name: metres per unit, decimal places, imperial units.
#pragma once

// 1 for "inch" and "ft", else 0.
int dim_unit_name_is_imperial(const char16_t* name);
// mm 0.001, cm 0.01, dm 0.1, m 1, km 1000, inch 0.0254, ft 12 x 0.0254; any other 0.001.
double dim_unit_meters_by_name(const char16_t* name);
// mm 2, cm 3, m 5, km 5, inch 3, ft 4; -1 for any other name.
int dim_unit_decimals_by_name(const char16_t* name);

struct ProjectModel;
// The drawing scale of an album view (sheet, entity), or the model's without a view,
// divided by 1000 x the metres per length unit: model units per paper millimetre.
double dim_view_scale_get(ProjectModel* model, int view_kind, int sheet, int entity);
