#include "model/entityids.h"

#include "model/model.h"

#include <gtest/gtest.h>

#include <vector>

TEST(EntityKinds, TablesOverEveryKind)
{
    struct Row {
        int kind, parent;
        std::vector<int> children;
        int sorted, optional, purge;
    };
    std::vector<Row> rows;
    for (int k = -1; k <= 44; ++k) rows.push_back({k, 0, {}, 0, 0, 0});
    auto at = [&](int k) -> Row& { return rows[size_t(k + 1)]; };
    for (int k : {1, 2, 3, 16}) at(k).parent = 4;
    at(20).parent = 19, at(22).parent = 6, at(26).parent = 25, at(29).parent = 24;
    at(4).children = {1, 3, 2, 16}, at(6).children = {22}, at(19).children = {20}, at(24).children = {29},
    at(25).children = {26};
    for (int k : {6, 21, 28, 30, 33, 35, 41}) at(k).sorted = 1;
    for (int k : {1, 2, 3}) at(k).optional = 1;
    at(28).purge = 2, at(33).purge = 4, at(41).purge = 8, at(42).purge = 0x10, at(43).purge = 0x10;
    for (const Row& r : rows) {
        SCOPED_TRACE(r.kind);
        EXPECT_EQ(model_kind_parent(r.kind), r.parent);
        std::vector<int> children;
        for (const int* c = model_kind_children(r.kind); *c; ++c) children.push_back(*c);
        EXPECT_EQ(children, r.children);
        EXPECT_EQ(model_kind_ids_sorted(r.kind), r.sorted);
        EXPECT_EQ(model_kind_ids_optional(r.kind), r.optional);
        EXPECT_EQ(model_kind_purge_flag(r.kind, 0xFF), r.purge);
        EXPECT_EQ(model_kind_purge_flag(r.kind, 0), 0);
    }
}

TEST(EntityKinds, CounterRules)
{
    ProjectModel m{};
    // Layers: the id is the index, the counter is fixed.
    EXPECT_EQ(model_entity_index_from_id(&m, 32, 300), 0);
    EXPECT_EQ(model_entity_index_from_id(&m, 32, 17), 17);
    model_entity_last_id_set(&m, 32, 5);
    EXPECT_EQ(model_entity_last_id(&m, 32), 256);
    EXPECT_EQ(model_entity_count(&m, 32), 256);
    // Auxiliary lines: id = index whether or not the line exists.
    EXPECT_EQ(model_entity_index_from_id(&m, 36, 5), 5);
    EXPECT_EQ(model_entity_last_id(&m, 36), 0);
    // The text counter only rises, and only while texts exist.
    model_entity_last_id_set(&m, 5, 10);
    EXPECT_EQ(model_entity_last_id(&m, 5), 0);
    m.annotation.text_count = 1;
    model_entity_last_id_set(&m, 5, 10);
    model_entity_last_id_set(&m, 5, 3);
    EXPECT_EQ(model_entity_last_id(&m, 5), 10);
    // The second edge code shares the edge counter and cannot set it.
    model_entity_last_id_set(&m, 2, 42);
    model_entity_last_id_set(&m, 37, 7);
    EXPECT_EQ(model_entity_last_id(&m, 37), 42);
    model_entity_last_id_set(&m, 38, 9);
    EXPECT_EQ(model_entity_last_id(&m, 38), 9);
    EXPECT_EQ(model_entity_last_id(&m, 44), 0);
    EXPECT_EQ(model_entity_count(&m, -1), 0);
    int first = -5, last = -5;
    model_entity_child_range(&m, 44, 0, &first, &last);
    EXPECT_EQ(first, 1);
    EXPECT_EQ(last, 0);
    model_free_all(&m);
}
