// A heap project model for the length of a test or a scope, freed with everything it holds;
// defaults says whether model_create fills in the document defaults.
#pragma once
#include "model/grouptab.h"
#include "model/model.h"

#include <vector>

struct HeapModel {
    ProjectModel* m = nullptr;
    explicit HeapModel(int defaults = 1) { model_create(&m, defaults); }
    ~HeapModel() { model_release(m); }
    HeapModel(const HeapModel&) = delete;
    HeapModel& operator=(const HeapModel&) = delete;
    ProjectModel* operator->() const { return m; }
    operator ProjectModel*() const { return m; }
};

// Groups 1..n with ids 10 g, group g below the group of index parents[g - 1] (0: none),
// and the id counter past them: 0, or -1 when the table cannot grow.
inline int model_fix_groups(ProjectModel* m, const std::vector<int>& parents)
{
    const int n = int(parents.size());
    if (group_table_reserve(m, n + 2) != 0) return -1;
    group_count_set(m, n);
    for (int g = 1; g <= n; ++g) group_id_set_raw(m, g, 10 * g);
    for (int g = 1; g <= n; ++g) group_parent_set(m, g, 10 * parents[size_t(g - 1)]);
    group_last_id_sync(m);
    return 0;
}
