// Least body until the option fields hold it: parts with workshop flags are shown.
#include "model/options.h"

int opt_show_wsflag_parts_get(ProjectModel*) { return 1; }
