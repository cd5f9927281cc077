#version 150
#include "lib/fp64.glsl"
#include "lib/pen.glsl"
#include "lib/linetype.glsl"

flat in int var_pen;
flat in int var_linetype;
flat in float var_width_px;
in float var_pattern;
flat in float var_pattern_per_px;
noperspective in vec3 var_line_coord;
noperspective in float var_w_tilde;

uniform float uni_alpha_offset;

invariant out vec4 frag_color;

void main()
{
    float width = var_width_px;
    float d_end = max(-0.5 * min(var_line_coord.y, var_line_coord.z), -1.0);
    float d = d_end;
    if (linetype_dashed(var_linetype)) {
        float ppp = var_pattern_per_px / (var_w_tilde * var_w_tilde);
        float min_gap = 2.0 * width * ppp;
        float min_dash = width < 2.0 ? 2.0 * ppp : 0.0;
        float s = linetype_dash_distance(var_linetype, var_pattern, min_gap, min_dash);
        d = max(d, s / ppp);
    }
    float alpha;
    if (width < 2.0)
        alpha = 1.0 - smoothstep(-0.5, 0.5, d);
    else if (d <= 0.0)
        alpha = 1.0;
    else {
        float r = width / 2.0;
        float t = 0.5 * var_line_coord.x;
        float a = 1.0 - smoothstep(r - 0.5, r + 0.5, length(vec2(d, t)));
        float b = 1.0 - smoothstep(r - 0.5, r + 0.5, abs(t));
        float e = 1.0 - smoothstep(r - 0.5, r + 0.5, d_end);
        alpha = (a + 0.001) / (b * e + 0.001);
    }
    frag_color = vec4(pen_color(var_pen).rgb, alpha + uni_alpha_offset);
}
