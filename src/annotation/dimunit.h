// Length units: the project unit by name, conversions between it, millimetres, inches
// and metres, and the drawing scale of a view in model units per paper millimetre.
#pragma once

struct ProjectModel;

// By unit name (exact, case-sensitive): metres per unit (0.001 for an unknown name),
// imperial ("inch", "ft"), default decimals (-1 when none), valid for material libraries.
double dim_unit_meters_by_name(const char16_t* name);
int dim_unit_name_is_imperial(const char16_t* name);
int dim_unit_default_decimals(const char16_t* name);
int dim_unit_name_valid(const char16_t* name);

double dim_unit_meters_get(ProjectModel* model);
double dim_unit_mm_get(ProjectModel* model);
// Paper millimetres and project lengths: through inches in an imperial project.
double dim_len_to_mm(ProjectModel* model, double x);
double dim_len_from_mm(ProjectModel* model, double x);
double dim_len_to_mm_by_name(ProjectModel* model, double x);
// Imperial projects keep their values: they are inches already.
double dim_len_to_inches(ProjectModel* model, double x);
double dim_len_to_meters(ProjectModel* model, double x);
double dim_area_to_display(ProjectModel* model, double x);  // square metres
double dim_volume_to_litres(ProjectModel* model, double x);
double dim_volume_to_m3(ProjectModel* model, double x);
// The project scale over the millimetres per unit.
double dim_model_scale_factor(ProjectModel* model);
// The drawing scale of view `view` on sheet d, d the override sheet when it is not 0,
// else `sheet`; the project scale for d = 0; over the millimetres per unit: model
// lengths per paper millimetre.
double dim_view_scale_get(ProjectModel* model, int sheet, int view, int sheet_override);
double dim_view_scale_inverse(ProjectModel* model, int sheet, int view, int sheet_override);
// x as it stands with keep set, else scaled by dim_view_scale_get of (sheet, entity).
double dim_len_scaled(ProjectModel* model, int keep, double x, int sheet, int entity);
