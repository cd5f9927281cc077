// Until the start layout of the views lands, a newly opened project is brought into
// sight by an axonometric view of the main window fitted to the model.
#include "interaction/viewsetup.h"

#include "ogl2/oglcamera.h"
#include "ogl2/ogldisplay.h"
#include "ogl2/oglview.h"
#include "ui2/framemode.h"

void view_layout_apply(ProjectModel* model)
{
    Ogl2ProjDisplay* display = ui2_frame_proj_view_get(ui2_main_frame_get());
    ViewRecord* record = ogl2_proj_display_view_record(display, 0);
    if (!record) return;
    record->kind = 5;
    record->angle_x = record->angle_z = -1000;  // the project's angles
    ogl2_view_record_fit(model, record, VIEW_FIT_KEEP_WIDTH);
    ogl2_proj_display_dirty(display, 1);
}
