#version 150
#include "lib/fp64.glsl"
#include "lib/clip.glsl"
#include "lib/clipout.glsl"

// Caps: each triangle turned to the winding its repeat index asks for.
layout(triangles) in;
layout(triangle_strip, max_vertices = 3) out;

flat in ivec3 vs_pens[];
flat in int vs_highlight[];
flat out int var_pen;
flat out int var_hatch_pen;
flat out int var_highlight;

void emit(int k)
{
    var_pen = vs_pens[0].x;
    var_hatch_pen = vs_pens[0].z;
    var_highlight = vs_highlight[0];
    gl_Position = gl_in[k].gl_Position;
    clip_distances_cl(gvec4(gl_Position));
    EmitVertex();
}

void main()
{
    vec3 a = gl_in[0].gl_Position.xyw, b = gl_in[1].gl_Position.xyw, c = gl_in[2].gl_Position.xyw;
    float area = determinant(mat3(a, b, c));
    bool reverse = (area >= 0.0) != (vs_pens[0].y != 0);
    emit(0);
    emit(reverse ? 2 : 1);
    emit(reverse ? 1 : 2);
    EndPrimitive();
}
