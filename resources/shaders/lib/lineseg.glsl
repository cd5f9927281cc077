// A wide line as a screen-space quad: clipping of a segment in clip coordinates and the
// quad's corners, with room for round ends. The edge vertex program makes one corner per
// vertex, the section-line geometry all four at once.
flat out int var_pen;
flat out int var_linetype;
flat out float var_width_px;
out float var_pattern;                   // pattern lengths, perspective-correct
flat out float var_pattern_per_px;
noperspective out vec3 var_line_coord;   // half pixels: across, from the start, from the end
noperspective out float var_w_tilde;

struct LineCorner {
    vec4 position;
    vec3 coord;
    float u;
    float ppp;
    float w_tilde;
};

// Cuts [t0, t1] of p0 p1 by a plane; false when nothing is left.
bool clip_segment_plane(vec4 p0, vec4 p1, vec4 plane, inout float t0, inout float t1)
{
    float q0 = dot(p0, plane), q1 = dot(p1, plane);
    if (q0 <= 0.0 && q1 <= 0.0) return false;
    if (q0 <= 0.0) t0 = max(t0, q0 / (q0 - q1));
    else if (q1 <= 0.0) t1 = min(t1, q0 / (q0 - q1));
    return t0 < t1;
}

// Clips the segment and its pattern lengths against the clip planes (but skip_plane) and
// the near plane; false when nothing is left.
bool line_clip(inout vec4 p0, inout vec4 p1, inout float u0, inout float u1, int skip_plane)
{
    float t0 = 0.0, t1 = 1.0;
    for (int i = 0; i < clip_count(); ++i)
        if (i != skip_plane && !clip_segment_plane(p0, p1, vec4(CLIP_PLANE_CL(i)), t0, t1)) return false;
    if (!clip_segment_plane(p0, p1, vec4(0.0, 0.0, 1.0, 1.0), t0, t1)) return false;
    vec4 a = mix(p0, p1, t0), b = mix(p0, p1, t1);
    float ua = mix(u0, u1, t0), ub = mix(u0, u1, t1);
    p0 = a, p1 = b, u0 = ua, u1 = ub;
    return true;
}

// Corner k of the quad: 0 and 1 beyond the start, 2 and 3 beyond the end, even ones on
// the right; false when the line is too thin or too short to draw. The strip order is
// 0 1 2 3.
bool line_corner(vec4 p0, vec4 p1, float u0, float u1, float width, int k, out LineCorner c)
{
    vec2 vp = otb_viewport.xy;
    float iw0 = 1.0 / p0.w, iw1 = 1.0 / p1.w;
    vec3 n0 = p0.xyz * iw0, n1 = p1.xyz * iw1;
    vec3 diff = n1 - n0;
    float L = length(diff.xy * vp);
    if (width < 0.1 || L < 0.0001) return false;
    float theta = width / L;
    float div = abs(iw0 - iw1);
    float lim = 0.5 * abs(min(iw0, iw1));
    if (theta * div > lim) theta = lim / div;
    vec3 ext = theta * diff;
    vec3 trans = vec3(-diff.y * vp.y / vp.x, diff.x * vp.x / vp.y, 0.0) * width / L;
    // 1/w and u/w at the extended ends.
    float iwa = mix(iw0, iw1, -theta), iwb = mix(iw1, iw0, -theta);
    float uwa = mix(u0 * iw0, u1 * iw1, -theta), uwb = mix(u1 * iw1, u0 * iw0, -theta);
    float wa = 1.0 / iwa, wb = 1.0 / iwb;
    float ua = uwa * wa, ub = uwb * wb;
    float shift = -floor(min(ua, ub));
    float wt = sqrt(wb / wa);
    float side = (k & 1) == 0 ? -1.0 : 1.0;
    c.ppp = abs(u1 - u0) / (L / 2.0 + width);
    if (k < 2) {
        c.position = vec4(n0 - ext + side * trans, 1.0) * wa;
        c.coord = vec3(side * width, -width, width + L);
        c.u = ua + shift;
        c.w_tilde = wt;
    } else {
        c.position = vec4(n1 + ext + side * trans, 1.0) * wb;
        c.coord = vec3(side * width, width + L, -width);
        c.u = ub + shift;
        c.w_tilde = 1.0 / wt;
    }
    return true;
}

// The corner's outputs and position.
void line_corner_out(LineCorner c, int pen, int lt, float width)
{
    var_pen = pen;
    var_linetype = lt;
    var_width_px = width;
    var_pattern_per_px = c.ppp;
    var_line_coord = c.coord;
    var_pattern = c.u;
    var_w_tilde = c.w_tilde;
    gl_Position = c.position;
    clip_distances_cl(gvec4(c.position));
}
