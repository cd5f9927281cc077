#version 150
#include "lib/fp64.glsl"
#include "lib/trafo.glsl"
#include "lib/part.glsl"

in vec4 attr_vertex;
in ivec2 attr_part_pos;
in ivec4 attr_stift_indizes;  // pen, repeat index, hatch pen

flat out ivec3 vs_pens;
flat out int vs_highlight;

void main()
{
    vs_pens = attr_stift_indizes.xyz;
    if (!part_visible(attr_part_pos)) {
        vs_highlight = 0;
        gl_Position = PART_HIDDEN_POSITION;
        return;
    }
    vs_highlight = part_highlighted(attr_part_pos);
    gl_Position = part_to_clip(part_place(attr_part_pos, attr_vertex.xyz, part_rotation(attr_part_pos)));
}
