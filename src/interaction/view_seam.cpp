// Least bodies of the view services until the 3D view lands: no plot view, one view
// without records, broadcasts that reach nobody.
#include "interaction/viewsetup.h"

#include "core/list.h"

int view_plot_mode_active() { return 0; }
int view_quad_active() { return 1; }
int view_record_kind_get(int, int*) { return 0; }
void view_redraw_all(ProjectModel*) {}
void view_refresh_all() {}

int pick_list_has(int value, const PickContext* context)
{
    return context && context->parts && list_int_sorted_contains(value, context->parts);
}
