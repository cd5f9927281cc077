// Stand-in until the hardware aggregates land: there is no state word to clear yet.
#include "model/hwstate.h"

void model_hardware_state_clear(ProjectModel*, int) {}
