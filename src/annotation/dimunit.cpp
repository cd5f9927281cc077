/*
 * Holds the table of length units and the conversions built on it. The by-name functions look a
 * unit up in the table, while most of the others ask the model for its unit size and whether it is
 * imperial. Imperial lengths are handled as inches, so conversions to inches return them
 * unchanged. The view scale functions combine a sheet view's or the project's scale with the unit
 * size, replacing unusable values by 1 so that both the scale and its inverse stay finite for
 * ordinary inputs.
 */
#include "annotation/dimunit.h"

#include <cmath>

#include "core/str.h"
#include "model/header.h"
#include "model/partvis.h"

namespace {

struct UnitRow {
    const char16_t* name;
    double meters;
    // -1 stands for no default, as for dm.
    int decimals;
    int imperial;
    int valid;
};

const UnitRow units[] = {
    {u"mm", 0.001, 2, 0, 1},   {u"cm", 0.01, 3, 0, 1},     {u"dm", 0.1, -1, 0, 0}, {u"m", 1.0, 5, 0, 1},
    {u"km", 1000.0, 5, 0, 0},  {u"inch", 0.0254, 3, 1, 1},
    // Twelve inches computed in double precision: one unit in the last place below 0.3048,
    // which is what stored projects in feet were measured with.
    {u"ft", 12 * 0.0254, 4, 1, 1},
};

// Returns null for a null or unknown name, and each caller picks its own fallback: a size of
// 0.001, not imperial, -1 decimals, not valid.
const UnitRow* find(const char16_t* name)
{
    if (!name) return nullptr;
    for (const UnitRow& u : units)
        if (str_compare(u.name, name, 0) == 0) return &u;
    return nullptr;
}

constexpr double inch_mm = 25.4;

}  // namespace

int dim_unit_name_is_imperial(const char16_t* name)
{
    const UnitRow* u = find(name);
    return u ? u->imperial : 0;
}

double dim_unit_meters_by_name(const char16_t* name)
{
    const UnitRow* u = find(name);
    return u ? u->meters : 0.001;
}

int dim_unit_default_decimals(const char16_t* name)
{
    const UnitRow* u = find(name);
    return u ? u->decimals : -1;
}

int dim_unit_name_valid(const char16_t* name)
{
    const UnitRow* u = find(name);
    return u ? u->valid : 0;
}

double dim_unit_meters_get(ProjectModel* model) { return model_unit_meters(model); }
double dim_unit_mm_get(ProjectModel* model) { return model_unit_meters(model) * 1000.0; }

// A metric length comes back as it is, whatever the unit; the factor applies to inches.
double dim_len_to_mm(ProjectModel* model, double x) { return model_unit_is_imperial(model) ? x * inch_mm : x; }

double dim_len_from_mm(ProjectModel* model, double x)
{
    return model_unit_is_imperial(model) ? x * 0.03937007874015748 : x;
}

// Decides by the unit's name in the table instead of the model's imperial flag, so an unknown name
// counts as metric.
double dim_len_to_mm_by_name(ProjectModel* model, double x)
{
    return dim_unit_name_is_imperial(model_unit_name(model)) ? x * inch_mm : x;
}

double dim_len_to_inches(ProjectModel* model, double x)
{
    // Goes through metres: 254 in a millimetre project is 0.254 m, which gives 10 inches.
    return model_unit_is_imperial(model) ? x : model_unit_meters(model) * x * 39.37007874015748;
}

double dim_len_to_meters(ProjectModel* model, double x)
{
    return model_unit_is_imperial(model) ? x : model_unit_meters(model) * x;
}

double dim_area_to_display(ProjectModel* model, double x)
{
    const double u = model_unit_meters(model);
    // The unit size is squared for an area: 1,000,000 square millimetres give 1.
    return model_unit_is_imperial(model) ? x : u * u * x;
}

double dim_volume_to_litres(ProjectModel* model, double x)
{
    // Decimetres per unit, because a litre is a cubic decimetre. For millimetres d is 0.01, so
    // 1,000,000 cubic millimetres give 1 litre.
    const double d = model_unit_meters(model) * 10.0;
    return model_unit_is_imperial(model) ? x : d * d * d * x;
}

double dim_volume_to_m3(ProjectModel* model, double x)
{
    const double u = model_unit_meters(model);
    return model_unit_is_imperial(model) ? x : u * u * u * x;
}

double dim_model_scale_factor(ProjectModel* model) { return model_scale(model) / dim_unit_mm_get(model); }

// A project without a unit yet counts as millimetres, a view without a scale as 1:1.
static double unit_mm(ProjectModel* model)
{
    const double mm = dim_unit_mm_get(model);
    return mm > 0 ? mm : 1.0;
}

// The scale of view `view` on sheet d (d: the override when set), the project's for d = 0.
static double view_scale(ProjectModel* model, int sheet, int view, int sheet_override)
{
    const int d = sheet_override != 0 ? sheet_override : sheet;
    const double s = d != 0 ? model_view_scale(model, d, view) : model_scale(model);
    // Zero, negative, infinite and NaN scales all become 1, so dim_view_scale_inverse can divide
    // by the result.
    return std::isfinite(s) && s > 0 ? s : 1.0;
}

double dim_view_scale_get(ProjectModel* model, int sheet, int view, int sheet_override)
{
    // A scale of 50 gives 50 in a millimetre project and 5 in a centimetre one.
    return view_scale(model, sheet, view, sheet_override) / unit_mm(model);
}

double dim_view_scale_inverse(ProjectModel* model, int sheet, int view, int sheet_override)
{
    // Must stay the reciprocal of dim_view_scale_get, with the same fallbacks, so that scaling
    // there and back cancels out.
    return unit_mm(model) / view_scale(model, sheet, view, sheet_override);
}

double dim_len_scaled(ProjectModel* model, int keep, double x, int sheet, int entity)
{
    return keep ? x : x * dim_view_scale_get(model, sheet, entity, 0);
}
