/*
 * Runs the current gtest test once more in a child process with a changed environment and reports
 * how it ended. The parent passes two marks in that environment: the test's full name, by which
 * the child recognises itself, and a path at which the child creates a file. A test must therefore
 * ask child_test_is_child first and call child_test_run only when the answer is no, or each child
 * would start another.
 */
#include "support/childtest.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>

#include <gtest/gtest.h>

#include "support/scratchdir.h"

extern char** environ;

namespace {

const char kChildTest[] = "ORMIX_CHILD_TEST";
const char kChildRan[] = "ORMIX_CHILD_TEST_RAN";

std::string current_test()
{
    const testing::TestInfo* info = testing::UnitTest::GetInstance()->current_test_info();
    return info ? std::string(info->test_suite_name()) + "." + info->name() : std::string();
}

// The '=' check keeps a name from matching a longer one: FOO does not match FOOBAR=1.
bool named(const char* entry, const std::string& name)
{
    return std::strncmp(entry, name.c_str(), name.size()) == 0 && entry[name.size()] == '=';
}

}  // namespace

bool child_test_is_child()
{
    const char* name = std::getenv(kChildTest);
    if (!name || current_test() != name) return false;
    // The parent learns that the test ran here, not filtered out.
    if (const char* ran = std::getenv(kChildRan)) {
        if (FILE* f = std::fopen(ran, "w")) std::fclose(f);
    }
    return true;
}

int child_test_run(const ChildEnv& env)
{
    const std::string test = current_test();
    const std::filesystem::path dir = scratch_dir_make("ormix_child");
    if (test.empty() || dir.empty()) return -1;
    const std::string ran = (dir / "ran").string();
    // The child's environment: ours without the framework's own settings (a shard, a
    // repeat, a filter would change what it runs) and the given variables, then the marks.
    std::vector<std::string> entries;
    for (char** e = environ; *e; ++e) {
        bool replaced = std::strncmp(*e, "GTEST_", 6) == 0 || named(*e, kChildTest) || named(*e, kChildRan);
        for (const auto& [name, value] : env) replaced = replaced || named(*e, name);
        if (!replaced) entries.push_back(*e);
    }
    // A variable without a value was left out of the copy above and is not added here, so the
    // child runs without it.
    for (const auto& [name, value] : env)
        if (value) entries.push_back(name + "=" + *value);
    entries.push_back(std::string(kChildTest) + "=" + test);
    entries.push_back(std::string(kChildRan) + "=" + ran);
    std::vector<char*> envp;
    for (std::string& e : entries) envp.push_back(e.data());
    envp.push_back(nullptr);
    std::string exe = "/proc/self/exe", filter = "--gtest_filter=" + test;
    char name[] = "child_test";
    char* argv[] = {name, filter.data(), nullptr};
    pid_t pid = 0;
    int status = -1;
    // A normal end gives the exit code, a signal 128 plus its number, so signal 9 gives 137.
    if (posix_spawn(&pid, exe.c_str(), nullptr, nullptr, argv, envp.data()) != 0) status = -1;
    else if (waitpid(pid, &status, 0) != pid) status = -1;
    else status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
    // A filter that matches nothing can also exit with 0; the missing file gives that away.
    if (status == 0 && !std::filesystem::exists(ran)) status = -2;
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
    return status;
}
