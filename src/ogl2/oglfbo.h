// Off-screen drawing of the GL windows: each view renders into a texture (its
// RenderTarget) through the window's FrameBuffer (single-sample, with a multisampled twin
// when the driver allows), and the texture is then drawn onto the window. Begin/restore
// nest like a stack through a save record in the caller's frame.
#pragma once
#include "geometry/oglrect.h"

struct FrameBuffer;

enum FrameBufferBindingFlags { FBB_MULTISAMPLED = 1 };

// One per rendering context.
struct FrameBufferBinding {
    int flags;  // FBB_MULTISAMPLED: the window's pixel format has sample buffers
    int bound_kind;  // 0 window, 1 single-sample, 2 multisample framebuffer of `bound`
    FrameBuffer* bound;
    int window_samples;
};

enum FrameBufferFlags {
    FB_SINGLE_COMPLETE = 1,
    FB_SINGLE_PACKED = 2,
    FB_MULTI_COMPLETE = 4,
    FB_MULTI_PACKED = 8,
    FB_MULTI_TEXTURE = 16,  // the multisampled colour is a texture, resolved by our own draw
};

struct RenderTarget {
    int flags;  // 1: last produced through a framebuffer object
    int used_width, used_height;
    int texture_width, texture_height;
    unsigned texture;
};

struct FrameBuffer {
    int flags;  // FrameBufferFlags
    unsigned fbo, color, depth_stencil;
    int samples;  // of the multisample buffers, 0 without
    unsigned ms_fbo, ms_color, ms_depth_stencil;  // ms_color: a texture with FB_MULTI_TEXTURE
    int width, height;
    unsigned attach_kind, attach_name;  // colour attachment of the single-sample object
    int attach_level;
    RenderTarget* target;  // drawing goes there; null when none
    ViewRect rect;
};

struct RenderTargetSave {
    int bound_kind;
    FrameBuffer* bound;
    int window_samples;
    unsigned attach_kind, attach_name;
    int attach_level;
    RenderTarget* target;
    ViewRect rect;
};

// 0 when the bound framebuffer is complete, else -1.
int ogl2_fbo_complete_check();
// The status text of an incomplete framebuffer; empty for others.
const char* ogl2_fbo_status_text(unsigned status);
// Samples of the first multisample try for GL_MAX_SAMPLES (at most 4; 0 for none).
int ogl2_fbo_first_sample_try(int max_samples);
void ogl2_framebuffer_create(FrameBuffer* fb);
void ogl2_fbo_free(FrameBuffer* fb);
void ogl2_fbo_resize(FrameBuffer* fb, int width, int height);
void ogl2_fbo_attach(FrameBuffer* fb, unsigned kind, unsigned name, int level);
// Powers of two unless npot (the driver's non-power-of-two textures).
void ogl2_fbo_pow2_size_for(int* out_width, int* out_height, int width, int height, int npot);
void ogl2_fbo_pow2_size(int* out_width, int* out_height, int width, int height);
void ogl2_fbo_bind(FrameBufferBinding* binding, FrameBuffer* fb, int kind);
void ogl2_fbo_begin(FrameBufferBinding* binding, FrameBuffer* fb, RenderTarget* target, const ViewRect* rect,
                    int multisample, int preserve, RenderTargetSave* save);
void ogl2_fbo_resolve(FrameBufferBinding* binding, int with_depth);
void ogl2_fbo_restore(FrameBufferBinding* binding, const RenderTargetSave* save, int with_depth);

void ogl2_target_create(RenderTarget* target);
void ogl2_target_free(RenderTarget* target);
// -1 when the size exceeds the FrameBuffer's; else 0.
int ogl2_target_resize(RenderTarget* target, int width, int height, const FrameBuffer* fb);
// Blend 0 replace, 1 premultiplied over, 2 additive; rotation in quarter turns.
void ogl2_target_blit(const RenderTarget* target, int x, int y, int width, int height, int rotation, double alpha,
                      int blend);
// As the blit, unturned, cut to the unit square (clip type 0) or the unit circle (1)
// with a one-pixel soft edge; corners: (u, v) of the quad's four corners from the lower
// left counter-clockwise in the frame of that shape.
void ogl2_target_blit_ellipse(const RenderTarget* target, int x, int y, int width, int height, const double* corners,
                              double alpha, int blend, int clip_type);
