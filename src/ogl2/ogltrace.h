// Trace events of the renderer: verbose level, keyword 1, so they cost nothing unless a
// listener asks for them.
#pragma once

// "OpenGL Marker" with the stage text pos.
void ogl2_trace_marker(const char* pos);
