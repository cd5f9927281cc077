#version 150
#extension GL_ARB_shader_bit_encoding : require
#include "lib/fp64.glsl"
#include "lib/trafo.glsl"
#include "lib/part.glsl"
#include "lib/linetype.glsl"
#include "lib/clip.glsl"
#include "lib/clipout.glsl"
#include "lib/pen.glsl"
#include "lib/lineseg.glsl"

// Each edge is a quad of four vertices (vertex id = 4 * edge + corner) drawn without vertex
// arrays: every vertex reads both ends of its edge from the chunk's words, clips and widens
// the segment as a whole and keeps its own corner. Software GL shades vertices much faster
// than it runs a geometry stage, and the store keeps one record of two ends per edge.
// One end: position (3 floats), pattern length (ou), pens (pen, line type, width pen,
// extra px as bytes), part texel (2 shorts), then the face normal (none, one packed word
// or three floats).
uniform usamplerBuffer uni_edge_words;
uniform int uni_edge_end_words;
uniform float uni_linetype_ref_width_ou;

uint edge_word(int end, int i)
{
    return texelFetch(uni_edge_words, ((gl_VertexID >> 2) * 2 + end) * uni_edge_end_words + i).r;
}

float edge_float(int end, int i) { return uintBitsToFloat(edge_word(end, i)); }

// Zero for edges that are always drawn; packed as signed 10-bit normalised.
vec3 edge_normal(int end)
{
    if (uni_edge_end_words == 7) {
        int w = int(edge_word(end, 6));
        vec3 n = vec3(float((w << 22) >> 22), float((w << 12) >> 22), float((w << 2) >> 22)) / 511.0;
        return max(n, vec3(-1.0));
    }
    if (uni_edge_end_words == 9) return vec3(edge_float(end, 6), edge_float(end, 7), edge_float(end, 8));
    return vec3(0.0);
}

void main()
{
    gl_Position = PART_HIDDEN_POSITION;
    uint pw = edge_word(0, 4);
    ivec4 pens = ivec4(int(pw & 0xffu), int((pw >> 8) & 0xffu), int((pw >> 16) & 0xffu), int(pw >> 24));
    int tw = int(edge_word(0, 5));
    ivec2 part_pos = ivec2((tw << 16) >> 16, tw >> 16);
    if (!part_visible(part_pos)) return;
    mat3 rotation = part_rotation(part_pos);
    vec4 p[2];
    float normal_view[2], pattern[2];
    for (int end = 0; end < 2; ++end) {
        gvec4 g = part_place(part_pos, vec3(edge_float(end, 0), edge_float(end, 1), edge_float(end, 2)), rotation);
        normal_view[end] = dot(rotation * edge_normal(end), vec3(trafo_eye_to(g.xyz)));
        p[end] = part_to_clip(g);
        pattern[end] = edge_float(end, 3) / (linetype_length(pens.y) * uni_linetype_ref_width_ou);
    }
    // Conditional edges show only where the face turns from the eye (a silhouette); zero
    // normals draw always.
    if (normal_view[0] * normal_view[1] > 0.0) return;
    float width = pen_width_px(pens.z) + float(pens.w);
    LineCorner c;
    if (!line_clip(p[0], p[1], pattern[0], pattern[1], -1)) return;
    if (!line_corner(p[0], p[1], pattern[0], pattern[1], width, gl_VertexID & 3, c)) return;
    line_corner_out(c, pens.x, pens.y, width);
}
