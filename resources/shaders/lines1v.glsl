#version 150
#include "lib/fp64.glsl"
#include "lib/trafo.glsl"
#include "lib/clip.glsl"
#include "lib/part.glsl"
#include "lib/pen.glsl"

// Solid edges one pixel wide, drawn as plain lines without a geometry stage. The near
// plane is one more clip distance, as the widened edges clip by it under depth clamping;
// the pass uses this program only while a slot is left for it.
in vec4 attr_vertex;
in ivec4 attr_stift_indizes;  // pen, line type, width pen, extra width (px)
in ivec2 attr_part_pos;

#ifndef OGL2_NO_CLIP_OUT
out float gl_ClipDistance[OGL2_CLIP_MAX];
#else
out float gl_ClipDistance[1];
#endif

flat out vec4 var_color;

invariant gl_Position;

void main()
{
    var_color = pen_color(attr_stift_indizes.x);
    // A pen of no width draws nothing, as with the widened edges. Hidden parts are left
    // out by the store's run filter before any vertex is fetched.
    vec4 p = PART_HIDDEN_POSITION;
    if (pen_width_px(attr_stift_indizes.z) >= 0.1)
        p = part_to_clip(part_place(attr_part_pos, attr_vertex.xyz, part_rotation(attr_part_pos)));
    gl_Position = p;
    // Every slot written: software GL clips by each distance a stage writes.
    int n = clip_count();
    for (int i = 0; i < gl_ClipDistance.length(); ++i)
        gl_ClipDistance[i] = i < n ? float(dot(gvec4(p), CLIP_PLANE_CL(i))) : p.z + p.w;
}
