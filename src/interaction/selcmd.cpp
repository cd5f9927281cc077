/*
 * Lets the user select parts and objects and runs a command's operation on them. A command enters
 * through command_handler; sel_objects_for_cmd runs the operation at once on a suitable list or
 * hands over to sel_command_loop, which alternates sel_pick_loop and the operation. Picking is
 * nested: sel_pick_loop judges how a round ended, sel_pick_repeat repeats steps, and sel_pick_step
 * takes one input and changes the SelLists. The outcome travels up in ctx->state (-1 cancelled, 2
 * confirmed, 3 value event) and in return codes. The pick mode and the operation hook are shared
 * by the whole process.
 */
#include "interaction/selcmd.h"

#include <string>

#include "appearance/light.h"
#include "interaction/disptoggle.h"
#include "interaction/elemrec.h"
#include "interaction/pickctx.h"
#include "interaction/pointinput.h"
#include "interaction/selpick.h"
#include "interaction/selsets.h"
#include "interaction/snap.h"
#include "interaction/viewredraw.h"
#include "model/dlgmsg.h"
#include "model/grouptab.h"
#include "model/grouptree.h"
#include "model/model.h"
#include "model/options.h"
#include "model/partdata.h"
#include "model/partvis.h"
#include "model/prompt.h"
#include "model/topo.h"
#include "model/worldtab.h"
#include "platform/strtab.h"
#include "ui2/accel.h"
#include "ui2/cmdarg.h"
#include "ui2/cmdraise.h"
#include "ui2/insession.h"
#include "model/selgroups.h"

