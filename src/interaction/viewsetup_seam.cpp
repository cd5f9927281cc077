// Until the start layout of the views lands, a newly opened project is brought into
// sight by fitting the main view to the model.
#include "interaction/viewsetup.h"

#include "ui2/framemode.h"

void view_layout_apply(ProjectModel* model) { ui2_frame_main_view_fit(model); }
