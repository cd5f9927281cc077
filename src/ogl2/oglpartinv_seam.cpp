// Stand-in until the per-part GPU records land: there is nothing to drop.
#include "ogl2/oglpartinv.h"

void ogl2_part_gpu_invalidate(ProjectModel*, int, int32_t) {}
