// Least bodies of the dimension updates after model changes until they land: no
// dimension keeps a drawing to drop.
#include "annotation/anntables.h"

#include "model/header.h"

void dim_invalidate_all(ProjectModel*) {}
void dim_invalidate_for_group(ProjectModel*, int) {}

double dim_len_from_mm(ProjectModel* model, double mm)
{
    return model_unit_is_imperial(model) ? mm / 25.4 : mm;
}
void dim_invalidate_for_parts(ProjectModel*, int) {}
