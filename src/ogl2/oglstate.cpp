#include "ogl2/oglstate.h"

namespace {

Ogl2RenderingContext* current = nullptr;
int current_dpi = 96;

}  // namespace

Ogl2RenderingContext* ogl2_current_context_get() { return current; }
void ogl2_current_context_set(Ogl2RenderingContext* window) { current = window; }
int ogl2_current_dpi_get() { return current_dpi; }
void ogl2_current_dpi_set(int dpi) { current_dpi = dpi; }
