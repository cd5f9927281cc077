/*
 * Runs one point input as a loop over session events until one of them ends it. pick_session_start
 * clears the context and enters pick_session_run, which opens an input session, says which events
 * it wants and turns each event into a cursor context and, where there is something to show, a
 * hover label. The event is then decoded into an end code, and the last code is spread over the
 * context's state and end flags for the caller. Snapping is done here for the 3D view only: during
 * mouse events where the options allow it, and after the loop where the final position still needs
 * it.
 */
#include "interaction/pickloop.h"

#include <cstring>

#include "interaction/pointinput.h"
#include "interaction/selsets.h"
#include "interaction/snap.h"
#include "interaction/viewmsg.h"

#include "model/options.h"
#include "core/str.h"
#include "model/model.h"
#include "ui2/insession.h"

namespace {

// Event kinds whose x and y are taken as a cursor position. Several come in pairs 14 bits apart:
// 128 and 0x200000 (128 << 14) are both in the mask, and pick_end_decode gives them the same code.
constexpr uint64_t kMouseKinds = 64 | 0x100000 | (7ull << 7) | (7ull << 21) | (7ull << 10) | (7ull << 24) |
                                 (7ull << 13) | (7ull << 16) | (7ull << 33);

bool is_mouse_event(uint64_t kind) { return (kind & kMouseKinds) != 0; }

// Snaps when picking searches while the mouse moves and the model is small enough.
bool snap_now(ProjectModel* model, PickContext* ctx, PickResult* result, PointInputParams* params,
              const SnapMode* snap)
{
    // False leaves the result as it was and tells the loop that a snap is still owed, which
    // pick_session_run makes up for after the last event.
    if (!opt_find_in_picking_get(model) || model->points.count > opt_max_find_points_get(model)) return false;
    snap_point_resolve(model, ctx, result, params, snap);
    if (snap && (snap->flags & (1ull << 34))) sel_sets_clear_all(model);
    return true;
}

// Moves what the event carries for the consumer into the context.
void take_event_payload(InputEvent* event, PickContext* ctx, PickResult* result)
{
    // Picked items replace whatever was snapped before, so the result is zeroed and an old point
    // or edge cannot pass for the pick.
    if (event->kind & (7ull << 29)) {
        std::memset(result, 0, sizeof *result);
        list_intpair_free(&ctx->items);
        ctx->items = event->items;
        // The list has one owner: the context's old list is freed first, and the event's is
        // emptied after the move so that input_event_clear no longer finds it.
        event->items = IntPairList{};
        ctx->tree_value = event->tree_flag;
    } else if (event->kind == INPUT_EV_TEXT) {
        str_copy_bounded(ctx->text, event->text ? event->text : u"", 256);
    } else if (event->kind == INPUT_EV_COMMAND && event->value != PICK_COMMAND_G) {
        ctx->command = event->value;
    }
}

}  // namespace

// Bytes 0 and 1 change places: byte 0 becomes 0x2 and byte 1 becomes 0x1, the bit pick_end_decode
// tests. The bytes {0, 1, 0, 0, 0, 0} with middle_button set give 0x10 + 0x1 + 0x8 = 0x19. A null
// spec or null params add no bits.
uint32_t pick_session_flags(const uint8_t* spec, const PointInputParams* params)
{
    static const uint32_t bits[6] = {0x2, 0x1, 0x4, 0x20, 0x40, 0x80};
    uint32_t flags = 0x10;
    for (int i = 0; i < 6; ++i)
        if (spec && spec[i]) flags |= bits[i];
    if (params && params->middle_button) flags |= 0x8;
    if (params && params->extra_key == 1) flags |= 0x1000;
    return flags;
}

// Must follow input_session_push, since the wants go to the session on top.
void pick_session_wants_set(uint32_t flags, int accel_count, AccelEntry* accel_entries, int window_kind)
{
    bool view3d = window_kind == 1;
    if (flags & 0x3) {
        if (view3d) input_wants_drag_set(1, 0);
        else input_wants_plot_drag_set(1, 0);
    }
    if (flags & 0x4) input_wants_text_set(0x400);
    if (flags & 0x8) {
        if (view3d) input_wants_ok_set(2);
        else input_wants_plot_click_set(2);
    }
    if (flags & 0x10) input_wants_extra_key_set();
    uint64_t tree = (flags & 0x20 ? 0x2000000 : 0) | (flags & 0x40 ? 0x4000000 : 0) | (flags & 0x80 ? 0x8000000 : 0);
    if (tree) input_wants_tree_set(tree);
    if (flags & 0x1000) {
        // The two G entries go behind the caller's own, so 3 entries in use need an array of 5.
        // The caller's count does not change.
        accel_entries[accel_count++] = {0, 0, 0x67, PICK_COMMAND_G};
        accel_entries[accel_count++] = {ACCEL_CONTROL, 0, 0x67, PICK_COMMAND_G};
    }
    if (accel_count > 0) input_session_accel_set(accel_entries, accel_count);
}

int pick_end_decode(const InputEvent* event, uint32_t flags)
{
    switch (event->kind) {
    case INPUT_EV_CONFIRM:
    case 256:
    case 0x400000:
        return 0;
    case 128:
    case 0x200000:
        return 1;
    case 1024:
    case 0x1000000:
        // Flag 0x1 decides what a drag means: with it 1024 gives 2 (alternate_end), without it 3
        // (rect_follows).
        return flags & 0x1 ? 2 : 3;
    case 2048:
        return flags & 0x1 ? 5 : 6;
    case INPUT_EV_TEXT:
        return 7;
    case INPUT_EV_COMMAND:
        return event->value == PICK_COMMAND_G ? 100 : 9;
    case INPUT_EV_TREE_PART:
        return 10;
    case INPUT_EV_TREE_GROUP:
        return 11;
    case INPUT_EV_TREE_NGO:
        return 12;
    case INPUT_EV_CANCEL:
        return -1;
    default:
        return PICK_CONTINUE;
    }
}

