// Stand-in until material textures are resolved to files: no texture.
#include "appearance/mattex.h"

uint32_t mat_texture_load(ProjectModel*, int) { return 0; }