namespace {

// Kept for the run, as the group tree asks for it between picks.
int pick_mode = SEL_MODE_PARTS;
// Null until sel_elem_run_hook_set is called; run_elem then gives 0, which sel_command_loop takes
// as done before it picks again.
SelElemRun elem_run = nullptr;

constexpr unsigned kStepSpec = 61;  // drags, typed text and group-tree picks end the input
enum : int { VALUE_SELECT_ALL = 49593, VALUE_GO_ON = 49594, VALUE_SELECT_ALL_SHOW = 49595 };

int command_prompt_id(int cmd)
{
    switch (cmd) {
    case SEL_CMD_VISIBLE: return 22715;
    case SEL_CMD_INVISIBLE: return 8715;
    default: return 13814;
    }
}

bool groups_pickable(ProjectModel* model) { return group_count(model) > 0; }

int run_elem(ProjectModel* model, SelLists* sel, int cmd)
{
    return elem_run ? elem_run(model, &sel->parts, &sel->objects, cmd) : 0;
}

bool nothing_selected(const SelLists* sel)
{
    // groups is left out because step_show derives it from the parts and objects.
    return sel->parts.count == 0 && sel->texts.count == 0 && sel->objects.count == 0;
}

void lists_empty(SelLists* sel)
{
    // groups stays as it is; step_show clears and rebuilds it after the next step.
    list_clear(&sel->parts), list_clear(&sel->texts), list_clear(&sel->extra), list_clear(&sel->objects);
}

bool all_listed(const IntList* items, const IntList* in)
{
    // Lists count from 1, and list_int_find gives the position or 0. An empty items list counts as
    // all listed.
    for (int i = 1; i <= items->count; ++i)
        if (!list_int_find(items->items[i], in)) return false;
    return true;
}

void remove_all(IntList* from, const IntList* items)
{
    // The position is looked up afresh for each item, because a removal shifts the entries behind
    // it. Items that are not in the list are passed over.
    for (int i = 1; i <= items->count; ++i)
        if (const int at = list_int_find(items->items[i], from)) list_int_remove_at(at, from);
}

// Appends the parts (only changeable ones in parts mode) and the objects, then drops repeats.
void selection_add(ProjectModel* model, SelLists* sel, const IntList* parts, const IntList* objects)
{
    // In groups mode the changeable test is skipped, so a group joins with its unchangeable parts
    // too.
    for (int i = 1; i <= parts->count; ++i)
        if (pick_mode == SEL_MODE_GROUPS || partvis_part_is_changeable(model, parts->items[i], 0))
            list_int_append(parts->items[i], &sel->parts);
    list_int_append_all(&sel->objects, objects);
    model_list_unique_stable(&sel->parts);
    model_list_unique_stable(&sel->objects);
}

void selection_remove(ProjectModel* model, SelLists* sel, const IntList* parts, const IntList* objects)
{
    remove_all(&sel->parts, parts);
    remove_all(&sel->objects, objects);
    // The highlights must come off here, as step_show only adds them for what is still listed.
    sel_parts_highlight_remove(model, parts);
    sel_objects_highlight_remove(model, objects);
    view_redraw_all(model);
}

// A group whose parts are all selected leaves the selection with its objects; else its
// parts and objects, which the collapse has collected, join.
void group_toggle(ProjectModel* model, SelLists* sel, int g)
{
    IntList parts{}, objects{};
    if (!sel_group_collapse(model, g, &sel->parts, &sel->objects, &parts, &objects))
        selection_add(model, sel, &parts, &objects);
    list_int_free(&parts), list_int_free(&objects);
}

void part_toggle(ProjectModel* model, SelLists* sel, const PickContext* ctx, const PickResult* result, int part)
{
    int g = 0;
    // A flagged ancestor group wins in either pick mode, so a part below one is not toggled alone.
    if (groups_pickable(model) && group_part_flagged_ancestor(model, &g, part) > 0 && g > 0)
        return group_toggle(model, sel, g);
    // Shift makes a click in parts mode act on the group. When the pick found no group, the part
    // is toggled alone.
    if (groups_pickable(model) && (pick_mode == SEL_MODE_GROUPS || ctx->shift) && result->group > 0)
        return group_toggle(model, sel, result->group);
    if (const int at = list_int_find(part, &sel->parts)) {
        sel_part_highlight_remove(model, part);
        view_redraw_all(model);
        // The last entry fills the gap, so the order can change: taking 5 out of 5, 8, 9 leaves 9,
        // 8.
        sel->parts.items[at] = sel->parts.items[sel->parts.count];
        --sel->parts.count;
        return;
    }
    // Slot 0 is filler, as lists count from 1. The list borrows this stack array, so it must not
    // be freed or grown.
    int32_t one[2] = {0, part};
    const IntList parts{1, 1, one}, none{};
    selection_add(model, sel, &parts, &none);
}

// The rectangle's parts join (or with Ctrl leave) the selection, with the objects of
// the groups they complete.
void rect_take(ProjectModel* model, SelLists* sel, const PickContext* ctx, const SnapMode* sm, const double* c1,
               const double* c2, int any_point, int deselect)
{
    // All highlights come off first: with deselect, sel_rect_pick takes parts out of sel->parts,
    // and afterwards they could no longer be named here. step_show lights what remains.
    sel_parts_highlight_remove(model, &sel->parts);
    view_redraw_all(model);
    IntList found{}, groups{}, objects{}, group_objects{};
    if (sel_rect_pick(model, ctx, sm, &sel->parts, c1, c2, any_point, deselect, pick_mode, &found) == 0 &&
        ui2_selection_complete_groups(model, &groups, &found) == 0) {
        for (int i = 1; i <= groups.count; ++i)
            if (group_collect_ngos(model, groups.items[i], &group_objects) == 0)
                list_int_append_all(&objects, &group_objects);
        // With deselect, found comes back empty, so nothing is added.
        selection_add(model, sel, &found, &objects);
    }
    list_int_free(&found), list_int_free(&groups), list_int_free(&objects), list_int_free(&group_objects);
}

// Parts (kind 4) and objects (kind 17) picked in the group tree join, or leave with a
// non-zero pick value.
void tree_take(ProjectModel* model, SelLists* sel, const PickContext* ctx)
{
    IntList parts{}, objects{};
    for (int i = 1; i <= ctx->items.count; ++i) {
        if (ctx->items.second[i] == 4) list_int_append(ctx->items.first[i], &parts);
        if (ctx->items.second[i] == 17) list_int_append(ctx->items.first[i], &objects);
    }
    if (ctx->tree_value)
        selection_remove(model, sel, &parts, &objects);
    else
        selection_add(model, sel, &parts, &objects);
    list_int_free(&parts), list_int_free(&objects);
}

// After every step: the complete groups and all highlights follow the lists.
void step_show(ProjectModel* model, SelLists* sel)
{
    // Rebuilt rather than updated, since a group that lost a part in this step has to disappear
    // from the list.
    list_clear(&sel->groups);
    ui2_selection_complete_groups_with_objects(model, &sel->groups, &sel->parts, &sel->objects);
    sel_groups_highlight_add(model, &sel->groups);
    sel_parts_highlight_add(model, &sel->parts);
    sel_objects_highlight_add(model, &sel->objects);
    view_redraw_all(model);
    view_refresh_all();
}

int step_input(ProjectModel* model, PickContext* ctx, PickResult* result, const SnapMode* sm, const SelLists* sel,
               double* c1, double* c2, int* any_point, int* deselect)
{
    PointInputParams params{};
    params.name_part = 1;
    params.force_faces = opt_snap_face_in_wireframe_get(model);
    // With nothing selected a confirm must not count as confirmed: it only keeps picking.
    params.middle_button = sel->texts.count + sel->parts.count == 0;
    uint8_t spec[6];
    point_input_spec_from_bits(spec, kStepSpec);
    // No accelerators are passed (count 0), but snap_point_input needs room for two entries of its
    // own.
    AccelEntry accels[2]{};
    const int rc = snap_point_input(model, ctx, result, &params, sm, spec, c1, c2, any_point, deselect, 0, 0,
                                    accels, 0);
    app_input_text_clear();
    return rc;
}

// 49593 and 49595 select everything; the excluded parts stay out.
void select_everything(ProjectModel* model, SelLists* sel, const SnapMode* sm)
{
    sel_select_all_parts(model, &sel->parts);
    sel_select_all_objects(model, &sel->objects);
    // Backwards, so that a removal does not shift entries still to be tested. With 4 and 7
    // excluded from 3, 4, 7, 9, position 3 goes, then position 2, leaving 3, 9.
    for (int i = sel->parts.count; i >= 1; --i)
        if (snap_mode_part_excluded(sm, sel->parts.items[i])) list_int_remove_at(i, &sel->parts);
}

}  // namespace

