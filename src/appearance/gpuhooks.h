// The renderer keeps GL copies of the appearance tables: dash textures per line type,
// the pen lookup textures, material buffers and picture textures. The tables reach those
// copies only through these hooks, which the renderer installs when it makes its shared
// context (ogl2/oglcontext.cpp). Without them no GL copy exists, so nothing is released
// or marked and no picture gets a texture.
#pragma once
#include <cstdint>

struct ProjectModel;

struct AppearanceGpuHooks {
    // Deletes the 16 dash textures of a line type's built set.
    void (*linetype_textures_delete)(const uint32_t* names);
    // Deletes the GL buffers a material table released.
    void (*material_buffers_delete)(int count, const uint32_t* handles);
    // Marks the pen colour, width and shading textures out of date.
    void (*pen_tables_refresh)(ProjectModel* model);
    // GL texture of a picture file, loaded once into the renderer's cache; 0 when unreadable.
    uint32_t (*picture_texture_load)(const char16_t* path);
};

// Installs a table (null: none); returns the previous one.
const AppearanceGpuHooks* appearance_gpu_hooks_set(const AppearanceGpuHooks* hooks);

// The calls of the tables and the project reader; each does nothing without the hook.
void appearance_gpu_linetype_textures_delete(const uint32_t* names);
void appearance_gpu_material_buffers_delete(int count, const uint32_t* handles);
void appearance_gpu_pen_tables_refresh(ProjectModel* model);
// 0 without the hook.
uint32_t appearance_gpu_picture_texture_load(const char16_t* path);
