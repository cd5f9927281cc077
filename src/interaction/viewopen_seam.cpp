// Stand-ins until the 3D view lands: no view windows to mark or re-apply.
#include "interaction/viewsetup.h"

void view_invalidate_all() {}
void view_reapply(ProjectModel*) {}
