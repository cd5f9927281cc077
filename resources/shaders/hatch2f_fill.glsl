#version 150
#include "lib/pen.glsl"
#include "lib/linetype.glsl"

#define SCHRAFFUR_SCHRAEG 1
#define SCHRAFFUR_GEKREUZT 2
#define SCHRAFFUR_HOEHE 3
#define SCHRAFFUR_FALL 4
#define SCHRAFFUR_BETON 7
#define SCHRAFFUR_BITMAP 8

flat in int var_kind;
flat in int var_pen;
flat in int var_linetype;
flat in int var_highlight;
in vec2 var_hatch_coord;

uniform sampler2D uni_mat_texture;  // the hatching bitmap
uniform float uni_alpha_offset;
uniform float uni_linetype_ref_width_ou;

out vec4 frag_color;

float line_alpha()
{
    vec2 tc = var_hatch_coord;
    float w = pen_width_px(var_pen);
    float across_tc = tc.y - round(tc.y);
    vec2 gy = vec2(dFdx(tc.y), dFdy(tc.y));
    float across = abs(across_tc) / max(length(gy), 1e-20);
    float across_alpha = 1.0 - smoothstep(w / 2.0 - 0.5, w / 2.0 + 0.5, across);
    if (!linetype_dashed(var_linetype)) return across_alpha;
    vec2 gx = vec2(dFdx(tc.x), dFdy(tc.x));
    float f = dot(gx, gy) / max(dot(gy, gy), 1e-30);
    float along_ou = tc.x - across_tc * f;
    float ou_per_px = max(length(gx - f * gy), 1e-20);
    float pattern_ou = uni_linetype_ref_width_ou * linetype_length(var_linetype);
    float per_px = ou_per_px / pattern_ou;
    float min_gap = 2.0 * w * per_px;
    float min_dash = w < 2.0 ? 2.0 * per_px : 0.0;
    float along = linetype_dash_distance(var_linetype, along_ou / pattern_ou, min_gap, min_dash) / per_px;
    if (w < 2.0) return across_alpha * (1.0 - smoothstep(-0.5, 0.5, along));
    if (along <= 0.0) return across_alpha;
    return 1.0 - smoothstep(w / 2.0 - 0.5, w / 2.0 + 0.5, length(vec2(along, across)));
}

void main()
{
    vec4 c;
    int k = var_kind;
    if (k == SCHRAFFUR_SCHRAEG || k == SCHRAFFUR_GEKREUZT || k == SCHRAFFUR_HOEHE || k == SCHRAFFUR_FALL || k == SCHRAFFUR_BETON)
        c = vec4(pen_color(var_pen).rgb, line_alpha());
    else if (k == SCHRAFFUR_BITMAP)
        c = vec4(texture(uni_mat_texture, var_hatch_coord).rgb, 1.0);
    else
        c = pen_color(var_pen);
    c.a += uni_alpha_offset;
    frag_color = c;
}
