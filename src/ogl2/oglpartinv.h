// What the renderer drops when a part changes: its GPU records for the change's bits.
#pragma once
#include <cstdint>

struct ProjectModel;

void ogl2_part_gpu_invalidate(ProjectModel* model, int part, int32_t flags);
