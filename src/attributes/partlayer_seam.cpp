// Stand-in until parts carry their layer column: every part on layer 1.
#include "attributes/partprops.h"

#include "model/model.h"

int attr_part_layer_get(ProjectModel* model, int i) { return i >= 1 && i <= model->parts.count ? 1 : 0; }
