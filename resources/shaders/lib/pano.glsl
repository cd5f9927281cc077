// Panorama coordinates of the view direction through a clip-space position.
uniform mat4 uni_model_view_proj_inverse;
uniform float uni_pano_angle;

const float PI = 3.14159265358979;

vec3 pano_direction(vec2 xy)
{
    vec4 a = uni_model_view_proj_inverse * vec4(xy, 0.0, 1.0);
    // Towards the far plane: the direction the pixel looks in.
    vec4 b = uni_model_view_proj_inverse * vec4(0.0, 0.0, 1.0, 0.0);
    return b.xyz / a.w - a.xyz * b.w / (a.w * a.w);
}

// u around (0.25 at the angle), v from 0 straight up to 1 straight down.
vec2 pano_coord(vec3 dir)
{
    float phi = atan(dir.y, dir.x);
    float theta = atan(length(dir.xy), dir.z);
    return vec2((uni_pano_angle - phi) / (2.0 * PI) + 0.25, theta / PI);
}
