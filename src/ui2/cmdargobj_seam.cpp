// No command sets per object type are known yet: nothing maps.
#include "ui2/cmdarg.h"

int cmd_arg_object_type_map(int, int, int) { return -1; }
