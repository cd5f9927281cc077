#version 150
#include "lib/fp64.glsl"
#include "lib/trafo.glsl"
#include "lib/clip.glsl"
// The cuts are clipped here against every plane but their own: written distances would
// cut a line lying on its own plane where the driver clips by every distance written.
#ifndef OGL2_NO_CLIP_OUT
#define OGL2_NO_CLIP_OUT 1
#endif
#include "lib/clipout.glsl"
#include "lib/pen.glsl"
#include "lib/extrude.glsl"

// The cut lines of each triangle with the clip planes.
layout(triangles) in;
layout(triangle_strip, max_vertices = 24) out;

void main()
{
    float width = pen_width_px(1);
    int planes = min(clip_count(), 6);
    for (int i = 0; i < planes; ++i) {
        vec4 plane = vec4(CLIP_PLANE_CL(i));
        vec4 p[3];
        float q[3];
        for (int k = 0; k < 3; ++k) {
            p[k] = gl_in[k].gl_Position;
            q[k] = dot(p[k], plane);
        }
        vec4 cut[2];
        int found = 0;
        for (int k = 0; k < 3; ++k) {
            int l = (k + 1) % 3;
            if ((q[k] < 0.0) != (q[l] < 0.0) && found < 2) {
                cut[found] = mix(p[k], p[l], q[k] / (q[k] - q[l]));
                ++found;
            }
        }
        if (found == 2) clip_and_extrude(cut[0], cut[1], 0.0, 1.0, 1, 1, width, i);
    }
}
