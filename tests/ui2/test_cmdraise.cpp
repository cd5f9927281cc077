// Commands raised below the shell: they reach whatever dispatcher is installed, and
// without one nothing runs and the argument is not leaked.
#include "ui2/cmdraise.h"

#include <gtest/gtest.h>

#include "model/model.h"
#include "ui2/cmdarg.h"
#include "ui2/cmddefer.h"

namespace {

int seen_id = 0;
int seen_value = 0;

// Stands in for the dispatcher: records and releases, as cmd_execute does.
int recording_dispatcher(ProjectModel*, int id, CmdArg* arg)
{
    seen_id = id;
    seen_value = cmd_arg_int_get(arg);
    cmd_arg_release(arg);
    return 7;
}

struct NoDispatcher {
    CmdExecuteHook saved = cmd_execute_hook_set(nullptr);
    ~NoDispatcher()
    {
        cmd_deferred_drop();
        cmd_execute_hook_set(saved);
    }
};

}  // namespace

TEST(CmdRaise, WithoutADispatcherNothingRunsAndTheArgumentIsReleased)
{
    NoDispatcher none;
    CmdArg* arg = cmd_arg_make_int(5);
    cmd_arg_retain(arg);  // the test keeps one reference to watch the count
    EXPECT_EQ(cmd_raise(model_static(), 1011, arg), -3);
    EXPECT_EQ(arg->refcount, 1);
    cmd_defer(1011, arg, 0);
    EXPECT_TRUE(cmd_deferred_run());  // the slot empties all the same
    EXPECT_EQ(cmd_deferred_pending(), 0);
    EXPECT_EQ(arg->refcount, 1);
    cmd_arg_release(arg);
}

TEST(CmdRaise, RaisedAndDeferredCommandsReachTheInstalledDispatcher)
{
    NoDispatcher none;
    EXPECT_EQ(cmd_execute_hook_set(recording_dispatcher), nullptr);
    seen_id = seen_value = 0;
    EXPECT_EQ(cmd_raise(model_static(), 1012, cmd_arg_make_int(3)), 7);
    EXPECT_EQ(seen_id, 1012);
    EXPECT_EQ(seen_value, 3);
    cmd_defer(1011, cmd_arg_make_int(4), 1);
    EXPECT_EQ(seen_id, 1012);  // deferred: nothing runs until the loop asks
    EXPECT_TRUE(cmd_deferred_run());
    EXPECT_EQ(seen_id, 1011);
    EXPECT_EQ(seen_value, 4);
    EXPECT_EQ(cmd_execute_hook_set(nullptr), recording_dispatcher);
}
