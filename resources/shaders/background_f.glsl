#version 150
#include "lib/dither.glsl"

in vec2 var_texcoord;
uniform vec4 uni_color_bl, uni_color_br, uni_color_tl, uni_color_tr;
out vec4 frag_color;

void main()
{
    vec3 bottom = mix(uni_color_bl.rgb, uni_color_br.rgb, var_texcoord.x);
    vec3 top = mix(uni_color_tl.rgb, uni_color_tr.rgb, var_texcoord.x);
    frag_color = vec4(mix(bottom, top, var_texcoord.y) + vec3(dither_term()), 1.0);
}