void sel_pick_repeat(ProjectModel* model, PickContext* ctx, SnapMode* sm, SelLists* sel)
{
    ui2_highlight_mode_set(4);
    ctx->state = 0;
    int r;
    do r = sel_pick_step(model, ctx, sm, sel);
    while (r != 1 && r != 2);
    // The step results 1 and 2 do not tell a cancel from a confirmation, so the state decides.
    if (ctx->state == -1) {
        sel_sets_clear_all(model);
        // The marks come off before the list that names the texts is emptied.
        text_marks_clear(model, &sel->texts);
        list_clear(&sel->parts), list_clear(&sel->texts);
    }
    view_redraw_all(model);
    view_refresh_all();
}

namespace {

std::u16string pick_prompt(ProjectModel* model, int cmd)
{
    std::u16string text = strtab_load(groups_pickable(model) ? 14528 : 14503);
    const size_t at = text.find(u"%s");
    if (at != std::u16string::npos) text.replace(at, 2, strtab_load(command_prompt_id(cmd)));
    return text;
}

// -1 when the selection ends here, 0 to go on picking, 1 confirmed.
int value_event_handle(ProjectModel* model, const PickContext* ctx, SnapMode* sm, SelLists* sel)
{
    switch (ctx->event_value) {
    case VALUE_SELECT_ALL: select_everything(model, sel, sm); return 1;
    case VALUE_GO_ON: return 0;
    case VALUE_SELECT_ALL_SHOW:
        // Shown but not confirmed: the 0 keeps sel_pick_loop going with everything listed, so the
        // user can still take parts out.
        select_everything(model, sel, sm);
        view_redraw_all(model);
        return 0;
    default:
        // Another value leaves the command: sel_pick_loop returns -1, and sel_command_loop passes
        // it on without running the operation.
        sel_parts_highlight_remove(model, &sel->parts);
        view_redraw_all(model);
        app_hint_clear();
        return -1;
    }
}

int sel_command_loop(ProjectModel* model, int cmd, SelLists* sel)
{
    // Kept because picking overwrites and clears the hint; it is put back before each run of the
    // operation.
    const std::u16string hint = app_hint_text_get();
    for (;;) {
        list_clear(&sel->parts);
        // Counted anew each round, as the operation could have changed the number of parts.
        const int parts = model_part_count(model);
        if (parts <= 0) return -1;
        // With one part there is nothing to choose: it is taken if changeable, and the command
        // ends after one run whatever the operation returns.
        if (parts == 1) {
            if (sel_select_all_parts(model, &sel->parts)) return list_clear(&sel->parts), -1;
            app_hint_set_text(hint.c_str());
            run_elem(model, sel, cmd);
            return 0;
        }
        const int rc = sel_pick_loop(model, cmd, sel);
        if (rc < 0) return rc;
        if (nothing_selected(sel)) return 0;
        app_hint_set_text(hint.c_str());
        const int r = run_elem(model, sel, cmd);
        // A 2 is the operation's own wish to end and is passed up; a negative result or a model
        // left without parts becomes -1. Another result, such as 0, empties the lists and starts
        // the next round.
        if (r < 0 || r == 2 || model_part_count(model) == 0) {
            sel_parts_highlight_remove(model, &sel->parts);
            sel_sets_clear_all(model);
            view_redraw_all(model);
            return r == 2 ? 2 : -1;
        }
        lists_empty(sel);
    }
}

int command_handler(ProjectModel* model, int id, CmdArg* arg)
{
    // A null argument gives a null list, which leads to picking.
    return sel_command_select_run(model, id, arg ? cmd_arg_int_list_get(arg) : nullptr);
}

}  // namespace

