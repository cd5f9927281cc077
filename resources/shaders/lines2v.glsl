#version 150
#include "lib/fp64.glsl"
#include "lib/trafo.glsl"
#include "lib/part.glsl"
#include "lib/linetype.glsl"

// The attribute locations are bound by the program table: the one-pixel edge program
// draws the same vertex arrays.
in vec4 attr_vertex;
in ivec4 attr_stift_indizes;  // pen, line type, width pen, extra width (px)
in vec4 attr_face_normal;     // zero for edges that are always drawn
in float attr_pattern_u;      // running length along the edge (ou)
in ivec2 attr_part_pos;

uniform float uni_linetype_ref_width_ou;

flat out ivec4 vs_pens;
out float vs_normal_view;
out float vs_pattern;

invariant gl_Position;

void main()
{
    vs_pens = attr_stift_indizes;
    vs_pattern = attr_pattern_u / (linetype_length(attr_stift_indizes.y) * uni_linetype_ref_width_ou);
    if (!part_visible(attr_part_pos)) {
        vs_normal_view = 1.0;
        gl_Position = PART_HIDDEN_POSITION;
        return;
    }
    mat3 rotation = part_rotation(attr_part_pos);
    gvec4 p = part_place(attr_part_pos, attr_vertex.xyz, rotation);
    vec3 n = rotation * attr_face_normal.xyz;
    vs_normal_view = dot(n, vec3(trafo_eye_to(p.xyz)));
    gl_Position = part_to_clip(p);
}
