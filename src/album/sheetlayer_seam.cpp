// Stand-in until album view entities carry their layer rows: a view shares the model's
// visible row.
#include "album/albumtables.h"

#include "appearance/layer.h"
#include "model/model.h"

const char* sheet_entity_layer_flags(ProjectModel* model, int, int)
{
    return model->appearance.layers.rows[LAYER_ROW_VISIBLE];
}
