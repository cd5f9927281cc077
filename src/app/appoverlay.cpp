#include "app/appoverlay.h"

#include <cstring>

#include "core/str.h"
#include "interaction/viewmsg.h"
#include "model/measlist.h"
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
    // The snapped point's description beside the cursor, while a command shows it.
    out->cursor_text_shown = view_cursor_label_shown();
    char16_t label[256];
    view_cursor_label_text_copy(label);
    str_copy_bounded(out->cursor_text, label, 257);
    // The selection rectangle is stored in the view window's units, square to its axes.
    if (const PreviewRect* band = view_rubber_band_get(model)) out->band = *band;
    // The measurement being dragged: its line, ruler and distance text.
    OverlayMeasure& m = out->measure;
    m.shown = measure_preview_shown_get(model);
    measure_preview_first_get(model, &m.start[0], &m.start[1], &m.start[2]);
    measure_preview_second_get(model, &m.end[0], &m.end[1], &m.end[2]);
    str_copy_bounded(m.text, measure_preview_text_get(model), 64);
}
