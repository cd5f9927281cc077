#include "ui2/frametitle.h"

void ui2_frame_title_update(ProjectModel* model) {}
