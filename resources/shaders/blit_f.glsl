#version 150
in vec2 var_texcoord;
uniform sampler2D uni_blit_texture;
uniform float uni_alpha;
out vec4 frag_color;

void main() { frag_color = uni_alpha * texture(uni_blit_texture, var_texcoord); }
