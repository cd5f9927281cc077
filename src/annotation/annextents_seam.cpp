// Least bodies until texts and section lines have their drawing geometry: they add
// nothing, so views fit the parts and dimensions alone.
#include "annotation/annextents.h"

void text_extents_add(ProjectModel*, double*, double*, int) {}
void section_extents_add(ProjectModel*, int, int, int, double*) {}
void text_extents_add_parts(ProjectModel*, const IntList*, double*) {}
