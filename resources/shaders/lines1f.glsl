#version 150

flat in vec4 var_color;

uniform float uni_alpha_offset;

invariant out vec4 frag_color;

void main()
{
    // Whole coverage, as inside a widened edge: the pass's alpha test or alpha to
    // coverage then treats both kinds alike.
    frag_color = vec4(var_color.rgb, 1.0 + uni_alpha_offset);
}
