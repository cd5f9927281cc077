// The parts a section shows: its body ids as part indexes.
#include "annotation/sectbox.h"

#include "annotation/secttab.h"
#include "core/list.h"
#include "model/entityids.h"

int sect_parts_get(ProjectModel* model, int section, IntList* out)
{
    list_clear(out);
    const AssocSection* s = section >= 1 && section <= sect_count_get(model) ? sect_get(model, section) : nullptr;
    for (int k = 1; s && k <= s->body_ids.count; ++k) {
        const int part = model_entity_index_from_id(model, 4, s->body_ids.items[k]);
        if (part > 0 && list_int_append(part, out) < 0) return -8001;
    }
    return 0;
}
