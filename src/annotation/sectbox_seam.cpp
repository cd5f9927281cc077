// Least bodies of the section view boxes until the section geometry lands: the empty
// body box and no title.
#include "annotation/sectbox.h"

int sect_body_box(ProjectModel*, double* min_u, double* min_v, double* max_u, double* max_v, ViewTransform*, int)
{
    *min_u = *min_v = 0, *max_u = *max_v = 1;
    return 0;
}

void sect_title_box_extend(ProjectModel*, double*, double*, double*, double*, int, int, int) {}
