// The five commands of each pick object type, in the order of their tool-bar buttons:
// switching the object type swaps each button for the one at its place in the new row.
#include "ui2/cmdarg.h"

namespace {

const int kTypeCommands[5][5] = {
    {47107, 40116, 40117, 40121, 40120}, {47105, 40161, 40163, 40167, 40165}, {47106, 40030, 40133, 40135, 40134},
    {41957, 40027, 40028, 40031, 40029}, {47108, 40475, 40478, 40479, 41979},
};

// Types 1 to 5 have their own row; any other type reads as 4.
const int* type_row(int type) { return kTypeCommands[type >= 1 && type <= 5 ? type - 1 : 3]; }

}  // namespace

int cmd_arg_object_type_map(int command, int old_type, int new_type)
{
    const int* from = type_row(old_type);
    const int* to = type_row(new_type);
    for (int i = 0; i < 5; ++i)
        if (from[i] == command) return to[i];
    return -1;
}
