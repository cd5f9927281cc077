// Stand-in until the auxiliary point table lands: none.
#include "model/auxpoints.h"

int model_auxpoint_count(ProjectModel*) { return 0; }
