// The wide-line quad emitted by a geometry stage (section lines).
#include "lib/lineseg.glsl"

// Clips against the near plane and the clip planes (but skip_plane) and emits the quad.
void clip_and_extrude(vec4 p0, vec4 p1, float u0, float u1, int pen, int lt, float width, int skip_plane)
{
    if (!line_clip(p0, p1, u0, u1, skip_plane)) return;
    for (int k = 0; k < 4; ++k) {
        LineCorner c;
        if (!line_corner(p0, p1, u0, u1, width, k, c)) return;
        line_corner_out(c, pen, lt, width);
        EmitVertex();
    }
    EndPrimitive();
}
