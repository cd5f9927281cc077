#include "app/menuctx.h"

#include <wx/menu.h>

#include "ui2/cmdarg.h"
#include "app/cmdexec.h"
#include "app/menumain.h"
#include "attributes/attrcol.h"
#include "core/list.h"
#include "core/listpair.h"
#include "interaction/pickctx.h"
#include "interaction/selpick.h"
#include "interaction/selsets.h"
#include "interaction/viewredraw.h"
#include "model/foop.h"
#include "model/grouptab.h"
#include "model/grouptree.h"
#include "model/header.h"
#include "model/model.h"
#include "model/partdata.h"
#include "model/partvis.h"
#include "platform/strtab.h"
#include "ui2/uicmdid.h"
#include "ui2/uitext.h"

namespace {

struct ViewItem {
    int text, command, kind;  // kind 0: not a view kind, never checked
};

constexpr ViewItem kKindItems[] = {
    {10713, 41807, 1},  {10714, 41808, 2},  {10715, 41809, 3},  {10724, 43155, -1},
    {10725, 43156, -2}, {10726, 43157, -3}, {10716, 41810, 5},  {10335, 41811, 6},
};
constexpr ViewItem kCameraItems[] = {{8452, 40256, 0}, {316, 40258, 0}, {322, 40263, 0}};

constexpr int kViewKindIds[] = {40256, 41807, 41808, 41809, 41810, 41811, 41816, 41823,
                                41956, 41985, 43155, 43156, 43157};
constexpr int kViewDisplayIds[] = {421, 41812, 41813, 41814, 41821, 43443, 43455, 47682, 49582};

enum { kPlain = -1 };

// What the objects part picked, kept from filling the menu to running its choice (the
// menu is modal: one at a time).
struct ContextPicks {
    IntList parts, groups, faces;
    IntPairList items;  // (id, kind)
};
ContextPicks picks;

constexpr int kGroupCommands[] = {40070, 40071, 40122, 40546};
constexpr int kFaceCommand = 40045;

// Shift: the parent of the part's group (the group itself at top level); otherwise the
// outermost group closed for picking (flag bit 4, not a closed cabinet) holding the
// part. 0 for none.
int group_to_act_on(ProjectModel* model, int part, bool shift)
{
    if (group_count(model) == 0) return 0;
    if (shift) {
        const int g = group_of_part(model, part);
        const int parent = group_parent_index(model, g);
        return parent > 0 ? parent : g;
    }
    int g = 0;
    return group_part_flagged_ancestor(model, &g, part) > 0 ? g : 0;
}

void pick_special(ProjectModel* model, int part)
{
    if (foop_parts_of_part(model, part, &picks.parts) < 0) return;
    for (int i = 1; i <= picks.parts.count; ++i) {
        sel_part_highlight_add(model, picks.parts.items[i]);
        list_intpair_append(attr_part_pid_get(model, picks.parts.items[i]), 4, &picks.items);
    }
}

// The entity the object items are about: the first part when parts are among the items
// or there is one item, else the one item; kind 0 for none.
void subject_of(ProjectModel* model, const IntPairList* set, int* kind, int* index)
{
    *kind = 0, *index = 0;
    for (int i = 1; i <= set->count; ++i) {
        if (set->second[i] != 4) continue;
        *kind = 4, *index = attr_part_index_of_pid(model, set->first[i]);
        return;
    }
    if (set->count != 1) return;
    *kind = set->second[1];
    *index = *kind == 6 ? group_index_from_id(model, set->first[1]) : set->first[1];
}

// The list the command takes: groups for the group commands, faces for 40045 (selected
// first), else the parts; null for none.
const IntList* argument_list(ProjectModel* model, int id)
{
    for (int g : kGroupCommands)
        if (g == id && picks.groups.count > 0) return &picks.groups;
    if (id == kFaceCommand && picks.faces.count > 0) {
        sel_sets_clear_all(model);
        sel_faces_highlight_add(model, &picks.faces);
        view_redraw_all(model);
        return &picks.faces;
    }
    return picks.parts.count > 0 ? &picks.parts : nullptr;
}

// check: 1 or 0 for an item that shows whether it is current, kPlain for a command.
void append(wxMenu* menu, int text, int command, int check)
{
    const int id = ui2_wx_id(command);
    if (id < 0) return;
    const wxString label = ui2_wx_text(strtab_load(text));
    if (check == kPlain) {
        menu->Append(id, label);
        return;
    }
    menu->AppendCheckItem(id, label)->Check(check == 1);
}

template <size_t N>
int run_if_listed(ProjectModel* model, const int (&ids)[N], int id, ViewRef view)
{
    for (int known : ids) {
        if (known != id) continue;
        cmd_execute(model, id, cmd_arg_make_view_ref(&view));
        return 1;
    }
    return 0;
}

}  // namespace

