#include <gtest/gtest.h>

#include <deque>
#include <vector>

#include "annotation/dimcopy.h"
#include "attributes/attrcol.h"
#include "core/list.h"
#include "geomfix.h"
#include "model/modeldims.h"

namespace {

std::vector<int> items(const IntList& l) { return std::vector<int>(l.items ? l.items + 1 : nullptr, l.items ? l.items + 1 + l.count : nullptr); }

IntList list_of(const std::vector<int>& v)
{
    IntList l{};
    for (int x : v) list_int_append(x, &l);
    return l;
}

struct DimCopy : ::testing::Test {
    ProjectModel m{}, other{};
    std::deque<IntList> lists;  // stable addresses
    ~DimCopy() override
    {
        for (IntList& l : lists) list_int_free(&l);
        model_free_all(&m);
        model_free_all(&other);
    }
    const IntList* keep(const std::vector<int>& v) { return &lists.emplace_back(list_of(v)); }

    // n parts without geometry whose ids are id_base + index.
    static void parts(ProjectModel* model, int n, int id_base)
    {
        std::vector<FixPart> p(size_t(n), FixPart{0, {}, {}});
        fix_build(model, p);
        for (int i = 1; i <= n; ++i) attr_part_pid_set(model, i, id_base + i);
    }
    // A dimension of other of the kind, with a part list of those part ids when given.
    int dim(int kind, const std::vector<int>* part_ids = nullptr, int order = 0)
    {
        const int d = dim_append(&other, 0);
        dim_kind_set(&other, d, kind, 0);
        if (part_ids) {
            dim_flags_set(&other, d, 2, 0);
            dim_param_parts_set(&other, d, 0, keep(*part_ids));
            dim_param_seq_set(&other, d, 0, order);
        }
        return d;
    }
    void refer(int d, int target)
    {
        DimRef r{};
        r.kind = 7;
        r.id = int32_t(dim_id_get(&other, target, 0));
        dim_ref_set(&other, d, 0, &r, 0);
    }
};

TEST_F(DimCopy, ReferencedDimensionsComeFirstAndReferencesFollowTheirNewIds)
{
    const int a = dim(5), b = dim(4);
    refer(a, b);
    dim_last_id_set(&m, 40);
    model_dims_copy(&m, &other, keep({a, b}), 0, nullptr, DIM_COPY_MERGE, 0, nullptr, nullptr);
    ASSERT_EQ(2, dim_count_get(&m));
    EXPECT_EQ(4, dim_kind_raw_get(&m, 1, 0));
    EXPECT_EQ(5, dim_kind_raw_get(&m, 2, 0));
    EXPECT_EQ(int32_t(dim_id_get(&m, 1, 0)), dim_ref_of(&m, 2, 0, 0)->id);
    EXPECT_NE(dim_id_get(&other, b, 0), dim_id_get(&m, 1, 0));
}

TEST_F(DimCopy, APartCopyKeepsOnlyTheCopiedPartsInTheList)
{
    parts(&other, 10, 100);
    parts(&m, 2, 200);  // the copies of source parts 5 and 9
    const std::vector<int> ids = {109, 107};
    const int d = dim(5, &ids, 3);
    ASSERT_GE(model_dim_copy(&m, &other, d, 0, keep({5, 9}), DIM_COPY_PARTS, 0, nullptr, nullptr, &lists.emplace_back()),
              0);
    IntList got{};
    dim_param_part_indexes_get(&m, 1, 0, &got);
    EXPECT_EQ((std::vector<int>{2}), items(got));
    list_int_free(&got);
    EXPECT_EQ(3, dim_param_seq_get(&m, 1, 0));
}

TEST_F(DimCopy, AMergeOffsetsTheOrderAndFillsAnEmptyListWithTheIncomingParts)
{
    parts(&other, 2, 10);
    parts(&m, 5, 20);
    const std::vector<int> none, some = {11};
    const int empty = dim(5, &none, 1), kept = dim(5, &some, 2);
    model_dims_copy(&m, &other, keep({empty, kept}), 3, nullptr, DIM_COPY_MERGE, 10, nullptr, nullptr);
    ASSERT_EQ(2, dim_count_get(&m));
    // Only the incoming model's own parts: its part count bounds the walk.
    EXPECT_EQ((std::vector<int>{11, 12}), items(dim_param_peek(&m, 1, 0)->param_parts));
    EXPECT_EQ((std::vector<int>{11}), items(dim_param_peek(&m, 2, 0)->param_parts));
    EXPECT_EQ(11, dim_param_seq_get(&m, 1, 0));
    EXPECT_EQ(12, dim_param_seq_get(&m, 2, 0));
}

TEST_F(DimCopy, AFailedRemapLeavesTheCountAndDeletedSourcesAreSkipped)
{
    const int target = dim(5), d = dim(5), gone = dim(5);
    refer(d, target);  // the target is not copied: the reference has nowhere to go
    dim_kind_set(&other, gone, -1, 0);
    dim_append(&m, 0);
    IntList pairs{};
    EXPECT_EQ(-1, model_dim_copy(&m, &other, d, 0, nullptr, DIM_COPY_MERGE, 0, nullptr, nullptr, &pairs));
    EXPECT_EQ(-1, model_dim_copy(&m, &other, gone, 0, nullptr, DIM_COPY_MERGE, 0, nullptr, nullptr, &pairs));
    EXPECT_EQ(1, dim_count_get(&m));
    EXPECT_EQ(0, pairs.count);
    list_int_free(&pairs);
}

}  // namespace
