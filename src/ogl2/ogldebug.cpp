// Debug-output names and the forwarding callback.
#include "ogl2/ogldebug.h"

#include "core/eventlog.h"
#include "ogl2/ogltrace.h"

namespace {

struct Name {
    GLenum value;
    const char* name;
};

template <size_t N>
const char* lookup(const Name (&table)[N], GLenum value)
{
    for (const Name& n : table)
        if (n.value == value) return n.name;
    return "";
}

}  // namespace

const char* ogl2_gl_debug_source_name(GLenum source)
{
    static const Name names[] = {{GL_DEBUG_SOURCE_API_ARB, "api"},
                                 {GL_DEBUG_SOURCE_WINDOW_SYSTEM_ARB, "window system"},
                                 {GL_DEBUG_SOURCE_SHADER_COMPILER_ARB, "shader compiler"},
                                 {GL_DEBUG_SOURCE_THIRD_PARTY_ARB, "third party"},
                                 {GL_DEBUG_SOURCE_APPLICATION_ARB, "application"},
                                 {GL_DEBUG_SOURCE_OTHER_ARB, "other"}};
    return lookup(names, source);
}

const char* ogl2_gl_debug_type_name(GLenum type)
{
    static const Name names[] = {{GL_DEBUG_TYPE_ERROR_ARB, "error"},
                                 {GL_DEBUG_TYPE_DEPRECATED_BEHAVIOR_ARB, "deprecated"},
                                 {GL_DEBUG_TYPE_UNDEFINED_BEHAVIOR_ARB, "undefined behavior"},
                                 {GL_DEBUG_TYPE_PORTABILITY_ARB, "portability"},
                                 {GL_DEBUG_TYPE_PERFORMANCE_ARB, "performance"},
                                 {GL_DEBUG_TYPE_OTHER_ARB, "other"},
                                 {GL_DEBUG_TYPE_MARKER, "marker"},
                                 {GL_DEBUG_TYPE_PUSH_GROUP, "push group"},
                                 {GL_DEBUG_TYPE_POP_GROUP, "pop group"}};
    return lookup(names, type);
}

const char* ogl2_gl_debug_severity_name(GLenum severity)
{
    static const Name names[] = {{GL_DEBUG_SEVERITY_HIGH_ARB, "high"},
                                 {GL_DEBUG_SEVERITY_MEDIUM_ARB, "medium"},
                                 {GL_DEBUG_SEVERITY_LOW_ARB, "low"},
                                 {GL_DEBUG_SEVERITY_NOTIFICATION, "notification"}};
    return lookup(names, severity);
}

void GLAPIENTRY ogl2_gl_debug_callback(GLenum source, GLenum type, GLuint id, GLenum severity, GLsizei,
                                       const GLchar* message, const void*)
{
    if (!ogl2_trace_on()) return;
    EventField f[6] = {evlog_field_text8("OpenGL Debug Message"),
                       evlog_field_text8(ogl2_gl_debug_source_name(source)),
                       evlog_field_text8(ogl2_gl_debug_type_name(type)),
                       evlog_field_int('x', int64_t(id)),
                       evlog_field_text8(ogl2_gl_debug_severity_name(severity)),
                       evlog_field_text8(message ? message : "")};
    evlog_write(evlog_program(), 5, 1, 6, f);
}

int ogl2_gl_debug_install(const void* user)
{
    if (!ogl2_trace_on() || !GLEW_ARB_debug_output || !glDebugMessageCallbackARB || !glDebugMessageControlARB)
        return 0;
    EventField f[1] = {evlog_field_text8("OpenGL Enabling Debug messages")};
    evlog_write(evlog_program(), 5, 1, 1, f);
    glDebugMessageCallbackARB(ogl2_gl_debug_callback, user);
    glDebugMessageControlARB(GL_DONT_CARE, GL_DONT_CARE, GL_DONT_CARE, 0, nullptr, GL_TRUE);
    // The context is never made a debug context (GLX refuses context attributes now and
    // then): a driver that speaks only to debug contexts is asked to speak here too, in
    // order with the calls the messages are about.
    if (GLEW_KHR_debug || GLEW_VERSION_4_3) glEnable(GL_DEBUG_OUTPUT);
    glEnable(GL_DEBUG_OUTPUT_SYNCHRONOUS_ARB);
    return 1;
}
