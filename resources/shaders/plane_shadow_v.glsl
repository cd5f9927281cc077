#version 150
#include "lib/fp64.glsl"
#include "lib/trafo.glsl"

in vec4 attr_vertex;
in vec4 attr_texcoord;  // homogeneous grid coordinate
uniform float uni_clip_sign;
out vec4 var_grid;
out float gl_ClipDistance[2];

void main()
{
    vec4 c = vec4(TRAFO_TOTAL * gvec4(attr_vertex.xyz, 1.0));
    var_grid = attr_texcoord;
    gl_ClipDistance[0] = uni_clip_sign * (c.w + c.z);  // near plane
    gl_ClipDistance[1] = uni_clip_sign * (c.w - c.z);  // far plane
    gl_Position = c;
}
