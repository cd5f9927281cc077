// Stand-in until these option fields land: the built-in defaults.
#include "app/optview.h"

namespace {

int view_switch(int* stored, int value)
{
    if (value >= 0) *stored = value ? 1 : 0;
    return *stored;
}

}  // namespace

double opt_axis_mark_spacing_get(ProjectModel*) { return 1000.0; }

int opt_axis_cross_width_get(ProjectModel*) { return 2; }

int opt_view_edges(int value)
{
    static int stored = 1;
    return view_switch(&stored, value);
}

int opt_view_reference_points(int value)
{
    static int stored = 0;
    return view_switch(&stored, value);
}

int opt_view_solid(int value)
{
    static int stored = 1;
    return view_switch(&stored, value);
}

int opt_view_hidden_edges(int value)
{
    static int stored = 0;
    return view_switch(&stored, value);
}

int opt_view_shaded(int value)
{
    static int stored = 1;
    return view_switch(&stored, value);
}

int opt_view_shadow_plane(int value)
{
    static int stored = 0;
    return view_switch(&stored, value);
}

int opt_view_all_axes(int value)
{
    static int stored = 0;
    return view_switch(&stored, value);
}

int opt_view_anti_aliasing(int value)
{
    static int stored = 1;
    return view_switch(&stored, value);
}

int opt_view_grid(int value)
{
    static int stored = 0;
    return view_switch(&stored, value);
}

int opt_view_hatching(int value)
{
    static int stored = 0;
    return view_switch(&stored, value);
}

int opt_view_hatch_islands(int value)
{
    static int stored = 0;
    return view_switch(&stored, value);
}

int opt_view_small_axes(int value)
{
    static int stored = 1;
    return view_switch(&stored, value);
}

int opt_view_materials(int value)
{
    static int stored = 1;
    return view_switch(&stored, value);
}

int opt_view_grid_chequered(int value)
{
    static int stored = 0;
    return view_switch(&stored, value);
}

int opt_view_transparency(int value)
{
    static int stored = 1;
    return view_switch(&stored, value);
}

int opt_view_xray(int value)
{
    static int stored = 0;
    return view_switch(&stored, value);
}

int opt_view_point_shape(int value)
{
    static int stored = 0;
    return view_switch(&stored, value);
}

int opt_split_cross_width_get(ProjectModel*) { return 3; }

double opt_dots_display_factor_get(ProjectModel*) { return 1.0; }

double opt_ambient_light_get(ProjectModel*) { return 0.45; }
