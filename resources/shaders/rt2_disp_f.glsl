#version 150
in vec2 var_texcoord;
uniform sampler2D uni_blit_texture;
out vec4 frag_color;

void main() { frag_color = texture(uni_blit_texture, var_texcoord); }
