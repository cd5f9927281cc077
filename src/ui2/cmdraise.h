// Raising commands below the application shell: the table of handlers that the
// subsystems plug in, and the way into the dispatcher that the application installs.
// The windows, input sessions and views raise commands here without knowing the shell.
#pragma once

struct CmdArg;
struct ProjectModel;

// Handlers are plugged in by the subsystems that own them; ids without one only get
// the dispatcher's resets. Returns the previous handler; null removes it. At most 256
// ids hold a handler at once (further ones are not stored).
using CmdHandler = int (*)(ProjectModel* model, int id, CmdArg* arg);
CmdHandler cmd_handler_set(int id, CmdHandler handler);
// The handler plugged in for id; null when none.
CmdHandler cmd_handler_get(int id);
// How often another handler took the place of id's since it was plugged in; removing the
// handler starts the count again. Two subsystems that both claim an id show up here.
int cmd_handler_replaced_count(int id);

// Installed by the app at start-up (app/appstart.cpp: the central dispatcher,
// cmd_execute); without it a raised command does not run.
using CmdExecuteHook = int (*)(ProjectModel* model, int id, CmdArg* arg);
CmdExecuteHook cmd_execute_hook_set(CmdExecuteHook hook);
// Runs the command through the installed dispatcher, which releases arg; what it
// returns. Without one arg is released and the result is -3, as for id 0.
int cmd_raise(ProjectModel* model, int id, CmdArg* arg);
