#include "annotation/textangle.h"

#include <cmath>

#include "core/mathdeg.h"

double text_angle_upright(double angle)
{
    double a = math_angle_norm360(std::round(angle * 1e4) / 1e4);
    if (a > 90 && a <= 270) a = math_angle_norm360(a - 180);
    return a;
}
