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
flat in vec4 var_ends_px;
noperspective in vec2 var_px;

uniform float uni_alpha_offset;

invariant out vec4 frag_color;

// A pen below two pixels takes whole pixels, as on paper it is a solid stroke: those whose
// centre lies less than half its width (at least half a pixel) from the line along the
// screen axis the line crosses, so each column of a shallow line (row of a steep one)
// gets one or two and none is left half covered. The test uses the pixel's own centre and
// the segment's flat ends, so the fragments of a column agree.
float thin_across(float width)
{
    vec2 f = floor(var_px) + 0.5;
    vec2 a = var_ends_px.xy, d = var_ends_px.zw - a;
    bool shallow = abs(d.x) >= abs(d.y);
    float off = shallow ? f.y - (a.y + (f.x - a.x) * d.y / d.x) : f.x - (a.x + (f.y - a.y) * d.x / d.y);
    float h = 0.5 * max(width, 1.0);
    return off >= -h && off < h ? 1.0 : 0.0;
}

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
        alpha = thin_across(width) * (1.0 - smoothstep(-0.5, 0.5, d));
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
