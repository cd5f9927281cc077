// The rubber-band drag of a rectangle.
#include "interaction/dragrect.h"

#include <algorithm>
#include <cmath>

#include "model/prompt.h"
#include "appearance/pen.h"
#include "core/mathdeg.h"
#include "interaction/pickctx.h"
#include "model/previewrect.h"
#include "interaction/viewredraw.h"
#include "ui2/insession.h"

namespace {

constexpr uint64_t kDragMove = 1ull << 13;  // button 1
constexpr uint64_t kDragEnd = 1ull << 16;

// Waits for the next event of the session and takes the pick from it; false when no
// pick can be built (the drag is cancelled then).
bool next_event(ProjectModel* model, InputEvent* event, PickContext* pick, int window_kind)
{
    input_event_clear(event);
    *event = InputEvent{};
    input_event_wait(event);
    return sel_pick_context_from_event(model, event, pick, nullptr, window_kind) >= 0;
}

void set_flag(int* out, bool on)
{
    if (out) *out = on ? 1 : 0;
}

}  // namespace

int model_drag_rect_input(ProjectModel* model, PickContext* pick, int mode, double x, double y, double* dx_out,
                          double* dy_out, int mark_leftward, int* leftward_out, int* mod_a_out, int* mod_b_out,
                          int* mod_c_out, int square)
{
    *dx_out = 0;
    *dy_out = 0;
    set_flag(leftward_out, false);
    set_flag(mod_a_out, false);
    set_flag(mod_b_out, false);
    set_flag(mod_c_out, false);
    const int pen = pen_special_id(16);
    const double marker = ogl2_view_window_diagonal(&pick->transform) / 100;
    preview_rect_set(model, x, y, marker, marker, 0, 0, 0, 0, 0, 0, pen, 0);

    InputSession session;
    input_session_push(mode == 2 ? INPUT_MODE_PLOT_BAND : INPUT_MODE_DIALOG1, &session);
    ViewRef target;
    input_drag_target_get(&target);
    InputDragSpec spec;
    input_drag_spec_init(&spec, 0, 0);
    input_drag_begin(&target, 1, &spec);

    InputEvent event{};
    int rc = -1;
    // The plot view's rectangle is dragged in sheet units, like its first corner.
    const int window_kind = mode == 2 ? 2 : 1;
    bool more = next_event(model, &event, pick, window_kind);
    while (more) {
        set_flag(mod_a_out, pick->shift);  // Shift
        set_flag(mod_b_out, pick->ctrl);  // Ctrl
        set_flag(mod_c_out, pick->alt);  // Alt
        if (event.kind == kDragMove) {
            double dx = pick->x - x, dy = pick->y - y;
            if (square) {
                dy = std::fabs(dx) * math_sign_tol(dy);
                pick->y = y + dy;
            }
            *dx_out = dx;
            *dy_out = dy;
            const bool leftward = mark_leftward && dx < 0;
            set_flag(leftward_out, leftward);
            preview_rect_set(model, x, y, dx, dy, 0, 0, 0, 0, 0, 0, leftward ? pen_special_id(18) : pen, 0);
        } else if (event.kind == INPUT_EV_CONFIRM) {
            input_session_code_clear();
        } else if (event.kind == INPUT_EV_CANCEL) {
            break;
        } else if (event.kind == INPUT_EV_TEXT || event.kind == kDragEnd) {
            rc = 0;
            break;
        }
        more = next_event(model, &event, pick, window_kind);
    }
    input_event_clear(&event);

    input_session_pop(&session);
    view_rubber_band_take(model);
    view_redraw_all();
    if (square) app_hint_clear();
    view_crosshair_set(model, 0);
    return rc;
}

int model_drag_rect_box(ProjectModel* model, int mode, const double* start, double* min_out, double* max_out,
                        int mark_leftward, int* leftward_out, int* mod_b_out)
{
    PickContext pick{};
    double dx = 0, dy = 0;
    int rc = model_drag_rect_input(model, &pick, mode, start[0], start[1], &dx, &dy, mark_leftward, leftward_out,
                                   nullptr, mod_b_out, nullptr, 0);
    sel_pick_context_items_free(&pick);
    if (rc < 0) return -1;
    min_out[0] = std::min(start[0], start[0] + dx);
    min_out[1] = std::min(start[1], start[1] + dy);
    max_out[0] = min_out[0] + std::fabs(dx);
    max_out[1] = min_out[1] + std::fabs(dy);
    return 0;
}
