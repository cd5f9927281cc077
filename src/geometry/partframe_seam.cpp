// Stand-in until the face outline rectangle lands: no outline.
#include "geometry/partframe.h"

int geom_face_outline_projected(ProjectModel*, int, double*, double*, double*, double*, double*) { return -1; }
