// The group sets of the UI layer, taken from the group tables.
#include "model/grouptree.h"

#include "core/list.h"
#include "model/entityids.h"
#include "model/grouptab.h"

int ui2_groups_of_parts(ProjectModel* model, IntList* out, const IntList* parts)
{
    list_clear(out);
    const int n = group_count(model);
    for (int i = 1; parts && i <= parts->count; ++i) {
        int g = group_index_from_id(model, model_owner_group_get(model, 4, parts->items[i]));
        for (int steps = 0; g != 0 && steps < n; ++steps) {
            if (list_int_append(g, out) < 0) return -1;
            g = group_index_from_id(model, group_parent_get(model, g));
        }
    }
    return list_int_sort_unique(out) < 0 ? -1 : 0;
}
