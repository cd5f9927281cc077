// What a paint of the 3-D view asks of the scene builders: the visibility of every part
// and group, then every geometry kind, whatever the visibility update said (the frame
// draws on). Header-only: only the binaries that have a GL context link the renderer.
#pragma once

#include "ogl2/oglbuild.h"
#include "ogl2/oglrender.h"

inline void screen_build_all()
{
    constexpr uint32_t kinds =
        GEOM_FACES | GEOM_SOLID | GEOM_EDGES | GEOM_HIDDEN_EDGES | GEOM_POINTS | GEOM_REFPOINTS | GEOM_HATCH;
    ViewRenderState state{};
    ogl2_gpu_visibility_update(0, 1, 0, 0, 1, &state);
    ogl2_gpu_refresh(kinds);
}
