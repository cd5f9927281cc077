// The plot view's moving steps: the last drawing re-composed for a new window.
#include <GL/glew.h>

#include "ogl2/oglplotmove.h"

#include "geometry/oglview.h"
#include "ogl2/oglcanvas.h"
#include "ogl2/oglfbo.h"

#include <cmath>

bool ogl2_plot_drawing_moved_rect(const ViewRect& rect, const double* drawn, const ViewTransform* now, ViewRect* out)
{
    const double w = now->x1 - now->x0, h = now->y1 - now->y0;
    if (!(std::fabs(w) > 0) || !(std::fabs(h) > 0) || rect.width <= 0 || rect.height <= 0) return false;
    const double x0 = rect.x + (drawn[0] - now->x0) / w * rect.width;
    const double x1 = rect.x + (drawn[1] - now->x0) / w * rect.width;
    const double y0 = rect.y + (drawn[2] - now->y0) / h * rect.height;
    const double y1 = rect.y + (drawn[3] - now->y0) / h * rect.height;
    GLint most[2] = {0, 0};
    glGetIntegerv(GL_MAX_VIEWPORT_DIMS, most);
    const double width = std::round(x1 - x0), height = std::round(y1 - y0);
    if (!std::isfinite(x0) || !std::isfinite(y0) || !(width >= 1) || !(height >= 1) || width > most[0] ||
        height > most[1] || std::fabs(x0) > most[0] || std::fabs(y0) > most[1])
        return false;
    *out = ViewRect{int(std::round(x0)), int(std::round(y0)), int(width), int(height), width / height};
    return true;
}

void ogl2_plot_drawing_compose_moved(const RenderTarget* scene, OverlayCanvas* canvas, const int* canvas_drawn,
                                     const ViewRect& rect, const ViewRect& moved)
{
    // The blit and the canvas fill the viewport: set to the moved drawing, they scale with it.
    glViewport(moved.x, moved.y, moved.width, moved.height);
    ogl2_target_blit(scene, 0, 0, rect.width, rect.height, 0, 1.0, 1);
    const int* d = canvas_drawn;
    ogl2_canvas_draw_rect(canvas, d[0], d[1], d[2] - d[0], d[3] - d[1]);
    glViewport(rect.x, rect.y, rect.width, rect.height);
}
