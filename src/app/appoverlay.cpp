#include "app/appoverlay.h"

#include "model/previewrect.h"
#include "ogl2/ogloverlay.h"
#include "ui2/insession.h"

void app_overlay_input_fill(ProjectModel* model, OverlayInput* out)
{
    input_drag_target_get(&out->target);
    ViewRef mouse_view{};
    uint32_t keys = 0;
    input_last_mouse_get(&mouse_view, &out->mouse_x, &out->mouse_y, &keys);
    out->shape_bits = input_overlay_kind_set(-1);
    // The selection rectangle is stored in the view window's units, square to its axes.
    if (const PreviewRect* band = view_rubber_band_get(model)) {
        out->band_kind = band->kind;
        out->band[0] = band->x, out->band[1] = band->y, out->band[2] = band->width, out->band[3] = band->height;
        out->band_pen = band->pen;
    }
}
