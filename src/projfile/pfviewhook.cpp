// The view hooks of the load driver; without a table a project opens as if no window were open.
#include "projfile/pfviewhook.h"

namespace {
const ProjfileViewHooks* view_hooks;
}  // namespace

const ProjfileViewHooks* projfile_view_hooks_set(const ProjfileViewHooks* hooks)
{
    const ProjfileViewHooks* old = view_hooks;
    view_hooks = hooks;
    return old;
}

void projfile_view_display_flag_4096_set(int on)
{
    if (view_hooks && view_hooks->display_flag_4096_set) view_hooks->display_flag_4096_set(on);
}

void projfile_view_saved_restore(ProjectModel* model, int view_count, const ViewRecord* views)
{
    if (view_hooks && view_hooks->saved_restore) view_hooks->saved_restore(model, view_count, views);
}

void projfile_view_layout_apply(int layout, const int* record, int animate)
{
    if (view_hooks && view_hooks->layout_apply) view_hooks->layout_apply(layout, record, animate);
}
