#include "model/previewrect.h"

#include <cmath>

#include "core/mathdeg.h"
#include "model/interstate.h"
#include "model/model.h"

void preview_rect_set(ProjectModel* model, double x, double y, double width, double height, int handles_off,
                      int split_edges, int grips, int edge_ticks, int corner_marks, int skip_third_grip, int pen,
                      double angle)
{
    PreviewRect& r = model->interaction.preview_rect;
    r = PreviewRect{};
    r.kind = 1;
    r.x = x, r.y = y, r.width = width, r.height = height, r.angle = angle;
    r.handles_off = handles_off;
    r.split_edges = uint8_t(split_edges != 0);
    r.grips = grips;
    r.edge_ticks = edge_ticks;
    r.corner_marks = corner_marks;
    r.skip_third_grip = skip_third_grip;
    r.pen = pen;
    r.flat = std::fabs(height) < 0x1p-20 ? 1 : 0;
    r.line_width = 1;
}

int view_rubber_band_take(ProjectModel* model)
{
    const int kind = model->interaction.preview_rect.kind;
    model->interaction.preview_rect.kind = 0;
    return kind;
}

const PreviewRect* view_rubber_band_get(ProjectModel* model) { return &model->interaction.preview_rect; }

double* preview_rect_corner(double* out, const PreviewRect* r, int k)
{
    // Exactly axis-aligned without trigonometry when the angle is 0.
    const double c = r->angle == 0 ? 1 : math_cos_deg(r->angle), s = r->angle == 0 ? 0 : math_sin_deg(r->angle);
    const double w = k == 1 || k == 2 ? r->width : 0, h = k == 2 || k == 3 ? r->height : 0;
    out[0] = r->x + w * c - h * s;
    out[1] = r->y + w * s + h * c;
    return out;
}

int view_crosshair_set(ProjectModel* model, int on)
{
    const int old = model->interaction.crosshair;
    model->interaction.crosshair = on;
    return old;
}
