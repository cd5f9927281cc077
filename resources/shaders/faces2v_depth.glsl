#version 150
#include "lib/fp64.glsl"
#include "lib/trafo.glsl"
#include "lib/clip.glsl"
#include "lib/clipout.glsl"
#include "lib/part.glsl"

// The faces for depth and stencil only, from the welded stream: a part's texel and the
// position, nothing to shade by. Places and clips as the face program does.
in vec4 attr_vertex;
in ivec2 attr_part_pos;

invariant gl_Position;

void main()
{
    gvec4 p = part_place(attr_part_pos, attr_vertex.xyz, part_rotation(attr_part_pos));
    clip_distances_gc(p);
    gl_Position = part_to_clip(p);
}
