// The view hooks of the document; without a table the model runs as if no window were open.
#include "model/viewhook.h"

namespace {
// Only the pointer is kept, so the installed table must stay alive until it is replaced or
// removed. It starts out null.
const ModelViewHooks* view_hooks;
}  // namespace

// Handing back the old table lets a caller install its own for a while and then restore the
// previous one.
const ModelViewHooks* model_view_hooks_set(const ModelViewHooks* hooks)
{
    const ModelViewHooks* old = view_hooks;
    view_hooks = hooks;
    return old;
}

void model_view_redraw_all(ProjectModel* model)
{
    if (view_hooks && view_hooks->redraw_all) view_hooks->redraw_all(model);
}

void model_view_refresh_all()
{
    if (view_hooks && view_hooks->refresh_all) view_hooks->refresh_all();
}

int model_view_plot_mode_active()
{
    return view_hooks && view_hooks->plot_mode_active ? view_hooks->plot_mode_active() : 0;
}

int model_view_quad_active() { return view_hooks && view_hooks->quad_active ? view_hooks->quad_active() : 1; }

int model_view_record_kind_get(int slot, int* kind)
{
    // Without the hook *kind is not written, so callers must test the result before using it.
    return view_hooks && view_hooks->record_kind_get ? view_hooks->record_kind_get(slot, kind) : 0;
}

void model_view_main_render_flag_set(int mask, int on)
{
    if (view_hooks && view_hooks->main_render_flag_set) view_hooks->main_render_flag_set(mask, on);
}

int model_view_main_model_shown()
{
    // Falls back to 1, unlike the plot mode query, which falls back to 0.
    return view_hooks && view_hooks->main_model_shown ? view_hooks->main_model_shown() : 1;
}
