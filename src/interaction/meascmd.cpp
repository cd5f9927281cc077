#include "interaction/meascmd.h"

#include "interaction/measangle.h"
#include "interaction/measdlg.h"
#include "interaction/measradius.h"
#include "ui2/cmdraise.h"

void measure_commands_install()
{
    cmd_handler_set(40329, [](ProjectModel* model, int, CmdArg*) { return measure_distance_cmd(model), 0; });
    cmd_handler_set(40342, [](ProjectModel* model, int, CmdArg*) { return measure_radius_cmd(model), 0; });
    cmd_handler_set(40327, [](ProjectModel* model, int, CmdArg*) { return measure_angle_cmd(model); });
    cmd_handler_set(40336, [](ProjectModel* model, int, CmdArg*) { return measure_angle2_cmd(model), 0; });
}
