#include "model/dispreset.h"

#include "app/options.h"

void model_view_toggles_reset(ProjectModel* model)
{
    // The render flags of the main view follow once the 3D view exists.
    opt_show_position_numbers_set(model, 0);
}