int menu_view_context_views(ProjectModel*, wxMenu* menu, int layout, int view_kind)
{
    for (const ViewItem& it : kKindItems) append(menu, it.text, it.command, it.kind == view_kind ? 1 : 0);
    if (layout == 2)
        append(menu, 13961, 41956, 1);
    else
        append(menu, 13961, 41816, 0);
    append(menu, 13993, 41823, 0);
    int count = 10;
    if (view_kind == 5) {
        menu->AppendSeparator();
        append(menu, 21091, 41985, kPlain);
        count += 2;
    } else if (view_kind == 6) {
        menu->AppendSeparator();
        for (const ViewItem& it : kCameraItems) append(menu, it.text, it.command, kPlain);
        count += 4;
    }
    return count;
}

int menu_view_context_run_view_kind(ProjectModel* model, int id, ViewRef view)
{
    return run_if_listed(model, kViewKindIds, id, view);
}

int menu_view_context_run_view_display(ProjectModel* model, int id, ViewRef view)
{
    return run_if_listed(model, kViewDisplayIds, id, view);
}

void menu_view_context_pick_take(ProjectModel* model, int part, const PickResult* result, int shift)
{
    if (part <= 0) return;
    // A fitting (workshop flag 0x8 or 0x800) stands for the parts its fitting object
    // joins; parts flagged otherwise are picked like any other.
    if (partdata_has_wsflags_808(model, part)) {
        pick_special(model, part);
        return;
    }
    if ((result->type == PICK_FACE || result->type == PICK_FACE_CENTRE) && result->face > 0) {
        list_int_append(result->face, &picks.faces);
        list_intpair_append(result->face, 3, &picks.items);
    }
    const int g = group_to_act_on(model, part, shift != 0);
    if (g == 0) {
        sel_part_highlight_add(model, part);
        list_int_append(part, &picks.parts);
        list_intpair_append(attr_part_pid_get(model, part), 4, &picks.items);
        return;
    }
    group_collect_parts(model, g, &picks.parts);
    list_int_append(g, &picks.groups);
    list_intpair_append(group_id_from_index(model, g), 6, &picks.items);
    sel_group_highlight_add(model, g);
    view_redraw_all(model);
}

const IntPairList* menu_view_context_picked() { return &picks.items; }

void menu_view_context_picks_free()
{
    list_int_free(&picks.parts);
    list_int_free(&picks.groups);
    list_int_free(&picks.faces);
    list_intpair_free(&picks.items);
}

int menu_view_context_objects(ProjectModel* model, wxMenu* menu, const Ogl2MenuPlace* place)
{
    menu_view_context_picks_free();
    PickContext ctx{};
    sel_pick_context_build(model, place->target, place->view_kind, place->u, place->v, &ctx, nullptr);
    ctx.state = -1;
    ctx.shift = (place->modifiers & 2) != 0;
    // With Ctrl nothing is picked. The light pick finds no light in this viewer (a light's
    // body is picked as a part below), so the menu carries no light items.
    if (!(place->modifiers & 1)) {
        snap_point_for_cmd(model, &ctx);
        PickResult result{};
        const int part = sel_part_pick(model, &ctx, &result, nullptr, nullptr, 1);
        menu_view_context_pick_take(model, part, &result, ctx.shift);
    }
    sel_pick_context_items_free(&ctx);
    menu_view_context_object_items(model, menu, &picks.items);
    return 0;
}

void menu_view_context_object_items(ProjectModel* model, wxMenu* menu, const IntPairList* set)
{
    int kind = 0, index = 0;
    subject_of(model, set, &kind, &index);
    if (set->count == 1 && kind == 4) menu_item_append(menu, 8354, 49671, 0, 1);
    if ((kind == 4 || kind == 6) && index > 0) {
        if (model_entity_has_link(model, kind, index)) {
            menu_item_append(menu, 23021, 43523, 0, 1);
            menu_item_append(menu, 22745, 43589, 0, 1);
        }
        const char16_t* target = nullptr;
        if (model_entity_link_get(model, kind, index, &target, nullptr) && target && target[0])
            menu_item_append(menu, 25968, 50082, 0, 1);
    }
    menu_separator_append(menu);
    if (!model_viewer_file_flag(model) && model_part_count(model) > 0) {
        menu_separator_append(menu);
        menu_item_append(menu, 22713, 45069, 0, 1);
        menu_item_append(menu, 23160, 45070, 0, 1);
        menu_item_append(menu, 22751, 45068, 0, 1);
        if (model_any_part_hidden(model)) menu_item_append(menu, 22711, 45039, 0, 1);
    }
    menu_separator_append(menu);
}

void menu_view_context_run_object(ProjectModel* model, int id)
{
    if (id == 45039 || id == 45068 || id == 49767) {
        sel_parts_highlight_remove(model, &picks.parts);
        view_redraw_all(model);
    }
    const IntList* list = id == 49767 ? nullptr : argument_list(model, id);
    CmdArg* arg = list ? cmd_arg_make_int_list(list) : nullptr;
    // A needed argument that cannot be made leaves the command unrun.
    if (!list || arg) cmd_execute(model, id, arg);
    menu_view_context_picks_free();
}
