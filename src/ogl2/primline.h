// The batcher's lines through one small program instead of the fixed-function pipeline:
// the pen colour and dash lookups and the alpha cut of penfixed.h, done in the shader.
// The line state (program, textures, width, matrices) stays set from one run of lines
// to the next and only what differs is changed: with llvmpipe every changed state costs
// a revalidation per draw, far more than the draw of one block. Whoever draws anything
// else with GL ends the state first (the batcher's flush and free do).
#pragma once
#include <cstdint>

struct ViewTransform;

struct PrimLineDraw {
    uint32_t pen_texture;   // the pen colour texture (texel p: pen p)
    uint32_t dash_texture;  // 0: solid
    double dash_scale;      // dash distance to texture coordinate
    float width;
    int coverage;                  // multisampling: the dash alpha goes to coverage instead of the cut
    const ViewTransform* working;  // drawn with
    const ViewTransform* saved;    // loaded when the state ends
};

// Draws n vertices of the bound client arrays (position; pen on texture unit 0, dash
// distance on unit 1) as lines and leaves the line state set. 0 when the program cannot
// be built: draw them with the fixed-function pipeline then.
int ogl2_prim_lines_draw(const PrimLineDraw& d, int n);
// Ends the line state if set: program 0, the saved matrices (modelview mode), unit 0
// active, and the 1-D textures of units 0 and 1, the line width and the multisample
// alpha switches as they were before it was set.
void ogl2_prim_line_state_end();
int ogl2_prim_line_state_is_set();
// Before the shared context goes.
void ogl2_prim_line_program_free();
