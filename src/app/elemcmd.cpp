// Element commands. The tree and the context menus name entities by persistent id, the
// operations take indexes: the item set is converted once, in item_set_split.
#include "app/elemcmd.h"

#include "annotation/secttab.h"
#include "app/cmdexec.h"
#include "core/list.h"
#include "core/listpair.h"
#include "geometry/geomhelp.h"
#include "interaction/elemrec.h"
#include "interaction/selsets.h"
#include "interaction/viewredraw.h"
#include "model/entityids.h"
#include "model/grouptab.h"
#include "model/grouptree.h"
#include "model/partdata.h"
#include "model/partvis.h"
#include "model/topo.h"
#include "ui2/cmdarg.h"
#include "ui2/cmdraise.h"

#include <initializer_list>

namespace {

ElemActionRunner action_runner = nullptr;

int kind_bit(int kind)
{
    switch (kind) {
    case 4: return ITEMS_PARTS;
    case 6: return ITEMS_GROUPS;
    case 17: return ITEMS_OBJECTS;
    case 18: return ITEMS_PROJECT;
    case 3: return ITEMS_FACES;
    default: return 0;
    }
}

int append_index(ProjectModel* model, int kind, int id, IntList* out)
{
    const int index = model_entity_index_from_id(model, kind, id);
    return index >= 1 ? list_int_append(index, out) : 0;
}

// A group brings its own index, and its parts and objects with those of its subgroups.
int split_group(ProjectModel* model, int id, IntList* parts, IntList* groups, IntList* objects)
{
    const int g = group_index_from_id(model, id);
    if (g == 0) return 0;
    IntList members{};
    int rc = list_int_append(g, groups);
    if (rc >= 0) rc = group_collect_parts(model, g, &members);
    if (rc >= 0) list_int_append_all(parts, &members);
    if (rc >= 0) rc = group_collect_ngos(model, g, &members);
    if (rc >= 0) list_int_append_all(objects, &members);
    list_int_free(&members);
    return rc;
}

void drop_sections_unless_all(ProjectModel* model, IntList* parts)
{
    int kept = 0;
    for (int i = 1; i <= parts->count; ++i)
        if (sect_of_part(model, parts->items[i]) == 0) ++kept;
    if (kept == 0) return;
    kept = 0;
    for (int i = 1; i <= parts->count; ++i)
        if (sect_of_part(model, parts->items[i]) == 0) parts->items[++kept] = parts->items[i];
    parts->count = kept;
}

void sets_clear(ProjectModel* model)
{
    sel_sets_clear_all(model);
    sel_marker_points_clear(model);
}

int run_action(ProjectModel* model, IntList* parts, int upward)
{
    if (group_count(model) > 0 && group_fixed_geometry_check(model, parts, 0)) return -3;
    elem_parts_drop_special(model, parts);
    drop_sections_unless_all(model, parts);
    return action_runner ? action_runner(model, parts, upward) : -3;
}

int run_operation(ProjectModel* model, IntList* parts, int id)
{
    switch (id) {
    case 43523: return run_action(model, parts, 0);
    case 43589: return run_action(model, parts, 1);
    case 45039: return partvis_show_all(model, 1);
    case 45040: case 45069: return partvis_show_only(model, parts, 1);
    case 45041: case 45070: return partvis_hide_parts(model, parts, 1);
    case 49671:
        elem_parts_drop_special(model, parts);
        drop_sections_unless_all(model, parts);
        return model_parts_select(model, parts);
    default: return -3;
    }
}

int int_list_command(ProjectModel* model, int id, CmdArg* arg)
{
    IntList parts{}, objects{};
    int rc = list_int_copy(&parts, cmd_arg_int_list_get(arg));
    if (rc >= 0) rc = elem_command_run(model, &parts, &objects, id);
    list_int_free(&parts);
    return rc;
}

// "Open link": the hyperlink of the first part of the list, through the desktop.
int open_link_command(ProjectModel* model, int, CmdArg* arg)
{
    const IntList* parts = cmd_arg_int_list_get(arg);
    return parts->count < 1 ? -8003 : file_open_part_link(model, parts->items[1]);
}

}  // namespace

