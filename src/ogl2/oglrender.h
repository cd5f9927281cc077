// The display record of a view window and the working record of one render of one
// view: what the frame preparation fills and every pass reads.
#pragma once
#include <cstdint>

#include "model/clipbox.h"

// Bits of the render-flag word.
enum RenderFlags : uint32_t {
    RF_MODEL = 0x1,
    RF_MARKED = 0x2,
    RF_EDGES = 0x4,
    RF_POINTS = 0x8,
    RF_REFPOINTS = 0x10,
    RF_SOLID = 0x40,
    RF_HIDDEN_EDGES = 0x80,
    RF_SHADED = 0x100,
    RF_SHADOW_PLANE = 0x200,
    RF_ALL_AXES = 0x400,
    RF_ANTI_ALIAS = 0x800,
    RF_GRID = 0x1000,
    RF_HATCHING = 0x2000,
    RF_SMALL_AXES = 0x8000,
    RF_MATERIALS = 0x10000,
    RF_CHEQUERED = 0x20000,
    RF_TRANSPARENCY = 0x40000,
    RF_XRAY = 0x80000,
    RF_ANIMATION = 0x100000,
    RF_POINT_SHAPE = 0x400000,
};

struct DisplayRecord {
    uint32_t render_flags;
    int32_t render_mode;   // 1 interactive 3-D view, 2 model cut-out of a plot sheet
    int32_t sample_count;
    double pen_scale;
    double dpi;
    int32_t plot_options;  // 0x2: no visible edges and no section lines
    int32_t section_number;
    double dots_factor;
    int32_t sun_setting;
    int32_t background;    // background kind of the view
};

struct AxisSegment {
    int32_t axis;  // 1..3, 0 empty
    double p[4];
    double q[4];
};

struct ViewRenderState {
    int32_t explode_active;
    double explode[3];
    double pattern_length;
    double depth_range;
    AxisSegment axis_sets[18];  // 3 + 3 + 6 + 3 + 3
    float axis_colors[4][3];
    double edge_pen_width;
    int32_t abuffer_wanted;
    int32_t transparency_split;
    ClipBox clip;
    int32_t call_count;        // of the last visibility update
    int32_t skip_special;      // leave out special parts
};

// 1 when any side of the clip box is active.
inline int ogl2_clip_box_active(const ClipBox& clip) { return (clip.flags & 0x3F) != 0; }
