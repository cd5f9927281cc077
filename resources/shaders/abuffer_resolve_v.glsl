#version 150
// A full-viewport quad of four vertices drawn as a fan.
invariant gl_Position;

void main()
{
    const vec2 corners[4] = vec2[4](vec2(-1.0, -1.0), vec2(1.0, -1.0), vec2(1.0, 1.0), vec2(-1.0, 1.0));
    gl_Position = vec4(corners[gl_VertexID % 4], 0.0, 1.0);
}
