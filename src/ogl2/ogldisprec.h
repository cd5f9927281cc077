// What a GL view window draws: the render-flag word and the per-window values the render
// passes and the interaction layer read.
#pragma once
#include <cstdint>

// RenderFlags bits.
enum : int32_t {
    RENDER_MODEL = 0x1,
    RENDER_MARKED = 0x2,  // marked objects present
    RENDER_EDGES = 0x4,
    RENDER_POINTS = 0x8,
    RENDER_REFPOINTS = 0x10,
    RENDER_SOLID = 0x40,
    RENDER_HIDDEN_EDGES = 0x80,
    RENDER_SHADED = 0x100,
    RENDER_SHADOW_PLANE = 0x200,
    RENDER_ALL_AXES = 0x400,
    RENDER_ANTI_ALIASING = 0x800,
    RENDER_GRID = 0x1000,
    RENDER_HATCHING = 0x2000,
    RENDER_HATCH_ISLANDS = 0x4000,
    RENDER_SMALL_AXES = 0x8000,
    RENDER_MATERIALS = 0x10000,
    RENDER_GRID_CHEQUERED = 0x20000,
    RENDER_TRANSPARENCY = 0x40000,
    RENDER_XRAY = 0x80000,
    RENDER_ANIMATION = 0x100000,  // axis labels hidden
    RENDER_PANORAMA = 0x200000,
    RENDER_POINT_SHAPE = 0x400000,
};

// Render modes.
enum { RENDER_MODE_VIEW = 1, RENDER_MODE_PLOT = 2 };

struct DisplayRecord {
    int32_t render_flags;
    int32_t render_mode;
    int32_t sample_count;  // jittered samples of the accumulation; 0 = single sample
    double pen_scale;      // 1 / model scale, every frame
    double dpi;
    int32_t pixel_geometry;
    int32_t plot_options;  // 2: no visible edges
    int32_t section_number;
    double dots_factor;
    int32_t sun_setting;
    int32_t pass_flags;  // annotation output: 1 no texts, 2 no strokes or fills
};

// The initial render flags from the view options.
int32_t ogl2_render_flags_from_options();
