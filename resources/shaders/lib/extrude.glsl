// Clipping of a segment in clip coordinates and its extrusion into a screen-space quad of
// a pixel width with room for round ends (used by the edge and section-line geometry).
flat out int var_pen;
flat out int var_linetype;
flat out float var_width_px;
out float var_pattern;                   // pattern lengths, perspective-correct
flat out float var_pattern_per_px;
noperspective out vec3 var_line_coord;   // half pixels: across, from the start, from the end
noperspective out float var_w_tilde;
// Pens below two pixels: the segment's ends and the position, both in pixels from the
// viewport's corner.
flat out vec4 var_ends_px;
noperspective out vec2 var_px;

// Cuts [t0, t1] of p0 p1 by a plane; false when nothing is left.
bool clip_segment_plane(vec4 p0, vec4 p1, vec4 plane, inout float t0, inout float t1)
{
    float q0 = dot(p0, plane), q1 = dot(p1, plane);
    if (q0 <= 0.0 && q1 <= 0.0) return false;
    if (q0 <= 0.0) t0 = max(t0, q0 / (q0 - q1));
    else if (q1 <= 0.0) t1 = min(t1, q0 / (q0 - q1));
    return t0 < t1;
}

void emit_line_vertex(vec4 p, int pen, int lt, float width, float ppp, vec3 coord, float u, float wt, vec4 ends)
{
    var_ends_px = ends;
    var_px = (p.xy / p.w * 0.5 + 0.5) * otb_viewport.xy;
    var_pen = pen;
    var_linetype = lt;
    var_width_px = width;
    var_pattern_per_px = ppp;
    var_line_coord = coord;
    var_pattern = u;
    var_w_tilde = wt;
    gl_Position = p;
    clip_distances_cl(gvec4(p));
    EmitVertex();
}

void extrude_segment(vec4 p0, vec4 p1, float u0, float u1, int pen, int lt, float width)
{
    vec2 vp = otb_viewport.xy;
    float iw0 = 1.0 / p0.w, iw1 = 1.0 / p1.w;
    vec3 n0 = p0.xyz * iw0, n1 = p1.xyz * iw1;
    vec3 diff = n1 - n0;
    float L = length(diff.xy * vp);
    if (width < 0.1 || L < 0.0001) return;
    float theta = width / L;
    float div = abs(iw0 - iw1);
    float lim = 0.5 * abs(min(iw0, iw1));
    if (theta * div > lim) theta = lim / div;
    vec3 ext = theta * diff;
    // A thin pen covers whole pixels, chosen by the fragment stage inside a quad that
    // reaches a pixel beyond them, so that every sample of such a pixel lies in it.
    float across = width < 2.0 ? max(width, 1.0) + 2.0 : width;  // half pixels
    vec3 trans = vec3(-diff.y * vp.y / vp.x, diff.x * vp.x / vp.y, 0.0) * across / L;
    vec4 ends = vec4((n0.xy * 0.5 + 0.5) * vp, (n1.xy * 0.5 + 0.5) * vp);
    // 1/w and u/w at the extended ends.
    float iwa = mix(iw0, iw1, -theta), iwb = mix(iw1, iw0, -theta);
    float uwa = mix(u0 * iw0, u1 * iw1, -theta), uwb = mix(u1 * iw1, u0 * iw0, -theta);
    float wa = 1.0 / iwa, wb = 1.0 / iwb;
    float ua = uwa * wa, ub = uwb * wb;
    float shift = -floor(min(ua, ub));
    ua += shift;
    ub += shift;
    float ppp = abs(u1 - u0) / (L / 2.0 + width);
    float wt = sqrt(wb / wa);
    vec3 a = n0 - ext, b = n1 + ext;
    emit_line_vertex(vec4(a - trans, 1.0) * wa, pen, lt, width, ppp, vec3(-across, -width, width + L), ua, wt, ends);
    emit_line_vertex(vec4(a + trans, 1.0) * wa, pen, lt, width, ppp, vec3(across, -width, width + L), ua, wt, ends);
    emit_line_vertex(vec4(b - trans, 1.0) * wb, pen, lt, width, ppp, vec3(-across, width + L, -width), ub, 1.0 / wt,
                     ends);
    emit_line_vertex(vec4(b + trans, 1.0) * wb, pen, lt, width, ppp, vec3(across, width + L, -width), ub, 1.0 / wt,
                     ends);
    EndPrimitive();
}

// Clips against the near plane and the clip planes (but skip_plane) and extrudes.
void clip_and_extrude(vec4 p0, vec4 p1, float u0, float u1, int pen, int lt, float width, int skip_plane)
{
    float t0 = 0.0, t1 = 1.0;
    for (int i = 0; i < clip_count(); ++i)
        if (i != skip_plane && !clip_segment_plane(p0, p1, vec4(CLIP_PLANE_CL(i)), t0, t1)) return;
    if (!clip_segment_plane(p0, p1, vec4(0.0, 0.0, 1.0, 1.0), t0, t1)) return;
    vec4 a = mix(p0, p1, t0), b = mix(p0, p1, t1);
    extrude_segment(a, b, mix(u0, u1, t0), mix(u0, u1, t1), pen, lt, width);
}
