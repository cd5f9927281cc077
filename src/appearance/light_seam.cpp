// Least bodies of the light services until the scene's light table lands: no part is a light.
#include "appearance/apptables.h"

int scene_light_is_light(ProjectModel*, int) { return 0; }
int scene_light_is_marker(ProjectModel*, int) { return 0; }
