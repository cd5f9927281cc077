#include "model/hwstate.h"

#include "model/model.h"

void model_hardware_state_clear(ProjectModel* model, int value)
{
    if (model) model->hardware_state = value;
}

int model_hardware_state_get(const ProjectModel* model) { return model ? model->hardware_state : 0; }
