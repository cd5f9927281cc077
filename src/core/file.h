// Opening files by wide path: binary C streams, and text streams whose encoding
// comes from a byte order mark or, without one, from a UTF-8 test of the first
// 64 KiB. A failed open writes event 27009 (category 2) and returns null.
#pragma once
#include "core/filetext.h"

#include <cerrno>
#include <cstdint>
#include <cstdio>

enum { FILE_EVENT_OPEN_FAILED = 27009, FILE_EVENT_CATEGORY = 2 };

// Opens a file of the file system, by its name as bytes, for reading: without waiting (a
// FIFO or a device does not block the open) and only when it is a regular file. Every
// reader of an outside file opens it here. The descriptor (blocking again, closed on
// exec), or -1 with errno set: EISDIR for a folder, FILE_NOT_REGULAR for another kind.
// extra_flags are added to the open's (O_NOFOLLOW).
enum { FILE_NOT_REGULAR = EINVAL };
int file_native_open_fd(const char* native, int extra_flags);
// The same as a binary stream; null with errno set.
FILE* file_native_open_read(const char* native);
// A file the program keeps for itself (a cache), created or emptied for writing by the
// same rules: a FIFO or a device in its place is refused (ENXIO, FILE_NOT_REGULAR)
// instead of waited on. Null with errno set.
FILE* file_native_create(const char* native);

int file_exists(const char16_t* path);
// 0 when the file opens for reading, else why not as an errno value (ENOENT, EISDIR for a
// folder, EACCES, ...).
int file_open_error(const char16_t* path);
// 1 when up to n bytes (min(n, 3) from prefix, the rest read from stream) are
// well-formed UTF-8 without NUL, 4 when not.
int file_is_utf8(FILE* stream, const char* prefix, int64_t n);
FILE* file_open_read(const char16_t* path, int level);
FILE* file_open_write_binary(const char16_t* path);
TextStream* file_open_text_read(const char16_t* path);
// kind 1 UTF-8 without BOM, 2 UTF-16LE with BOM, 4 ANSI, others UTF-8 with BOM.
TextStream* file_open_text_write(const char16_t* path, int kind);
int64_t file_size(const char16_t* path);
int file_is_regular(const char16_t* path, int* readonly);
