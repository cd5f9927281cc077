// The model passes as stages of the render of one view. Start-up and the first 3-D view
// window register them; tests register their own recorders in their place.
#pragma once

// Registers the frame preparation, the face, section, edge, point and A-buffer passes; stages of
// other modules stay.
void ogl2_render_passes_register();
