#version 150
#include "lib/pano.glsl"

in vec2 var_clip_xy;
uniform sampler2D uni_pano_texture;
out vec4 frag_color;

void main()
{
    vec2 uv = pano_coord(pano_direction(var_clip_xy));
    // Keep the image's seam out of the view: u within half a turn of the centre's u.
    float uc = pano_coord(pano_direction(vec2(0.0))).x;
    uv.x = mod(uv.x - uc + 0.5, 1.0) + uc - 0.5;
    frag_color = vec4(texture(uni_pano_texture, uv).rgb, 1.0);
}
