// Group set expansion. A group is complete when all its members are listed and all its
// child groups are complete; the counters below decide that for the examined groups
// (those holding a listed entity, and everything below them) in one pass over the model.
#include "model/selgroups.h"

#include <algorithm>

#include "core/list.h"
#include "core/membuf.h"
#include "model/entityids.h"
#include "model/grouptab.h"
#include "model/grouptree.h"
#include "model/model.h"
#include "model/worldtab.h"

namespace {

struct GroupCounts {
    int members, children, listed, complete_children;
};

// Parent index of g, 0 at the top and for a group that names itself.
int parent_of(ProjectModel* model, int g)
{
    const int p = group_parent_index(model, g);
    return p == g ? 0 : p;
}

// 1-based position of g in the ascending examined list, 0 when absent.
int position_of(const IntList* examined, int g)
{
    const int32_t* first = examined->items + 1;
    const int32_t* last = first + examined->count;
    const int32_t* at = std::lower_bound(first, last, g);
    return at != last && *at == g ? int(at - first) + 1 : 0;
}

// Adds every group below an examined one: a group is below when a walk up its parents
// meets an examined group. state: 0 unknown, 1 below, 2 not; walks are bounded.
int examined_add_subgroups(ProjectModel* model, IntList* examined)
{
    const int n = group_count(model);
    MemBuffer<unsigned char> state(int64_t(n) + 1);
    if (!state.p) return -8001;
    for (int i = 1; i <= examined->count; ++i) state.p[examined->items[i]] = 1;
    for (int g = 1; g <= n; ++g) {
        int p = g, steps = 0;
        while (p != 0 && state.p[p] == 0 && steps++ < n) p = parent_of(model, p);
        const unsigned char found = p != 0 && state.p[p] == 1 ? 1 : 2;
        for (int q = g; q != 0 && state.p[q] == 0; q = parent_of(model, q)) state.p[q] = found;
    }
    list_clear(examined);
    for (int g = 1; g <= n; ++g) {
        if (state.p[g] != 1) continue;
        const int rc = list_int_append(g, examined);
        if (rc < 0) return rc;
    }
    return 0;
}

// Members and child groups of the whole model per examined group.
void count_model(ProjectModel* model, const IntList* examined, GroupCounts* counts, int with_objects)
{
    for (int p = 1; p <= model_part_count(model); ++p)
        if (int at = position_of(examined, group_of_part(model, p))) ++counts[at].members;
    for (int o = 1; with_objects && o <= model_ngo_count(model); ++o)
        if (int at = position_of(examined, group_index_from_id(model, model_ngo_group_get(model, o))))
            ++counts[at].members;
    for (int g = 1; g <= group_count(model); ++g)
        if (int at = position_of(examined, parent_of(model, g))) ++counts[at].children;
}

// Listed members per examined group, each entity once; -1 when a listed entity's group
// was not examined (the group data changed under us).
int count_listed(ProjectModel* model, const IntList* examined, GroupCounts* counts, int kind, const IntList* list)
{
    const int n = kind == 4 ? model_part_count(model) : model_ngo_count(model);
    MemBuffer<unsigned char> seen(int64_t(n) + 1);
    if (!seen.p) return -1;
    for (int i = 1; list && i <= list->count; ++i) {
        const int e = list->items[i];
        if (e < 1 || e > n || seen.p[e]) continue;
        seen.p[e] = 1;
        const int g = group_index_from_id(model, model_owner_group_get(model, kind, e));
        if (g == 0) continue;
        const int at = position_of(examined, g);
        if (at == 0) return -1;
        ++counts[at].listed;
    }
    return 0;
}

// Step up from each group whose members are all listed while groups turn complete; a
// parent after j waits for the outer loop. Appends in discovery order, inner first.
int collect_complete(ProjectModel* model, const IntList* examined, GroupCounts* counts, IntList* out)
{
    for (int j = 1; j <= examined->count; ++j) {
        if (counts[j].listed != counts[j].members) continue;
        for (int c = j, steps = 0; counts[c].complete_children == counts[c].children && steps++ < examined->count;) {
            const int g = examined->items[c];
            const int rc = list_int_append(g, out);
            if (rc < 0) return rc;
            const int parent = parent_of(model, g);
            if (parent == 0) break;
            const int at = position_of(examined, parent);
            if (at == 0) return -1;
            ++counts[at].complete_children;
            if (at > j || counts[at].listed != counts[at].members) break;
            c = at;
        }
    }
    return 0;
}

// A group without parts stays only below a group still in the output; with objects the
// rule holds only for groups that carry objects.
void drop_detached_empty(ProjectModel* model, IntList* out, int from, int with_objects)
{
    for (int i = out->count; i > from; --i) {
        const int g = out->items[i];
        if (group_part_count(model, g) != 0) continue;
        if (with_objects && group_ngo_count(model, g) == 0) continue;
        const int parent = parent_of(model, g);
        bool kept = false;
        for (int k = from + 1; k <= out->count && parent != 0 && !kept; ++k) kept = out->items[k] == parent;
        if (!kept) list_int_remove_at(i, out);
    }
}

void reverse_from(IntList* out, int from)
{
    std::reverse(out->items + from + 1, out->items + out->count + 1);
}

int complete_groups(ProjectModel* model, IntList* out, const IntList* parts, const IntList* objects, int with_objects)
{
    const int from = out->count;
    IntList examined{};
    int rc = with_objects ? ui2_selection_owner_groups(model, &examined, parts, objects)
                          : ui2_selection_part_groups(model, &examined, parts);
    if (rc == 0 && examined.count > 0) rc = examined_add_subgroups(model, &examined);
    if (rc == 0 && examined.count > 0) {
        MemBuffer<GroupCounts> counts(int64_t(examined.count) + 1);
        rc = counts.p ? 0 : -1;
        if (rc == 0) {
            count_model(model, &examined, counts.p, with_objects);
            rc = count_listed(model, &examined, counts.p, 4, parts);
        }
        if (rc == 0 && with_objects) rc = count_listed(model, &examined, counts.p, 17, objects);
        if (rc == 0) rc = collect_complete(model, &examined, counts.p, out);
    }
    list_int_free(&examined);
    if (rc < 0) {
        list_int_free(out);
        return rc;
    }
    drop_detached_empty(model, out, from, with_objects);
    reverse_from(out, from);
    return 0;
}

}  // namespace

