// A folder of the test's own for the program's shader cache while the test runs, named by
// XDG_CACHE_HOME as the program reads it; the cache folder the program had named comes
// back at the end, so that the next test in the process names its own. (Mesa's own cache
// is the test run's, named in the environment each test binary starts with.)
#pragma once
#include "ogl2/oglshader.h"

#include <filesystem>
#include <string>
#include <unistd.h>

#include "support/envoverride.h"

struct TestCacheHome {
    std::filesystem::path path;
    EnvOverride cache;

    explicit TestCacheHome(const std::string& name)
        : path(std::filesystem::temp_directory_path() / (name + "_" + std::to_string(getpid())))
    {
        std::filesystem::create_directories(path);
        cache.set("XDG_CACHE_HOME", path.c_str());
        ogl2_shader_cache_folder_reset();
    }
    ~TestCacheHome()
    {
        cache.restore();
        ogl2_shader_cache_folder_reset();
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
    TestCacheHome(const TestCacheHome&) = delete;
    TestCacheHome& operator=(const TestCacheHome&) = delete;
};
