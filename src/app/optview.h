// View options that the renderer reads.
#pragma once
struct ProjectModel;

// Default axonometric angles about x and z (23 and 50 degrees unless set).
void opt_axo_angles_get(ProjectModel* model, double* about_x, double* about_z);
// Spacing of the axis marks (default 1000).
double opt_axis_mark_spacing_get(ProjectModel* model);
// Line width of the coordinate axes in pixels (default 2).
int opt_axis_cross_width_get(ProjectModel* model);