void sel_lists_free(SelLists* sel)
{
    list_int_free(&sel->parts), list_int_free(&sel->groups), list_int_free(&sel->texts);
    list_int_free(&sel->extra), list_int_free(&sel->objects);
}

SelElemRun sel_elem_run_hook_set(SelElemRun run)
{
    // The replaced hook goes back to the caller, who can restore it later.
    const SelElemRun old = elem_run;
    elem_run = run;
    return old;
}

int sel_pick_mode_get() { return pick_mode; }

void sel_pick_hint_show(int count, int mode, int kind)
{
    std::u16string text;
    // std::to_string gives plain ASCII here, so each char widens to UTF-16 unchanged.
    for (char c : std::to_string(count)) text += char16_t(c);
    text += strtab_load(13336);
    text += strtab_load(13333);
    if (mode != SEL_MODE_GROUPS) text += u"; ", text += strtab_load(13334);
    if (kind == 4) text += u"; ", text += strtab_load(13335);
    if (mode == SEL_MODE_GROUPS) text += strtab_load(14494);
    app_hint_set_text(text.c_str());
}

int sel_select_all_parts(ProjectModel* model, IntList* parts)
{
    const int n = model_part_count(model);
    for (int p = 1; p <= n; ++p)
        if (partvis_part_is_changeable(model, p, 0)) list_int_append(p, parts);
    if (parts->count == 0) return 1;
    sel_parts_highlight_add(model, parts);
    view_redraw_all(model);
    return 0;
}

