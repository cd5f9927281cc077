#version 150
#include "lib/pano.glsl"
#include "lib/srgb.glsl"
#include "lib/dither.glsl"

in vec2 var_clip_xy;
uniform vec3 uni_pano_north_linear_srgb;
uniform vec3 uni_pano_south_linear_srgb;
out vec4 frag_color;

void main()
{
    float v = pano_coord(pano_direction(var_clip_xy)).y;
    vec3 linear = clamp(mix(uni_pano_north_linear_srgb, uni_pano_south_linear_srgb, v), 0.0, 1.0);
    frag_color = vec4(srgb_encode(linear) + vec3(dither_term()), 1.0);
}
