#version 150
#include "lib/pen.glsl"

flat in int var_pen;
flat in int var_highlight;
flat in float var_radius;
flat in float var_point_size;

uniform int uni_use_alpha;
uniform int uni_point_shape;  // 1 disc, else a five-pointed star

out vec4 frag_color;

void main()
{
    vec4 color = pen_color(var_pen);
    vec2 p = var_point_size * (gl_PointCoord - 0.5);
    float r = var_radius;
    float coverage, darkening = 1.0;
    if (uni_point_shape == 1) {
        coverage = 1.0 - smoothstep(-0.5, 0.5, length(p) - r);
        darkening = 1.0 - 0.5 * pow(length(p) / r, 5.0);
    } else {
        const vec2 cs[5] = vec2[5](vec2(1.0, 0.0), vec2(0.30901699, 0.95105652), vec2(-0.80901699, 0.58778525),
                                   vec2(-0.80901699, -0.58778525), vec2(0.30901699, -0.95105652));
        float sum = 0.0, product = 1.0;
        for (int i = 0; i < 5; ++i) {
            float c = 1.0 - smoothstep(-0.5, 0.5, p.y * cs[i].x - p.x * cs[i].y - 0.30901699 * r);
            sum += c;
            product *= c;
        }
        coverage = clamp(sum - product - 3.0, 0.0, 1.0);
    }
    if (uni_use_alpha != 0)
        frag_color = vec4(color.rgb * darkening, coverage);
    else if (coverage > 0.5)
        frag_color = vec4(color.rgb, 1.0);
    else
        discard;
}
