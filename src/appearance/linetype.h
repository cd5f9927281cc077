// Line types: the process-wide table of dash patterns (ten built in), their pattern
// length in mm and the rasteriser that turns a pattern into a row of coverage cells,
// from which the UI builds pattern brushes and the renderer 1-D textures.
#pragma once
#include <cstdint>

struct ProjectModel;

// Dash lengths alternate drawn (even elements) and gaps (odd), in units of the pattern
// base length; a drawn element of length 0 is a dot.
struct LineType {
    char16_t* name;
    char16_t* visual;   // sample text drawn in lists, "----  ----"
    int32_t dash_count;
    double* dashes;     // dash_count values, or null
};

// Called with the coverage 0..1 of each cell.
using LinetypeCellFn = void (*)(void* target, int cell, double coverage);

int linetype_count();
void linetype_count_set(ProjectModel* model, int count);
// An index outside 1..count reads line type 1 in every query below.
int linetype_dash_count(ProjectModel* model, int index);
// Element (0-based) of the dash list; 1 without a dash array or outside the list.
double linetype_dash_get(ProjectModel* model, int index, int element);
// Base length times the sum of the elements above the tolerance; 0 for no elements.
double linetype_pattern_length(ProjectModel* model, int index);
// Stores a base length of at least the tolerance, and the same as the default a new
// document starts with; smaller values are ignored.
void linetype_scale_set(ProjectModel* model, double base_mm);
// Appends an empty line type with an empty texture set: its index, or -1 when the
// table cannot grow (both tables then stay as they were).
int linetype_add(ProjectModel* model);
void linetype_free(LineType* type);
void linetype_table_clear(ProjectModel* model);
// Appends the ten built-in types and names them: 0, or -1 when the table cannot grow.
int linetype_defaults_set(ProjectModel* model);
// Renames types 1..10 from the string table (after a change of UI language).
void linetype_default_names_set();
// The type, or null outside 1..count.
const LineType* linetype_get(int index);
// Replaces the dash list of a type (n >= 0 values) and drops its renderer textures:
// 0, -8002 outside 1..count, -8001 out of memory (the type unchanged).
int linetype_dashes_set(ProjectModel* model, int index, int n, const double* dashes);
// The renderer's textures of one line type: a flag, one texture per minimum element
// length 1..16, and their scale. The table keeps one set per type.
struct LinetypeTextureSet {
    int32_t built;
    uint32_t names[16];
    double scale;
};
// The renderer's texture set of a type, or null outside 1..count.
LinetypeTextureSet* linetype_textures_get(int index);
// Zeroes a set (scale 1.0); free deletes its textures (appearance/gpuhooks.h) and resets it.
void ogl2_linetype_textures_init(LinetypeTextureSet* set);
void ogl2_linetype_textures_free(LinetypeTextureSet* set);
void ogl2_linetype_textures_free_all();
// Writes the coverage of cells 0..n-1 through cell(target, i, coverage). Patterns too
// fine for n cells with at least m cells per element come out solid. 0, or -1 for n < 1.
int linetype_pattern_rasterize(ProjectModel* model, int index, int n, void* target, int m, LinetypeCellFn cell);
