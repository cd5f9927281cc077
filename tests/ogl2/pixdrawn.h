// Whether a pixel of a read-back or canvas image was drawn on: any of its four channels
// left the clear value 0. A window shows the colour whatever the alpha, so colour
// written with alpha 0 counts.
#pragma once
#include <cstddef>

namespace scenegl {

// Four bytes a pixel (GL's RGBA or cairo's ARGB32), rows stride bytes apart.
inline bool drawn(const unsigned char* image, size_t stride, int x, int y)
{
    const unsigned char* c = image + size_t(y) * stride + size_t(x) * 4;
    return (c[0] | c[1] | c[2] | c[3]) != 0;
}

} // namespace scenegl
