// Least element commands until the menus' element operations land: visibility and the
// attributes dialog of the object selection; every other id is refused.
#include "app/elemcmd.h"

#include "core/list.h"
#include "interaction/selsets.h"
#include "interaction/viewredraw.h"
#include "model/partvis.h"

int elem_command_run(ProjectModel* model, IntList* parts, IntList*, int id)
{
    list_int_sort_unique(parts);
    sel_parts_highlight_remove(model, parts);
    view_redraw_all(model);
    int rc = -3;
    switch (id) {
    case 45039: rc = partvis_show_all(model, 1); break;
    case 45040: case 45069: rc = partvis_show_only(model, parts, 1); break;
    case 45041: case 45070: rc = partvis_hide_parts(model, parts, 1); break;
    case 49671: rc = model_parts_select(model, parts); break;
    default: break;
    }
    sel_sets_clear_all(model);
    sel_marker_points_clear(model);
    sel_parts_highlight_remove(model, parts);
    view_redraw_all(model);
    return rc;
}
