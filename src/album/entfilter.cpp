#include "album/entfilter.h"

#include "attributes/attrcol.h"
#include "attributes/partprops.h"
#include "core/list.h"
#include "core/listpair.h"
#include "core/memheap.h"
#include "model/grouptab.h"
#include "model/model.h"
#include "model/worldtab.h"

#include <algorithm>
#include <utility>

namespace {

enum { kGroupKind = 6, kPartKind = 4, kObjectKind = 17, kChainLimit = 100 };

// The run of one kind as a list view over the pair list's ids (not owned).
IntList run_view(const IntPairList* list, int kind)
{
    int first = 1, count = 0;
    entity_filter_kind_run(list, kind, &first, &count);
    return IntList{count, count, count > 0 ? list->first + (first - 1) : nullptr};
}

// Marks every group selected (1) or not (0): selected when its id or an ancestor's id is
// in groups. Each chain is walked once; a parent still pending (a loop) ends unselected.
void mark_groups(ProjectModel* model, const IntList* groups, int* marks, int n)
{
    for (int g = 1; g <= n; ++g) marks[g] = 2;
    for (int g = 1; g <= n; ++g) {
        if (marks[g] != 2) continue;
        marks[g] = 0;
        int cur = g, result = 0;
        for (;;) {
            if (list_int_sorted_contains(group_id_from_index(model, cur), groups)) {
                result = 1;
                break;
            }
            const int parent = group_parent_index(model, cur);
            if (parent < 1 || parent > n || marks[parent] == 0 || marks[parent] == 1) {
                result = parent >= 1 && parent <= n ? marks[parent] : 0;
                break;
            }
            if (marks[parent] < 0) break;
            marks[parent] = -cur;
            cur = parent;
        }
        // Back down the chain: each group points at the child it was reached from.
        for (int k = cur; k != 0;) {
            const int child = k == g ? 0 : -marks[k];
            marks[k] = result;
            k = child;
        }
    }
}

// The order of the normalised form: kind, then id.
bool entity_filter_pair_compare(const std::pair<int32_t, int32_t>& a, const std::pair<int32_t, int32_t>& b)
{
    return a < b;
}

}  // namespace

int int_list_sort_unique(IntList* list)
{
    list_int_sort_unique(list);
    if (list->count > 0 && list->items[1] == 0) list_int_remove_at(1, list);
    return list->count;
}

int entity_filter_normalize(IntPairList* list)
{
    if (list->count <= 1 && list->last <= 1) return 0;
    const int n = list->count;
    auto* scratch = static_cast<std::pair<int32_t, int32_t>*>(mem_heap_malloc(sizeof(std::pair<int32_t, int32_t>) * size_t(n > 0 ? n : 1)));
    if (!scratch) return -1;
    int m = 0;
    for (int i = 1; i <= n; ++i)
        if (list->first[i] != 0 && list->second[i] != 0) scratch[m++] = {list->second[i], list->first[i]};
    std::sort(scratch, scratch + m, entity_filter_pair_compare);
    int out = 0;
    for (int i = 0; i < m; ++i) {
        if (i > 0 && scratch[i] == scratch[i - 1]) continue;
        ++out;
        list->second[out] = scratch[i].first;
        list->first[out] = scratch[i].second;
    }
    list->count = out;
    mem_heap_free(scratch);
    return 0;
}

void entity_filter_kind_run(const IntPairList* list, int kind, int* first, int* count)
{
    *first = 1, *count = 0;
    const int32_t* kinds = list->second;
    if (list->count <= 0 || !kinds) return;
    const int32_t* lo = std::lower_bound(kinds + 1, kinds + 1 + list->count, kind);
    const int32_t* hi = std::upper_bound(lo, kinds + 1 + list->count, kind);
    if (hi == lo) return;
    *first = int(lo - kinds);
    *count = int(hi - lo);
}

int group_chain_in_list(ProjectModel* model, int group_id, const IntList* ids)
{
    for (int steps = 0; group_id != 0 && steps < kChainLimit; ++steps) {
        if (list_int_sorted_contains(group_id, ids)) return 1;
        const int g = group_index_from_id(model, group_id);
        if (g < 1) return 0;
        group_id = group_parent_get(model, g);
    }
    return 0;
}

int entity_filter_part_selected(ProjectModel* model, int part, const IntList* part_ids, const IntList* group_ids)
{
    if (!part_ids || list_int_sorted_contains(attr_part_pid_get(model, part), part_ids)) return 1;
    return group_ids && group_chain_in_list(model, attr_part_group_get(model, part), group_ids);
}

int group_marks_collect_indexes(ProjectModel* model, const int* marks, IntList* out)
{
    out->count = 0;
    for (int g = 1; g <= group_count(model); ++g)
        if (marks[g] == 1 && list_int_append(g, out) < 0) return -8001;
    return 0;
}

int group_marks_collect_ids(ProjectModel* model, const int* marks, IntList* out)
{
    out->count = 0;
    for (int g = 1; g <= group_count(model); ++g)
        if (marks[g] == 1 && list_int_append(group_id_from_index(model, g), out) < 0) return -8001;
    list_int_sort_unique(out);
    return 0;
}

namespace {

// Appends every index 1..n whose id is in the run or whose group id is selected.
template <class Id, class Group>
int collect_members(ProjectModel* model, int n, const IntList& run, const IntList& selected, Id id, Group group,
                    IntList* out)
{
    out->count = 0;
    for (int i = 1; i <= n; ++i)
        if (list_int_sorted_contains(id(model, i), &run) || list_int_sorted_contains(group(model, i), &selected))
            if (list_int_append(i, out) < 0) return -8001;
    return 0;
}

}  // namespace

int entity_filter_resolve(ProjectModel* model, const IntPairList* list, IntList* parts, IntList* objects,
                          IntList* groups)
{
    if (list->count <= 0) return 0;
    const IntList group_run = run_view(list, kGroupKind);
    const int n = group_count(model);
    int* marks = static_cast<int*>(mem_heap_calloc(size_t(n > 0 ? n : 0) + 1, sizeof(int)));
    if (!marks) return -8001;
    if (group_run.count > 0) mark_groups(model, &group_run, marks, n);
    IntList selected{};
    int rc = groups ? group_marks_collect_indexes(model, marks, groups) : 0;
    if (rc == 0 && (parts || objects)) rc = group_marks_collect_ids(model, marks, &selected);
    mem_heap_free(marks);
    if (rc == 0 && parts)
        rc = collect_members(model, model_part_count(model), run_view(list, kPartKind), selected, attr_part_pid_get,
                             attr_part_group_get, parts);
    if (rc == 0 && objects)
        rc = collect_members(model, model_ngo_count(model), run_view(list, kObjectKind), selected,
                             model_ngo_id_from_index, model_ngo_group_get, objects);
    list_int_free(&selected);
    return rc;
}
