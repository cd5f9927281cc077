// Values of environment variables as the program reads them (env_read) for one test's scope,
// without writing the process environment: a null value reads as unset. The overrides the
// variables had come back at the end.
#pragma once

#include <initializer_list>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/env.h"

class EnvOverride {
public:
    EnvOverride() = default;
    EnvOverride(std::initializer_list<std::pair<const char*, const char*>> values)
    {
        for (const auto& [name, value] : values) set(name, value);
    }
    EnvOverride(const char* name, const std::string& value) { set(name, value.c_str()); }
    ~EnvOverride() { restore(); }
    EnvOverride(const EnvOverride&) = delete;
    EnvOverride& operator=(const EnvOverride&) = delete;

    // Another value for the rest of the scope (or until restore).
    void set(const char* name, const char* value)
    {
        Saved s{name, false, std::nullopt};
        s.had = env_override_get(name, &s.value);
        saved_.push_back(std::move(s));
        env_override_set(name, value);
    }

    // The overrides the variables had, before the end of the scope.
    void restore()
    {
        for (auto it = saved_.rbegin(); it != saved_.rend(); ++it) {
            if (it->had) env_override_set(it->name.c_str(), it->value ? it->value->c_str() : nullptr);
            else env_override_clear(it->name.c_str());
        }
        saved_.clear();
    }

private:
    struct Saved {
        std::string name;
        bool had;
        std::optional<std::string> value;
    };
    std::vector<Saved> saved_;
};
