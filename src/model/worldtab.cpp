#include "model/worldtab.h"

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
