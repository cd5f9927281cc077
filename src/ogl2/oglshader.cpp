// Program creation: from the cache when it has the program, else compiled and linked from
// the sources, with one retry without double precision when the driver refuses it.
#include <GL/glew.h>

#include "ogl2/oglshader.h"

#include "core/eventlog.h"
#include "core/memheap.h"
#include "core/wbuf.h"
#include "ogl2/oglcontext.h"
#include "ogl2/oglprogtab.h"
#include "ogl2/oglshdev.h"
#include "ogl2/ogltrace.h"

#include <cstdio>
#include <cstring>

namespace {

WideBuffer shader_log = {};

const char* stage_text(unsigned stage)
{
    switch (stage) {
    case GL_VERTEX_SHADER: return "vertex shader";
    case GL_GEOMETRY_SHADER: return "geometry shader";
    case GL_FRAGMENT_SHADER: return "fragment shader";
    default: return "program";
    }
}

// The program-creation records of the event log (level 8, category 7): the step, the
// program's table index and the time.
void program_event(const char* step, int index)
{
    EventField f[3] = {evlog_field_text8(step), evlog_field_int('i', index), evlog_field_int('t', 0)};
    evlog_write(evlog_program(), 8, 7, 3, f);
}

// Geometry shaders are core from OpenGL 3.2; drivers need not list the old extension.
int geometry_shaders_supported() { return ogl2_gl_has_extension("GL_EXT_geometry_shader4", 3, 2); }

void delete_shaders(const unsigned* shaders, int n)
{
    for (int i = 0; i < n; ++i)
        if (shaders[i]) glDeleteShader(shaders[i]);
}

// The info log of a shader or (stage 0) a program into the shader log.
void fetch_info_log(int index, unsigned object, unsigned stage)
{
    GLint size = 0;
    if (stage)
        glGetShaderiv(object, GL_INFO_LOG_LENGTH, &size);
    else
        glGetProgramiv(object, GL_INFO_LOG_LENGTH, &size);
    if (size < 2) return;
    char* text = static_cast<char*>(mem_heap_calloc((size_t)size, 1));
    if (!text) return;
    if (stage)
        glGetShaderInfoLog(object, size, nullptr, text);
    else
        glGetProgramInfoLog(object, size, nullptr, text);
    ogl2_shader_info_log(index, object, stage, size, text);
    mem_heap_free(text);
}

}  // namespace

const char16_t* ogl2_shader_log_text() { return wbuf_cstr(&shader_log); }

void ogl2_shader_log_clear() { wbuf_free(&shader_log); }

void ogl2_shader_info_log(int index, unsigned object, unsigned stage, int size, const char* log)
{
    if (ogl2_trace_on()) ogl2_trace_info_log(object, stage_text(stage), log, size);
    char head[160];
    std::snprintf(head, sizeof head, "Shader Info Log, %s, %s\n", ogl2_program_name(index), stage_text(stage));
    wbuf_append_utf8(&shader_log, head, -1);
    size_t n = size > 1 ? strnlen(log, (size_t)size - 1) : 0;
    wbuf_append_utf8(&shader_log, log, (int64_t)n);
    wbuf_append(&shader_log, u"\n", 1);
    wbuf_replace_line_breaks(&shader_log, u"\r\n");
}

