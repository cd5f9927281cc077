#version 150
#include "lib/fp64.glsl"
#include "lib/trafo.glsl"
#include "lib/part.glsl"

in vec4 attr_vertex;
in vec2 attr_texcoord;
in vec4 attr_normal;
in ivec2 attr_part_pos;
in ivec4 attr_stift_indizes;

invariant gl_Position;

void main()
{
    if (!part_visible(attr_part_pos)) {
        gl_Position = PART_HIDDEN_POSITION;
        return;
    }
    gl_Position = part_to_clip(part_place(attr_part_pos, attr_vertex.xyz, part_rotation(attr_part_pos)));
}
