// Growable UTF-16 string builder. It can start on a caller's fixed array and
// moves to an owned heap block only when the text outgrows it.
#pragma once
#include "core/filetext.h"

#include <cstdint>

struct WideBuffer {
    char16_t* data;     // zero-terminated whenever there is storage
    uint64_t length;    // units before the terminator
    int64_t capacity;   // > 0 owned block, < 0 caller's array of -capacity units, 0 none
};

WideBuffer* wbuf_init_borrowed(WideBuffer* buf, char16_t* array, int64_t n, int64_t len);
void wbuf_free(WideBuffer* buf);
void wbuf_clear(WideBuffer* buf);
const char16_t* wbuf_cstr(const WideBuffer* buf);
uint64_t wbuf_length(const WideBuffer* buf);
char16_t* wbuf_data_capacity(const WideBuffer* buf, uint64_t* capacity);
char16_t* wbuf_at(WideBuffer* buf, uint64_t i);
int wbuf_truncate(WideBuffer* buf, uint64_t i);
int64_t wbuf_truncate_clamped(WideBuffer* buf, uint64_t i);
// Capacity policy for owned storage; capacity is normally &buf->capacity.
int wbuf_capacity_set(WideBuffer* buf, int64_t* capacity, uint64_t n);
int wbuf_reserve(WideBuffer* buf, uint64_t n);
int wbuf_append(WideBuffer* buf, const char16_t* text, int64_t n);
// -8003 (text unchanged) for a format that cannot be formatted.
int wbuf_append_printf(WideBuffer* buf, const char16_t* format, ...);
int wbuf_append_ansi(WideBuffer* buf, const char* bytes, int64_t len);
int wbuf_append_utf8(WideBuffer* buf, const char* bytes, int64_t len);
int wbuf_replace_line_breaks(WideBuffer* buf, const char16_t* replacement);
// 0 a line (without its LF), 1 end of file, -1 read error, or a growth error.
int wbuf_read_line(WideBuffer* buf, TextStream* stream);
