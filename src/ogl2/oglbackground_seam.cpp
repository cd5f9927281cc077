// Stand-in until the view backgrounds land: a plain light colour.
#include <GL/glew.h>

#include "ogl2/oglbackground.h"

void ogl2_view_background_draw(const DisplayRecord*, const ViewAxes*, const ViewRect*, const ViewTransform*)
{
    glClearColor(0.8f, 0.85f, 0.9f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
}
