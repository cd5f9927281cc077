#version 150
out vec2 var_clip_xy;
invariant gl_Position;

void main()
{
    const vec2 corners[4] = vec2[4](vec2(-1.0, -1.0), vec2(1.0, -1.0), vec2(1.0, 1.0), vec2(-1.0, 1.0));
    var_clip_xy = corners[gl_VertexID % 4];
    gl_Position = vec4(var_clip_xy, 0.0, 1.0);
}
