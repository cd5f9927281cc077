#include "model/groupclosed.h"

#include "attributes/partprops.h"
#include "model/grouptab.h"
#include "model/model.h"

int group_closed_ancestor(ProjectModel* model, int group)
{
    const int n = group_count(model);
    for (int steps = 0; group >= 1 && group <= n && steps <= n; ++steps) {
        switch (group_flags_get(model, group)) {
        case 1: group = group_parent_index(model, group); break;
        case 2: return group;
        default: return 0;
        }
    }
    return 0;
}

int group_part_closed_ancestor(ProjectModel* model, int part)
{
    if (part < 1 || part > model->parts.count || attr_part_cabinet_group_get(model, part) == 0) return 0;
    return group_closed_ancestor(model, group_index_from_id(model, attr_part_group_get(model, part)));
}
