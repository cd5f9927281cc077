// Stand-in until the renderer's pen tables land.
#include "ogl2/pentex.h"

void ogl2_pen_tables_refresh(ProjectModel*) {}

void ogl2_linetype_textures_init(LinetypeTextureSet* set) { *set = LinetypeTextureSet{0, {}, 1.0}; }
void ogl2_linetype_textures_free(LinetypeTextureSet* set) { ogl2_linetype_textures_init(set); }
