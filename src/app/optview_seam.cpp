// Stand-in until the option fields land: the built-in defaults.
#include "app/optview.h"

void opt_axo_angles_get(ProjectModel*, double* about_x, double* about_z)
{
    *about_x = 23.0;
    *about_z = 50.0;
}

double opt_axis_mark_spacing_get(ProjectModel*) { return 1000.0; }

int opt_axis_cross_width_get(ProjectModel*) { return 2; }