int ui2_selection_part_groups(ProjectModel* model, IntList* out, const IntList* parts)
{
    return ui2_groups_of_parts(model, out, parts);
}

int ui2_selection_owner_groups(ProjectModel* model, IntList* out, const IntList* parts, const IntList* objects)
{
    return group_owner_chains(model, out, parts, objects);
}

int ui2_selection_complete_groups(ProjectModel* model, IntList* out, const IntList* parts)
{
    return complete_groups(model, out, parts, nullptr, 0);
}

int ui2_selection_complete_groups_with_objects(ProjectModel* model, IntList* out, const IntList* parts,
                                               const IntList* objects)
{
    return complete_groups(model, out, parts, objects, 1);
}

int ui2_selection_outermost_complete_groups(ProjectModel* model, IntList* out, const IntList* parts)
{
    IntList complete{};
    int rc = ui2_selection_complete_groups(model, &complete, parts);
    if (rc == 0) {
        list_clear(out);
        rc = ui2_groups_outermost(model, out, &complete);
    }
    list_int_free(&complete);
    return rc;
}

int ui2_groups_outermost(ProjectModel* model, IntList* out, const IntList* groups)
{
    if (!groups || groups->count == 0) return 0;
    IntList sorted{};
    int rc = list_int_copy(&sorted, groups);
    if (rc >= 0) rc = list_int_sort_unique(&sorted);
    if (rc >= 0) {
        list_clear(out);
        for (int i = 1; i <= sorted.count && rc >= 0; ++i) {
            const int parent = parent_of(model, sorted.items[i]);
            if (parent == 0 || !list_int_sorted_contains(parent, &sorted)) rc = list_int_append(sorted.items[i], out);
        }
    }
    list_int_free(&sorted);
    return rc < 0 ? rc : 0;
}
