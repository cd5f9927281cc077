// The GL state cache's record of which window's drawable holds the shared context.
#pragma once

class Ogl2RenderingContext;

Ogl2RenderingContext* ogl2_current_context_get();
void ogl2_current_context_set(Ogl2RenderingContext* window);
int ogl2_current_dpi_get();
void ogl2_current_dpi_set(int dpi);
