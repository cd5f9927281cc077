// The appearance tables hand their GL names to the renderer's hooks: a freed line-type
// set and the material release queue pass each name on once, and the tables are reset
// whether a renderer listens or not.
#include "appearance/gpuhooks.h"

#include <gtest/gtest.h>

#include <vector>

#include "appearance/linetype.h"
#include "appearance/mat.h"
#include "apptest.h"
#include "model/docdefaults.h"

namespace {

// What the renderer was asked to delete.
struct Deleted {
    std::vector<uint32_t> textures;
    std::vector<uint32_t> buffers;
};
Deleted deleted;

const AppearanceGpuHooks kSpy = {
    [](const uint32_t* names) { deleted.textures.insert(deleted.textures.end(), names, names + 16); },
    [](int count, const uint32_t* handles) { deleted.buffers.insert(deleted.buffers.end(), handles, handles + count); },
    nullptr,
    nullptr,
};

// The ten built-in line types with set 2 built as the renderer leaves it.
struct Tables : AppModel {
    const AppearanceGpuHooks* saved = appearance_gpu_hooks_set(&kSpy);
    Tables()
    {
        deleted = Deleted{};
        EXPECT_EQ(linetype_defaults_set(m), 0);
        LinetypeTextureSet* set = linetype_textures_get(2);
        set->built = 1;
        for (int i = 0; i < 16; ++i) set->names[i] = uint32_t(100 + i);
        set->scale = 3;
    }
    ~Tables()
    {
        appearance_gpu_hooks_set(saved);
        linetype_table_clear(m);
        mat_table_free(m);
    }
};

TEST(GpuHooks, ABuiltLinetypeSetGivesItsNamesOnceAndResets)
{
    Tables t;
    const double dashes[2] = {1, 0.5};
    ASSERT_EQ(linetype_dashes_set(t, 2, 2, dashes), 0);
    ASSERT_EQ(deleted.textures.size(), 16u);
    EXPECT_EQ(deleted.textures.front(), 100u);
    EXPECT_EQ(deleted.textures.back(), 115u);
    const LinetypeTextureSet* set = linetype_textures_get(2);
    EXPECT_EQ(set->built, 0);
    EXPECT_EQ(set->scale, 1.0);
    ogl2_linetype_textures_free_all();
    EXPECT_EQ(deleted.textures.size(), 16u) << "sets never built have no names to delete";
}

TEST(GpuHooks, ANewDocumentReleasesTheDashTextures)
{
    Tables t;
    app_document_defaults(t, 0);
    EXPECT_EQ(deleted.textures.size(), 16u);
    EXPECT_EQ(linetype_textures_get(2)->built, 0);
}

TEST(GpuHooks, TheMaterialQueueIsHandedOverOnce)
{
    Tables t;
    for (uint32_t h : {7u, 9u}) ASSERT_EQ(mat_gpu_buffer_release(t, h), 0);
    ogl2_material_buffers_free(t);
    EXPECT_EQ(deleted.buffers, (std::vector<uint32_t>{7, 9}));
    ogl2_material_buffers_free(t);
    EXPECT_EQ(deleted.buffers.size(), 2u);
}

TEST(GpuHooks, WithoutARendererTheTablesStillReset)
{
    Tables t;
    appearance_gpu_hooks_set(nullptr);
    ogl2_linetype_textures_free_all();
    EXPECT_EQ(linetype_textures_get(2)->built, 0);
    ASSERT_EQ(mat_gpu_buffer_release(t, 7), 0);
    ogl2_material_buffers_free(t);
    int n = -1;
    const uint32_t* handles;
    mat_gpu_released_take(t, &n, &handles);
    EXPECT_EQ(n, 0) << "the queue is emptied with no one to delete it";
    EXPECT_TRUE(deleted.textures.empty() && deleted.buffers.empty());
}

}  // namespace
