// Text streams over C streams: decode UTF-8, UTF-16LE or ANSI (Windows-1252)
// into UTF-16 units on reading, skipping a byte order mark that matches the
// encoding and turning CR LF into LF when asked; encode units on writing.
#pragma once
#include <cstddef>
#include <cstdio>

enum { FILE_TEXT_UTF8 = 1, FILE_TEXT_UTF16LE = 2, FILE_TEXT_ANSI = 4 };

struct TextStream;

// Takes over f (closed by file_text_close). translate_crlf: CR LF reads as LF.
// Null when memory runs out (f is then closed).
TextStream* file_text_attach(FILE* f, int encoding, int writing, int translate_crlf);
int file_text_close(TextStream* ts);  // 0, or EOF when the stream could not be flushed
int file_text_encoding(const TextStream* ts);

// Reads units up to and including the next LF, at most n - 1 of them, and
// terminates buf. Returns the units read (NUL units included), 0 at the end of
// the file, -1 on a read error with nothing read.
ptrdiff_t file_text_read(TextStream* ts, char16_t* buf, size_t n);
// fgetws: buf, or null when nothing could be read.
char16_t* file_text_gets(char16_t* buf, int n, TextStream* ts);
// Reads one whole line without its line end (LF or CR LF); a longer line is cut to
// n - 1 units and the rest of it skipped. The units kept, or -1 at the end of the file.
ptrdiff_t file_text_read_line(TextStream* ts, char16_t* buf, size_t n);
int file_text_eof(const TextStream* ts);
int file_text_error(const TextStream* ts);

// Writes n units (-1: up to the terminator). 0, or -1 on a write error.
int file_text_write(TextStream* ts, const char16_t* s, ptrdiff_t n);
int file_text_printf(TextStream* ts, const char16_t* format, ...);
