// Backgrounds of the 3-D views.
#include "ogl2/oglback.h"

// The plain backgrounds need no picture; panorama pictures come with their settings.
int ogl2_background_prepare(const DisplayRecord*) { return 0; }
