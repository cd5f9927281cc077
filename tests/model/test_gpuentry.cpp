// The document's GPU records free their GL objects only through the GPU hooks, and reset
// themselves the same way with or without a renderer.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "core/liststr.h"

#include "model/change.h"
#include "model/gpuentry.h"
#include "model/gpuhook.h"
#include "model/grouptab.h"
#include "model/interstate.h"
#include "model/model.h"
#include "model/parttab.h"

namespace {

// What the renderer was asked to do, in order: a letter per call, then its arguments.
struct GpuCall {
    char what;  // c context, b buffer delete, r slot release, f slot free, s store free, o overlay
    const void* store;
    int a, b;
};
std::vector<GpuCall> calls;

const ModelGpuHooks recording = {
    [] { calls.push_back({'c', nullptr, 0, 0}); return 0; },
    [](uint32_t buffer) { calls.push_back({'b', nullptr, int(buffer), 0}); },
    [](GpuObjectStore* s, int id, int slot) { calls.push_back({'r', s, id, slot}); },
    [](GpuObjectStore* s, int id, int slot) { calls.push_back({'f', s, id, slot}); },
    [](GpuObjectStore* s) { calls.push_back({'s', s, 0, 0}); },
    [] { calls.push_back({'o', nullptr, 0, 0}); },
};

struct GpuEntryTest : ::testing::Test {
    ProjectModel* model = model_static();

    void SetUp() override
    {
        calls.clear();
        for (int i = 0; i < 2; ++i) ASSERT_EQ(model_part_append(model, 0, 0, 1, 0), i + 1);
    }
    void TearDown() override { model_free_all(model); }

    // Part 2 with a slot {5, 3}, the given kinds built, a pen cached and a mesh buffer.
    PartGpuEntry* shown(uint32_t built)
    {
        PartGpuEntry* e = ogl2_part_gpu_entry_get(model, 2);
        if (!e) return nullptr;
        e->entry_id = 5;
        e->slot = 3;
        e->built = built;
        e->widest_pen = 9;
        e->mesh.buffer.buffer = 77;
        return e;
    }
};

}  // namespace

TEST_F(GpuEntryTest, ReleaseAndInvalidationReachTheRendererThroughTheHooks)
{
    const ModelGpuHooks* old = model_gpu_hooks_set(&recording);
    PartGpuEntry* e = shown(PART_GPU_EDGES);
    ASSERT_NE(e, nullptr);
    ogl2_part_gpu_invalidate(model, 2, CHANGE_GEOMETRY);
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_EQ(calls[0].what, 'c');
    EXPECT_EQ(calls[1].what, 'r') << "the edges die with the slot's geometry";
    EXPECT_EQ(calls[1].store, &model->gpu);
    EXPECT_EQ(calls[1].a, 5);
    EXPECT_EQ(calls[1].b, 3);
    EXPECT_EQ(calls[2].what, 'b');
    EXPECT_EQ(calls[2].a, 77);
    EXPECT_EQ(e->entry_id, 5u) << "invalidation keeps the slot";

    calls.clear();
    e = shown(PART_GPU_FACES);
    ogl2_part_gpu_release(model, 2);
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_EQ(calls[1].what, 'b');
    EXPECT_EQ(calls[2].what, 'f');
    EXPECT_EQ(calls[2].a, 5);
    EXPECT_EQ(calls[2].b, 3);

    calls.clear();
    model_free_all(model);
    // The store goes; the marker points' batch after it, with the points.
    const auto store_free =
        std::find_if(calls.begin(), calls.end(), [](const GpuCall& c) { return c.what == 's'; });
    ASSERT_NE(store_free, calls.end());
    EXPECT_EQ(store_free->store, &model->gpu);
    EXPECT_EQ(calls.back().what, 'o');
    EXPECT_EQ(model_gpu_hooks_set(old), &recording);
}

TEST_F(GpuEntryTest, WithoutARendererTheRecordsStillReset)
{
    PartGpuEntry* e = shown(PART_GPU_FACES | PART_GPU_EDGES);
    ASSERT_NE(e, nullptr);
    ogl2_part_gpu_invalidate(model, 2, CHANGE_MATERIAL);
    EXPECT_EQ(e->built, 0u) << "the faces' geometry takes the slot's other kinds with it";
    EXPECT_EQ(e->entry_id, 5u);
    EXPECT_EQ(e->widest_pen, 9u);
    EXPECT_EQ(e->mesh.buffer.buffer, 0u);
    ogl2_part_gpu_release(model, 2);
    EXPECT_EQ(e->entry_id, 0u);
    EXPECT_EQ(e->widest_pen, 0u);
    EXPECT_TRUE(calls.empty());
}

TEST_F(GpuEntryTest, AGroupsGeometryOrDeletionReleasesItsGpuObject)
{
    ASSERT_EQ(group_table_reserve(model, 4), 0);
    group_count_set(model, 2);
    GrowArr<GroupGpuEntry>& gpu = model->groups.gpu;
    ASSERT_GE(gpu.last, 2);
    const ModelGpuHooks* old = model_gpu_hooks_set(&recording);
    struct Row {
        const char* what;
        int32_t flags;
        bool released;
    } rows[] = {
        {"geometry", CHANGE_GEOMETRY, true},
        {"deleted", CHANGE_DELETED, true},
        {"visibility", CHANGE_VISIBILITY, false},
        {"created", CHANGE_CREATED, false},
    };
    for (const Row& r : rows) {
        calls.clear();
        gpu.items[1] = GroupGpuEntry{4, 1, PART_GPU_REFPOINTS};
        gpu.items[2] = GroupGpuEntry{6, 2, PART_GPU_REFPOINTS};
        change_group_notify(model, 2, r.flags);
        if (r.released) {
            ASSERT_EQ(calls.size(), 2u) << r.what;
            EXPECT_EQ(calls[0].what, 'c') << r.what << ": with the shared context current";
            EXPECT_EQ(calls[1].what, 'r') << r.what;
            EXPECT_EQ(calls[1].a, 6) << r.what;
            EXPECT_EQ(calls[1].b, 2) << r.what;
            EXPECT_EQ(gpu.items[2].built, 0) << r.what;
        } else {
            EXPECT_TRUE(calls.empty()) << r.what;
            EXPECT_EQ(gpu.items[2].built, PART_GPU_REFPOINTS) << r.what;
        }
        EXPECT_EQ(gpu.items[1].built, PART_GPU_REFPOINTS) << r.what << ": the other group keeps its object";
    }
    EXPECT_EQ(model_gpu_hooks_set(old), &recording);
}

// The renderer keeps a batch of its own for the temporary marker points: freeing them
// (a new project) has it dropped, or the old points stay on screen.
TEST_F(GpuEntryTest, FreeingTheMarkerPointsDropsTheRenderersBatch)
{
    const ModelGpuHooks* old = model_gpu_hooks_set(&recording);
    PointLabelList& m = model->interaction.marker_points;
    ASSERT_EQ(list_point_label_append(1, 2, 3, 16, nullptr, &m), 1);
    ASSERT_EQ(list_point_label_append(4, 5, 6, 16, nullptr, &m), 2);
    calls.clear();
    sel_marker_points_free(model);
    model_gpu_hooks_set(old);
    EXPECT_EQ(m.count, 0);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].what, 'o');
}
