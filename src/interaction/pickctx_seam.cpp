#include "interaction/pickctx.h"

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

int snap_point_resolve(ProjectModel*, PickContext*, PickResult*, PointInputParams*, const SnapMode*) { return 0; }
void sel_sets_clear_all(ProjectModel*) {}
void pick_feedback_show(ProjectModel*, const PickContext*, const PickResult*, double) {}
void pick_view_rect_store(PickContext*) {}
