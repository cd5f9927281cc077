// Stand-in until the hatch tables land: nothing to remove.
#include "appearance/hatchpurge.h"

void hatch_purge_unused(ProjectModel*) {}
