// Least bodies until the option fields hold them: the camera's pattern option under
// the name the scene readers use, and the width of the 2x2 split cross.
#include "app/options.h"

void opt_camera_muster_set(ProjectModel* model, int value) { opt_camera_pattern_set(model, value); }
int opt_camera_muster_get(ProjectModel* model) { return opt_camera_pattern_get(model); }

int opt_split_cross_width_get(ProjectModel*) { return 3; }
