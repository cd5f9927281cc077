// Least bodies until section lines have their drawing geometry: they add
// nothing, so views fit the parts and dimensions alone.
#include "annotation/annextents.h"

void section_extents_add(ProjectModel*, int, int, int, double*) {}
