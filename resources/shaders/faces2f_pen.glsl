#version 150
#include "lib/fp64.glsl"
#include "lib/trafo.glsl"
#include "lib/material.glsl"

// Faces in their pens' colours (views without materials): the default block has no
// texture and no reflection, so neither is sampled.
in vec3 var_normal_gc;
flat in int var_pen;
flat in int var_highlight;

out vec4 frag_color;

void main()
{
    frag_color = highlight_mix(evaluate_bsdf_matte(pen_surface(var_pen), var_normal_gc, trafo_view_dir_at(gl_FragCoord.xy)),
                               var_highlight);
}
