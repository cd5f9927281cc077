// Runs the current test once more in a child process whose environment adds or replaces
// some variables (a locale folder in LOCPATH, a settings folder of its own), so that the
// test's own process environment stays as it is. In the child, child_env_is() answers 1.
// The child's output is passed on; passed() says that it ran the one test and it passed.
#pragma once
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

extern char** environ;

inline int child_env_is() { return std::getenv("ORMIX_TEST_CHILD") != nullptr; }

struct ChildEnvRun {
    int status = -1;  // the exit status, -1 when the child could not run or did not exit
    std::string out;
    bool passed() const { return status == 0 && out.find("[  PASSED  ] 1 test.") != std::string::npos; }
};

// vars: name and value; the shard variables are dropped, so the child runs the test
// whichever shard the parent is.
inline ChildEnvRun child_env_run(const std::vector<std::pair<std::string, std::string>>& vars)
{
    ChildEnvRun run;
    const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string filter = std::string("--gtest_filter=") + info->test_suite_name() + "." + info->name();
    std::string exe = std::filesystem::read_symlink("/proc/self/exe").string();
    std::vector<std::string> env_text = {"ORMIX_TEST_CHILD=1"};
    for (const auto& v : vars) env_text.push_back(v.first + "=" + v.second);
    auto replaced = [&vars](const char* e) {
        for (const char* drop : {"ORMIX_TEST_CHILD=", "GTEST_TOTAL_SHARDS=", "GTEST_SHARD_INDEX="})
            if (std::strncmp(e, drop, std::strlen(drop)) == 0) return true;
        for (const auto& v : vars)
            if (std::strncmp(e, v.first.c_str(), v.first.size()) == 0 && e[v.first.size()] == '=') return true;
        return false;
    };
    for (char** e = environ; *e; ++e)
        if (!replaced(*e)) env_text.emplace_back(*e);
    std::vector<char*> env;
    for (std::string& e : env_text) env.push_back(e.data());
    env.push_back(nullptr);
    int fds[2];
    if (pipe(fds) != 0) return run;
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_adddup2(&fa, fds[1], 1);
    posix_spawn_file_actions_addclose(&fa, fds[0]);
    char* argv[] = {exe.data(), filter.data(), nullptr};
    pid_t pid = 0;
    const int rc = posix_spawn(&pid, exe.c_str(), &fa, nullptr, argv, env.data());
    posix_spawn_file_actions_destroy(&fa);
    close(fds[1]);
    char buf[4096];
    ssize_t n;
    while ((n = read(fds[0], buf, sizeof buf)) > 0) run.out.append(buf, size_t(n));
    close(fds[0]);
    if (rc != 0) return run;
    std::fwrite(run.out.data(), 1, run.out.size(), stdout);
    int status = 0;
    if (waitpid(pid, &status, 0) == pid && WIFEXITED(status)) run.status = WEXITSTATUS(status);
    return run;
}
