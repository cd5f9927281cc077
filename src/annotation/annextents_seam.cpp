// Least bodies until texts have their drawing geometry: they add nothing, so views
// fit the parts, dimensions and section lines alone.
#include "annotation/annextents.h"

void text_extents_add(ProjectModel*, double*, double*, int) {}
void text_extents_add_parts(ProjectModel*, const IntList*, double*) {}
