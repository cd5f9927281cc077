/*
 * Manages two tables of the model, the design worlds and the attribute-only objects, both
 * addressed by indexes from 1. World ids are drawn from a rising counter and appended, which keeps
 * them ascending for the binary search. The object setters write to the columns or the layer array
 * and tell observers about it, while the raw setters write silently. Getters given an index out of
 * range answer with a default instead of failing.
 */
#include "model/worldtab.h"

#include "album/albumtables.h"
#include "model/options.h"
#include "attributes/attrcol.h"
#include "model/change.h"
#include "model/model.h"

namespace {
// Index 0 is what a failed look-up returns, so it is refused here like any other index out of
// range.
bool in_worlds(ProjectModel* model, int i) { return i >= 1 && i <= model->worlds.count; }
bool in_ngos(ProjectModel* model, int i) { return i >= 1 && i <= model->ngos.count; }
}  // namespace

int model_world_count(ProjectModel* model) { return model->worlds.count; }

int model_world_id(ProjectModel* model, int index) { return in_worlds(model, index) ? model->worlds.ids[index] : 0; }

void model_world_set_id(ProjectModel* model, int index, int id)
{
    // Nothing is sorted again, so the caller must keep the ids ascending or
    // model_world_index_by_id will miss entries.
    if (in_worlds(model, index)) model->worlds.ids[index] = id;
}

int model_world_index_by_id(ProjectModel* model, int id)
{
    // With ids 2, 5, 9 a search for 9 tries index 2 (value 5), moves lo to 3 and returns 3. An
    // empty table skips the loop and gives 0.
    int lo = 1, hi = model->worlds.count;
    while (lo <= hi) {
        const int mid = lo + (hi - lo) / 2;
        const int v = model->worlds.ids[mid];
        if (v == id) return mid;
        if (v < id) lo = mid + 1;
        else hi = mid - 1;
    }
    return 0;
}

// The counter holds the last id handed out: at 7 the next world gets 8. A counter set below the
// largest id in use would break the ascending order.
int model_world_new_id(ProjectModel* model) { return ++model->worlds.last_id; }
void model_world_set_id_counter(ProjectModel* model, int n) { model->worlds.last_id = n; }

int model_world_key(ProjectModel* model, int index)
{
    int64_t key = 0;
    attrstore_get_int64(&model->worlds.store, index, WORLD_KEY_ATTRIBUTE, &key);
    // The attribute is 64 bits wide, but keys are set from an int, so the narrowing keeps their
    // value.
    return int32_t(key);
}

int model_world_set_key(ProjectModel* model, int index, int key)
{
    return attrstore_set_int64(&model->worlds.store, index, WORLD_KEY_ATTRIBUTE, key);
}

int model_world_key_counter(ProjectModel* model) { return model->worlds.key_counter; }
void model_world_set_key_counter(ProjectModel* model, int n) { model->worlds.key_counter = n; }
int model_world_new_key(ProjectModel* model) { return ++model->worlds.key_counter; }

int model_world_add(ProjectModel* model)
{
    WorldTable& w = model->worlds;
    const int n = w.count + 1;
    // Both growth steps come before the count and counters change, so a failure leaves the visible
    // table as it was.
    if (int rc = model_array_resize(w.ids, w.last, n, model_array_resize_i32); rc < 0) return rc;
    // The store may already have an entity for this index, and then it is not resized.
    if (attrstore_entity_count(&w.store) < n)
        if (int rc = attrstore_resize(&w.store, n); rc < 0) return rc;
    w.count = n;
    w.ids[n] = model_world_new_id(model);
    if (int32_t(attrstore_add_int64(&w.store, n, WORLD_KEY_ATTRIBUTE, 0, model_world_new_key(model), 0)) < 0)
        return n;  // the world stands; its key is missing
    return n;
}

AttrStore* model_world_attrs(ProjectModel* model) { return &model->worlds.store; }

void model_world_attrs_free(ProjectModel* model)
{
    WorldTable& w = model->worlds;
    model_array_resize(w.ids, w.last, 0, model_array_resize_i32);
    attrstore_free(&w.store);
    // Runs after the frees because it drops the pointers. The counters go back to 0 as well, so
    // the next world gets id 1.
    w = WorldTable{};
}

int model_world_matches(ProjectModel* model, int world, int sheet, int entity)
{
    if (entity == 0) return world == opt_current_world_get(model);
    return world == sheet_entity_world(model, sheet, entity);
}

int model_ngo_count(ProjectModel* model) { return model->ngos.count; }
void model_ngo_count_set(ProjectModel* model, int n) { model->ngos.count = n; }
int model_ngo_capacity(ProjectModel* model) { return model->ngos.slots; }

