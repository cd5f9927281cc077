// Stand-in until the picture texture cache lands: nothing is cached.
#include "ogl2/texcache.h"

unsigned ogl2_texture_cache_lookup(const char16_t*, int, double*) { return 0; }
