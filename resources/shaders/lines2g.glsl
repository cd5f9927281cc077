#version 150
#include "lib/fp64.glsl"
#include "lib/trafo.glsl"
#include "lib/clip.glsl"
#include "lib/clipout.glsl"
#include "lib/pen.glsl"
#include "lib/extrude.glsl"

layout(lines) in;
layout(triangle_strip, max_vertices = 4) out;

flat in ivec4 vs_pens[];
in float vs_normal_view[];
in float vs_pattern[];

void main()
{
    // Conditional edges show only where the face turns from the eye (a silhouette);
    // hidden parts and zero normals give the same sign on both ends and vanish too.
    if (vs_normal_view[0] * vs_normal_view[1] > 0.0) return;
    ivec4 pens = vs_pens[0];
    float width = pen_width_px(pens.z) + float(pens.w);
    clip_and_extrude(gl_in[0].gl_Position, gl_in[1].gl_Position, vs_pattern[0], vs_pattern[1], pens.x, pens.y,
                     width, -1);
}
