#include "interaction/viewzoom.h"

#include "model/options.h"
#include "model/prompt.h"
#include "core/mathdeg.h"
#include "geometry/oglview.h"
#include "interaction/pickctx.h"
#include "interaction/pickloop.h"
#include "interaction/viewanim.h"
#include "interaction/viewmsg.h"
#include "ui2/insession.h"

#include <algorithm>
#include <cmath>

namespace {

// The rubber band of a left drag from the picked point; 0 with its signed size in
// window units, -1 when cancelled.
int rubber_band(ViewRef ref, const ViewRecord* r, double u0, double v0, double* w, double* h)
{
    InputSession session{};
    input_session_push(INPUT_MODE_DIALOG1, &session);
    InputDragSpec spec;
    input_drag_spec_init(&spec, 0, 1);
    input_drag_begin(&ref, 1, &spec);
    InputEvent event{};
    double u = u0, v = v0;
    int rc = -1;
    for (;;) {
        input_event_clear(&event);
        input_event_wait(&event);
        if (event.kind & INPUT_EV_CANCEL || event.cancelled) break;
        if (event.kind & (7ull << 13 | 7ull << 16)) u = event.x, v = event.y;
        if (event.kind & (7ull << 16 | INPUT_EV_CONFIRM)) {
            rc = 0;
            break;
        }
    }
    input_event_clear(&event);
    input_session_pop(&session);
    *w = (u - u0) * (r->x1 - r->x0);
    *h = (v - v0) * (r->y1 - r->y0);
    return rc;
}

}  // namespace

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
    ViewRef ref;
    const ViewRecord* live = nullptr;
    if (pick_session_start(model, &ctx, &result, &params, &snap, spec, 0, 0, nullptr, 1) >= 0) {
        input_drag_target_get(&ref);
        live = view_ref_record_get(ref);
    }
    if (live && live->kind != 6) {
        ViewRecord copy = *live;
        double w, h;
        if (rubber_band(ref, &copy, ctx.x, ctx.y, &w, &h) == 0 && std::fabs(w) >= math_tolerance &&
            std::fabs(h) >= math_tolerance) {
            const double a = copy.x0 + (copy.x1 - copy.x0) * ctx.x, b = copy.y0 + (copy.y1 - copy.y0) * ctx.y;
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
