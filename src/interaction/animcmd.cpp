#include "interaction/animcmd.h"

#include "interaction/animplay.h"
#include "ui2/cmdraise.h"

void anim_commands_install()
{
    cmd_handler_set(49274, [](ProjectModel* model, int, CmdArg*) { return anim_run_cmd(model); });
    cmd_handler_set(49277, [](ProjectModel* model, int, CmdArg*) { return anim_run_cascade_cmd(model); });
}
