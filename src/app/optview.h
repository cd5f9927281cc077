// View options that the renderer reads.
#pragma once
#include "app/options.h"

struct ProjectModel;

// The axonometric angles are opt_axo_angles_get of app/options.h.
// Spacing of the axis marks (default 1000).
double opt_axis_mark_spacing_get(ProjectModel* model);
// Line width of the coordinate axes in pixels (default 2).
int opt_axis_cross_width_get(ProjectModel* model);
