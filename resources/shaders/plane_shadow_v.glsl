#version 150
#include "lib/fp64.glsl"
#include "lib/trafo.glsl"

in vec4 attr_vertex;
in vec4 attr_texcoord;  // homogeneous grid coordinate
// Per clip distance (near, far): +1 keeps the side inside the depth range, -1 the side
// outside it, 0 clips nothing (some drivers clip by every distance written, enabled or not).
uniform vec2 uni_clip_sign;
out vec4 var_grid;
out float gl_ClipDistance[2];

void main()
{
    vec4 c = vec4(TRAFO_TOTAL * gvec4(attr_vertex));  // w 0: a direction at infinity
    var_grid = attr_texcoord;
    gl_ClipDistance[0] = uni_clip_sign.x != 0.0 ? uni_clip_sign.x * (c.w + c.z) : 1.0;  // near plane
    gl_ClipDistance[1] = uni_clip_sign.y != 0.0 ? uni_clip_sign.y * (c.w - c.z) : 1.0;  // far plane
    gl_Position = c;
}
