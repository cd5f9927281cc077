/*
 * Switches the display between model and album and zooms the plot view to a picked rectangle. The
 * zoom takes a first corner and a dragged extent through a replaceable table of steps, sorts them
 * into a sheet rectangle and moves the limits of the sheet view there in interpolated redraws. The
 * album side picks a valid sheet, sets the display mode and ends in a common redraw and refresh.
 * plot_commands_install ties both to the command numbers.
 */
#include "interaction/plotzoom.h"

#include "album/albumsheet.h"
#include "album/albumtables.h"
#include "annotation/dimtab.h"
#include "annotation/sectgeom.h"
#include "annotation/textview.h"
#include "interaction/dragrect.h"
#include "interaction/pickctx.h"
#include "interaction/pointinput.h"
#include "interaction/selsets.h"
#include "interaction/snap.h"
#include "interaction/viewhist.h"
#include "interaction/viewredraw.h"
#include "interaction/viewsetup.h"
#include "model/dlgmsg.h"
#include "model/options.h"
#include "model/partvis.h"
#include "model/prompt.h"
#include "ogl2/oglplotdisp.h"
#include "ogl2/oglprojview.h"
#include "plotgl/plotview.h"
#include "ui2/cmdarg.h"
#include "ui2/cmdraise.h"

#include <algorithm>
#include <cmath>

namespace {

enum { ACTION_PLOT_ZOOM = 8, DRAG_PLOT_VIEW = 2, MSG_NO_SHEETS = 22968, PROMPT_ZOOM_RECT = 14825 };

// The last argument 1 sends the input to the plot view. The second spec byte makes a drag end as a
// point with no rectangle following, which leaves the rectangle to rect_drag.
int corner_pick(ProjectModel* model, double* x, double* y, int* modifier)
{
    PickContext ctx{};
    PickResult result{};
    PointInputParams params{};
    SnapMode sm{};
    snap_mode_from_options(model, &sm, 1);
    // A press that drags ends the pick at the press point, so the rectangle follows from
    // there while the button is held and its release confirms it; a click ends it too.
    const uint8_t spec[6] = {0, 1};
    const int rc = snap_point_input_simple(model, &ctx, &result, &params, &sm, 0, spec, 1);
    // Freed before rc is tested, so a cancelled pick gives up its lists too.
    snap_mode_free(&sm);
    sel_pick_context_items_free(&ctx);
    if (rc < 0) return rc;
    *x = ctx.snap_x, *y = ctx.snap_y;
    if (ctx.shift || ctx.ctrl || ctx.alt) *modifier = 1;
    return 0;
}

int rect_drag(ProjectModel* model, double x, double y, double* dx, double* dy, int* modifier)
{
    PickContext pick{};
    int shift = 0, ctrl = 0, alt = 0;
    const int rc = model_drag_rect_input(model, &pick, DRAG_PLOT_VIEW, x, y, dx, dy, 0, nullptr, &shift, &ctrl, &alt, 0);
    sel_pick_context_items_free(&pick);
    // The modifier is only ever raised to 1, so a key held at the first corner still counts when
    // the drag had none.
    if (rc == 0 && (shift || ctrl || alt)) *modifier = 1;
    return rc;
}

const PlotPickSteps interactive = {corner_pick, rect_drag};
// The table is borrowed, not copied: one given to plot_pick_steps_set must stay alive until it is
// replaced.
const PlotPickSteps* steps = &interactive;

bool plot_zoom_allowed() { return ogl2_view_action_allowed(plot_display_target(), ACTION_PLOT_ZOOM) != 0; }

// One redraw of everything with the plot view painted at once.
void redraw_now(ProjectModel* model, Ogl2PlotDisplay* view)
{
    view_redraw_all(model);
    view->redraw_request(1);
    view->Update();
}

// Steps of the animation from the time of one redraw.
int animation_steps(ProjectModel* model, Ogl2PlotDisplay* view)
{
    // redraw_now ends in Update, so the time covers a redraw like those the animation will make,
    // not just the request for one.
    const uint32_t start = view_tick_now();
    redraw_now(model, view);
    return plot_zoom_step_count(opt_view_animation_seconds_get(model), view_tick_now() - start, 0);
}

// The album has sheets.
void album_show(ProjectModel* model, int sheet)
{
    // The 0 passed by plot_album_toggle is out of range on purpose and becomes the current sheet
    // here.
    if (sheet < 1 || sheet > sheet_count(model)) sheet = sheet_current_index(model);
    if (sheet < 1) sheet = 1;
    model_display_mode_set(model, 2, sheet);
    view_redraw_all(model);
    sheet_make_current(model, sheet);
    // The plot view starts on no sheet: it shows the chosen one fitted.
    if (plot_display_sheet_index(model) != sheet) plot_show_sheet(model, sheet);
}

void album_finish(ProjectModel* model)
{
    opt_menu_keep_set(model, 0);
    view_redraw_all(model);
    view_refresh_all();
}

}  // namespace

const PlotPickSteps* plot_pick_steps_set(const PlotPickSteps* s)
{
    const PlotPickSteps* old = steps;
    steps = s ? s : &interactive;
    return old;
}

