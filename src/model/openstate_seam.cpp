// Stand-in until the document model keeps an open state: nothing to reset.
#include "model/openstate.h"

void model_open_state_reset(ProjectModel*) {}
