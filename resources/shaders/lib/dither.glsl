// A small ordered noise added to colours, so that smooth gradients show no steps.
uniform sampler2D uni_dither_texture;

float dither_term() { return (texture(uni_dither_texture, gl_FragCoord.xy / 16.0).r - 0.5) * 0.003906; }
