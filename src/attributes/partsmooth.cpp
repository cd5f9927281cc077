/*
 * Looks up the smoothness column of the part properties for one part.
 */
#include "attributes/partsmooth.h"

#include "attributes/partprops.h"

double attr_part_smoothness_angle_get(ProjectModel* model, int part)
{
    return attr_part_double_get(model, PART_SMOOTHNESS, part);
}
