/*
 * Turns renderer events into records of the program's event log. Each function packs its values
 * into a local field array and hands it to one shared writer, which fixes level and keyword. Only
 * the context report checks first whether anyone records.
 */
#include "ogl2/ogltrace.h"

#include <initializer_list>

#include "core/eventlog.h"
#include "ogl2/ogldriver.h"

namespace {

void write(int count, EventField* fields) { evlog_write(evlog_program(), 5, 1, count, fields); }

}  // namespace

int ogl2_trace_on()
{
    const EventLog* log = evlog_program();
    // Without a ring nothing is recorded, whatever the level says.
    return log->ring && log->level >= 5 ? 1 : 0;
}

void ogl2_trace_marker(const char* pos) { ogl2_trace_text("OpenGL Marker", pos); }

void ogl2_trace_text(const char* event, const char* text)
{
    EventField f[2] = {evlog_field_text8(event), evlog_field_text8(text ? text : "")};
    write(2, f);
}

void ogl2_trace_context(const GlDriverInfo* info)
{
    // Leaves early because the loop below writes one record per extension.
    if (!ogl2_trace_on()) return;
    EventField c[4] = {evlog_field_text8("OpenGL Context Creation"), evlog_field_text8(info->version),
                       evlog_field_text8(info->vendor), evlog_field_int('i', info->context_flags)};
    write(4, c);
    for (int i = 0; i < info->extension_count; ++i) {
        // A missing list or a null entry gives an empty name, so the indices stay complete.
        const char* name = info->extensions && info->extensions[i] ? info->extensions[i] : "";
        EventField e[3] = {evlog_field_text8("OpenGL Extension String"), evlog_field_int('i', i),
                           evlog_field_text8(name)};
        write(3, e);
    }
    for (int limit : {info->max_renderbuffer_size, info->max_texture_size}) {
        EventField l[2] = {evlog_field_text8("OpenGL Limits"), evlog_field_int('i', limit)};
        write(2, l);
    }
}

void ogl2_trace_make_current(uint64_t drawable, const void* context)
{
    EventField f[3] = {evlog_field_text8("OpenGL Context wglMakeCurrent"), evlog_field_int('X', int64_t(drawable)),
                       evlog_field_int('X', int64_t(reinterpret_cast<uintptr_t>(context)))};
    write(3, f);
}

void ogl2_trace_swap(uint64_t drawable)
{
    EventField f[2] = {evlog_field_text8("OpenGL Context SwapBuffers"), evlog_field_int('X', int64_t(drawable))};
    write(2, f);
}

void ogl2_trace_info_log(unsigned object, const char* kind, const char* log, int size)
{
    // size counts the terminating null, as GL reports log lengths: 12 passes 11 bytes, and 0 or 1
    // passes 0 rather than a negative length.
    EventField f[4] = {evlog_field_text8("OpenGL Object Info Log"), evlog_field_int('x', object),
                       evlog_field_text8(kind), evlog_field_text8(log, size > 1 ? size - 1 : 0)};
    write(4, f);
}
