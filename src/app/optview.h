// View options that the renderer reads.
#pragma once
#include "app/options.h"

struct ProjectModel;

// The axonometric angles are opt_axo_angles_get of app/options.h.
// Spacing of the axis marks (default 1000).
double opt_axis_mark_spacing_get(ProjectModel* model);
// Line width of the coordinate axes in pixels (default 2).
int opt_axis_cross_width_get(ProjectModel* model);

// Edge display of the renderer.
// Edge display filter mode 0..3; non-zero draws marked edges like hard edges.
int opt_edge_filter_get(ProjectModel* model);
// Pen (default 17) and line type (default 4) of hidden edges.
int opt_hidden_edge_pen_get(ProjectModel* model);
int opt_hidden_edge_linetype_get(ProjectModel* model);
// How much wider marked edges are drawn (default 2).
int opt_highlight_factor_get(ProjectModel* model);
// 1 when parts with workshop flag 2 or 8 are shown (default 1).
int opt_show_wsflag_parts_get(ProjectModel* model);
// 1 when textures are aligned to the world axes at the part's first point (default 0).
int opt_quick_texture_align_get(ProjectModel* model);
// Ambient light 0..1 of shaded views (default 0.45).
double opt_ambient_light_get(ProjectModel* model);
