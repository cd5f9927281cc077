// Least bodies until dimensions, texts and section lines have their drawing geometry:
// they add nothing, so views fit the parts alone.
#include "annotation/annextents.h"

void dim_extents_add(ProjectModel*, int, double, double, double*, double*, int, int) {}
void text_extents_add(ProjectModel*, double*, double*, int) {}
void section_extents_add(ProjectModel*, int, int, int, double*) {}
void dim_extents_add_parts(ProjectModel*, const IntList*, double*, int, int) {}
void text_extents_add_parts(ProjectModel*, const IntList*, double*) {}
