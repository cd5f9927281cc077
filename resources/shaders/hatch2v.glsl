#version 150
#include "lib/fp64.glsl"
#include "lib/trafo.glsl"
#include "lib/clip.glsl"
#include "lib/clipout.glsl"
#include "lib/part.glsl"

#define SCHRAFFUR_BITMAP 8
#define SCHRAFFUR_ENTLANG_RISS 1
#define SCHRAFFUR_ENTLANG_HOHENLINIE 2
#define SCHRAFFUR_ENTLANG_FALLINIE 3
#define SCHRAFFUR_ENTLANG_LAENGSTE_KANTE 4

in vec4 attr_vertex;
in vec2 attr_texcoord;
in vec4 attr_normal;
in ivec2 attr_part_pos;
in ivec4 attr_hatch_indices;  // kind; alignment (0x80: distance in ou); pen; line type
in vec2 attr_hatch_values;    // angle (radians), distance (negative: the shifted pair)
in vec3 attr_hatch_u0;        // the face's longest edge

uniform float uni_hatch_w2h;
uniform float uni_factor_mm2ou;

flat out int var_kind;
flat out int var_pen;
flat out int var_linetype;
flat out int var_highlight;
out vec2 var_hatch_coord;

void main()
{
    var_kind = attr_hatch_indices.x;
    var_pen = attr_hatch_indices.z;
    var_linetype = attr_hatch_indices.w;
    var_hatch_coord = vec2(0.0);
    if (!part_visible(attr_part_pos)) {
        var_highlight = 0;
        gl_Position = PART_HIDDEN_POSITION;
        return;
    }
    var_highlight = part_highlighted(attr_part_pos);
    mat3 rotation = part_rotation(attr_part_pos);
    gvec4 p = part_place(attr_part_pos, attr_vertex.xyz, rotation);
    vec3 n = normalize(rotation * attr_normal.xyz);
    vec3 u0 = rotation * attr_hatch_u0;
    bool in_ou = (attr_hatch_indices.y & 0x80) != 0;
    int align = attr_hatch_indices.y & 0x7f;
    float d = abs(attr_hatch_values.y);
    if (!in_ou) d *= uni_factor_mm2ou;
    bool horizontal = n.x * n.x + n.y * n.y <= 1e-12;
    vec3 s, t;
    if (align == SCHRAFFUR_ENTLANG_LAENGSTE_KANTE) {
        s = u0;
        t = cross(n, s);
    } else if (align == SCHRAFFUR_ENTLANG_HOHENLINIE && !horizontal) {
        s = normalize(cross(vec3(0.0, 0.0, 1.0), n));
        t = cross(n, s);
        d /= t.z;
    } else if (align == SCHRAFFUR_ENTLANG_FALLINIE && !horizontal) {
        t = normalize(cross(vec3(0.0, 0.0, 1.0), n));
        s = cross(t, n);
    } else {
        vec3 r = n.z * n.z > 0.5 ? vec3(0.0, 1.0, 0.0) : vec3(0.0, 0.0, 1.0);
        s = normalize(cross(r, n));
        t = cross(n, s);
        if (align == SCHRAFFUR_ENTLANG_FALLINIE) {
            vec3 x = s;
            s = t;
            t = x;
        }
    }
    float a = attr_hatch_values.x;
    vec3 u = cos(a) * s + sin(a) * t;
    vec3 v = -sin(a) * s + cos(a) * t;
    vec3 pos = vec3(p.xyz);
    vec2 tc = vec2(dot(u, pos), dot(v, pos) / d);
    if (var_kind == SCHRAFFUR_BITMAP) tc.x /= d * uni_hatch_w2h;
    if (attr_hatch_values.y < 0.0) tc.y += 0.5;
    var_hatch_coord = tc;
    clip_distances_gc(p);
    gl_Position = part_to_clip(p);
}
