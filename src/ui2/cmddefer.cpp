#include "ui2/cmddefer.h"

#include "model/model.h"
#include "ui2/cmdarg.h"
#include "ui2/cmdraise.h"
#include "ui2/msgpump.h"

namespace {
int pending_id = 0;
CmdArg* pending_arg = nullptr;
}  // namespace

void cmd_defer(int id, CmdArg* arg, int take)
{
    if (id == 0) return;
    if (arg && take == 0) cmd_arg_retain(arg);
    CmdArg* old = pending_arg;
    pending_id = id;
    pending_arg = arg;
    cmd_arg_release(old);
    msgpump_wake();
}

bool cmd_deferred_run()
{
    if (pending_id == 0) return false;
    int id = pending_id;
    CmdArg* arg = pending_arg;
    pending_id = 0;
    pending_arg = nullptr;
    cmd_raise(model_static(), id, arg);
    return true;
}

void cmd_deferred_drop()
{
    cmd_arg_release(pending_arg);
    pending_arg = nullptr;
    pending_id = 0;
}

int cmd_deferred_pending() { return pending_id; }
