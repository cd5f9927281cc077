// Least bodies of the options that the part caches read, until the option
// tables hold them.
#include "app/options.h"

namespace {
int quick_texture_align = 0;
}  // namespace

int opt_quick_texture_align_get(ProjectModel*) { return quick_texture_align; }
void opt_quick_texture_align_set(ProjectModel*, int value) { quick_texture_align = value; }
double opt_rounding_angle_get(ProjectModel*) { return 10.0; }
