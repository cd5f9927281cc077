#version 150
#include "lib/fp64.glsl"
#include "lib/trafo.glsl"
#include "lib/part.glsl"
#include "lib/pen.glsl"

// Twelve floats per quad: position x, y, z (ou), glyph layer, pen, part texel x, y,
// offset x, y (mm), size x, y (mm), one unused.
uniform samplerBuffer uni_vertex_tex;
uniform float uni_factor_mm_to_px;
uniform vec2 uni_factor_px_to_dc;

out vec2 var_texcoord;
flat out int var_layer;
flat out vec4 var_color;

float quad_value(int q, int i) { return texelFetch(uni_vertex_tex, q * 12 + i).r; }

void main()
{
    int q = gl_VertexID / 4, k = gl_VertexID % 4;
    vec3 pos = vec3(quad_value(q, 0), quad_value(q, 1), quad_value(q, 2));
    var_layer = int(quad_value(q, 3));
    var_color = pen_color(int(quad_value(q, 4)));
    ivec2 pp = ivec2(quad_value(q, 5), quad_value(q, 6));
    vec2 offset = vec2(quad_value(q, 7), quad_value(q, 8));
    vec2 size = vec2(quad_value(q, 9), quad_value(q, 10));
    var_texcoord = vec2(0.0);
    vec2 c = vec2(float(((k + 1) / 2) % 2), float((k / 2) % 2));
    float m = max(max(size.x, size.y), 1e-6);
    vec2 expansion = 2.0 * (c - 0.5);  // one pixel out on each side
    var_texcoord = c * size / m + expansion / (m * uni_factor_mm_to_px);
    gl_Position = vec4(-2.0, 0.0, 0.0, 1.0);
    if (!part_visible(pp)) return;
    vec4 clip = part_to_clip(part_place(pp, pos, part_rotation(pp)));
    if (clip.w <= 0.0 || abs(clip.z) > clip.w) return;
    vec3 ndc = clip.xyz / clip.w;
    vec2 offset_px = (offset + c * size) * uni_factor_mm_to_px + expansion;
    gl_Position = vec4(ndc.xy + offset_px * uni_factor_px_to_dc, ndc.z, 1.0);
}
