// The deferred command: commands raised through the window system wait in one slot
// and run at the top of the message loop or inside an input session's wait.
#pragma once

struct CmdArg;

// id 0 is ignored (arg neither stored nor released). Otherwise arg is retained unless
// take is 1 (the caller's reference is handed over); an earlier pending argument is
// released; the loop is woken.
void cmd_defer(int id, CmdArg* arg, int take);
// Runs the pending command through the dispatcher (cmd_raise; the slot is emptied
// first); false when none was pending.
bool cmd_deferred_run();
// Releases the pending argument and empties the slot (exit).
void cmd_deferred_drop();
// The pending id, 0 when none.
int cmd_deferred_pending();
