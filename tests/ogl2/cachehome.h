// A folder of the test's own for the program's shader cache and Mesa's while the test runs;
// the environment and the cache folder the program had named come back at the end, so that
// the next test in the process names its own.
#pragma once
#include "ogl2/oglshader.h"

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <unistd.h>

struct TestCacheHome {
    std::filesystem::path path;
    std::optional<std::string> old_cache, old_mesa;

    // Set once the toolkit runs, so that only the caches move here.
    explicit TestCacheHome(const std::string& name)
        : path(std::filesystem::temp_directory_path() / (name + "_" + std::to_string(getpid())))
    {
        std::filesystem::create_directories(path);
        old_cache = saved("XDG_CACHE_HOME");
        old_mesa = saved("MESA_SHADER_CACHE_DIR");
        setenv("XDG_CACHE_HOME", path.c_str(), 1);
        setenv("MESA_SHADER_CACHE_DIR", (path / "mesa").c_str(), 1);
        ogl2_shader_cache_folder_reset();
    }
    ~TestCacheHome()
    {
        restore("XDG_CACHE_HOME", old_cache);
        restore("MESA_SHADER_CACHE_DIR", old_mesa);
        ogl2_shader_cache_folder_reset();
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
    TestCacheHome(const TestCacheHome&) = delete;
    TestCacheHome& operator=(const TestCacheHome&) = delete;

    static std::optional<std::string> saved(const char* name)
    {
        const char* v = std::getenv(name);
        return v ? std::optional<std::string>(v) : std::nullopt;
    }
    static void restore(const char* name, const std::optional<std::string>& value)
    {
        if (value) setenv(name, value->c_str(), 1);
        else unsetenv(name);
    }
};
