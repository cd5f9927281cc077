#version 150
// Depth and stencil only.
out vec4 frag_color;

void main() { frag_color = vec4(0.0); }