int sel_select_all_objects(ProjectModel* model, IntList* objects)
{
    const int n = model_ngo_count(model);
    if (n <= 0) return 1;
    // Objects are numbered from 1, so three of them give 1 to 3. Unlike for parts, there is no
    // changeable test.
    list_int_fill_range(1, n, objects);
    sel_objects_highlight_add(model, objects);
    view_redraw_all(model);
    return 0;
}

int sel_command_select_run(ProjectModel* model, int cmd, const IntList* list)
{
    SelLists sel{};
    // Works on a copy, since picking empties and refills the parts while list belongs to the
    // caller.
    if (list && list_int_copy(&sel.parts, list) < 0) return -1;
    const int rc = sel_objects_for_cmd(model, cmd, &sel);
    sel_lists_free(&sel);
    return rc;
}

int sel_objects_for_cmd(ProjectModel* model, int cmd, SelLists* sel)
{
    app_hint_clear();
    const int n = sel->parts.count;
    // Only the first part is tested for the flags. Three parts with SEL_CMD_VISIBLE run at once if
    // the first has them; otherwise sel_command_loop starts by clearing the list and the user
    // picks anew.
    if (n == 1 || (n > 0 && (cmd == SEL_CMD_INVISIBLE || partdata_has_wsflag_2_or_8(model, sel->parts.items[1])))) {
        run_elem(model, sel, cmd);
        return 0;
    }
    if (scene_parts_non_light_count(model) <= 0) {
        dlg_message_show(21839, 1, 1, nullptr);  // one the user may suppress
        return -3;
    }
    return sel_command_loop(model, cmd, sel);
}

int sel_pick_loop(ProjectModel* model, int cmd, SelLists* sel)
{
    // Groups mode needs both the option and a model with groups, so it is decided again for each
    // selection.
    pick_mode = opt_default_group_mode_get(model) && groups_pickable(model) ? SEL_MODE_GROUPS : SEL_MODE_PARTS;
    list_clear(&sel->parts), list_clear(&sel->texts);
    const std::u16string prompt = pick_prompt(model, cmd);
    for (;;) {
        app_prompt_set_text(prompt.c_str());
        // The context and snap mode are new each round and freed at its end, while sel carries
        // over, so going on keeps what was picked.
        PickContext ctx{};
        SnapMode sm{};
        sel_pick_repeat(model, &ctx, &sm, sel);
        model_list_unique_stable(&sel->parts);
        model_list_unique_stable(&sel->objects);
        app_hint_clear();
        if (ctx.state != -1) sel_pick_hint_show(sel->parts.count, pick_mode, 4);
        // A confirmation with nothing selected goes on picking: state 2 sets confirmed to 1, but
        // nothing_selected holds, end stays 1 and the prompt is shown again.
        int confirmed = ctx.state == 2, end = 1;  // 1 goes on picking
        if (ctx.state == 3) {
            const int v = value_event_handle(model, &ctx, &sm, sel);
            confirmed = v == 1;
            if (v < 0) end = -1;
        }
        if (ctx.state == -1) {
            sel_parts_highlight_remove(model, &sel->parts);
            view_redraw_all(model);
            app_hint_clear();
            end = -3;
        } else if (end == 1 && confirmed && !nothing_selected(sel)) {
            app_hint_clear();
            end = 0;
        }
        snap_mode_free(&sm);
        sel_pick_context_items_free(&ctx);
        if (end != 1) {
            app_prompt_clear();
            return end;
        }
    }
}

