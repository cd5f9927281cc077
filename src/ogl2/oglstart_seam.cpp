#include "ogl2/oglstart.h"

// The renderer's start-up comes with the GL context code; until then there is nothing
// to create, check or free.
int CreateDumvaZevuroz() { return 0; }
void ogl2_dummy_context_destroy() {}
int ogl2_gl_driver_check() { return 0; }
void ogl2_create_hard_coded_textures() {}
void ogl2_destroy_hard_coded_textures() {}
