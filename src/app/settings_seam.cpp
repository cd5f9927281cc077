// Stand-in until the settings store lands: values live for the run only.
#include "app/settings.h"

#include <map>
#include <string>

namespace {

std::map<std::string, int>& values()
{
    static std::map<std::string, int> v;
    return v;
}

}  // namespace

int settings_user_int_get(const char* name, int fallback)
{
    auto it = values().find(name);
    return it == values().end() ? fallback : it->second;
}

void settings_user_int_set(const char* name, int value) { values()[name] = value; }
