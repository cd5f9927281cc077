#include "ogl2/oglstart.h"

// The built-in textures come with the renderer's passes; until then there is nothing to
// create or free.
void ogl2_create_hard_coded_textures() {}
void ogl2_destroy_hard_coded_textures() {}
