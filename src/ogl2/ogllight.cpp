// Light presets.
#include "ogl2/ogllight.h"

#include <algorithm>
#include <cmath>

#include "app/optview.h"

double ogl2_light_ambient_get(ProjectModel* model, float* colour)
{
    // The clamped value is returned as well as stored, so both agree even when the option lies
    // outside 0..1.
    const double a = std::clamp(opt_ambient_light_get(model), 0.0, 1.0);
    colour[0] = colour[1] = colour[2] = float(a);
    colour[3] = 1.0f;
    return a;
}

void ogl2_light_sky_default(float* colour)
{
    colour[0] = colour[1] = colour[2] = 0.5f;
    colour[3] = 1.0f;
}

void ogl2_sun_direction(double* out, int preset)
{
    static const double table[10][3] = {{-1, -3, 2}, {1, -2, 3}, {3, -1, 2}, {2, 1, 3},  {1, 3, 2},
                                        {-1, 2, 3},  {-3, 1, 2}, {-1, 2, -3}, {1, 3, -2}, {-2, -1, 3}};
    // Presets 1 to 9 take rows 0 to 8; any other number, 0 and negatives included, takes the last
    // row.
    const double* d = table[preset >= 1 && preset <= 9 ? preset - 1 : 9];
    // Preset 1 has length sqrt(1 + 9 + 4) = 3.742 and becomes about (-0.267, -0.802, 0.535).
    const double l = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
    for (int i = 0; i < 3; ++i) out[i] = d[i] / l;
    out[3] = 0;
}

void ogl2_sun_direction_f(float* out, int preset)
{
    double d[4];
    ogl2_sun_direction(d, preset);
    for (int i = 0; i < 4; ++i) out[i] = float(d[i]);
}
