#version 150
#include "lib/fp64.glsl"
#include "lib/trafo.glsl"
#include "lib/clip.glsl"
#include "lib/material.glsl"
#include "lib/pen.glsl"

flat in int var_pen;
flat in int var_hatch_pen;
flat in int var_highlight;

out vec4 frag_color;

// The normal of the clip-cube face seen at a clip-space position: of the visible planes
// the one nearest to the eye (largest depth) wins.
vec3 clip_cube_normal(vec2 xy)
{
    vec3 n = vec3(0.0, 0.0, 1.0);
    float best = -1e30;
    for (int i = 0; i < min(ocb_visible_clip_count, clip_count()); ++i) {
        vec4 e = ocb_clip_plane_cl_f[i];
        if (e.z == 0.0) continue;
        float z = -(xy.x * e.x + xy.y * e.y + e.w) / e.z;
        if (z > best) {
            best = z;
            n = -ocb_clip_plane_gc_f[i].xyz;
        }
    }
    return n;
}

void main()
{
    vec3 c;
    if (var_hatch_pen > 0)
        c = pen_color(var_hatch_pen).rgb;
    else {
        vec2 xy = gl_FragCoord.xy * otb_viewport.zw * 2.0 - 1.0;
        Surface s = material_surface(var_pen, vec2(0.0), false);
        c = evaluate_bsdf_shading(s, clip_cube_normal(xy), trafo_view_dir_at(gl_FragCoord.xy)).rgb;
    }
    frag_color = vec4(abs(c), 1.0);
}
