// A view's rectangle in window pixels, origin at the lower left as OpenGL counts.
#pragma once

struct ViewRect {
    int x, y, width, height;
    double aspect;  // width / height, 1 when the height is not positive
};
