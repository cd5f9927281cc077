// Conversions between UTF-16, UTF-8 and the ANSI code page (Windows-1252), and
// single code point decoders. A length of -1 means zero-terminated input, and
// the conversion then includes the terminator. Malformed UTF-8 and lone
// surrogates become U+FFFD; a unit without a Windows-1252 byte becomes '?'.
#pragma once
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// System errors are returned as the error number minus 100000.
enum { ENC_ERR_BUFFER_TOO_SMALL = ERANGE - 100000 };

size_t str_utf8_wide_length(const char* text, ptrdiff_t len);
size_t str_ansi_wide_length(const char* text, ptrdiff_t len);

// Into buf of n units (n with the terminator when len is -1, else n - 1 units
// and a terminator written here). 0, or ENC_ERR_BUFFER_TOO_SMALL with buf emptied.
int str_utf8_to_wide_into(const char* text, ptrdiff_t len, char16_t* buf, size_t n);
int str_ansi_to_wide_into(const char* text, ptrdiff_t len, char16_t* buf, size_t n);

// Into buf when the result fits, else into a mem_heap block the caller frees
// (the caller frees a result that differs from buf). wide_len: the result length
// when known, negative to measure it.
char16_t* str_utf8_to_wide_buf(const char* text, ptrdiff_t len, char16_t* buf, size_t n);
char16_t* str_ansi_to_wide_buf(const char* text, ptrdiff_t len, char16_t* buf, size_t n, ptrdiff_t wide_len);
char* str_wide_to_utf8_buf(const char16_t* wide, ptrdiff_t len, char* buf, size_t size);

// Into the next of four slots of a ring: valid until the ring is used four more times.
const char16_t* str_utf8_to_wide_ring(const char* text, ptrdiff_t len);
const char16_t* str_ansi_to_wide_ring(const char* text, ptrdiff_t len, ptrdiff_t wide_len);
const char* str_wide_to_utf8_ring(const char16_t* wide, ptrdiff_t len);
// Frees the heap results of the two UTF-8 rings (at exit).
void str_conversion_buffers_free();

// "C"-locale conversions (byte for byte; units above 0xFF become '?') into one
// heap buffer each, replaced by the next call; a null text frees it.
char16_t* str_ansi_to_wide_temp(const char* text, ptrdiff_t len);
char* str_wide_to_ansi_temp(const char16_t* text, ptrdiff_t len);

// One code point: see the error results -1 (malformed) and -2 (incomplete).
int str_utf16_decode(const char16_t* p, ptrdiff_t n, int* used);
const char16_t* str_utf16_next(const char16_t* p);
int str_utf8_decode(const char* p, ptrdiff_t n, int* used);
int str_utf8_bom_length(const char* bytes, ptrdiff_t n);

// Windows-1252 byte <-> UTF-16 unit; enc_cp1252_from_unit answers '?' (and
// *ok = 0) for a unit the code page lacks.
char16_t enc_cp1252_to_unit(unsigned char b);
unsigned char enc_cp1252_from_unit(char16_t u, int* ok);

// Encoders that count every unit (or byte) of the result and store only what
// fits into cap; the result is not terminated. Used by the functions above and
// by the text streams.
size_t enc_utf8_to_utf16(const char* s, size_t n, char16_t* out, size_t cap);
size_t enc_utf16_to_utf8(const char16_t* s, size_t n, char* out, size_t cap);
// One code point of well-formed UTF-8 from n > 0 bytes: the bytes used, with
// *cp = U+FFFD for a malformed or cut sequence (one per maximal valid prefix).
size_t enc_utf8_next(const char* s, size_t n, uint32_t* cp);

// Convenience at the edges (messages, names for libraries).
std::string enc_utf8_from_wide(const char16_t* s, ptrdiff_t len = -1);
std::u16string enc_wide_from_utf8(std::string_view s);

// File names are bytes on this system, UTF-8 in practice. A byte that is no part of
// well-formed UTF-8 travels as the lone unit 0xDC00 + byte (0xDC80 to 0xDCFF, which
// well-formed text never holds), so that every name comes back as the bytes it was;
// messages show such a unit as U+FFFD.
std::u16string enc_wide_from_path_bytes(std::string_view bytes);
std::string enc_path_bytes_from_wide(const char16_t* s, ptrdiff_t len = -1);
