#include "interaction/disptoggle.h"

#include "core/list.h"
#include "interaction/objinfo.h"
#include "interaction/selsets.h"
#include "interaction/viewredraw.h"
#include "model/change.h"
#include "model/grouptree.h"
#include "model/options.h"
#include "model/prompt.h"
#include "ui2/cmdraise.h"
#include "ui2/framemode.h"

void view_position_numbers_toggle(ProjectModel* model)
{
    opt_show_position_numbers_set(model, 1 - opt_show_position_numbers_get(model));
    view_redraw_all(model);
}

void view_processing_toggle(ProjectModel* model)
{
    const int shown = 1 - opt_show_milling_get(model);
    opt_show_milling_set(model, shown);
    opt_show_banding_set(model, shown);
    change_all_parts_notify(model, 0x100000);
    view_redraw_all(model);
    app_main_view_invalidate();
}

void toolbar_icon_set_apply(ProjectModel* model, int set)
{
    opt_icon_set_set(model, set);
    if (Ui2MainFrame* frame = ui2_main_frame_get()) ui2_frame_icons_refresh(frame);
}

int sel_group_collapse(ProjectModel* model, int g, IntList* picked_parts, IntList* picked_objects, IntList* group_parts,
                       IntList* group_objects)
{
    if (group_collect_parts(model, g, group_parts) < 0 || group_collect_ngos(model, g, group_objects) < 0) return 0;
    for (int i = 1; i <= group_parts->count; ++i)
        if (list_int_find(group_parts->items[i], picked_parts) == 0) return 0;
    sel_parts_highlight_remove(model, picked_parts);
    list_int_subtract(picked_parts, group_parts);
    sel_parts_highlight_add(model, picked_parts);
    sel_objects_highlight_remove(model, picked_objects);
    list_int_subtract(picked_objects, group_objects);
    sel_objects_highlight_add(model, picked_objects);
    list_clear(group_parts), list_clear(group_objects);
    view_redraw_all(model);
    return 1;
}

void disp_commands_install()
{
    cmd_handler_set(43867, [](ProjectModel* model, int, CmdArg*) { return view_position_numbers_toggle(model), 0; });
    cmd_handler_set(40551, [](ProjectModel* model, int, CmdArg*) { return view_processing_toggle(model), 0; });
    cmd_handler_set(43467, [](ProjectModel* model, int, CmdArg* arg) { return sel_object_info_popup(model, arg); });
}
