// Stand-in until the change tracking announces materials: the update bits only.
#include "model/change.h"

#include "appearance/mat.h"

void change_material_notify(ProjectModel* model, int index, int32_t flags)
{
    if (flags & 1) mat_table_dirty_clear(model, 1 | 4);
    if (flags & 2) mat_table_dirty_clear(model, 2);
    if (flags & 0x20000) mat_dirty_clear(model, index, 1 | 2 | 4);
    if (flags & 0x40000) mat_dirty_clear(model, index, 1 | 2);
    if (flags & 0x80) mat_dirty_clear(model, index, 1);
}
