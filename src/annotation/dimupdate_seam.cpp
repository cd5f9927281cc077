// Least bodies of the dimension updates after model changes until they land: no
// dimension keeps a drawing to drop.
#include "annotation/anntables.h"


void dim_invalidate_all(ProjectModel*) {}
void dim_invalidate_for_group(ProjectModel*, int) {}

void dim_invalidate_for_parts(ProjectModel*, int) {}
