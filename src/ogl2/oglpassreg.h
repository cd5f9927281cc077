// The model passes as stages of the render of one view. The 3-D view window registers
// them when it starts; tests register their own recorders in their place.
#pragma once

// Registers the face, edge, point and A-buffer passes and the frame preparation.
void ogl2_render_passes_register();
