// The working record of one render of one view: what the frame preparation fills and
// every pass reads.
#pragma once
#include <cstdint>

#include "model/clipbox.h"
#include "ogl2/ogldisprec.h"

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
