// Pen and line-type textures of the GL views.
#pragma once
#include <cstdint>

struct ProjectModel;

void ogl2_linetype_textures_free_all();
void ogl2_pen_textures_invalidate();
void ogl2_pen_shading_table_refresh();
// Marks the pen colour and width textures out of date and rebuilds the dimmed colours.
void ogl2_pen_tables_refresh(ProjectModel* model);

// The renderer's textures of one line type: a flag, one texture per minimum element
// length 1..16, and their scale.
struct LinetypeTextureSet {
    int32_t built;
    uint32_t names[16];
    double scale;
};
// Zeroes a set (scale 1.0); free deletes its textures and resets it.
void ogl2_linetype_textures_init(LinetypeTextureSet* set);
void ogl2_linetype_textures_free(LinetypeTextureSet* set);
