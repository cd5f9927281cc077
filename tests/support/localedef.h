// Compiles a locale for a test into a folder of the test's own, for LOCPATH: name is a
// locale source such as "de_DE", written as <dir>/<name>.UTF-8. Returns localedef's exit
// status (1 only warns: the locale is still written), -1 when it cannot run.
#pragma once
#include <cstdlib>
#include <filesystem>
#include <string>
#include <sys/wait.h>

inline int locale_compile(const std::filesystem::path& dir, const char* name)
{
    const std::string cmd =
        std::string("localedef -i ") + name + " -f UTF-8 '" + (dir / name).string() + ".UTF-8' >/dev/null 2>&1";
    const int status = std::system(cmd.c_str());
    return status == -1 ? -1 : WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}
