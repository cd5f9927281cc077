// Section caps and section lines where the clip box cuts the model. The box's front
// faces mark the stencil (bit 0x8); each closed solid, cut by the visible planes,
// toggles bit 0x4 with its back faces and caps (bit 0x2) where an odd count lies behind
// the box; the box's depth then closes the caps. Stencil bits: 0x2 cap, 0x4 parity,
// 0x8 inside the box.
#pragma once
#include <cstdint>

struct ViewRenderState;
struct GpuObjectStore;
struct ShaderProgram;
struct GpuChunkInfo;

enum : int {
    CLIPBOX_STENCIL_MARK = 0,   // the box's front faces set bit 0x8
    CLIPBOX_STENCIL_CLOSE = 1,  // the box's depth over the caps; bit 0x8 cleared
    CLIPBOX_STENCIL_DEPTH = 2,  // the box's depth, offset, over the caps (before the depth pre-pass)
};

// One of the modes above; nothing without the box program.
void ogl2_pass_clip_box_stencil(const ViewRenderState* state, int mode);
// The caps of the closed solids (geometry kind 0x80); with_colour 0 changes only the
// stencil. 0, -1 without the program.
int ogl2_pass_section_faces(GpuObjectStore* store, uint32_t render_flags, const ViewRenderState* state,
                            int with_colour);
// The lines where the clip planes cut the faces; nothing without the program.
void ogl2_pass_section_lines(GpuObjectStore* store, const ViewRenderState* state);
void ogl2_vao_setup_sect_faces(const ShaderProgram* p, const GpuChunkInfo& c, const int32_t* key, int* top);
