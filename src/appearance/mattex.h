// The texture picture of a material as the renderer loads it.
#pragma once
#include <cstdint>

struct ProjectModel;

// GL texture name of the material's texture picture, loaded through the renderer's
// texture cache; 0 when it has none or it cannot be loaded.
uint32_t mat_texture_load(ProjectModel* model, int material);
