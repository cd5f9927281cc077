// View options that the renderer reads.
#pragma once
#include "app/options.h"

struct ProjectModel;

// The axonometric angles are opt_axo_angles_get of app/options.h.
// Spacing of the axis marks (default 1000).
double opt_axis_mark_spacing_get(ProjectModel* model);
// Line width of the coordinate axes in pixels (default 2).
int opt_axis_cross_width_get(ProjectModel* model);

// The view switches: each answers its value for -1 and stores 0 or 1 otherwise.
int opt_view_edges(int value);  // "kanten_plus"
int opt_view_reference_points(int value);  // "referenzpunkte"
int opt_view_solid(int value);  // "solid_plus"
int opt_view_hidden_edges(int value);  // "verdeckte_kanten"
int opt_view_shaded(int value);  // "schattiert_plus"
int opt_view_shadow_plane(int value);  // "schattenebene_plus"
int opt_view_all_axes(int value);  // "alleachsen_status"
int opt_view_anti_aliasing(int value);  // "Anti_aliasing"
int opt_view_grid(int value);  // "raster"
int opt_view_hatching(int value);  // "schraffur"
int opt_view_hatch_islands(int value);  // "schraffurinseln"
int opt_view_small_axes(int value);  // "kleineachsen_status"
int opt_view_materials(int value);  // "Zeige_materialien"
int opt_view_grid_chequered(int value);  // "rasterschachbrett"
int opt_view_transparency(int value);  // "transparenz_plus"
int opt_view_xray(int value);  // "xray_plus"
int opt_view_point_shape(int value);  // "punkt_form"
// Pixels between the quad views (default 3).
int opt_split_cross_width_get(ProjectModel* model);
// Display factor of points (default 1).
double opt_dots_display_factor_get(ProjectModel* model);
// Ambient light "GraphicsAmbientLight2" (default 0.45).
double opt_ambient_light_get(ProjectModel* model);
