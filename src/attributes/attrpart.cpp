/*
 * Maps an entity kind to the attribute store inside the model, and gives the parts' store a set of
 * front ends that fill in the store and pass the result codes through unchanged. Only
 * attrstore_of_kind accepts a null model; the front ends use the model at once and leave checks of
 * part and key to the store functions.
 */
#include "attributes/attrpart.h"

#include "attributes/attrrec.h"
#include "attributes/attrstore.h"
#include "core/strnum.h"
#include "model/model.h"
#include "model/worldtab.h"

AttrStore* attrstore_of_kind(ProjectModel* model, int kind)
{
    if (!model) return nullptr;
    switch (kind) {
    case 4: return &model->part_store;
    case 6: return &model->groups.store;
    // The one kind whose store is fetched through a function instead of being addressed as a
    // member.
    case 30: return model_world_attrs(model);
    case 28: return &model->appearance.materials.attrs;
    case 33: return &model->filerefs.store;
    case 17: return &model->ngos.store;
    // The same store that attr_defs_store returns, with the definition's index as entity.
    case 21: return &model->attr_defs.values;
    // A kind without a store is a normal answer here, so callers have to test for null.
    default: return nullptr;
    }
}

AttrStore* attr_part_attr_store(ProjectModel* model)
{
    return &model->part_store;
}

int attr_part_attr_add_double(ProjectModel* model, int part, int32_t key, int row, double x)
{
    // Differs from the tagged variant only in the interpretation code stored with the value.
    return attrstore_add_double(&model->part_store, part, key, row, x, ATTR_CODE_PLAIN);
}

int attr_part_attr_add_int64(ProjectModel* model, int part, int32_t key, int row, int64_t v)
{
    return attrstore_add_int64(&model->part_store, part, key, row, v, ATTR_CODE_PLAIN);
}

int attr_part_attr_add_double_tagged(ProjectModel* model, int part, int32_t key, int row, double x)
{
    return attrstore_add_double(&model->part_store, part, key, row, x, ATTR_CODE_TAGGED);
}

int attr_part_attr_add_vec3(ProjectModel* model, int part, int32_t key, int row, double x, double y, double z)
{
    return attrstore_add_vec3(&model->part_store, part, key, row, x, y, z);
}

int attr_part_attr_get_double(ProjectModel* model, int part, int32_t key, double* out)
{
    return attrstore_get_double(&model->part_store, part, key, out);
}

int attr_part_attr_get_int64(ProjectModel* model, int part, int32_t key, int64_t* out)
{
    return attrstore_get_int64(&model->part_store, part, key, out);
}

int attr_part_attr_get_int64_at(ProjectModel* model, int part, int32_t key, int n, int64_t* out)
{
    return attrstore_get_int64_at(&model->part_store, part, key, n, out);
}

int attr_part_attr_get_string(ProjectModel* model, int part, int32_t key, const char16_t** out)
{
    return attrstore_get_string(&model->part_store, part, key, out);
}

int attr_part_attr_set_int64(ProjectModel* model, int part, int32_t key, int64_t v)
{
    return attrstore_set_int64(&model->part_store, part, key, v);
}

int attr_part_attr_set_string(ProjectModel* model, int part, int32_t key, const char16_t* text)
{
    return attrstore_set_string(&model->part_store, part, key, text);
}

void attr_part_attr_remove(ProjectModel* model, int part, int32_t key)
{
    // Returns nothing, so a caller cannot tell from here whether the part had the key.
    attrstore_remove_key(&model->part_store, part, key);
}

int attr_part_attr_record_view(ProjectModel* model, int part, int32_t key, AttrRecordView* view)
{
    return attrstore_record_view(&model->part_store, part, key, view);
}
