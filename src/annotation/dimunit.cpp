#include "annotation/dimunit.h"

#include "core/str.h"

namespace {

struct UnitRow {
    const char16_t* name;
    double meters;
    int decimals;
};

const UnitRow units[] = {
    {u"mm", 0.001, 2}, {u"cm", 0.01, 3},   {u"dm", 0.1, -1},     {u"m", 1.0, 5},
    {u"km", 1000.0, 5}, {u"inch", 0.0254, 3}, {u"ft", 0.3048, 4},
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
    return u && (u->meters == 0.0254 || u->meters == 0.3048) ? 1 : 0;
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
