#version 150

// Glyph quads of a flat sheet, already placed in window pixels.
in vec2 attr_vertex;     // window pixels, y up
in vec2 attr_texcoord;   // glyph box units: the box's larger side is 1
in float attr_layer;
in vec3 attr_color;
uniform vec4 uni_viewport;  // x, y, width, height of the GL viewport

out vec2 var_texcoord;
flat out int var_layer;
flat out vec4 var_color;

void main()
{
    var_texcoord = attr_texcoord;
    var_layer = int(attr_layer + 0.5);
    var_color = vec4(attr_color, 1.0);
    gl_Position = vec4((attr_vertex - uni_viewport.xy) / uni_viewport.zw * 2.0 - 1.0, 0.0, 1.0);
}
