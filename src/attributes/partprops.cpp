#include "attributes/partprops.h"

#include "app/options.h"
#include "model/model.h"

#include <initializer_list>

namespace {

bool in_parts(ProjectModel* model, int i) { return i >= 1 && i <= model->parts.count; }

int column_set(ProjectModel* model, GrowArr<int32_t>& column, int i, int value, bool create)
{
    if (!in_parts(model, i)) return -1;
    if (!column.items || column.last < i) {
        if (!create && !column.items) return 0;
        if (model_array_resize(column, model->parts.slots + 2, model_array_resize_i32) < 0) return -8001;
    }
    column.items[i] = value;
    return 0;
}

} // namespace

int attr_part_props_resize(PartProps* props, int n, int create_all)
{
    for (GrowArr<int32_t>* c : {&props->unit_no, &props->workshop, &props->layer, &props->visibility}) {
        if (!c->items && !create_all) continue;
        if (int rc = model_array_resize(*c, n, model_array_resize_i32); rc < 0) return rc;
    }
    return 0;
}

void attr_part_props_free(PartProps* props)
{
    model_array_resize(props->unit_no, 0, model_array_resize_i32);
    model_array_resize(props->workshop, 0, model_array_resize_i32);
    model_array_resize(props->layer, 0, model_array_resize_i32);
    model_array_resize(props->visibility, 0, model_array_resize_i32);
}

int attr_part_props_reset(ProjectModel* model, int i)
{
    PartProps& p = model->part_props;
    if (i < 1) return 0;
    if (p.unit_no.items && i <= p.unit_no.last) p.unit_no.items[i] = 0;
    if (p.workshop.items && i <= p.workshop.last) p.workshop.items[i] = 1;
    if (p.visibility.items && i <= p.visibility.last) p.visibility.items[i] = 0;
    const int layer = opt_current_layer_get(model);
    if (layer >= 1 && layer <= 256 && p.layer.items && i <= p.layer.last) p.layer.items[i] = layer;
    return 0;
}

int attr_part_sl_id_get(ProjectModel* model, int i)
{
    const GrowArr<int32_t>& c = model->part_props.unit_no;
    return in_parts(model, i) && c.items && i <= c.last ? c.items[i] : 0;
}

void attr_part_sl_id_set(ProjectModel* model, int i, int value)
{
    column_set(model, model->part_props.unit_no, i, value, true);
}

int attr_part_sl_id_next_free(ProjectModel* model)
{
    int largest = opt_part_unit_number_get(model);
    for (int i = 1; i <= model->parts.count; ++i)
        if (attr_part_sl_id_get(model, i) > largest) largest = attr_part_sl_id_get(model, i);
    return opt_part_unit_advance(model, largest);
}

int attr_part_workshop_flags_get(ProjectModel* model, int i)
{
    const GrowArr<int32_t>& c = model->part_props.workshop;
    return in_parts(model, i) && c.items && i <= c.last ? c.items[i] : 1;
}

int attr_part_workshop_flags_set(ProjectModel* model, int i, int flags, int create)
{
    return column_set(model, model->part_props.workshop, i, flags, create != 0);
}

int attr_part_layer_get(ProjectModel* model, int i)
{
    if (!in_parts(model, i)) return 0;
    const GrowArr<int32_t>& c = model->part_props.layer;
    const int64_t stored = c.items && i <= c.last ? c.items[i] : 1;
    const int64_t layer = stored < 0 ? -stored : stored;
    return layer >= 1 && layer <= 256 ? int(layer) : 1;
}

int attr_part_layer_set(ProjectModel* model, int i, int layer)
{
    if (!in_parts(model, i) || layer < 1 || layer > 256) return -8002;
    return column_set(model, model->part_props.layer, i, layer, true);
}

int attr_part_visibility_get(ProjectModel* model, int i)
{
    const GrowArr<int32_t>& c = model->part_props.visibility;
    return in_parts(model, i) && c.items && i <= c.last ? c.items[i] : 0;
}

int attr_part_visibility_set(ProjectModel* model, int i, int state)
{
    if (!in_parts(model, i)) return -8002;
    return column_set(model, model->part_props.visibility, i, state, true);
}

int attr_part_world_get(ProjectModel* model, int i)
{
    return in_parts(model, i) ? attr_columns_world_at(&model->part_attrs, i) : 0;
}

int attr_part_world_set(ProjectModel* model, int i, int world)
{
    if (!in_parts(model, i)) return -8002;
    return attr_columns_world_set(&model->part_attrs, model->parts.slots + 2, i, world);
}

// Materials come with the material table.
int attr_part_material_by_name_set(ProjectModel*, int, const char16_t*, int, int) { return 0; }