int item_set_kinds(const IntPairList* set)
{
    int bits = 0;
    for (int i = 1; set && i <= set->count; ++i) bits |= kind_bit(set->second[i]);
    return bits;
}

int item_set_split(ProjectModel* model, const IntPairList* set, IntList* parts, IntList* groups, IntList* objects)
{
    list_clear(parts), list_clear(groups), list_clear(objects);
    int rc = 0;
    for (int i = 1; set && i <= set->count && rc >= 0; ++i) {
        const int id = set->first[i];
        switch (set->second[i]) {
        case 4: rc = append_index(model, 4, id, parts); break;
        case 6: rc = split_group(model, id, parts, groups, objects); break;
        case 17: rc = append_index(model, 17, id, objects); break;
        default: break;
        }
    }
    for (IntList* l : {parts, groups, objects})
        if (rc >= 0) rc = model_list_unique_stable(l);
    return rc < 0 ? -8001 : item_set_kinds(set);
}

int elem_command_run(ProjectModel* model, IntList* parts, IntList* objects, int id)
{
    list_int_sort_unique(parts);
    elem_record_objects(model, objects);
    elem_record_parts(model, parts, 1, 0);
    sel_parts_highlight_remove(model, parts);
    view_redraw_all(model);
    const int rc = run_operation(model, parts, id);
    sets_clear(model);
    sel_parts_highlight_remove(model, parts);
    sel_annot_marks_clear(model);
    view_redraw_all(model);
    return rc;
}

int elem_alias_command_run(ProjectModel* model, int alias, CmdArg* arg)
{
    const IntPairList* set = cmd_arg_int_set_get(arg);
    if (set->count == 0) return -1;
    IntList parts{}, groups{}, objects{};
    int rc = item_set_split(model, set, &parts, &groups, &objects) < 0 ? -1 : 0;
    const int id = cmd_alias_to_id(alias);
    if (rc == 0) {
        switch (id) {
        case 45039: case 45040: case 45041: case 45069: case 45070: case 49671:
            rc = elem_command_run(model, &parts, &objects, id);
            break;
        case 47100: rc = elem_groups_select(model, &groups, id); break;
        case 47101:
            model_ngos_select(model, &objects);
            sel_sets_clear_all(model);
            rc = -1;
            break;
        default: rc = -1; break;
        }
    }
    list_int_free(&parts), list_int_free(&groups), list_int_free(&objects);
    return rc;
}

void elem_parts_drop_special(ProjectModel* model, IntList* parts)
{
    bool every_one_out = true;
    for (int i = 1; i <= parts->count && every_one_out; ++i)
        every_one_out = part_is_filtered_out(model, parts->items[i]) != 0;
    if (every_one_out) {
        parts->count = 0;
        return;
    }
    int kept = 0;
    for (int i = 1; i <= parts->count; ++i)
        if (!partdata_is_flagged_special(model, parts->items[i], 1)) parts->items[++kept] = parts->items[i];
    parts->count = kept;
}

int elem_groups_select(ProjectModel* model, const IntList* groups, int)
{
    model_groups_select(model, groups);
    sets_clear(model);
    view_redraw_all(model);
    return 0;
}

ElemActionRunner elem_action_runner_set(ElemActionRunner runner)
{
    ElemActionRunner old = action_runner;
    action_runner = runner;
    return old;
}

void elem_commands_install()
{
    // The view's context menu sends the actions with the picked parts; its visibility and
    // attribute items (45069, 45070, 49671) go through the object selection, which runs
    // the element command once the parts are known.
    for (int id : {43523, 43589}) cmd_handler_set(id, int_list_command);
    cmd_handler_set(50082, open_link_command);
    for (int id : {47102, 49166, 49167, 49168, 49172, 49173, 49174, 49175, 49176, 49540})
        cmd_handler_set(id, [](ProjectModel* model, int alias, CmdArg* arg) { return elem_alias_command_run(model, alias, arg); });
    cmd_handler_set(45039, [](ProjectModel* model, int, CmdArg*) { return partvis_show_all(model, 1); });
    cmd_handler_set(45068, [](ProjectModel* model, int, CmdArg*) { return partvis_invert_all(model, 1); });
}
