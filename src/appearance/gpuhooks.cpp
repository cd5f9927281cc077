// Hooks to the renderer's GL copies of the appearance tables.
#include "appearance/gpuhooks.h"

namespace {

// The table is held by pointer and not copied, so it must stay alive for as long as it is
// installed. One table serves the whole process.
const AppearanceGpuHooks* installed = nullptr;

}  // namespace

// Handing back the old table lets a caller restore it later by installing it again.
const AppearanceGpuHooks* appearance_gpu_hooks_set(const AppearanceGpuHooks* hooks)
{
    const AppearanceGpuHooks* previous = installed;
    installed = hooks;
    return previous;
}

void appearance_gpu_linetype_textures_delete(const uint32_t* names)
{
    if (installed && installed->linetype_textures_delete) installed->linetype_textures_delete(names);
}

void appearance_gpu_material_buffers_delete(int count, const uint32_t* handles)
{
    if (installed && installed->material_buffers_delete) installed->material_buffers_delete(count, handles);
}

void appearance_gpu_pen_tables_refresh(ProjectModel* model)
{
    if (installed && installed->pen_tables_refresh) installed->pen_tables_refresh(model);
}

uint32_t appearance_gpu_picture_texture_load(const char16_t* path)
{
    // A missing table and a table with a null entry both end in 0.
    return installed && installed->picture_texture_load ? installed->picture_texture_load(path) : 0;
}
