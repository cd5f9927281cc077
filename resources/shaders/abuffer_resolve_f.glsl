#version 430
// Blends each pixel's transparent fragments farthest first, sample by sample.
#define MAX_ENTRY_COUNT 32

layout(rgba32ui) uniform readonly uimage2D uni_abuffer_udata;
layout(r32ui) uniform readonly uimage2D uni_abuffer_list_head;
uniform int uni_abuffer_width;
uniform int uni_max_samples;

out vec4 frag_color;

vec4 unpack_color(uint w)
{
    return vec4(float(w & 255u), float((w >> 8) & 255u), float((w >> 16) & 255u), float(w >> 24)) / 255.0;
}

void main()
{
    uint head = imageLoad(uni_abuffer_list_head, ivec2(gl_FragCoord.xy)).r;
    if (head == 0u) discard;
    uvec4 nodes[MAX_ENTRY_COUNT];
    int count = 0;
    uint at = head;
    while (at != 0u && count < MAX_ENTRY_COUNT) {
        nodes[count] = imageLoad(uni_abuffer_udata, ivec2(int(at % uint(uni_abuffer_width)), int(at / uint(uni_abuffer_width))));
        at = nodes[count].x;
        ++count;
    }
    // Farthest first; the depth word of a taken node is zeroed (ties keep the earliest).
    uvec4 sorted[MAX_ENTRY_COUNT];
    float nearest = 1.0;
    for (int k = 0; k < count; ++k) {
        int best = 0;
        for (int i = 1; i < count; ++i)
            if (nodes[i].y > nodes[best].y) best = i;
        sorted[k] = nodes[best];
        nearest = min(nearest, uintBitsToFloat(nodes[best].y));
        nodes[best].y = 0u;
    }
    int own_mask = gl_SampleMaskIn[0];
    int samples = min(uni_max_samples, 32);
    vec4 sum = vec4(0.0);
    int covered = 0;
    int union_mask = 0;
    for (int j = 0; j < max(samples, 1); ++j) {
        vec4 c = vec4(0.0);
        int layers = 0;
        for (int k = 0; k < count; ++k) {
            int m = int(sorted[k].w) & own_mask;
            union_mask |= m;
            if ((m & (1 << j)) == 0) continue;
            vec4 f = unpack_color(sorted[k].z);
            c = f.a * vec4(f.rgb, 1.0) + (1.0 - f.a) * c;
            ++layers;
        }
        if (layers > 0) {
            sum += c;
            ++covered;
        }
    }
    if (covered == 0) discard;
    frag_color = sum / float(covered);
    gl_SampleMask[0] = union_mask;
    gl_FragDepth = nearest;
}
