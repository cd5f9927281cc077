// Zero-terminated UTF-16 strings: owned strings on the core heap, trimming,
// searching, comparing and a few helpers that answer in one static buffer.
// The helpers that answer in a buffer keep one per thread.
#pragma once
#include <cstddef>

size_t str_len(const char16_t* s);
int str_compare(const char16_t* a, const char16_t* b, int nocase);
// First match of the tlen units of t in the slen units of s (-1: measured).
const char16_t* str_find(const char16_t* s, ptrdiff_t slen, const char16_t* t, ptrdiff_t tlen, int nocase);
const char16_t* str_find_simple(const char16_t* s, const char16_t* t, int nocase);
enum { STR_FIND_CASE = 1, STR_FIND_WHOLE = 2 };
int str_find_pos(const char16_t* s, const char16_t* t, int flags);
const char16_t* str_line_break_before(const char16_t* start, const char16_t* end, int* breaklen);

// Owned strings (blocks of mem_heap_*; free them with mem_heap_free).
int str_set_copy(char16_t** p, const char16_t* text);
int str_set_dup(char16_t** p, const char16_t* text);
int str_set_copy_n(char16_t** p, const char16_t* text, size_t n);
int str_set_printf(char16_t** p, const char16_t* format, ...);
int str_append(char16_t** p, const char16_t* text);
int str_set_trimmed(char16_t** out, const char16_t* text);

// Copies into caller buffers.
char16_t* str_copy_or_dup(const char16_t* s, char16_t* buf, size_t bufsize);
void str_copy_bounded(char16_t* dst, const char16_t* src, size_t n);
int str_copy_trimmed(char16_t* dst, size_t n, const char16_t* text);
int str_trim_in_place(char16_t* s);

// Results in a static buffer that the next call of the same function replaces.
const char16_t* str_upper_temp(const char16_t* s);
const char16_t* str_label_with_mark(const char16_t* text, const char16_t* separator, int on);
const char16_t* str_font_or_default(const char16_t* face);
const char16_t* str_to_file_name(const char16_t* s, int slashes);
const char16_t* str_trim_temp(const char16_t* s);
