#include "model/worldtab.h"

#include "album/albumtables.h"
#include "app/options.h"

// The model does not keep design worlds yet: nothing can be appended.
int model_world_add(ProjectModel*)
{
    return -8004;
}

void model_world_set_id(ProjectModel*, int, int) {}

AttrStore* model_world_attrs(ProjectModel*)
{
    return nullptr;
}

int model_world_matches(ProjectModel* model, int world, int sheet, int entity)
{
    if (entity == 0) return world == opt_current_world_get(model);
    return world == sheet_entity_world(model, sheet, entity);
}
