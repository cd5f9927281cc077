// Stand-in until these option fields land: the built-in defaults.
#include "app/optview.h"

double opt_axis_mark_spacing_get(ProjectModel*) { return 1000.0; }

int opt_axis_cross_width_get(ProjectModel*) { return 2; }
