// A display test with the shared GL context: the toolkit started, the program cache and
// Mesa's shader cache in a folder of the test's own, the context's GL objects freed at the end.
#pragma once
#include "ogl2/oglcontext.h"
#include "ogl2/oglshader.h"

#include "cachehome.h"
#include "support/glcontextend.h"
#include "support/wxsession.h"

#include <gtest/gtest.h>

#include <memory>

struct OglDisplayFixture : ::testing::Test {
    WxSession wx;
    std::unique_ptr<TestCacheHome> cache;

    void SetUp() override
    {
        ASSERT_TRUE(wx.ok);
        cache = std::make_unique<TestCacheHome>("ogl2_display_test");
        ASSERT_EQ(CreateDumvaZevuroz(), 0);
    }
    void TearDown() override
    {
        // The next test starts from the switch as the program starts, before its context.
        ogl2_shader_fp64_set(0);
        gl_test_context_end();
        WxSession::pump();
        cache.reset();
    }
};
