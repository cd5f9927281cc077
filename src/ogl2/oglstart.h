// Start-up and exit hooks of the renderer: the hidden dummy context that every GL
// window shares, the driver check and the built-in textures.
#pragma once

// Negative when the OpenGL windows cannot be created.
int CreateDumvaZevuroz();
void ogl2_dummy_context_destroy();
// Warns about weak drivers; negative ends start-up (it returns 0).
int ogl2_gl_driver_check();
// 0, or the negative status of the quad-index buffer, which skips everything after it
// (the reflection cube map and the star sprite are made on their first use).
int ogl2_create_hard_coded_textures();
void ogl2_destroy_hard_coded_textures();
