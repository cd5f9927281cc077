#version 150
uniform vec4 uni_texcoo_box;  // xmin, xmax, ymin, ymax
uniform int uni_rotation_int;  // quarter turns
out vec2 var_texcoord;

void main()
{
    const vec2 corners[4] = vec2[4](vec2(-1.0, -1.0), vec2(1.0, -1.0), vec2(1.0, 1.0), vec2(-1.0, 1.0));
    int i = gl_VertexID % 4;
    vec4 b = uni_texcoo_box;
    vec2 tc[4] = vec2[4](b.xz, b.yz, b.yw, b.xw);
    var_texcoord = tc[i];
    gl_Position = vec4(corners[(i + (uni_rotation_int % 4 + 4) % 4) % 4], 0.0, 1.0);
}