int model_ngo_capacity_set(ProjectModel* model, int n)
{
    const int previous = model->ngos.slots;
    // Changes only the number; no column is resized here. The column setters receive this slot
    // count along with the index.
    model->ngos.slots = n;
    return previous;
}

int model_ngo_last_id(ProjectModel* model) { return model->ngos.last_id; }
int model_ngo_new_id(ProjectModel* model) { return ++model->ngos.last_id; }
void model_ngo_last_id_set(ProjectModel* model, int id) { model->ngos.last_id = id; }

int model_ngo_index_from_id(ProjectModel* model, int id)
{
    // The id index's hint is checked against the column.
    const int index = id ? attr_columns_index_of_pid(&model->ngos.attrs, id) : 0;
    // Id 0 stands for no id and ends up as index 0, which the range check turns down.
    return in_ngos(model, index) && attr_columns_pid_at(&model->ngos.attrs, index) == id ? index : 0;
}

int model_ngo_id_from_index(ProjectModel* model, int index)
{
    return in_ngos(model, index) ? attr_columns_pid_at(&model->ngos.attrs, index) : 0;
}

int model_ngo_id_set_raw(ProjectModel* model, int index, int id)
{
    if (!in_ngos(model, index)) return -8002;
    return attr_columns_pid_set(&model->ngos.attrs, model->ngos.slots, index, id);
}

int model_ngo_id_set(ProjectModel* model, int index, int id)
{
    const int old = model_ngo_id_from_index(model, index);
    if (!in_ngos(model, index) || old == id) return 0;
    // Sent before the write, while the old id can still be read. An object without an id has
    // nothing to withdraw: going from 0 to 12 announces only a creation, from 12 to 15 both.
    if (old != 0) change_ngo_notify(model, index, CHANGE_DELETED);
    const int rc = model_ngo_id_set_raw(model, index, id);
    change_ngo_notify(model, index, CHANGE_CREATED);
    return rc;
}

int model_ngo_group_set_raw(ProjectModel* model, int index, int group_id)
{
    if (!in_ngos(model, index)) return -8002;
    return attr_columns_group_set(&model->ngos.attrs, model->ngos.slots, index, group_id);
}

int model_ngo_value(ProjectModel* model, int index)
{
    const GrowArr<int32_t>& layers = model->ngos.layers;
    // The layer array may be missing or shorter than the object count; such objects count as being
    // on layer 1.
    if (!in_ngos(model, index) || !layers.items || index > layers.last) return 1;
    return layers.items[index];
}

int model_ngo_value_set(ProjectModel* model, int index, int layer)
{
    GrowArr<int32_t>& layers = model->ngos.layers;
    // Unlike the id, world and group setters, this one does not compare first, so writing the same
    // layer again still notifies.
    if (!in_ngos(model, index) || !layers.items || index > layers.last) return -3;
    layers.items[index] = layer;
    change_ngo_notify(model, index, CHANGE_ALBUM);  // the layer shows in the album views
    return 0;
}

int model_ngo_world_get(ProjectModel* model, int ngo)
{
    return in_ngos(model, ngo) ? attr_columns_world_at(&model->ngos.attrs, ngo) : 0;
}

int model_ngo_world_set(ProjectModel* model, int ngo, int world)
{
    if (!in_ngos(model, ngo) || model_ngo_world_get(model, ngo) == world) return 0;
    change_ngo_notify(model, ngo, CHANGE_DELETED);
    const int rc = attr_columns_world_set(&model->ngos.attrs, model->ngos.slots, ngo, world);
    // Sent whatever the write returned, so the deletion announced above always gets its
    // counterpart.
    change_ngo_notify(model, ngo, CHANGE_CREATED);
    return rc;
}

int model_ngo_group_get(ProjectModel* model, int ngo)
{
    return in_ngos(model, ngo) ? attr_columns_group_at(&model->ngos.attrs, ngo) : 0;
}

int model_ngo_group_set(ProjectModel* model, int ngo, int group_id)
{
    if (!in_ngos(model, ngo) || model_ngo_group_get(model, ngo) == group_id) return 0;
    const int rc = model_ngo_group_set_raw(model, ngo, group_id);
    // Follows the write, so observers that read the group see the new one.
    change_ngo_notify(model, ngo, CHANGE_MEMBERSHIP);
    return rc;
}

void model_ngo_table_free(ProjectModel* model)
{
    NgoTable& t = model->ngos;
    model_array_resize(t.layers, 0, model_array_resize_i32);
    attr_columns_free(&t.attrs);
    attrstore_free(&t.store);
    // Clears the counts, slots and id counter along with the pointers freed above, so object
    // numbering starts again at 1.
    t = NgoTable{};
}