// Codes 7, 10, 11, 12 and 100 leave state at 0; text_given, the tree flags or extra_key tell them
// apart.
void pick_end_store(int code, PickContext* ctx, PointInputParams* params)
{
    switch (code) {
    case 0: case 4: case 5: case 6: ctx->state = 2; break;
    case 1: case 2: case 3: ctx->state = 1; break;
    case 8: ctx->state = 3; break;
    case 9: ctx->state = 4; break;
    case -1: ctx->state = -1; break;
    default: ctx->state = 0; break;
    }
    ctx->alternate_end = code == 2 || code == 5;
    ctx->rect_follows = code == 3 || code == 6;
    ctx->text_given = code == 7;
    if (code != 7) ctx->text[0] = 0;
    // The 2 stays in the caller's params, so a later input offers G again only after extra_key is
    // set back to 1.
    if (code == 100 && params) params->extra_key = 2;
    ctx->tree_part = code == 10;
    ctx->tree_group = code == 11;
    ctx->tree_ngo = code == 12;
}

// The loop has one exit, so the pushed session is popped however the input ends. On the plot view
// nothing here snaps: the type the caller left in result decides whether a label shows.
int pick_session_run(ProjectModel* model, PickContext* ctx, PickResult* result, PointInputParams* params,
                     const SnapMode* snap, const uint8_t* spec, double preview, int accel_count,
                     AccelEntry* accel_entries, int window_kind)
{
    InputSession session;
    input_session_push(INPUT_MODE_SEMIMODAL, &session);
    input_session_overlay_kind(params && params->overlay == 0 && window_kind == 1 ? 3 : 5);
    if (window_kind == 1) {
        pick_view_rect_store(ctx);
        input_wants_hover_set(1);
        input_wants_ok_set(1);
    } else {
        input_wants_plot_hover_set(1);
        input_wants_plot_click_set(1);
    }
    uint32_t flags = pick_session_flags(spec, params);
    pick_session_wants_set(flags, accel_count, accel_entries, window_kind);

    int rc = 0;
    int code = PICK_CONTINUE;
    bool snap_due = false;
    // A key (Enter among them) carries no cursor position: it is taken where the cursor
    // last was, so that the point snapped while hovering is the one confirmed, not the
    // view's corner.
    bool moved = false;
    bool at_cursor = false;  // the last event was a key taken where the cursor was
    ViewRef cursor_view{};
    double cursor_x = 0, cursor_y = 0;
    while (code == PICK_CONTINUE) {
        InputEvent event{};
        input_event_wait(&event);
        // A cancelled event still runs through the rest of the pass, so that its payload is taken
        // and the event cleared before the loop ends.
        if (event.cancelled) rc = -1;
        at_cursor = false;
        if (window_kind == 1 && is_mouse_event(event.kind)) {
            moved = true;
            cursor_view = event.target, cursor_x = event.x, cursor_y = event.y;
        } else if (window_kind == 1 && moved) {
            event.target = cursor_view, event.x = cursor_x, event.y = cursor_y;
            at_cursor = true;
        }
        if (sel_pick_context_from_event(model, &event, ctx, params, window_kind) < 0) rc = -1;
        bool show = true;
        if (window_kind == 1 && is_mouse_event(event.kind)) {
            snap_due = !snap_now(model, ctx, result, params, snap);
        } else if (window_kind != 1 && result->type == 0) {
            view_cursor_label_set(0);
            show = false;
        }
        if (show) snap_hover_text_show(model, ctx, result, params, preview);
        // Alt with the left button counts as the middle button.
        if ((event.modifiers & 4) && event.kind == 128) event.kind = 256;
        if ((event.modifiers & 4) && event.kind == 0x200000) event.kind = 0x400000;
        // Has to come after the Alt swap, which works on the kind, and before input_event_clear,
        // while the event still holds its text and items.
        take_event_payload(&event, ctx, result);
        code = pick_end_decode(&event, flags);
        input_event_clear(&event);
        // A failure ends the loop even if the event itself would not; an end code already decoded
        // is kept.
        if (rc < 0 && code == PICK_CONTINUE) code = -1;
    }
    // A confirm by key rebuilt the context at the cursor without snapping: snap there
    // again, or the point would be the working plane's under the cursor, not the one the
    // hover showed (in an axonometric view no pull-back along an axis could mend it).
    if (window_kind == 1 && ((code >= 1 && code <= 6) || snap_due || (code == 0 && at_cursor)))
        snap_point_resolve(model, ctx, result, params, snap);
    view_cursor_label_set(0);
    input_session_pop(&session);
    pick_end_store(code, ctx, params);
    return rc;
}

// ctx must be zeroed or left over from an earlier input: its item list is freed before the memset,
// which would otherwise lose the only pointer to it.
int pick_session_start(ProjectModel* model, PickContext* ctx, PickResult* result, PointInputParams* params,
                       const SnapMode* snap, const uint8_t* spec, double preview, int accel_count,
                       AccelEntry* accel_entries, int window_kind)
{
    sel_pick_context_items_free(ctx);
    std::memset(ctx, 0, sizeof *ctx);
    return pick_session_run(model, ctx, result, params, snap, spec, preview, accel_count, accel_entries,
                            window_kind);
}
