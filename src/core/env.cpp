#include "core/env.h"

#include <dirent.h>

#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>

namespace {

std::mutex override_lock;

// Name -> value in front of the environment; nullopt reads as unset.
std::map<std::string, std::optional<std::string>>& overrides()
{
    static std::map<std::string, std::optional<std::string>> table;
    return table;
}

// The threads of this process, or -1 when /proc cannot say.
int thread_count()
{
    DIR* tasks = opendir("/proc/self/task");
    if (!tasks) return -1;
    int n = 0;
    while (const dirent* e = readdir(tasks))
        if (e->d_name[0] != '.') ++n;
    closedir(tasks);
    return n;
}

}  // namespace

std::optional<std::string> env_read(const char* name)
{
    if (!name || !*name) return std::nullopt;
    {
        const std::lock_guard<std::mutex> hold(override_lock);
        const auto it = overrides().find(name);
        if (it != overrides().end()) return it->second;
    }
    const char* value = std::getenv(name);
    return value ? std::optional<std::string>(value) : std::nullopt;
}

std::string env_read_or(const char* name, const std::string& fallback)
{
    const std::optional<std::string> value = env_read(name);
    return value && !value->empty() ? *value : fallback;
}

void env_override_set(const char* name, const char* value)
{
    if (!name || !*name) return;
    const std::lock_guard<std::mutex> hold(override_lock);
    overrides()[name] = value ? std::optional<std::string>(value) : std::nullopt;
}

void env_override_clear(const char* name)
{
    if (!name) return;
    const std::lock_guard<std::mutex> hold(override_lock);
    overrides().erase(name);
}

bool env_override_get(const char* name, std::optional<std::string>* value)
{
    if (!name) return false;
    const std::lock_guard<std::mutex> hold(override_lock);
    const auto it = overrides().find(name);
    if (it == overrides().end()) return false;
    if (value) *value = it->second;
    return true;
}

// The one place that writes the environment: glibc's setenv may move the table under a
// getenv of another thread, so it is done only while there is none.
bool env_start_set(const char* name, const char* value)
{
    if (!name || !*name || std::strchr(name, '=') || thread_count() != 1) return false;
    return (value ? setenv(name, value, 1) : unsetenv(name)) == 0;
}
