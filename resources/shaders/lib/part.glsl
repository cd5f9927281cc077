// Per-part placement from the object store's textures, addressed by the part's texel.
uniform usampler2D uni_visibility_tex;  // flag bits
uniform sampler2D uni_offset_tex;       // (2x, y) offset, (2x + 1, y) its remainder
uniform sampler2D uni_rotation_tex;     // quaternion (w, x, y, z)
uniform int uni_use_rotation_flag;
uniform vec3 uni_explosion_factor;
uniform uint uni_visibility_bit;
uniform uint uni_highlight_bit;

// Always outside the view volume: primitives of hidden parts vanish.
const vec4 PART_HIDDEN_POSITION = vec4(2.0, 2.0, 2.0, 1.0);

uint part_bits(ivec2 pp) { return texelFetch(uni_visibility_tex, pp, 0).r; }
bool part_visible(ivec2 pp) { return (part_bits(pp) & uni_visibility_bit) != 0u; }
int part_highlighted(ivec2 pp) { return (part_bits(pp) & uni_highlight_bit) != 0u ? 1 : 0; }

// Software GL runs both sides of a branch on a uniform, so the build for a store
// without turned slots leaves the fetch and the matrix out.
mat3 part_rotation(ivec2 pp)
{
#ifdef OGL2_NO_ROTATION
    return mat3(1.0);
#else
    if (uni_use_rotation_flag == 0) return mat3(1.0);
    vec4 q = texelFetch(uni_rotation_tex, pp, 0);
    return mat3(1.0 - 2.0 * (q.z * q.z + q.w * q.w), 2.0 * (q.y * q.z + q.x * q.w), 2.0 * (q.y * q.w - q.x * q.z),
                2.0 * (q.y * q.z - q.x * q.w), 1.0 - 2.0 * (q.y * q.y + q.w * q.w), 2.0 * (q.z * q.w + q.x * q.y),
                2.0 * (q.y * q.w + q.x * q.z), 2.0 * (q.z * q.w - q.x * q.y), 1.0 - 2.0 * (q.y * q.y + q.z * q.z));
#endif
}

gvec3 part_displacement(ivec2 pp)
{
    ivec2 at = ivec2(2 * pp.x, pp.y);
    gvec3 d = gvec3(uni_explosion_factor * texelFetch(uni_offset_tex, at, 0).xyz);
#if OGL2_USE_FP64
    d += gvec3(uni_explosion_factor) * gvec3(texelFetch(uni_offset_tex, at + ivec2(1, 0), 0).xyz);
#endif
    return d;
}

// Global position of a vertex of the part: rotated, then displaced.
gvec4 part_place(ivec2 pp, vec3 v, mat3 rotation)
{
    return gvec4(gmat3(rotation) * gvec3(v) + part_displacement(pp), 1.0);
}

vec4 part_to_clip(gvec4 p) { return vec4(TRAFO_TOTAL * p); }