unsigned ogl2_shader_compile(int index, unsigned stage, const char* name, int* result)
{
    const unsigned char* data;
    size_t size;
    // A file of the development folder replaces the resource.
    char* dev_text = nullptr;
    if (ogl2_shader_dev_file_load(name, stage, &size, &dev_text) == 0) {
        data = reinterpret_cast<const unsigned char*>(dev_text);
    } else if (ogl2_shader_sources()->source(name, &data, &size) < 0) {
        EventField f[2] = {evlog_field_text8("Cannot load shader resource"), evlog_field_text8(name)};
        evlog_write(evlog_program(), 2, 7, 2, f);
        *result = SHADER_FAILED;
        return 0;
    }
    struct DevTextFree {
        char* p;
        ~DevTextFree() { mem_heap_free(p); }
    } dev_free{dev_text};
    const char* text = reinterpret_cast<const char*>(data);
    int line = 1;
    size_t split = ogl2_shader_header_split(text, size, &line);
    int prefix_length;
    const char* prefix = ogl2_shader_define_prefix(&prefix_length);
    const GLchar* pieces[3] = {text, prefix, text + split};
    GLint lengths[3] = {(GLint)split, prefix_length, (GLint)(size - split)};
    GLuint shader = glCreateShader(stage);
    if (!shader) {
        ogl2_trace_text("OpenGL Failure", "glCreateShader failed");
        *result = SHADER_FAILED;
        return 0;
    }
    glShaderSource(shader, 3, pieces, lengths);
    glCompileShader(shader);
    GLint compiled = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &compiled);
    *result = compiled ? SHADER_OK : SHADER_FAILED;
    GLint log_size = 0;
    glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &log_size);
    if (log_size > 1) {
        char* log = static_cast<char*>(mem_heap_calloc((size_t)log_size, 1));
        if (log) {
            glGetShaderInfoLog(shader, log_size, nullptr, log);
            ogl2_shader_info_log(index, shader, stage, log_size, log);
            if (!compiled) *result = std::strstr(log, "fp64") ? SHADER_FAILED_FP64 : SHADER_FAILED;
            mem_heap_free(log);
        }
    }
    if (!compiled) {
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

int ogl2_program_link(unsigned program, int index, const char* vertex, const char* geometry,
                      const char* fragment, ShaderBindFn bind, int* result)
{
    unsigned shaders[3] = {0, 0, 0};
    shaders[0] = ogl2_shader_compile(index, GL_VERTEX_SHADER, vertex, result);
    if (!shaders[0]) return -1;
    if (geometry) {
        if (!geometry_shaders_supported()) {
            delete_shaders(shaders, 3);
            *result = SHADER_FAILED;
            return -1;
        }
        shaders[1] = ogl2_shader_compile(index, GL_GEOMETRY_SHADER, geometry, result);
        if (!shaders[1]) {
            delete_shaders(shaders, 3);
            return -1;
        }
    }
    shaders[2] = ogl2_shader_compile(index, GL_FRAGMENT_SHADER, fragment, result);
    if (!shaders[2]) {
        delete_shaders(shaders, 3);
        return -1;
    }
    for (unsigned s : shaders)
        if (s) glAttachShader(program, s);
    glBindAttribLocation(program, 0, "attr_vertex");
    if (bind && bind(program) < 0) {
        delete_shaders(shaders, 3);
        return -1;
    }
    glLinkProgram(program);
    GLint linked = 0;
    glGetProgramiv(program, GL_LINK_STATUS, &linked);
    if (!linked) {
        ogl2_trace_text("OpenGL Failure", "Linking failed");
        fetch_info_log(index, program, 0);
    }
    delete_shaders(shaders, 3);
    return linked ? 0 : -1;
}

unsigned ogl2_create_program_ex(int index, const char* vertex, const char* geometry, const char* fragment,
                                ShaderBindFn bind, int* result)
{
    *result = SHADER_OK;
    program_event("ogl2_create_program_ex", index);
    GLuint program = glCreateProgram();
    if (!program) {
        ogl2_trace_text("OpenGL Failure", "glCreateProgram failed");
        return 0;
    }
    // The cache is named by the resources' digests: programs built from the development
    // folder neither come from it nor go into it.
    const bool dev = ogl2_shader_dev_folder_active();
    if (!dev && ogl2_shader_cache_read(program, vertex, geometry, fragment) == 0) {
        program_event("Shader from cache", index);
        return program;
    }
    if (ogl2_program_link(program, index, vertex, geometry, fragment, bind, result) < 0) {
        glDeleteProgram(program);
        return 0;
    }
    if (!dev) ogl2_shader_cache_write(program, vertex, geometry, fragment);
    program_event("End ogl2_create_program_ex", index);
    return program;
}

unsigned ogl2_program_create(int index, const char* vertex, const char* geometry, const char* fragment,
                             ShaderBindFn bind)
{
    int result = SHADER_OK;
    unsigned program = ogl2_create_program_ex(index, vertex, geometry, fragment, bind, &result);
    if (program || result != SHADER_FAILED_FP64 || !ogl2_shader_fp64_get()) return program;
    ogl2_shader_fp64_set(0);
    wbuf_append(&shader_log, u"[OGL2_USE_FP64 = 0]\r\n[Retrying]\r\n", -1);
    return ogl2_create_program_ex(index, vertex, geometry, fragment, bind, &result);
}
