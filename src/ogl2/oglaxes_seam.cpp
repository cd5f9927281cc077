// Stand-in until the axes of a view land: the record's initial state.
#include "ogl2/oglaxes.h"

#include <cstring>

void ogl2_view_axes_init(ViewAxes* axes)
{
    std::memset(axes, 0, sizeof *axes);
    axes->order[0] = 1;
    axes->order[1] = 2;
    axes->order[2] = 3;
    axes->axis1[0] = axes->axis2[1] = axes->axis3[2] = 1;
    axes->scales[0] = axes->scales[1] = axes->scales[2] = 1;
    axes->factors[0] = axes->factors[1] = 1;
}
