#version 150
in vec2 var_texcoord;
in vec2 var_ellipcoord;
uniform sampler2D uni_blit_texture;
uniform float uni_clip_type;  // 0 rectangle, 1 ellipse
uniform float uni_alpha;
out vec4 frag_color;

void main()
{
    vec2 e = var_ellipcoord;
    float r = mix(max(abs(e.x), abs(e.y)), length(e), uni_clip_type);
    float s = length(vec2(dFdx(r), dFdy(r)));
    float alpha = 1.0 - smoothstep(1.0 - s / 2.0, 1.0 + s / 2.0, r);
    frag_color = uni_alpha * alpha * texture(uni_blit_texture, var_texcoord);
}
