// Least body until the option fields hold it: the width of the 2x2 split cross.
#include "model/options.h"

int opt_split_cross_width_get(ProjectModel*) { return 3; }
