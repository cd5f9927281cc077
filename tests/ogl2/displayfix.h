// A display test with the shared GL context: the toolkit started, the program cache and
// Mesa's shader cache in a folder of the test's own, the programs deleted at the end.
#pragma once
#include "ogl2/oglcontext.h"
#include "ogl2/oglprogtab.h"
#include "ogl2/oglshader.h"

#include "support/wxsession.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

struct OglDisplayFixture : ::testing::Test {
    std::filesystem::path tmp;
    WxSession wx;

    void SetUp() override
    {
        ASSERT_TRUE(wx.ok);
        tmp = std::filesystem::temp_directory_path() / ("ogl2_display_test_" + std::to_string(getpid()));
        std::filesystem::create_directories(tmp);
        // Set once the toolkit runs, so that only the caches move here.
        setenv("XDG_CACHE_HOME", tmp.c_str(), 1);
        setenv("MESA_SHADER_CACHE_DIR", (tmp / "mesa").c_str(), 1);
        ASSERT_EQ(CreateDumvaZevuroz(), 0);
    }
    void TearDown() override
    {
        // Tests switch double precision on; the next test starts from the program's default.
        ogl2_shader_fp64_set(0);
        ogl2_programs_delete_all();
        ogl2_dummy_context_destroy();
        WxSession::pump();
        std::error_code ec;
        std::filesystem::remove_all(tmp, ec);
    }
};