int sel_pick_step(ProjectModel* model, PickContext* ctx, SnapMode* sm, SelLists* sel)
{
    sel_pick_hint_show(sel->parts.count, pick_mode, 4);
    app_input_text_clear();
    // Objects are not counted. With objects alone selected, a confirmation is reset below, yet the
    // state 2 branch still ends the selection for them.
    const int n = sel->texts.count + sel->parts.count;
    // sm outlives the step: it is freed before each refill, and the last filling tells
    // select_everything which parts are excluded until sel_pick_loop frees it.
    snap_mode_free(sm);
    snap_mode_from_options(model, sm, 0);
    snap_mode_add_points_edges_faces(sm);
    PickResult result{};
    double c1[3] = {}, c2[3] = {};
    int any_point = 0, deselect = 0;
    step_input(model, ctx, &result, sm, sel, c1, c2, &any_point, &deselect);
    const bool tree = ctx->tree_part || ctx->tree_group || ctx->tree_ngo;
    if (!tree && ctx->state != 3) {
        if (n == 0 && ctx->state == 2) ctx->confirmed = 0;
        // The point was the start corner of a rectangle, so the part under it must not be toggled;
        // with part 0 the input falls through to rect_take.
        if (!ctx->confirmed && ctx->rect_follows) result.part = result.group = 0;
    }
    int r;
    if (ctx->confirmed) {
        r = 1;
    } else if (ctx->state == 3) {
        r = 2;
    } else if (ctx->state == -1 || (ctx->state == 2 && (sel->parts.count || sel->objects.count))) {
        r = 1;
    } else {
        const int part = result.part;
        // Given text lets an unchangeable part through to part_toggle, but selection_add still
        // refuses it in parts mode.
        if (part > 0 && (partvis_part_is_changeable(model, part, 0) || ctx->text_given))
            part_toggle(model, sel, ctx, &result, part);
        else if (ctx->rect_follows)
            rect_take(model, sel, ctx, sm, c1, c2, any_point, deselect);
        else if (ctx->tree_part || ctx->tree_ngo)
            tree_take(model, sel, ctx);
        // A confirmation that began with an empty selection first applies what it picked, then
        // ends the steps; sel_pick_loop decides whether that is enough.
        r = ctx->state == 2 ? 1 : 3;
    }
    step_show(model, sel);
    return r;
}

int sel_rect_pick(ProjectModel* model, const PickContext* ctx, const SnapMode* sm, IntList* current,
                  const double* corner1, const double* corner2, int any_point, int deselect, int mode, IntList* out)
{
    int rc = sel_parts_in_rect(model, ctx, sm, out, corner1, corner2, any_point);
    if (rc < 0) return rc;
    if (group_count(model) > 0) {
        IntList add{}, drop{}, members{};
        for (int i = 1; i <= out->count; ++i) {
            const int part = out->items[i];
            int g = 0;
            // A flagged ancestor counts in both modes, a plain group only in groups mode. A part
            // with neither stays as the rectangle found it.
            if (group_part_flagged_ancestor(model, &g, part) <= 0 || g <= 0)
                g = mode == SEL_MODE_GROUPS ? group_of_part(model, part) : 0;
            if (g <= 0 || group_collect_parts(model, g, &members) < 0) continue;
            // Take a group of 4, 5 and 6 with 4 and 5 found: any_point adds the members and gives
            // 4, 5, 6, while otherwise the missing 6 makes 4 and 5 drop out.
            if (any_point)
                list_int_append_all(&add, &members);
            else if (!all_listed(&members, out))
                list_int_append_all(&drop, &members);
        }
        // Applied after the loop, which walks out and tests groups against it; earlier changes
        // would make the result depend on the order of the parts.
        list_int_append_all(out, &add);
        remove_all(out, &drop);
        rc = list_int_sort_unique(out) < 0 ? -8001 : 0;
        list_int_free(&add), list_int_free(&drop), list_int_free(&members);
    }
    // The parts leave current, and the emptied out keeps the caller from adding them again.
    if (deselect) {
        remove_all(current, out);
        list_clear(out);
    }
    return rc;
}

void sel_commands_install()
{
    // One handler serves the three commands, as it receives the id with each call.
    for (int id : {SEL_CMD_VISIBLE, SEL_CMD_INVISIBLE, SEL_CMD_ATTRIBUTES}) cmd_handler_set(id, command_handler);
}
