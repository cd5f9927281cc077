// The driver's debug output forwarded to the trace log: each message becomes the verbose
// event "OpenGL Debug Message" with its source, type, id, severity and text.
#pragma once
#include <GL/glew.h>

// Names of the debug enums as the event writes them; "" for a value without one.
const char* ogl2_gl_debug_source_name(GLenum source);
const char* ogl2_gl_debug_type_name(GLenum type);
const char* ogl2_gl_debug_severity_name(GLenum severity);

// The callback; the length and the user pointer are not used.
void GLAPIENTRY ogl2_gl_debug_callback(GLenum source, GLenum type, GLuint id, GLenum severity, GLsizei length,
                                       const GLchar* message, const void* user);
// With a listener recording verbose events and the debug entry points present: installs
// the callback for the current context, enables every message and writes "OpenGL
// Enabling Debug messages". 1 installed, 0 not.
int ogl2_gl_debug_install(const void* user);
