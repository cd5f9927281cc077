// Driver debug messages become trace events only while a listener records verbose
// events; unknown enum values are written as empty names.
#include "ogl2/ogldebug.h"

#include "support/evlogring.h"

#include <gtest/gtest.h>

namespace {

TEST(OglDebug, MessageBecomesTraceEvent)
{
    {
        EvlogTestRing quiet(1u << 16, 4);
        ogl2_gl_debug_callback(GL_DEBUG_SOURCE_APPLICATION_ARB, GL_DEBUG_TYPE_PORTABILITY_ARB, 123,
                               GL_DEBUG_SEVERITY_LOW_ARB, 4, "Test", nullptr);
        EXPECT_TRUE(quiet.records().empty()) << "no verbose listener";
    }
    EvlogTestRing ring(1u << 16, 5);
    ogl2_gl_debug_callback(GL_DEBUG_SOURCE_APPLICATION_ARB, GL_DEBUG_TYPE_PORTABILITY_ARB, 123,
                           GL_DEBUG_SEVERITY_LOW_ARB, 4, "Test", nullptr);
    ogl2_gl_debug_callback(0x1234, 0x1234, 7, 0x1234, 0, nullptr, nullptr);
    const std::vector<EvlogRecord> r = ring.records();
    ASSERT_EQ(r.size(), 2u);
    const std::vector<EvlogValue>& first = r[1].fields;
    ASSERT_EQ(first.size(), 6u);
    EXPECT_EQ(r[1].level, 5);
    EXPECT_EQ(r[1].category, 1);
    EXPECT_EQ(first[0].text8, "OpenGL Debug Message");
    EXPECT_EQ(first[1].text8, "application");
    EXPECT_EQ(first[2].text8, "portability");
    EXPECT_EQ(first[3].i, 123);
    EXPECT_EQ(first[4].text8, "low");
    EXPECT_EQ(first[5].text8, "Test");
    for (int k : {1, 2, 4, 5}) {
        EXPECT_EQ(r[0].fields[size_t(k)].text8, "") << "unknown value or null message, field " << k;
    }
}

TEST(OglDebug, NamesOfEveryKind)
{
    const struct {
        const char* (*name)(GLenum);
        GLenum value;
        const char* text;
    } rows[] = {{ogl2_gl_debug_source_name, GL_DEBUG_SOURCE_WINDOW_SYSTEM_ARB, "window system"},
                {ogl2_gl_debug_source_name, GL_DEBUG_SOURCE_SHADER_COMPILER_ARB, "shader compiler"},
                {ogl2_gl_debug_type_name, GL_DEBUG_TYPE_UNDEFINED_BEHAVIOR_ARB, "undefined behavior"},
                {ogl2_gl_debug_type_name, GL_DEBUG_TYPE_POP_GROUP, "pop group"},
                {ogl2_gl_debug_severity_name, GL_DEBUG_SEVERITY_NOTIFICATION, "notification"},
                {ogl2_gl_debug_severity_name, GL_DEBUG_TYPE_ERROR_ARB, ""}};
    for (const auto& row : rows) EXPECT_STREQ(row.name(row.value), row.text) << row.text;
}

} // namespace
