#include "ui2/cmdraise.h"

#include "ui2/cmdarg.h"

namespace {

struct HandlerSlot {
    int id;
    CmdHandler handler;
    int replaced;  // times another handler took the id's place
};
constexpr int kHandlers = 256;
HandlerSlot handlers[kHandlers];
int handler_count = 0;

CmdExecuteHook execute_hook = nullptr;

}  // namespace

CmdHandler cmd_handler_set(int id, CmdHandler handler)
{
    for (int i = 0; i < handler_count; ++i) {
        if (handlers[i].id != id) continue;
        CmdHandler old = handlers[i].handler;
        if (handler) {
            if (handler != old) ++handlers[i].replaced;
            handlers[i].handler = handler;
        } else {
            handlers[i] = handlers[--handler_count];
        }
        return old;
    }
    if (handler && handler_count < kHandlers) handlers[handler_count++] = {id, handler, 0};
    return nullptr;
}

CmdHandler cmd_handler_get(int id)
{
    for (int i = 0; i < handler_count; ++i)
        if (handlers[i].id == id) return handlers[i].handler;
    return nullptr;
}

int cmd_handler_replaced_count(int id)
{
    for (int i = 0; i < handler_count; ++i)
        if (handlers[i].id == id) return handlers[i].replaced;
    return 0;
}

CmdExecuteHook cmd_execute_hook_set(CmdExecuteHook hook)
{
    CmdExecuteHook old = execute_hook;
    execute_hook = hook;
    return old;
}

int cmd_raise(ProjectModel* model, int id, CmdArg* arg)
{
    if (execute_hook) return execute_hook(model, id, arg);
    cmd_arg_release(arg);
    return -3;
}
