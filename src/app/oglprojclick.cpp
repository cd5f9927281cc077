#include "app/oglprojclick.h"

#include <cstring>

#include "annotation/secttab.h"
#include "ui2/cmdarg.h"
#include "app/cmdexec.h"
#include "app/menuctx.h"
#include "core/list.h"
#include "interaction/pickctx.h"
#include "interaction/selpick.h"

int ogl2_proj_display_click(ProjectModel* model, ViewRef target)
{
    if (target.view < 0) return 0;
    PickContext ctx = {};
    PickResult result = {};
    int part = 0;
    if (sel_pick_context_at_cursor(model, &ctx, nullptr)) part = sel_part_pick(model, &ctx, &result, nullptr, nullptr, 1);
    const int rc = ogl2_proj_display_click_run(model, target, &ctx, part);
    sel_pick_context_items_free(&ctx);
    return rc;
}

int ogl2_proj_display_click_run(ProjectModel* model, ViewRef target, const PickContext* ctx, int part)
{
    if (part > 0) {
        if (ctx->tree_group) {
            IntList parts = {};
            list_int_append(part, &parts);
            cmd_execute(model, OGL2_CMD_ELEMENT_ACTION_UP, cmd_arg_make_int_list(&parts));
            list_int_free(&parts);
        } else if (sect_part_kind_get(model, part) != 0) {
            Ogl2SectionPick pick;
            std::memcpy(&pick.ctx, ctx, sizeof pick.ctx);
            pick.ctx.items = {};  // the list stays with the caller's context
            pick.part = part;
            cmd_execute(model, OGL2_CMD_SECTION_PART, cmd_arg_make(sizeof pick, &pick, CMDARG_RAW));
        } else {
            cmd_execute(model, OGL2_CMD_OBJECT_INFO, cmd_arg_make_int(part));
        }
        return 1;
    }
    if (ctx->view_kind != 6) {
        cmd_execute(model, OGL2_CMD_AXO_RESET, cmd_arg_make_view_ref(&target));
        return 0;
    }
    return 1;
}

bool ogl2_proj_display_context_menu_fill(ProjectModel* model, wxMenu* menu, const Ogl2MenuPlace* place)
{
    if (menu_view_context_objects(model, menu, place) < 0) return false;
    menu_view_context_views(model, menu, place->layout, place->view_kind);
    return true;
}

void ogl2_proj_display_context_menu_run(ProjectModel* model, ViewRef target, int command)
{
    bool view_command = false;
    if (command > 0) {
        view_command = menu_view_context_run_view_kind(model, command, target) ||
                       menu_view_context_run_view_display(model, command, target);
        if (!view_command) menu_view_context_run_object(model, command);
    }
    if (view_command || command <= 0) menu_view_context_picks_free();
    if (view_command || command <= 0) ogl2_context_menu_marks_clear(model);
}

void ogl2_context_menu_marks_clear(ProjectModel* model) { cmd_marks_clear(model); }
