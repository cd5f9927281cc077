#version 150
// The mean of a multisampled texel's samples, summed in sample order and scaled once as
// the driver's own resolve does, so that both write the same bytes.
uniform sampler2DMS uni_blit_texture;
uniform int uni_sample_count;
out vec4 frag_color;

void main()
{
    ivec2 p = ivec2(gl_FragCoord.xy);
    vec4 sum = texelFetch(uni_blit_texture, p, 0);
    for (int i = 1; i < uni_sample_count; ++i) sum += texelFetch(uni_blit_texture, p, i);
    frag_color = sum * (1.0 / float(uni_sample_count));
}
