/*
 * Resets the open state; fresh is set last because the assignment clears it.
 */
#include "model/openstate.h"

#include "model/model.h"

void model_open_state_reset(ProjectModel* model)
{
    model->options.open_state = OpenState{};
    model->options.open_state.fresh = 1;
}
