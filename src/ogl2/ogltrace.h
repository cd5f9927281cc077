// Trace events of the renderer: verbose level, keyword 1, so they cost nothing unless a
// listener asks for them.
#pragma once

#include <cstdint>

struct GlDriverInfo;

// 1 while a listener records verbose events.
int ogl2_trace_on();
// "OpenGL Marker" with the stage text pos.
void ogl2_trace_marker(const char* pos);
// An event with one text field: "OpenGL Failure" with its message, "OpenGL Framebuffer
// Incomplete" with the status.
void ogl2_trace_text(const char* event, const char* text);
// "OpenGL Context Creation" (version, vendor, context flags), one "OpenGL Extension String"
// per extension (index, name) and the two "OpenGL Limits" (renderbuffer and texture size).
void ogl2_trace_context(const GlDriverInfo* info);
// "OpenGL Context wglMakeCurrent" with the window's drawable and the context, and "OpenGL
// Context SwapBuffers" with the drawable.
void ogl2_trace_make_current(uint64_t drawable, const void* context);
void ogl2_trace_swap(uint64_t drawable);
// "OpenGL Object Info Log": the GL object, its kind ("vertex shader" ... "program") and
// the log's size - 1 bytes.
void ogl2_trace_info_log(unsigned object, const char* kind, const char* log, int size);
