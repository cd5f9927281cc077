// Framebuffers of the GL windows: how a window's drawing is bound.
#pragma once

struct FrameBuffer;

enum FrameBufferBindingFlags { FBB_MULTISAMPLED = 1 };

// One per rendering context.
struct FrameBufferBinding {
    int flags;  // FBB_MULTISAMPLED: the window's pixel format has sample buffers
    int bound_kind;  // 0 window, 1 single-sample, 2 multisample framebuffer of `bound`
    FrameBuffer* bound;
    int window_samples;
};
