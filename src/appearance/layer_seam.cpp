// Least bodies of the layer and light services until their tables land: the layer
// rows come from the model's flag words, album views share the model's row, and no
// part is a light.
#include "appearance/apptables.h"

#include "model/model.h"

namespace {
int layer_bit(ProjectModel* model, int layer, int bit)
{
    return layer >= 1 && layer <= 256 ? (model->appearance.layer_flags[layer] >> bit) & 1 : 0;
}
}  // namespace

int layer_visible_get(ProjectModel* model, int layer, int, int) { return layer_bit(model, layer, 0); }
int layer_pickable_get(ProjectModel* model, int layer) { return layer_bit(model, layer, 1); }
int layer_changeable_get(ProjectModel* model, int layer) { return layer_bit(model, layer, 2); }
int scene_light_is_light(ProjectModel*, int) { return 0; }
int scene_light_is_marker(ProjectModel*, int) { return 0; }
