// The GL state cache's record of which window's drawable holds the shared context.
#pragma once

class Ogl2RenderingContext;

Ogl2RenderingContext* ogl2_current_context_get();
void ogl2_current_context_set(Ogl2RenderingContext* window);
int ogl2_current_dpi_get();
void ogl2_current_dpi_set(int dpi);

// GL_MULTISAMPLE as this cache switched it: never read back from OpenGL.
int ogl2_multisample_is_on();
void ogl2_multisample_enable();
void ogl2_multisample_disable();
// Lines drawn after this win against faces at equal depth (the passes restore 0..1).
void ogl2_depth_range_lines();
void ogl2_polygon_offset_set(double width);
