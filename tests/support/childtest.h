// A test whose variables the toolkit, the C library or a library must see from the start
// runs again in a child process of the test binary, with those variables in the child's
// environment (the process's own is never written while threads run):
//
//     if (!child_test_is_child()) {
//         EXPECT_EQ(child_test_run({{"LANG", "de_DE.UTF-8"}}), 0);
//         return;
//     }
//     ... the test, in the child ...
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

using ChildEnv = std::vector<std::pair<std::string, std::optional<std::string>>>;

// Runs the current test alone in a child with env changed (std::nullopt removes a variable);
// its output goes to ours. 0 when the test ran there and passed; the child's exit status
// otherwise, -1 when it could not start, -2 when it ran no test.
int child_test_run(const ChildEnv& env);

// True in the child child_test_run started for the current test.
bool child_test_is_child();
