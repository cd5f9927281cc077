// Material and light (binding points 3 and 4) and the shading model of the faces.
layout(std140) uniform UNI_MATERIAL_BLOCK {
    vec4 obm_color_rgba;
    vec2 omb_gloss_param;  // gloss factor, gloss exponent
    float omb_reflectivity;
    int omb_texture_flag;
    int omb_stift_mat_flag;  // colour from the pen's material colour
};

layout(std140) uniform UNI_LIGHT_BLOCK {
    vec4 olb_ambient_color;
    vec4 olb_sky_dome_color;
    vec4 olb_sun_dir;  // towards the sun
    vec4 olb_sun_color;
};

uniform sampler2D uni_mat_texture;
uniform samplerCube uni_reflection_cube;
uniform sampler1D uni_stift_mat_color_tex;

struct Surface {
    vec3 color;
    float alpha;  // the transparency
    vec2 gloss;
    float reflectivity;
};

// The pen's material colour with the block's gloss and reflectivity.
Surface pen_surface(int pen)
{
    vec4 c = texelFetch(uni_stift_mat_color_tex, pen, 0);
    return Surface(c.rgb, c.a, omb_gloss_param, omb_reflectivity);
}

Surface material_surface(int pen, vec2 texcoord, bool textured)
{
    vec4 c;
    if (omb_stift_mat_flag != 0)
        c = texelFetch(uni_stift_mat_color_tex, pen, 0);
    else {
        c = obm_color_rgba;
        if (textured && omb_texture_flag != 0) c *= texture(uni_mat_texture, texcoord);
    }
    return Surface(c.rgb, c.a, omb_gloss_param, omb_reflectivity);
}

// Sun, sky and ambient light with the sun's gloss; n and v of unit length.
vec3 bsdf_lit(Surface s, vec3 n, vec3 v)
{
    vec3 sun = olb_sun_dir.xyz;
    float ns = dot(n, sun);
    vec3 diffuse = olb_ambient_color.rgb + olb_sky_dome_color.rgb * 0.5 * (1.0 + n.z) +
                   olb_sun_color.rgb * max(ns, 0.0);
    float specular = 0.0;
    if (ns > 0.0) specular = s.gloss.x * pow(max(-dot(reflect(-sun, n), v), 0.0), s.gloss.y);
    return s.color * diffuse + olb_sun_color.rgb * specular;
}

vec4 evaluate_bsdf_shading(Surface s, vec3 normal, vec3 view_dir)
{
    vec3 n = normalize(normal);
    vec3 v = normalize(view_dir);
    vec3 color = bsdf_lit(s, n, v);
    if (s.reflectivity >= 0.001) color += s.reflectivity * texture(uni_reflection_cube, reflect(v, n).xzy).rgb;
    return vec4(color, s.alpha);
}

// The same without the reflection: software GL samples the cube on both sides of the
// test above, so surfaces known to reflect nothing use this one.
vec4 evaluate_bsdf_matte(Surface s, vec3 normal, vec3 view_dir)
{
    return vec4(bsdf_lit(s, normalize(normal), normalize(view_dir)), s.alpha);
}

// A highlighted part shows half way to opaque red.
vec4 highlight_mix(vec4 c, int highlighted) { return highlighted != 0 ? mix(c, vec4(1.0, 0.0, 0.0, 1.0), 0.5) : c; }
