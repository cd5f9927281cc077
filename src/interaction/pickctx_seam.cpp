#include "interaction/pickctx.h"

#include "interaction/viewmsg.h"
#include "ui2/insession.h"

// Picking and snapping come with the interaction subsystem; until then a context is
// the event's position and nothing is snapped or shown.
void sel_pick_context_items_free(PickContext* ctx) { list_intpair_free(&ctx->items); }

int sel_pick_context_from_event(PickContext* ctx, const InputEvent* event)
{
    ctx->view = event->target;
    ctx->x = event->x;
    ctx->y = event->y;
    ctx->modifiers = event->modifiers;
    return 0;
}

int sel_pick_context_at_cursor(ProjectModel*, PickContext* ctx, PointInputParams*)
{
    ViewRef target;
    input_drag_target_get(&target);
    if (!target.window && target.view == -2) return 0;
    ViewRef last;
    double x, y;
    uint32_t keys;
    input_last_mouse_get(&last, &x, &y, &keys);
    ctx->view = target;
    ctx->x = x;
    ctx->y = y;
    ctx->modifiers = keys;
    ctx->state = 0;
    ctx->view_kind = view_ref_kind(target);
    return 1;
}

int sel_part_pick(ProjectModel*, PickContext*, PickResult*, const IntList*, const IntList*, int) { return 0; }

int snap_point_resolve(ProjectModel*, PickContext*, PickResult*, PointInputParams*, const SnapMode*) { return 0; }
void sel_sets_clear_all(ProjectModel*) {}
void pick_feedback_show(ProjectModel*, const PickContext*, const PickResult*, double) {}
void pick_view_rect_store(PickContext*) {}
