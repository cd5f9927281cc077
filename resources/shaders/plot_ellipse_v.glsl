#version 150
in vec4 attr_vertex;
in vec2 attr_texcoord;
in vec2 attr_ellipcoord;
out vec2 var_texcoord;
out vec2 var_ellipcoord;

void main()
{
    var_texcoord = attr_texcoord;
    var_ellipcoord = attr_ellipcoord;
    gl_Position = attr_vertex;
}
