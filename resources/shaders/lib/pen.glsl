// Pen tables, indexed by pen number.
uniform sampler1D uni_stift_color_tex;
uniform sampler1D uni_stift_width_px_tex;

vec4 pen_color(int pen) { return texelFetch(uni_stift_color_tex, pen, 0); }
float pen_width_px(int pen) { return texelFetch(uni_stift_width_px_tex, pen, 0).r; }
