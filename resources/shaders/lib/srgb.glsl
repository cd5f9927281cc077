// Linear to sRGB, with the power 1/2.4 replaced by a polynomial in sqrt(x); x in [0, 1].
float srgb_encode1(float x)
{
    if (x <= 0.0031308) return 12.92 * x;
    float t = sqrt(x);
    float s = sqrt(t);
    float p = s * (0.2651027427462739 + t * (2.2150101419878296 + t * (-3.8384337243143134 + t * (3.7337759691582780 - 1.37545512957806810 * t))));
    return 1.055 * p - 0.055;
}

vec3 srgb_encode(vec3 c) { return vec3(srgb_encode1(c.r), srgb_encode1(c.g), srgb_encode1(c.b)); }
