// The rows of the quick layer selection and the callbacks of the layers command.
#include "app/layersel.h"

#include "annotation/anntables.h"
#include "attributes/partprops.h"
#include "model/dlgmsg.h"
#include "model/fmtvalue.h"
#include "model/model.h"
#include "model/partvis.h"

void qls_rows_init(ProjectModel* model, QlsGetCallback get, void* user, LayerRowState* rows)
{
    const int count = layer_count();
    for (int layer = 1; layer <= count; ++layer) {
        LayerRowState& row = rows[layer];
        row = LayerRowState{};
        row.layer = layer;
        row.visible = row.initial = get(model, layer, user) != 0;
        row.position = layer - 1;
        row.was_visible = uint8_t(layer_visible_get(model, layer, 0, 0));
        row.was_pickable = uint8_t(layer_pickable_get(model, layer));
        row.was_changeable = uint8_t(layer_changeable_get(model, layer));
    }
    for (int part = 1; part <= model->parts.count; ++part) {
        const int layer = attr_part_layer_get(model, part);
        if (layer >= 1 && layer <= count) ++rows[layer].parts;
    }
}

int qls_layer_listed(ProjectModel* model, const LayerRowState* row, int used_only)
{
    if (!used_only || row->parts > 0) return 1;
    return layer_used_by_dimensions(model, row->layer) || layer_used_by_texts(model, row->layer);
}

int qls_compare_rows(ProjectModel* model, const LayerRowState* a, const LayerRowState* b, int mode)
{
    int order = 0;
    if (mode == QLS_SORT_NAME)
        order = fmt_compare_natural(layer_name_get(model, a->layer), layer_name_get(model, b->layer));
    else if (mode == QLS_SORT_NUMBER)
        order = (a->layer > b->layer) - (a->layer < b->layer);
    else if (mode == QLS_SORT_PARTS)
        order = (a->parts < b->parts) - (a->parts > b->parts);
    else
        order = (a->position < b->position) - (a->position > b->position);
    if (order) return order;
    return (a->position > b->position) - (a->position < b->position);
}

void qls_rows_restore(ProjectModel* model, QlsSetCallback set, void* user, LayerRowState* rows)
{
    for (int layer = 1; layer <= layer_count(); ++layer) {
        LayerRowState& row = rows[layer];
        set(model, layer, row.initial, user);
        row.visible = row.initial;
        layer_visible_set(model, layer, row.was_visible);
        layer_pickable_set(model, layer, row.was_pickable);
        layer_changeable_set(model, layer, row.was_changeable);
    }
}

int opt_layer_visible_cb(ProjectModel* model, int layer, void*) { return layer_visible_get(model, layer, 0, 0); }

void opt_layer_switches_cb(ProjectModel* model, int layer, int visible, void*)
{
    const int was = layer_visible_get(model, layer, 0, 0);
    layer_visible_set(model, layer, visible);
    if (layer_visible_get(model, layer, 0, 0) != was) partvis_layer_switched(model, layer);
    layer_pickable_set(model, layer, visible);
    layer_changeable_set(model, layer, visible);
    dim_invalidate_all(model);
}

int opt_layer_selection_cmd(ProjectModel* model)
{
    if (!dlg_message_display_attached()) return 0;
    QuickLayerSelection dialog(nullptr, model, 1, opt_layer_switches_cb, opt_layer_visible_cb, nullptr, 21696);
    dialog.DoModal();
    return 0;
}
