// Stand-in until the option fields carry the icon set.
#include "app/options.h"

namespace {
int icon_set = 0;
}

int opt_icon_set_get(ProjectModel*) { return icon_set; }
void opt_icon_set_apply(ProjectModel*, int value) { icon_set = value; }
