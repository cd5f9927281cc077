// Stand-in until the attributes dialog lands: nothing is edited.
#include "model/options.h"

int attr_dialog_objects_edit(ProjectModel*, const IntList*, int, int) { return 0; }
