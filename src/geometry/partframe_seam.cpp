// Stand-in until the part frames land: no outline and no principal frame.
#include "geometry/partframe.h"

int geom_face_outline_projected(ProjectModel*, int, double*, double*, double*, double*, double*) { return -1; }
int geom_part_axes_get(ProjectModel*, int, double (*)[3]) { return -1; }
