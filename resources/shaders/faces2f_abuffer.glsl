#version 430
#extension GL_EXT_post_depth_coverage : enable
#include "lib/fp64.glsl"
#include "lib/trafo.glsl"
#include "lib/material.glsl"
#include "lib/dither.glsl"

// Only samples that passed the depth test reach the node's mask.
layout(early_fragment_tests) in;
#ifdef GL_EXT_post_depth_coverage
layout(post_depth_coverage) in;
#endif

in vec3 var_normal_gc;
in vec2 var_texcoord;
in float var_debug;
flat in int var_pen;

layout(binding = 0, offset = 0) uniform atomic_uint abuffer_counter;
layout(rgba32ui) uniform writeonly uimage2D uni_abuffer_udata;
layout(r32ui) uniform coherent uimage2D uni_abuffer_list_head;
uniform int uni_abuffer_width;
uniform int uni_abuffer_size;
uniform float uni_alpha_min;

out vec4 frag_color;

uint pack_color(vec4 c)
{
    uvec4 b = uvec4(round(clamp(c, 0.0, 1.0) * 255.0));
    return b.r + b.g * 256u + b.b * 65536u + b.a * 16777216u;
}

void main()
{
    int mask = gl_SampleMaskIn[0];
    if (mask == 0) discard;
    Surface s = material_surface(var_pen, var_texcoord, true);
    vec4 c = evaluate_bsdf_shading(s, var_normal_gc, trafo_view_dir_at(gl_FragCoord.xy));
    c.rgb += vec3(dither_term());
    c.a = min(c.a, uni_alpha_min);
    uint node = atomicCounterIncrement(abuffer_counter) + 1u;
    if (node < uint(uni_abuffer_size)) {
        uint next = imageAtomicExchange(uni_abuffer_list_head, ivec2(gl_FragCoord.xy), node);
        ivec2 at = ivec2(int(node % uint(uni_abuffer_width)), int(node / uint(uni_abuffer_width)));
        imageStore(uni_abuffer_udata, at, uvec4(next, floatBitsToUint(gl_FragCoord.z), pack_color(c), uint(mask)));
    }
    frag_color = c;
}
