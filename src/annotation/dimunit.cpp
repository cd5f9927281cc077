#include "annotation/dimunit.h"

#include "core/str.h"

namespace {

struct UnitRow {
    const char16_t* name;
    double meters;
    int decimals;
    int imperial;
};

const UnitRow units[] = {
    {u"mm", 0.001, 2, 0},    {u"cm", 0.01, 3, 0},   {u"dm", 0.1, -1, 0}, {u"m", 1.0, 5, 0},
    {u"km", 1000.0, 5, 0},   {u"inch", 0.0254, 3, 1},
    // Twelve inches computed in double precision: one unit in the last place below 0.3048,
    // which is what stored projects in feet were measured with.
    {u"ft", 12 * 0.0254, 4, 1},
};

const UnitRow* find(const char16_t* name)
{
    if (!name) return nullptr;
    for (const UnitRow& u : units)
        if (str_compare(u.name, name, 0) == 0) return &u;
    return nullptr;
}

} // namespace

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

int dim_unit_decimals_by_name(const char16_t* name)
{
    const UnitRow* u = find(name);
    return u ? u->decimals : -1;
}
