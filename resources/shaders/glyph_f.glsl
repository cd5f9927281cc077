#version 150
#include "lib/subpixel.glsl"

in vec2 var_texcoord;
flat in int var_layer;
flat in vec4 var_color;

uniform sampler2DArray uni_glyph_bitmap_tex;  // 128 x 128 coverage with its mip chain
uniform usampler2DArray uni_glyph_grid_tex;
uniform usamplerBuffer uni_glyph_bezier_tex;

out vec4 frag_color;
out vec4 frag_extended_alpha;  // second source of dual-source blending

float bitmap_at(vec2 t, float lod) { return textureLod(uni_glyph_bitmap_tex, vec3(t, float(var_layer)), lod).r; }

void main()
{
    vec2 dx = dFdx(var_texcoord), dy = dFdy(var_texcoord);
    float lambda = 0.5 * log2(max(dot(dx, dx), dot(dy, dy)) * 128.0 * 128.0 / 9.0);
    float lod = max(lambda, 0.0);
    vec3 coverage = vec3(0.0);
    if (uni_pixel_geometry == 1 || uni_pixel_geometry == 2) {
        float s[5];
        for (int i = 0; i < 5; ++i) {
            s[i] = 0.0;
            for (int j = 0; j < 3; ++j)
                s[i] += bitmap_at(var_texcoord + (float(i) - 2.5) / 3.0 * dx + (float(j) - 1.5) / 3.0 * dy, lod);
        }
        coverage = vec3(s[0] + s[1] + s[2], s[1] + s[2] + s[3], s[2] + s[3] + s[4]) / 9.0;
    } else {
        float sum = 0.0;
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j)
                sum += bitmap_at(var_texcoord + (float(i) - 1.5) / 3.0 * dx + (float(j) - 1.5) / 3.0 * dy, lod);
        coverage = vec3(sum / 9.0);
    }
    vec4 c = subpixel_color(var_color.rgb, coverage);
    frag_color = c;
    frag_extended_alpha = vec4(coverage, c.a);
}
