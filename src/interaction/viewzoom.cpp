#include "interaction/viewzoom.h"

#include "model/options.h"
#include "model/prompt.h"
#include "core/mathdeg.h"
#include "geometry/oglview.h"
#include "interaction/dragrect.h"
#include "interaction/pickctx.h"
#include "interaction/pointinput.h"
#include "interaction/viewanim.h"
#include "interaction/viewmsg.h"
#include "ui2/accel.h"
#include "ui2/insession.h"

#include <algorithm>
#include <cmath>

void view_zoom_rect_window(double a, double b, double w, double h, double* window)
{
    window[0] = std::min(a, a + w);
    window[1] = std::min(b, b + h);
    window[2] = std::max(a, a + w);
    window[3] = std::max(b, b + h);
}

int view_zoom_rect_cmd(ProjectModel* model)
{
    app_prompt_set_id(14825);
    app_hint_set_id(14826);
    int rc = -1;
    PickContext ctx{};
    PickResult result{};
    PointInputParams params{};
    SnapMode snap{};
    const uint8_t spec[6] = {0, 1, 0, 0, 0, 0};  // a left drag also ends the input
    double corner1[3] = {}, corner2[3] = {};
    int any_point = 0, deselect = 0;
    AccelEntry accels[2]{};
    ViewRef ref;
    const ViewRecord* live = nullptr;
    // Only a click or the start of a drag gives the corner; a confirm, a typed value or a
    // command ends the zoom.
    if (snap_point_input(model, &ctx, &result, &params, &snap, spec, corner1, corner2, &any_point, &deselect, 0, 0,
                         accels, 0) == 0 &&
        ctx.state == 1) {
        input_drag_target_get(&ref);
        live = view_ref_record_get(ref);
    }
    if (live && live->kind != 6) {
        ViewRecord copy = *live;
        // The picked point and the band's extents are both in view-window units.
        const double a = ctx.x, b = ctx.y;
        double w = 0, h = 0;
        if (model_drag_rect_input(model, &ctx, 1, a, b, &w, &h, 0, nullptr, nullptr, nullptr, nullptr, 0) == 0 &&
            std::fabs(w) >= math_tolerance && std::fabs(h) >= math_tolerance) {
            double window[4];
            view_zoom_rect_window(a, b, w, h, window);
            if (opt_zoom_rect_smooth_get(model))
                view_zoom_to_rect(ref, window[0], window[1], window[2], window[3],
                                  0.1 * opt_view_animation_seconds_get(model));
            copy.x0 = window[0], copy.y0 = window[1], copy.x1 = window[2], copy.y1 = window[3];
            view_ref_record_set(ref, &copy);
            view_history_record(ref);
            rc = 0;
        }
    }
    sel_pick_context_items_free(&ctx);
    app_prompt_clear();
    app_hint_clear();
    return rc;
}
