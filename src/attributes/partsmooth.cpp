#include "attributes/partsmooth.h"

// The column is not read from project files yet, so every part answers the
// default of an absent column: flat shading.
double attr_part_smoothness_angle_get(ProjectModel*, int) { return 0.0; }