int plot_zoom_step_count(double seconds, uint32_t redraw_ms, int modifier)
{
    if (modifier) return 1;
    if (redraw_ms == 0) return 40;
    // For 0.5 seconds and a redraw of 5 ms this gives 0.5 * 100 / 5 = 10 steps; at 100 ms it gives
    // 0.5, which is raised to 1. The upper bound is tested on the double, because casting a value
    // too large for int is undefined.
    const double n = seconds * 100 / redraw_ms;
    // A duration from the settings file far beyond reason must not hang the view.
    return n >= 1000 ? 1000 : n >= 1 ? int(n) : 1;
}

// The corners are written only on success. *modifier is never set back to 0, so the caller has to
// initialise it. Once the prompt is set, each way out passes app_prompt_clear.
int plot_pick_rect(ProjectModel* model, int prompt_id, int* modifier, double* x0, double* y0, double* x1,
                   double* y1)
{
    if (!ogl2_plot_window_get()) return -1;
    app_prompt_set_id(prompt_id);
    double x = 0, y = 0, dx = 0, dy = 0;
    int mod = 0;
    int rc = steps->corner(model, &x, &y, &mod);
    if (rc >= 0) {
        // A cancelled drag is a cancelled pick, and a flat one picks nothing to zoom to.
        rc = steps->drag(model, x, y, &dx, &dy, &mod) < 0 ? -3 : 0;
        // Written as a negated test so that an extent that is not a number is refused as well.
        if (rc == 0 && !(std::fabs(dx) > 0x1p-20 && std::fabs(dy) > 0x1p-20)) rc = -1;
    }
    // The drag may run in either direction: x = 10 with dx = -4 gives x0 = 6 and x1 = 10.
    if (rc == 0) {
        *x0 = std::min(x, x + dx), *x1 = std::max(x, x + dx);
        *y0 = std::min(y, y + dy), *y1 = std::max(y, y + dy);
        if (mod) *modifier = 1;
    }
    app_prompt_clear();
    return rc;
}

int plot_zoom_window_animated(ProjectModel* model)
{
    Ogl2PlotDisplay* view = ogl2_plot_window_get();
    if (!view || !plot_zoom_allowed()) return -1;
    int modifier = 0;
    double x0, y0, x1, y1;
    const int rc = plot_pick_rect(model, PROMPT_ZOOM_RECT, &modifier, &x0, &y0, &x1, &y1);
    if (rc < 0) return rc;
    PlotSheetView* r = view->sheet_view();
    const int n = modifier ? 1 : animation_steps(model, view);
    // The start is copied because r is the live view that the loop overwrites; interpolating from
    // r itself would move the starting point with each step.
    const double from[4] = {r->x0, r->y0, r->x1, r->y1}, to[4] = {x0, y0, x1, y1};
    // The steps on the way re-compose the drawing the zoom started from; the last draws.
    view->movement_set(n > 1);
    // An edge going from 0 to 100 in 4 steps stands at 25, 50, 75 and 100. The step count is at
    // least 1, so the target is reached and the movement mode switched off even without an
    // animation.
    for (int i = 1; i <= n; ++i) {
        const double t = double(i) / n;
        r->x0 = from[0] + (to[0] - from[0]) * t;
        r->y0 = from[1] + (to[1] - from[1]) * t;
        r->x1 = from[2] + (to[2] - from[2]) * t;
        r->y1 = from[3] + (to[3] - from[3]) * t;
        if (i == n) view->movement_set(0);
        redraw_now(model, view);
    }
    // Once after the loop, not per step, so going back skips the positions on the way.
    view->history_push();
    app_hint_clear();
    return 0;
}

void plot_album_toggle(ProjectModel* model)
{
    if (view_plot_mode_active()) {
        model_display_mode_set(model, 1, 0);
        opt_menu_mode_set(model, 1);
        // The dimension and section caches are dropped before album_finish redraws in model mode.
        dim_draw_cache_free_all(model);
        sect_geom_cache_clear_all(model);
        album_finish(model);
    } else {
        plot_album_show_sheet(model, 0);
    }
}

// The selection sets are cleared even when there is no sheet to show. Text is laid out before
// album_show, which already redraws.
void plot_album_show_sheet(ProjectModel* model, int sheet)
{
    sel_sets_clear_all(model);
    if (sheet_count(model) <= 0) {
        dlg_message_show(MSG_NO_SHEETS, 0, 0, nullptr);
        return;
    }
    text_layout_all(model);
    album_show(model, sheet);
    album_finish(model);
}

// Handlers of void functions report 0 through the comma operator; the others pass their own code
// on, so a cancelled zoom returns -3 to the dispatcher.
void plot_commands_install()
{
    cmd_handler_set(40025, [](ProjectModel* model, int, CmdArg*) { return plot_album_toggle(model), 0; });
    cmd_handler_set(40718, [](ProjectModel* model, int, CmdArg*) { return plot_zoom_window_animated(model); });
    cmd_handler_set(40720, [](ProjectModel* model, int, CmdArg*) { return plot_zoom_all(model); });
    cmd_handler_set(40724, [](ProjectModel* model, int, CmdArg*) { return plot_show_displayed_sheet(model), 0; });
    cmd_handler_set(40725, [](ProjectModel* model, int, CmdArg*) { return plot_show_current_sheet(model), 0; });
    cmd_handler_set(42146, [](ProjectModel* model, int, CmdArg* arg) {
        return ogl2_plot_view_zoom_percent(model, cmd_arg_double_get(arg));
    });
}
