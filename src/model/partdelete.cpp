#include "model/partdelete.h"
#include <initializer_list>

#include "attributes/attrcol.h"
#include "attributes/attrstore.h"
#include "core/list.h"
#include "core/memheap.h"
#include "model/bandanalysis.h"
#include "model/geomcache.h"
#include "model/model.h"
#include "model/partdata.h"
#include "model/partmeasure.h"
#include "model/refpoint.h"

namespace {

// Moves every per-part value of slot from into slot to.
void move_slot(ProjectModel* model, int to, int from)
{
    model_part_kind_set(model, to, model_part_kind(model, from));
    int a, b;
    model_part_point_range(model, from, &a, &b);
    model_part_first_point_set(model, to, a);
    model_part_last_point_set(model, to, b);
    model_part_face_range(model, from, &a, &b);
    model_part_first_face_set(model, to, a);
    model_part_last_face_set(model, to, b);
    model_part_edge_range(model, from, &a, &b);
    model_part_first_edge_set(model, to, a);
    model_part_last_edge_set(model, to, b);
    AttrColumns* c = &model->part_attrs;
    const int slots = model->parts.slots;
    attr_columns_copy_entry(c, to, c, from, slots, 0);
    attr_columns_pid_set(c, slots, to, attr_columns_pid_at(c, from));
    if (attr_columns_has_group(c)) attr_columns_group_set(c, slots, to, attr_columns_group_at(c, from));
    RefPointTable* r = &model->part_refpoints;
    if (from <= r->owners.last && to <= r->owners.last) {
        RefPointOwner& dst = r->owners.items[to];
        mem_heap_free(dst.coords);
        mem_heap_free(dst.types);
        mem_heap_free(dst.ids);
        dst = r->owners.items[from];
        r->owners.items[from] = RefPointOwner{};
    }
    // The machining record goes with the part; the caches of both slots are rebuilt.
    partdata_wb_move(model, to, from);
    for (int i : {to, from}) {
        model_part_thickness_reset(model, i);
        model_part_banding_analysis_reset(model, i);
        model_part_size_cache_reset(model, i);
        model_part_tri_boxtree_free(model, i);
        partdata_textlist_free(model, i);
        model_part_main_edge_pen_drop(model, i);
    }
    model_part_boxtree_free(model);
}

}  // namespace

int model_parts_delete_list(ProjectModel* model, const IntList* list, int)
{
    if (!list) return -8003;
    const int n = model->parts.count;
    // keep[i]: part i stays.
    auto* gone = static_cast<unsigned char*>(mem_heap_calloc(size_t(n) + 1, 1));
    if (!gone) return -8001;
    for (int k = 1; k <= list->count; ++k) {
        const int i = list->items[k];
        if (i >= 1 && i <= n) gone[i] = 1;
    }
    int to = 0;
    for (int i = 1; i <= n; ++i) {
        if (gone[i]) {
            attrstore_entity_clear(&model->part_store, i);
            continue;
        }
        ++to;
        if (to != i) {
            move_slot(model, to, i);
            attrstore_entity_copy_within(&model->part_store, to, i);
            attrstore_entity_clear(&model->part_store, i);
        }
    }
    for (int i = to + 1; i <= n; ++i) {
        attr_columns_entry_reset(i, model->parts.slots, &model->part_attrs);
        attr_columns_pid_set(&model->part_attrs, model->parts.slots, i, 0);
    }
    model->parts.count = to;
    mem_heap_free(gone);
    return 0;
}
