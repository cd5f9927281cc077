// Subpixel coverage to a premultiplied colour; geometry 1 RGB, 2 BGR, else flat.
uniform int uni_pixel_geometry;

vec4 subpixel_color(vec3 color, vec3 coverage)
{
    float alpha = (coverage.r + coverage.g + coverage.b) * 0.333333333;
    if (uni_pixel_geometry == 1) return vec4(color * coverage, alpha);
    if (uni_pixel_geometry == 2) return vec4(color * coverage.bgr, alpha);
    return vec4(color * alpha, alpha);
}
