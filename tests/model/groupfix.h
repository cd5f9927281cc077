// A model of parts (one point each) and named groups built in place for the group,
// visibility and extents tests. Group g gets the id 10 g; part p the id 100 + p.
#pragma once
#include "attributes/attrcol.h"
#include "geomfix.h"
#include "model/grouptab.h"
#include "model/model.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

struct GroupFix : ::testing::Test {
    ProjectModel m{};
    ~GroupFix() override { model_free_all(&m); }

    // n parts; point i of the model at coords[i - 1] when given.
    void parts(int n, const std::vector<std::array<double, 3>>& coords = {})
    {
        fix_build(&m, std::vector<FixPart>(size_t(n), FixPart{1, {}, {}}), coords);
        for (int p = 1; p <= n; ++p) attr_part_pid_set(&m, p, 100 + p);
    }

    // Groups by (name, parent index); an empty name leaves the group unnamed.
    void groups(const std::vector<std::pair<std::u16string, int>>& list)
    {
        const int n = int(list.size());
        ASSERT_EQ(group_table_reserve(&m, n + 2), 0);
        group_count_set(&m, n);
        for (int g = 1; g <= n; ++g) {
            group_id_set_raw(&m, g, 10 * g);
            if (!list[size_t(g - 1)].first.empty()) attr_group_name_set(&m, g, list[size_t(g - 1)].first.c_str());
        }
        for (int g = 1; g <= n; ++g) group_parent_set(&m, g, 10 * list[size_t(g - 1)].second);
        group_last_id_sync(&m);
    }

    void part_in(int p, int g) { attr_columns_group_set(&m.part_attrs, m.parts.slots + 2, p, 10 * g); }
};
