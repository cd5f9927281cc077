// Light presets of shaded views: the ambient light, the sky dome and the sun.
#pragma once

struct ProjectModel;

// a = the ambient light option (0..1); colour = (a, a, a, 1).
double ogl2_light_ambient_get(ProjectModel* model, float* colour);
void ogl2_light_sky_default(float* colour);
// Unit sun direction of a preset, w = 0.
void ogl2_sun_direction(double* out4, int preset);
void ogl2_sun_direction_f(float* out4, int preset);
