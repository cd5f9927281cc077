// Content order of two banding strips, so that merging models maps equal strips onto
// one another.
#include "attributes/attrrec.h"
#include "core/memcompare.h"
#include "core/str.h"
#include "model/bandstrip.h"

int banding_strip_compare(ProjectModel* a, int i, ProjectModel* b, int j, const EntityCompare* enclosing)
{
    // Material name, the two values, flags with value C and then the attributes decide in that
    // order, and the first difference settles the result. The name result is folded to -1 or 1,
    // whatever its size.
    if (int c = str_compare(banding_strip_material_name(a, i), banding_strip_material_name(b, j), 1); c)
        return c < 0 ? -1 : 1;
    const double values_a[2] = {banding_strip_value_a(a, i), banding_strip_value_b(a, i)};
    const double values_b[2] = {banding_strip_value_a(b, j), banding_strip_value_b(b, j)};
    for (int k = 0; k < 2; ++k)
        if (int c = math_compare_double(&values_a[k], &values_b[k]); c) return c;
    const int ints_a[2] = {banding_strip_flags(a, i), banding_strip_value_c(a, i)};
    const int ints_b[2] = {banding_strip_flags(b, j), banding_strip_value_c(b, j)};
    for (int k = 0; k < 2; ++k)
        if (int c = math_compare_int(&ints_a[k], &ints_b[k]); c) return c;
    // The enclosing comparison is linked into the new pair, so the attribute comparison can reach
    // the entities around these two strips.
    const EntityCompare pair{a, b, 41, i, j, 0, 0, enclosing};
    return attrstore_entity_compare(banding_strip_attrstore(a), i, banding_strip_attrstore(b), j, &pair);
}
