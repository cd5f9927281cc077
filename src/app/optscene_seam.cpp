// Least bodies of the scene options until the option fields hold them: the profile
// defaults, and the pattern option kept for the run.
#include "app/options.h"

namespace {
int camera_muster = 1;
}

int opt_ignore_legacy_lights_get(ProjectModel*) { return 0; }
void opt_camera_muster_set(ProjectModel*, int value) { camera_muster = value; }
int opt_camera_muster_get(ProjectModel*) { return camera_muster; }

int opt_split_cross_width_get(ProjectModel*) { return 3; }
