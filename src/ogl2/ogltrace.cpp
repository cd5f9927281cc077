#include "ogl2/ogltrace.h"

#include "core/eventlog.h"

void ogl2_trace_marker(const char* pos)
{
    EventField f[2] = {evlog_field_text8("OpenGL Marker"), evlog_field_text8(pos)};
    evlog_write(evlog_program(), 5, 1, 2, f);
}
