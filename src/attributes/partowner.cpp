/*
 * Turns a part's stored owner id into the owner's current index, giving 0 when none matches.
 */
#include "attributes/partowner.h"

#include "attributes/partprops.h"
#include "model/entityids.h"

int attr_part_owner_part_index_get(ProjectModel* model, int part)
{
    const int id = attr_part_owner_part_id_get(model, part);
    if (id <= 0) return 0;
    const int index = model_entity_index_from_id(model, 4, id);
    return index > 0 ? index : 0;
}
