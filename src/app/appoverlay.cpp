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
    if (const PreviewRect* band = view_rubber_band_get(model)) out->band = *band;
}
