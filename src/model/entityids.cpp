#include "model/entityids.h"

#include "attributes/attrcol.h"
#include "model/edgetab.h"
#include "model/facetab.h"
#include "model/model.h"

#include <vector>

int model_entity_count(ProjectModel* model, int kind)
{
    switch (kind) {
    case 1: return model->points.count;
    case 2: return model->edges.count;
    case 3: return model->faces.count;
    case 4: return model->parts.count;
    case 6: return model->groups.count;
    default: return 0;
    }
}

int model_entity_id(ProjectModel* model, int kind, int index)
{
    switch (kind) {
    case 1: return model_point_id(model, 0, index);
    case 2: return model_edge_id(model, 0, index);
    case 3: return model_face_id(model, 0, index);
    case 4: return attr_columns_pid_at(&model->part_attrs, index);
    case 6: return attr_columns_pid_at(&model->groups.attrs, index);
    default: return 0;
    }
}

int model_entity_last_id(ProjectModel* model, int kind)
{
    if (kind < 1 || kind > MAX_PIDS) return -1;  // no such kind
    switch (kind) {
    case 1: return model->points.last_id;
    case 2: return model->edges.last_id;
    case 3: return model->faces.last_id;
    case 4: return model->parts.last_id;
    case 6: return model->groups.last_id;
    default: return 0;
    }
}

void model_entity_last_id_set(ProjectModel* model, int kind, int id)
{
    switch (kind) {
    case 1: model->points.last_id = id; break;
    case 2: model->edges.last_id = id; break;
    case 3: model->faces.last_id = id; break;
    case 4: model->parts.last_id = id; break;
    case 6: model->groups.last_id = id; break;
    case 16: model->part_refpoints.last_id = id; break;
    default: break;
    }
}

int model_kind_ids_optional(int kind) { return kind >= 1 && kind <= 3 ? 1 : 0; }

int model_kind_ids_sorted(int kind)
{
    switch (kind) {
    case 6: case 21: case 28: case 30: case 33: case 35: case 41: return 1;
    default: return 0;
    }
}

int model_kind_parent(int) { return 0; }

void model_ids_renumber(ProjectModel* model)
{
    const int points = model->points.count;
    if (points > 0 && model_point_ids_ensure(model) >= 0) {
        for (int i = 1; i <= points; ++i) model_point_id_set(model, 0, i, i);
        model->points.last_id = points;
    }
    const int edges = model->edges.count;
    if (edges > 0 && model_edge_ids_ensure(model) >= 0) {
        for (int i = 1; i <= edges; ++i) model_edge_id_set(model, 0, i, i);
        model->edges.last_id = edges;
    }
    const int faces = model->faces.count;
    if (faces > 0 && model_face_ids_ensure(model) >= 0) {
        for (int i = 1; i <= faces; ++i) model_face_id_set(model, 0, i, i);
        model->faces.last_id = faces;
    }
    // Groups are referred to by id from their children: those references follow.
    GroupTable& g = model->groups;
    auto new_group_id = [&](int old_id) { return old_id ? attr_columns_index_of_pid(&g.attrs, old_id) : 0; };
    std::vector<int> part_owner(size_t(model->parts.count) + 1), group_parent(size_t(g.count) + 1);
    for (int i = 1; i <= model->parts.count; ++i) part_owner[i] = new_group_id(attr_columns_group_at(&model->part_attrs, i));
    for (int i = 1; i <= g.count; ++i) group_parent[i] = new_group_id(attr_columns_group_at(&g.attrs, i));
    for (int i = 1; i <= model->parts.count; ++i) {
        attr_columns_pid_set(&model->part_attrs, model->parts.slots, i, i);
        if (part_owner[i] || attr_columns_has_group(&model->part_attrs))
            attr_columns_group_set(&model->part_attrs, model->parts.slots, i, part_owner[i]);
    }
    model->parts.last_id = model->parts.count;
    for (int i = 1; i <= g.count; ++i) {
        attr_columns_pid_set(&g.attrs, g.slots, i, i);
        if (group_parent[i] || attr_columns_has_group(&g.attrs)) attr_columns_group_set(&g.attrs, g.slots, i, group_parent[i]);
    }
    g.last_id = g.count;
}

void model_refs_drop_dangling(ProjectModel*) {}

int model_owner_group_get(ProjectModel* model, int kind, int index)
{
    switch (kind) {
    case 4: return index >= 1 && index <= model->parts.count ? attr_columns_group_at(&model->part_attrs, index) : 0;
    case 6: return index >= 1 && index <= model->groups.count ? attr_columns_group_at(&model->groups.attrs, index) : 0;
    case 17: return index >= 1 && index <= model->ngos.count ? attr_columns_group_at(&model->ngos.attrs, index) : 0;
    default: return 0;
    }
}
