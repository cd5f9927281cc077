// The display options of the 3-D view: module-level switches that seed the render-flag
// word of a view when it is made.
#include "model/options.h"

namespace {

// One row per switch: its current setting, the setting a reset restores, and the mask it adds to
// the render-flag word.
struct DisplayOption {
    int value;
    int start;
    uint32_t bit;
};

// In the order in which a view tests them.
enum {
    // These values index the options table, so a new switch needs its row at the same position
    // there. OPTION_COUNT stays last because it sizes the array.
    REFERENCE_POINTS, ALL_AXES, SMALL_AXES, HIDDEN_EDGES, SOLID, EDGES, SHADED, SHADOW_PLANE, MATERIALS,
    TRANSPARENCY, XRAY, ANTI_ALIASING, GRID, GRID_CHEQUERED, HATCHING, HATCH_ISLANDS, POINT_SHAPE, OPTION_COUNT
};

// Columns are value, start and bit. Value and start agree in each row, so the state before the
// first reset equals the state after one.
DisplayOption options[OPTION_COUNT] = {
    {0, 0, 0x10},     {1, 1, 0x400},   {1, 1, 0x8000},  {0, 0, 0x80},    {1, 1, 0x40},   {1, 1, 0x4},
    {1, 1, 0x100},    {1, 1, 0x200},   {0, 0, 0x10000}, {1, 1, 0x40000}, {0, 0, 0x80000}, {1, 1, 0x800},
    {0, 0, 0x1000},   {0, 0, 0x20000}, {1, 1, 0x2000},  {1, 1, 0x4000},  {1, 1, 0x400000},
};

// Shared body of the accessors below, which fix the index. The return value is the setting after a
// write, not the one before it.
int access(int index, int value)
{
    // -1 is reserved for reading, so it can't be used to switch an option on; 5 or -2 stores 1,
    // and 0 stores 0.
    if (value != -1) options[index].value = value != 0;
    return options[index].value;
}

}  // namespace

int opt_view_reference_points(int value) { return access(REFERENCE_POINTS, value); }
int opt_view_all_axes(int value) { return access(ALL_AXES, value); }
int opt_view_small_axes(int value) { return access(SMALL_AXES, value); }
int opt_view_hidden_edges(int value) { return access(HIDDEN_EDGES, value); }
int opt_view_solid(int value) { return access(SOLID, value); }
int opt_view_edges(int value) { return access(EDGES, value); }
int opt_view_shaded(int value) { return access(SHADED, value); }
int opt_view_shadow_plane(int value) { return access(SHADOW_PLANE, value); }
int opt_view_materials(int value) { return access(MATERIALS, value); }
int opt_view_transparency(int value) { return access(TRANSPARENCY, value); }
int opt_view_xray(int value) { return access(XRAY, value); }
int opt_view_anti_aliasing(int value) { return access(ANTI_ALIASING, value); }
int opt_view_grid(int value) { return access(GRID, value); }
int opt_view_grid_chequered(int value) { return access(GRID_CHEQUERED, value); }
int opt_view_hatching(int value) { return access(HATCHING, value); }
int opt_view_hatch_islands(int value) { return access(HATCH_ISLANDS, value); }
int opt_view_point_shape(int value) { return access(POINT_SHAPE, value); }

uint32_t opt_view_render_flags()
{
    // Bit 0x1 is set whatever the switches say. With the start values the result is 0x44EF45.
    uint32_t flags = 0x1;
    for (const DisplayOption& o : options)
        if (o.value) flags |= o.bit;
    return flags;
}

void opt_view_options_reset()
{
    for (DisplayOption& o : options) o.value = o.start;
    // The readers switch edges, shaded and solid on when neither edges nor shaded is.
    if (!options[EDGES].value && !options[SHADED].value)
        options[EDGES].value = options[SHADED].value = options[SOLID].value = 1;
}
