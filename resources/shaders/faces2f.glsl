#version 150
#include "lib/fp64.glsl"
#include "lib/trafo.glsl"
#include "lib/material.glsl"

in vec3 var_normal_gc;
in vec2 var_texcoord;
in float var_debug;
flat in int var_pen;
flat in int var_highlight;

out vec4 frag_color;

void main()
{
    Surface s = material_surface(var_pen, var_texcoord, true);
    frag_color = highlight_mix(evaluate_bsdf_shading(s, var_normal_gc, trafo_view_dir_at(gl_FragCoord.xy)), var_highlight);
}
