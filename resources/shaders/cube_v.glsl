#version 150
#include "lib/fp64.glsl"
#include "lib/trafo.glsl"
#include "lib/clip.glsl"

// The clip cube: 36 vertices, two triangles per face.
void main()
{
    int f = gl_VertexID / 6;
    int c = gl_VertexID % 6;
    int k = f % 3, i = (f + 2) % 3, j = (f + 1) % 3;
    bool upper = f > 2;
    vec3 lo = ocb_cube_min_gc_f, hi = ocb_cube_max_gc_f;
    vec3 p = lo;
    if (upper) p[k] = hi[k];
    if ((1 <= c && c < 4) != upper) p[i] = hi[i];
    if (2 <= c && c < 5) p[j] = hi[j];
#if OGL2_USE_FP64
    dvec3 q = ocb_cube_min_gc_d;
    if (upper) q[k] = ocb_cube_max_gc_d[k];
    if ((1 <= c && c < 4) != upper) q[i] = ocb_cube_max_gc_d[i];
    if (2 <= c && c < 5) q[j] = ocb_cube_max_gc_d[j];
    gl_Position = vec4(TRAFO_TOTAL * dvec4(q, 1.0));
#else
    gl_Position = TRAFO_TOTAL * vec4(p, 1.0);
#endif
}
