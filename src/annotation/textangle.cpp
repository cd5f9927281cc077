#include "annotation/textangle.h"

#include <cmath>

#include "core/mathdeg.h"

double text_angle_upright(double angle)
{
    // The test looks at the angle cut to 1/10000 degree; the angle itself is kept.
    const double t = math_angle_norm360(std::trunc(angle * 1e4) / 1e4);
    return t > 90 && t <= 270 ? math_angle_norm360(angle + 180) : angle;
}
