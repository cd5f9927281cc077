/*
 * Forwards frame requests from the document layer to a replaceable table of callbacks. A missing
 * callback turns its request into a no-op or a 0 result.
 */
#include "model/framehook.h"

namespace {

// The all-null default keeps frame non-null, so callers test only the single callback.
const ModelFrameHooks no_frame = {};
const ModelFrameHooks* frame = &no_frame;

}  // namespace

// The pointer is kept, so the table must outlive its use; passing back the returned one restores
// it.
const ModelFrameHooks* model_frame_hooks_set(const ModelFrameHooks* hooks)
{
    const ModelFrameHooks* old = frame;
    frame = hooks ? hooks : &no_frame;
    return old;
}

int model_frame_mode_get() { return frame->mode_get ? frame->mode_get() : 0; }

void model_frame_mode_set(int mode)
{
    if (frame->mode_set) frame->mode_set(mode);
}

void model_frame_title_update(ProjectModel* model)
{
    if (frame->title_update) frame->title_update(model);
}

void model_frame_title_update_expert(ProjectModel* model)
{
    if (frame->title_update_expert) frame->title_update_expert(model);
}

void model_frame_redraw_all()
{
    if (frame->redraw_all) frame->redraw_all();
}

void model_plot_album_refresh(ProjectModel* model, int sheet)
{
    if (frame->album_refresh) frame->album_refresh(model, sheet);
}

int model_plot_display_sheet_index(ProjectModel* model)
{
    return frame->display_sheet_index ? frame->display_sheet_index(model) : 0;
}

void model_plot_sheet_fit(ProjectModel* model, int sheet)
{
    if (frame->sheet_fit) frame->sheet_fit(model, sheet);
}
