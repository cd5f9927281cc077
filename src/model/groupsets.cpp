// The group sets of the UI layer, taken from the group tables.
#include "model/grouptree.h"

#include "core/list.h"
#include "core/membuf.h"
#include "model/entityids.h"
#include "model/grouptab.h"

namespace {

// Appends the group of id and its ancestors up to the first group already marked; a
// mark per group index ends parent cycles and self-parents as well as shared chains.
int chain_take(ProjectModel* model, int group_id, unsigned char* marks, IntList* out)
{
    const int n = group_count(model);
    for (int g = group_index_from_id(model, group_id); g != 0 && !marks[g] && out->count < n;
         g = group_parent_index(model, g)) {
        marks[g] = 1;
        const int rc = list_int_append(g, out);
        if (rc < 0) return rc;
    }
    return 0;
}

int chains_take(ProjectModel* model, int kind, const IntList* entities, unsigned char* marks, IntList* out)
{
    for (int i = 1; entities && i <= entities->count; ++i) {
        const int rc = chain_take(model, model_owner_group_get(model, kind, entities->items[i]), marks, out);
        if (rc < 0) return rc;
    }
    return 0;
}

}  // namespace

int group_owner_chains(ProjectModel* model, IntList* out, const IntList* parts, const IntList* objects)
{
    list_clear(out);
    MemBuffer<unsigned char> marks(int64_t(group_count(model)) + 1);
    int rc = marks.p ? 0 : -8001;
    if (rc == 0) rc = chains_take(model, 4, parts, marks.p, out);
    if (rc == 0) rc = chains_take(model, 17, objects, marks.p, out);
    if (rc == 0) rc = list_int_sort_unique(out) < 0 ? -8001 : 0;
    if (rc < 0) list_int_free(out);
    return rc;
}

int ui2_groups_of_parts(ProjectModel* model, IntList* out, const IntList* parts)
{
    return group_owner_chains(model, out, parts, nullptr) < 0 ? -1 : 0;
}
