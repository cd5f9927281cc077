#version 150
#include "lib/subpixel.glsl"

// Glyphs whose bitmap texels all cover over a third of a pixel, where the glyph stage
// would read the bitmap only: one trilinear look-up at the pixel's own footprint in
// place of its nine-sample box, for flat sheets of many small texts. Without the
// outline's loops a software rasteriser shades these pixels many times faster.
in vec2 var_texcoord;
flat in int var_layer;
flat in vec4 var_color;

uniform sampler2DArray uni_glyph_bitmap_tex;  // 128 x 128 coverage with its mip chain

out vec4 frag_color;
out vec4 frag_extended_alpha;

void main()
{
    vec2 dx = dFdx(var_texcoord), dy = dFdy(var_texcoord);
    // The nine-sample box's level plus log2(3): the level whose texel is a pixel.
    float lambda = 0.5 * log2(max(dot(dx, dx), dot(dy, dy)) * 128.0 * 128.0);
    float covered = textureLod(uni_glyph_bitmap_tex, vec3(var_texcoord, float(var_layer)), max(lambda, 1.5849625)).r;
    vec3 coverage = vec3(covered);
    vec4 c = subpixel_color(var_color.rgb, coverage);
    frag_color = c;
    frag_extended_alpha = vec4(coverage, c.a);
}
