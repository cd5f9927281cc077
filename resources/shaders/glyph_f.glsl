#version 150
#include "lib/subpixel.glsl"

in vec2 var_texcoord;
flat in int var_layer;
flat in vec4 var_color;

uniform sampler2DArray uni_glyph_bitmap_tex;  // 128 x 128 coverage with its mip chain
uniform usampler2DArray uni_glyph_grid_tex;   // 32 x 32 cell words; all zero: no outline
uniform samplerBuffer uni_glyph_bezier_tex;   // outline texels, 16-bit normalised

out vec4 frag_color;
out vec4 frag_extended_alpha;  // second source of dual-source blending

const int GRID = 32;

float bitmap_at(vec2 t, float lod) { return textureLod(uni_glyph_bitmap_tex, vec3(t, float(var_layer)), lod).r; }

vec3 bitmap_coverage(vec2 dx, vec2 dy, float lod)
{
    if (uni_pixel_geometry == 1 || uni_pixel_geometry == 2) {
        float s[5];
        for (int i = 0; i < 5; ++i) {
            s[i] = 0.0;
            for (int j = 0; j < 3; ++j)
                s[i] += bitmap_at(var_texcoord + (float(i) - 2.5) / 3.0 * dx + (float(j) - 1.5) / 3.0 * dy, lod);
        }
        return vec3(s[0] + s[1] + s[2], s[1] + s[2] + s[3], s[2] + s[3] + s[4]) / 9.0;
    }
    float sum = 0.0;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            sum += bitmap_at(var_texcoord + (float(i) - 1.5) / 3.0 * dx + (float(j) - 1.5) / 3.0 * dy, lod);
    return vec3(sum / 9.0);
}

// ---- Outline coverage -------------------------------------------------------------
// The samples: 5 rows at 0.1 .. 0.9 of the pixel, each with 5 columns from -1/3 to 4/3
// of the pixel at the row's jitter; red counts columns 0-2, green 1-3, blue 2-4.
const float ROW_Y[5] = float[5](0.1, 0.3, 0.5, 0.7, 0.9);
const float ROW_JITTER[5] = float[5](0.1, 0.7, 0.3, 0.9, 0.5);
vec2 sample_pos[25];
int sample_winding[25];

int cell_of(float v) { return clamp(int(floor(v * float(GRID))), 0, GRID - 1); }

vec2 quad_at(vec2 a, vec2 b, vec2 c, float t) { return mix(mix(a, b, t), mix(b, c, t), t); }

// The parameter of a quadratic monotone in y at height y (a, b, c its y values).
float t_at_y(float a, float b, float c, float y)
{
    float qa = a - 2.0 * b + c, qb = 2.0 * (b - a), qc = a - y;
    float t;
    if (abs(qa) < 1e-7) {
        t = qb != 0.0 ? -qc / qb : 0.0;
    } else {
        float d = sqrt(max(0.0, qb * qb - 4.0 * qa * qc));
        float q = -0.5 * (qb + (qb < 0.0 ? -d : d));
        float t1 = q / qa, t2 = q != 0.0 ? qc / q : t1;
        t = (t1 >= -1e-5 && t1 <= 1.0 + 1e-5) ? t1 : t2;
    }
    return clamp(t, 0.0, 1.0);
}

// A piece monotone in y: its crossings of every sample's row left of the sample. The
// curves of a cell's list are those the cell's base winding leaves out.
void piece_add(vec2 a, vec2 b, vec2 c)
{
    float ymin = min(a.y, c.y), ymax = max(a.y, c.y);
    if (!(ymax > ymin)) return;
    int dir = c.y > a.y ? 1 : -1;
    for (int k = 0; k < 25; ++k) {
        vec2 p = sample_pos[k];
        if (p.y < ymin || p.y >= ymax) continue;
        if (quad_at(a, b, c, t_at_y(a.y, b.y, c.y, p.y)).x < p.x) sample_winding[k] += dir;
    }
}

void curve_add(vec2 a, vec2 b, vec2 c)
{
    float d = a.y - 2.0 * b.y + c.y;
    float t = d != 0.0 ? (a.y - b.y) / d : -1.0;
    if (t > 0.0 && t < 1.0) {
        vec2 ab = mix(a, b, t), bc = mix(b, c, t), m = mix(ab, bc, t);
        piece_add(a, ab, m);
        piece_add(m, bc, c);
    } else {
        piece_add(a, b, c);
    }
}

// The coverage of the outline over the pixel, or -1 when the glyph has no outline.
vec3 outline_coverage(vec2 dx, vec2 dy)
{
    ivec2 cell = ivec2(cell_of(var_texcoord.x), cell_of(var_texcoord.y));
    uint word = texelFetch(uni_glyph_grid_tex, ivec3(cell, var_layer), 0).r;
    if (word == 0u) return vec3(-1.0);
    int count = int(word & 31u);
    int base = int((word >> 5) & 31u) - 16;
    if (count == 0) return vec3(base != 0 ? 1.0 : 0.0);
    for (int j = 0; j < 5; ++j)
        for (int i = 0; i < 5; ++i) {
            vec2 o = vec2((float(i) - 1.0 + ROW_JITTER[j]) / 3.0 - 0.5, ROW_Y[j] - 0.5);
            sample_pos[5 * j + i] = var_texcoord + o.x * dx + o.y * dy;
            sample_winding[5 * j + i] = base;
        }
    int first = int(word >> 10);
    vec2 current = texelFetch(uni_glyph_bezier_tex, first).zw;
    for (int n = 1; n < count; ++n) {
        vec4 t = texelFetch(uni_glyph_bezier_tex, first + n);
        if (t.x != 0.0) curve_add(current, t.xy * 4.0 - 2.0, t.zw);
        current = t.zw;
    }
    vec3 covered = vec3(0.0);
    for (int j = 0; j < 5; ++j)
        for (int i = 0; i < 5; ++i) {
            float in_ = sample_winding[5 * j + i] != 0 ? 1.0 : 0.0;
            if (i <= 2) covered.r += in_;
            if (i >= 1 && i <= 3) covered.g += in_;
            if (i >= 2) covered.b += in_;
        }
    covered /= 15.0;
    return (uni_pixel_geometry == 1 || uni_pixel_geometry == 2) ? covered : vec3(covered.g);
}

void main()
{
    vec2 dx = dFdx(var_texcoord), dy = dFdy(var_texcoord);
    float lambda = 0.5 * log2(max(dot(dx, dx), dot(dy, dy)) * 128.0 * 128.0 / 9.0);
    // The bitmap while a texel is under a third of a pixel, the outline once it is
    // larger, both weighed across one level.
    vec3 outline = lambda < 0.0 ? outline_coverage(dx, dy) : vec3(-1.0);
    vec3 coverage;
    if (outline.r < 0.0) {
        coverage = bitmap_coverage(dx, dy, max(lambda, 0.0));
    } else if (lambda > -1.0) {
        coverage = bitmap_coverage(dx, dy, 0.0) * (lambda + 1.0) + outline * -lambda;
    } else {
        coverage = outline;
    }
    vec4 c = subpixel_color(var_color.rgb, coverage);
    frag_color = c;
    frag_extended_alpha = vec4(coverage, c.a);
}
