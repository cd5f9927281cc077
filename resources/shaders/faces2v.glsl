#version 150
#include "lib/fp64.glsl"
#include "lib/trafo.glsl"
#include "lib/clip.glsl"
#include "lib/clipout.glsl"
#include "lib/part.glsl"

in vec4 attr_vertex;
in vec2 attr_texcoord;
in vec4 attr_normal;
in ivec2 attr_part_pos;
in ivec4 attr_stift_indizes;

out vec3 var_normal_gc;
out vec2 var_texcoord;
out float var_debug;
flat out int var_pen;
flat out int var_highlight;

invariant gl_Position;

// Every pass over the faces draws only the runs of shown parts (the store's run filter),
// so no part's bits are fetched here.
void main()
{
    var_texcoord = attr_texcoord;
    var_debug = 0.0;
    var_pen = attr_stift_indizes.x;
    var_highlight = part_highlighted(attr_part_pos);
    mat3 rotation = part_rotation(attr_part_pos);
    vec3 n = rotation * attr_normal.xyz;
    var_normal_gc = n;
    gvec4 p = part_place(attr_part_pos, attr_vertex.xyz, rotation);
    clip_distances_gc(p);
    vec4 c = part_to_clip(p);
    // Back faces lose against touching front faces: push them back by 1000 steps of a
    // 24-bit depth buffer.
    if (dot(vec3(trafo_eye_to(p.xyz)), n) >= 0.0) c.z += 1000.0 / 16777216.0 * c.w;
    gl_Position = c;
}
