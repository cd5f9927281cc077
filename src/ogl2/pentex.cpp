#include "ogl2/pentex.h"

void ogl2_linetype_textures_free_all() {}

void ogl2_pen_textures_invalidate() {}

void ogl2_pen_shading_table_refresh() {}
