#version 150
in vec4 attr_vertex;
in vec2 attr_texcoord;
out vec2 var_texcoord;

void main()
{
    var_texcoord = attr_texcoord;
    gl_Position = attr_vertex;
}
